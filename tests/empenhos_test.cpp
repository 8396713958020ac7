// The commitment file: numbers, parents, values and signs, expense items, resource links,
// creditors, the bidding-modality and commitment-type tables, contracts, agreements and
// works, the movements left out, and the commitments carried over from earlier years
// restricted to the period.

#include "files/execution/Empenhos.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/GeneratorFixture.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// One row of DESPES; what is not given is null (or the usual value).
struct Mov {
    int pkemp = 0;
    int pkempa = 0;
    int ficha = 1;
    int nempg = 0;
    const char* data = "2026-03-15";
    const char* valor = "100.00";
    const char* reforco = nullptr;
    const char* tpem = "OR";
    const char* tpemResto = nullptr;
    int anoResto = 0;
    const char* codloAnt = nullptr;
    const char* cfproAnt = nullptr;
    const char* catec = "3.3.90.39.00";
    const char* catecAnt = nullptr;
    const char* vingrupo = "001";
    int codif = 1;
    const char* produ = "Material de expediente";
    const char* licit = nullptr;
    int numlic = 0;
    const char* contrato = nullptr;
    int convenio = 0;
    int codobra = 0;
};

class Commitments : public GeneratorFixture {
  protected:
    void SetUp() override {
        GeneratorFixture::SetUp();
        // Company 1 is the default entity of gerar; its CGC comes out with the punctuation removed
        // as idUnidadeGestora, e.g. "01.234.567/0001-95" becomes "01234567000195".
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC) VALUES (1, 'PREFEITURA', "
            "'01.234.567/0001-95')");
        exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC) VALUES (2, 'CAMARA', '02345678000110')");
        // The year's lines; a line of "restos" accounts (3211...); the carried-over line;
        // another entity's line.
        linha(1, 1, "02", "01", "04", "122", "0002", "2002", "33903900000000000", "N");
        linha(2, 1, "02", "02", "12", "361", "0020", "2020", "32110000000000000", "N");
        linha(9, 1, "00", "00", nullptr, nullptr, nullptr, nullptr, nullptr, "S");
        linha(20, 2, "01", "01", "01", "031", "0001", "2001", "33903900000000000", "N");
        // Only group 002 has a row, so movement 77 (vingrupo 002, code 001) reports "101000000" as
        // idRecursoVinculado.
        exec(
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('002', '001', "
            "'101000000')");
        // The three creditors cover the three idCredor cases: a CNPJ (digits only), a CPF (its 11
        // digits) and a document that is neither, which gives an empty code.
        exec("INSERT INTO DESFOR (CODIF, CODTIP, INSMF) VALUES (1, '01', '12.345.678/0001-95')");
        exec("INSERT INTO DESFOR (CODIF, CODTIP, INSMF) VALUES (2, '02', '123.456.789-09')");
        exec("INSERT INTO DESFOR (CODIF, CODTIP, INSMF) VALUES (3, '03', 'EXTERIOR-77')");
        // Contract "0012/2026" comes out with its slash dropped and zero-padded to 15 as
        // "000000000122026"; DTASSI becomes dataContrato.
        exec(
            "INSERT INTO CONTRATOS (CODIGO, ANO, DTASSI) VALUES ('0012/2026', 2026, '2026-02-01')");
        // Agreement 7 comes out as "000000001232025", the digits of NUMCONV left-padded to 15.
        exec("INSERT INTO CADCONV (CONVENIO, NUMCONV) VALUES (7, '123/2025')");
        // Work 4 comes out as "000002026000015", NUMERO left-padded to 15.
        exec("INSERT INTO CADOBRA (SEQUENCIAL, NUMERO) VALUES (4, '2026000015')");
    }

    // Every line gets PODER '01'; a null argument is stored as SQL null through the lambda v.
    void linha(int ficha, int empresa, const char* orgao, const char* unidade, const char* funcao,
               const char* subfuncao, const char* programa, const char* projativ, const char* balco,
               const char* extra) {
        auto v = [](const char* s) { return s ? t(s) : FieldValue(); };
        exec(
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
            "PROGRAMA, PROJATIV, "
            "BALCO, EXTRA) VALUES (?, ?, '01', ?, ?, ?, ?, ?, ?, ?, ?)",
            {FieldValue::integer(ficha), FieldValue::integer(empresa), v(orgao), v(unidade),
             v(funcao), v(subfuncao), v(programa), v(projativ), v(balco), v(extra)});
    }

    void insere(const Mov& m) {
        auto v = [](const char* s) { return s ? t(s) : FieldValue(); };
        // A zero id is written as null, so pkempa, anoResto, numlic, convenio and codobra left at
        // 0 mean "absent": no parent, no carried-over year, no bidding row and so on.
        auto id = [](int n) { return n == 0 ? FieldValue() : FieldValue::integer(n); };
        // The value list must follow this column order one for one; VINCODIGO is not a Mov field
        // and is "001" whenever vingrupo is set, null otherwise.
        exec(
            "INSERT INTO DESPES (PKEMP, PKEMPA, FICHA, NEMPG, DATAE, VADEM, REFORCO, TPEM, "
            "TPEM_RESTO, ANO_RESTO, "
            "CODLO_ANT, CFPRO_ANT, CATEC, CATEC_ANT, VINGRUPO, VINCODIGO, CODIF, PRODU, LICIT, "
            "NUMLIC, CONTRATO, "
            "CONVENIO, CODOBRA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?)",
            {FieldValue::integer(m.pkemp),
             id(m.pkempa),
             FieldValue::integer(m.ficha),
             FieldValue::integer(m.nempg != 0 ? m.nempg : m.pkemp),
             FieldValue::text(m.data),
             FieldValue::text(m.valor),
             v(m.reforco),
             v(m.tpem),
             v(m.tpemResto),
             id(m.anoResto),
             v(m.codloAnt),
             v(m.cfproAnt),
             v(m.catec),
             v(m.catecAnt),
             v(m.vingrupo),
             m.vingrupo ? t("001") : FieldValue(),
             FieldValue::integer(m.codif),
             v(m.produ),
             v(m.licit),
             id(m.numlic),
             v(m.contrato),
             id(m.convenio),
             id(m.codobra)});
    }

    // Each call sets the bimester and entity, runs the generator on the current DESPES rows and
    // parses Empenho.xml, so one test can call it for several periods over the same data.
    std::vector<Registro> gerar(const QString& bim, const QString& entidade = "1") {
        contexto(bim, entidade);
        run->generate(Empenhos());
        return registros("Empenho.xml");
    }

    // The record of a movement, found by its own number (numeroProcesso).
    static std::optional<Registro> doMovimento(const std::vector<Registro>& lista, int nempg) {
        // numeroProcesso is the movement number left-padded with zeros to 15 digits, e.g. 1234
        // becomes "000000000001234".
        const QByteArray processo = QByteArray::number(nempg).rightJustified(15, '0');
        std::optional<Registro> achado;
        for (const Registro& r : lista)
            if (r["numeroProcesso"] == processo) {
                // A movement reported twice fails the test but the search goes on, so the last
                // match is returned.
                EXPECT_FALSE(achado.has_value()) << "two records of movement " << nempg;
                achado = r;
            }
        // No match gives nullopt; callers assert or dereference it.
        return achado;
    }
};

// With bimester 02 the March and April dates are in and 2 May is out; of the ten movements only
// 1234, 1300, 1301 and 1302 may produce records.
TEST_F(Commitments, CommitmentReinforcementAndAnnulmentOfThePeriod) {
    // numeroEmpenho is built from this date and number: 2026, 03 and 1234 padded to seven digits
    // give "2026030001234".
    insere({.pkemp = 1, .nempg = 1234, .data = "2026-03-15", .valor = "500.00", .codif = 1});
    insere({.pkemp = 2,
            .pkempa = 1,
            .nempg = 1300,
            .data = "2026-04-02 14:30:00",
            .valor = "50.00",
            .reforco = "S"});
    // A negative value is reported as its absolute value with sign "-": -80.00 gives "80.00" and
    // "-".
    insere({.pkemp = 3, .pkempa = 1, .nempg = 1301, .data = "2026-04-20", .valor = "-80.00"});
    // An annulment whose parent is missing, and one whose parent is marked RD.
    insere({.pkemp = 4, .pkempa = 999, .nempg = 1302, .data = "2026-03-25", .valor = "-10.00"});
    // Neither the RD commitment nor its annulment 1311 produce a record, which the count of four
    // checks.
    insere({.pkemp = 10, .nempg = 1310, .data = "2026-03-02", .tpem = "RD"});
    insere({.pkemp = 11, .pkempa = 10, .nempg = 1311, .data = "2026-03-03", .valor = "-5.00"});
    // Outside the period, outside the year, zero, and another entity's.
    insere({.pkemp = 20, .nempg = 1320, .data = "2026-05-02"});
    insere({.pkemp = 21, .nempg = 1321, .data = "2025-03-10"});
    insere({.pkemp = 22, .nempg = 1322, .data = "2026-03-10", .valor = "0.00"});
    insere({.pkemp = 23, .ficha = 20, .nempg = 1323, .data = "2026-03-10"});

    // The count rules out the RD pair, the May, 2025, zero-valued and other-entity movements in
    // one assertion.
    const auto lista = gerar("02");
    ASSERT_EQ(lista.size(), 4u);
    const auto empenho = doMovimento(lista, 1234);
    const auto reforco = doMovimento(lista, 1300);
    const auto anulacao = doMovimento(lista, 1301);
    const auto orfa = doMovimento(lista, 1302);
    ASSERT_TRUE(empenho && reforco && anulacao && orfa);
    // Year (4), month (2) and number (7) of the commitment.
    EXPECT_EQ((*empenho)["numeroEmpenho"], "2026030001234");
    EXPECT_EQ((*empenho)["data"], "2026-03-15");
    EXPECT_EQ((*empenho)["valor"], "500.00");
    EXPECT_EQ((*empenho)["sinal"], "+");
    EXPECT_EQ((*empenho)["bimestre"], "2");
    // A reinforcement and an annulment carry their parent's number, their own date.
    EXPECT_EQ((*reforco)["numeroEmpenho"], "2026030001234");
    // The time of day in DATAE is dropped from the reported date.
    EXPECT_EQ((*reforco)["data"], "2026-04-02");
    EXPECT_EQ((*anulacao)["numeroEmpenho"], "2026030001234");
    EXPECT_EQ((*anulacao)["sinal"], "-");
    EXPECT_EQ((*anulacao)["valor"], "80.00");
    // Without its parent, an annulment keeps its own number.
    EXPECT_EQ((*orfa)["numeroEmpenho"], "2026030001302");
}

// The remittances take the year's November and December, and the chosen entity's
// movements only, "08" too.
TEST_F(Commitments, RemittancesTakeTheLastTwoMonthsOfTheEntity) {
    insere({.pkemp = 1, .nempg = 1, .data = "2026-11-30"});
    insere({.pkemp = 2, .nempg = 2, .data = "2026-12-31"});
    insere({.pkemp = 3, .nempg = 3, .data = "2026-10-31"});
    insere({.pkemp = 4, .ficha = 20, .nempg = 4, .data = "2026-12-01"});
    // Both remittance codes must give the same two records: 30 November and 31 December, but not
    // 31 October nor entity 2's December movement.
    for (const char* bim : {"07", "08"}) {
        SCOPED_TRACE(bim);
        const auto lista = gerar(bim);
        ASSERT_EQ(lista.size(), 2u);
        EXPECT_TRUE(doMovimento(lista, 1) && doMovimento(lista, 2));
    }
}

TEST_F(Commitments, FieldsOfARecord) {
    insere({.pkemp = 1,
            .nempg = 77,
            .catec = "3.3.90.39.00",
            .vingrupo = "002",
            .codif = 2,
            .produ = "Aquisição de gêneros alimentícios",
            .contrato = "0012/2026",
            .convenio = 7,
            .codobra = 4});
    // With vingrupo null both VINGRUPO and VINCODIGO are null, which gives the default link; a
    // null PRODU gives an empty historico.
    insere({.pkemp = 2, .nempg = 78, .vingrupo = nullptr, .codif = 1, .produ = nullptr});
    // Creditor 3's document is neither a CNPJ nor a CPF.
    insere({.pkemp = 3, .nempg = 79, .codif = 3, .produ = "X"});
    const auto lista = gerar("02");
    ASSERT_EQ(lista.size(), 3u);
    // The dereference relies on the size assertion and on 77 being among the records.
    const Registro completo = *doMovimento(lista, 77);
    // elementos lists the element names in document order, so this checks both presence and order.
    EXPECT_EQ(completo.elementos(), (QByteArrayList{"idUnidadeGestora",
                                                    "bimestre",
                                                    "exercicio",
                                                    "idOrgao",
                                                    "idUnidadeOrcamentaria",
                                                    "idFuncao",
                                                    "idSubFuncao",
                                                    "idPrograma",
                                                    "idProjetoAtividade",
                                                    "contaContabil",
                                                    "idRubricaDespesa",
                                                    "idRecursoVinculado",
                                                    "idCredor",
                                                    "numeroEmpenho",
                                                    "data",
                                                    "valor",
                                                    "sinal",
                                                    "historico",
                                                    "contraPartida",
                                                    "modalidadeLicitacao",
                                                    "caracteristicaPeculiar",
                                                    "numeroProcesso",
                                                    "numeroContrato",
                                                    "dataContrato",
                                                    "numeroConvenio",
                                                    "numeroObra",
                                                    "tipo"}));
    EXPECT_EQ(completo["idUnidadeGestora"], "01234567000195");
    EXPECT_EQ(completo["exercicio"], "2026");
    EXPECT_EQ(completo["idOrgao"], "01");
    EXPECT_EQ(completo["idUnidadeOrcamentaria"], "0201");
    EXPECT_EQ(completo["idFuncao"] + completo["idSubFuncao"] + completo["idPrograma"] +
                  completo["idProjetoAtividade"],
              "0412200022002");
    EXPECT_EQ(completo["contaContabil"], "62213010000000000");
    // Dots out, nine zeros in, cut to 16.
    EXPECT_EQ(completo["idRubricaDespesa"], "3390390000000000");
    EXPECT_EQ(completo["idRecursoVinculado"], "101000000");
    // A person: the 11 digits of the CPF.
    EXPECT_EQ(completo["idCredor"], "12345678909");
    // Accents are removed from the description.
    EXPECT_EQ(completo["historico"], "Aquisicao de generos alimenticios");
    EXPECT_EQ(completo["contraPartida"], "");
    EXPECT_EQ(completo["caracteristicaPeculiar"], "000");
    // numeroProcesso is nempg 77 padded to 15 digits.
    EXPECT_EQ(completo["numeroProcesso"], "000000000000077");
    EXPECT_EQ(completo["numeroContrato"], "000000000122026");
    EXPECT_EQ(completo["dataContrato"], "2026-02-01");
    EXPECT_EQ(completo["numeroConvenio"], "000000001232025");
    EXPECT_EQ(completo["numeroObra"], "000002026000015");
    // No LICIT text and no bidding row give modality "01".
    EXPECT_EQ(completo["modalidadeLicitacao"], "01");

    // No resource link: the court's default; a company: the 14 digits of the CNPJ; no
    // contract: no dataContrato element at all.
    const Registro simples = *doMovimento(lista, 78);
    EXPECT_EQ(simples["idRecursoVinculado"], "001000000");
    EXPECT_EQ(simples["idCredor"], "12345678000195");
    // tem tells whether the element exists at all; numeroContrato, numeroConvenio and numeroObra
    // stay as empty elements.
    EXPECT_FALSE(simples.tem("dataContrato"));
    EXPECT_EQ(simples["numeroContrato"], "");
    EXPECT_EQ(simples["numeroConvenio"], "");
    EXPECT_EQ(simples["numeroObra"], "");
    EXPECT_EQ(simples["historico"], "");
    // Neither a company nor a person: no creditor code.
    EXPECT_EQ((*doMovimento(lista, 79))["idCredor"], "");
}

// One modality case: the LICIT text, the CADLIC REGISTROPRECO value and the expected code.
struct ModalidadeCase {
    const char* licit;
    const char* registroPreco;  // nullptr: no bidding row
    const char* modalidade;
};

// Lets gtest print a case as "text / price-register" when a parameterized test fails.
void PrintTo(const ModalidadeCase& c, std::ostream* os) {
    *os << (c.licit ? c.licit : "(null)") << " / "
        << (c.registroPreco ? c.registroPreco : "(none)");
}

class BiddingModality : public Commitments, public ::testing::WithParamInterface<ModalidadeCase> {};

// The CADLIC row numbered 5 exists only when registroPreco is given; an empty registroPreco is
// written as an empty text rather than through t.
TEST_P(BiddingModality, FirstMatchingLineWins) {
    const ModalidadeCase& c = GetParam();
    if (c.registroPreco)
        exec("INSERT INTO CADLIC (NUMLIC, REGISTROPRECO) VALUES (5, ?)",
             {*c.registroPreco ? t(c.registroPreco) : FieldValue::text("")});
    // numlic 5 links the movement to that row; without one NUMLIC is null.
    insere({.pkemp = 1, .licit = c.licit, .numlic = c.registroPreco ? 5 : 0});
    const auto lista = gerar("02");
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0]["modalidadeLicitacao"], c.modalidade);
}

// Each case is one LICIT text with one REGISTROPRECO value; "DISPENSA POR CONVITE" gives 01, not
// 03, so the dispensa test comes first; "CONCORRÊNCIA" and "LEILÃO" with "S" give 06; "LEILÃO"
// with "N" and "CONVITE" with "X" give 99, while "CONVITE" without a bidding row gives 03.
INSTANTIATE_TEST_SUITE_P(
    Textos, BiddingModality,
    ::testing::Values(
        ModalidadeCase{nullptr, nullptr, "01"}, ModalidadeCase{"", "S", "01"},
        ModalidadeCase{"DISPENSA DE LICITAÇÃO", "N", "01"},
        ModalidadeCase{"DISPENSA POR CONVITE", "N", "01"},
        ModalidadeCase{"INEXIGIBILIDADE", "S", "02"}, ModalidadeCase{"CONVITE", "N", "03"},
        ModalidadeCase{"CONVITE", nullptr, "03"}, ModalidadeCase{"TOMADA DE PREÇOS", "", "04"},
        ModalidadeCase{"CONCORRÊNCIA", "N", "05"}, ModalidadeCase{"CONCORRÊNCIA", "S", "06"},
        ModalidadeCase{"PREGÃO PRESENCIAL", "N", "07"},
        ModalidadeCase{"PREGÃO ELETRÔNICO", "N", "08"},
        ModalidadeCase{"PREGÃO PRESENCIAL", "S", "09"},
        ModalidadeCase{"PREGÃO ELETRÔNICO", "S", "10"}, ModalidadeCase{"LEILÃO", "S", "06"},
        ModalidadeCase{"LEILÃO", "N", "99"}, ModalidadeCase{"CONVITE", "X", "99"}));

// One commitment-type case: the line, the value's sign, the movement's own TPEM and TPEM_RESTO,
// the parent's TPEM and the expected tipo.
struct TipoCase {
    int ficha;  // 2: a line whose account begins with 3211
    const char* valor;
    const char* tpem;
    const char* tpemResto;
    const char* tpemPai;  // nullptr: no parent
    const char* tipo;
};

void PrintTo(const TipoCase& c, std::ostream* os) {
    *os << "ficha " << c.ficha << " " << c.valor << " " << (c.tpem ? c.tpem : "-") << " resto "
        << (c.tpemResto ? c.tpemResto : "-") << " pai " << (c.tpemPai ? c.tpemPai : "-");
}

class CommitmentType : public Commitments, public ::testing::WithParamInterface<TipoCase> {};

// The parent is dated 10 January, outside bimester 02, so only the child is reported; its default
// date of 15 March is in.
TEST_P(CommitmentType, FirstMatchingLineWins) {
    const TipoCase& c = GetParam();
    if (c.tpemPai) insere({.pkemp = 1, .data = "2026-01-10", .tpem = c.tpemPai});
    insere({.pkemp = 2,
            .pkempa = c.tpemPai ? 1 : 0,
            .ficha = c.ficha,
            .valor = c.valor,
            .tpem = c.tpem,
            .tpemResto = c.tpemResto});
    const auto lista = gerar("02");
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0]["tipo"], c.tipo);
}

INSTANTIATE_TEST_SUITE_P(Tabela, CommitmentType,
                         ::testing::Values(TipoCase{2, "10.00", "OR", "GL", nullptr, "1"},
                                           TipoCase{1, "10.00", "GL", nullptr, nullptr, "1"},
                                           TipoCase{1, "-10.00", "OR", nullptr, "GL", "1"},
                                           TipoCase{2, "10.00", "OR", "ES", nullptr, "2"},
                                           TipoCase{1, "10.00", "ES", nullptr, nullptr, "2"},
                                           TipoCase{1, "-10.00", "OR", nullptr, "ES", "2"},
                                           TipoCase{2, "10.00", "GL", "OR", nullptr, "1"},
                                           TipoCase{1, "10.00", "OR", nullptr, nullptr, "3"},
                                           TipoCase{1, "-10.00", "GL", nullptr, "OR", "3"},
                                           TipoCase{1, "10.00", "AD", nullptr, nullptr, "3"},
                                           TipoCase{1, "-10.00", "DA", nullptr, "AD", "3"},
                                           // No line matches: written as "1".
                                           TipoCase{1, "10.00", "XX", nullptr, nullptr, "1"},
                                           TipoCase{1, "-10.00", "AD", nullptr, "AD", "1"}));

// Commitments carried over from 2025 and what happens to them this year: each movement
// is reported once, in the period of its date (the first bimester also takes the
// commitments as they were carried over); annulments alike are summed into one record.
TEST_F(Commitments, CarriedOverMovementsOfThePeriodOnly) {
    const Mov resto{.pkemp = 50,
                    .ficha = 9,
                    .nempg = 50,
                    .data = "2025-06-10",
                    .valor = "300.00",
                    .tpemResto = "OR",
                    .anoResto = 2025,
                    .codloAnt = "010501",
                    .cfproAnt = "04.122.0002.2099",
                    .catec = "3.3.90.30.00",
                    .catecAnt = "3.3.90.30.00"};
    insere(resto);
    // Movements of the carried-over commitment: (pkemp, number, date, value, reinforcement).
    const struct {
        int pkemp;
        int nempg;
        const char* data;
        const char* valor;
        const char* reforco;
    } movimentos[] = {
        {51, 51, "2026-01-20", "-40.00", nullptr},
        {52, 52, "2026-03-05 10:00:00", "-25.00", nullptr},
        {53, 52, "2026-03-05 16:00:00", "-15.00", nullptr},  // the same as 52 but for its value
        {54, 54, "2026-02-10", "20.00", "S"},
    };
    // Each movement copies the carried-over row, so it keeps its line, year and old
    // classification, and changes only its key, parent 50, number, date, value and reinforcement.
    for (const auto& m : movimentos) {
        Mov movimento = resto;
        movimento.pkemp = m.pkemp;
        movimento.pkempa = 50;
        movimento.nempg = m.nempg;
        movimento.data = m.data;
        movimento.valor = m.valor;
        movimento.reforco = m.reforco;
        insere(movimento);
    }

    // Bimester 01 gives the carried-over commitment itself, the January annulment and the February
    // reinforcement; the March annulments are left out.
    const auto primeiro = gerar("01");
    ASSERT_EQ(primeiro.size(), 3u);
    const Registro original = *doMovimento(primeiro, 50);
    EXPECT_EQ(original["numeroEmpenho"], "2025060000050");
    EXPECT_EQ(original["valor"], "300.00");
    EXPECT_EQ(original["sinal"], "+");
    EXPECT_EQ(original["tipo"], "2");
    EXPECT_EQ(original["idUnidadeOrcamentaria"], "0501");
    EXPECT_EQ(original["idFuncao"] + original["idSubFuncao"] + original["idPrograma"] +
                  original["idProjetoAtividade"],
              "0412200022099");
    EXPECT_EQ(original["idRubricaDespesa"], "3390300000000000");
    // The annulment carries its parent's number, not one built from its own 2026 date.
    EXPECT_EQ((*doMovimento(primeiro, 51))["numeroEmpenho"], "2025060000050");
    EXPECT_EQ((*doMovimento(primeiro, 51))["valor"], "40.00");
    EXPECT_EQ((*doMovimento(primeiro, 54))["sinal"], "+");

    // From the second bimester on, only the annulments of the period: January's is not
    // repeated; the two of 5 March make one record.
    const auto segundo = gerar("02");
    ASSERT_EQ(segundo.size(), 1u);
    EXPECT_EQ(segundo[0]["numeroProcesso"], "000000000000052");
    EXPECT_EQ(segundo[0]["valor"], "40.00");
    EXPECT_EQ(segundo[0]["sinal"], "-");
    EXPECT_EQ(segundo[0]["data"], "2026-03-05");
    // Bimester 03 holds no movement of the carried-over commitment, so it gives no records.
    EXPECT_TRUE(gerar("03").empty());
    // A remittance covers the year: every annulment, once.
    const auto remessa = gerar("07");
    // Only the two annulment records appear: neither the carried-over commitment nor the
    // reinforcement is in the remittance.
    ASSERT_EQ(remessa.size(), 2u);
    EXPECT_TRUE(doMovimento(remessa, 51) && doMovimento(remessa, 52));
}

// A description of any length is cut at 255 characters, in a commitment of the year and in
// a carried-over one (whose records are grouped by it).
TEST_F(Commitments, DescriptionsOfAnyLengthAreCut) {
    // The lengths sit on both sides of 255 and of 8192, and one is far beyond them.
    for (int tamanho : {255, 256, 8191, 8192, 40000}) {
        SCOPED_TRACE(tamanho);
        // Rows are cleared each round because the keys 1 and 2 are reused.
        exec("DELETE FROM DESPES");
        QByteArray texto;
        // The letters cycle A to Z, so a cut at the wrong place changes the expected text.
        for (int i = 0; i < tamanho; ++i) texto.append(static_cast<char>('A' + i % 26));
        // The pointer into texto stays valid because insere writes the row before texto changes.
        insere({.pkemp = 1, .nempg = 1, .data = "2026-01-15", .produ = texto.constData()});
        insere({.pkemp = 2,
                .ficha = 9,
                .nempg = 2,
                .data = "2025-06-10",
                .valor = "300.00",
                .tpemResto = "OR",
                .anoResto = 2025,
                .produ = texto.constData()});
        const auto lista = gerar("01");
        ASSERT_EQ(lista.size(), 2u);
        for (const Registro& r : lista) EXPECT_EQ(r["historico"], texto.left(255));
    }
}

// Entity 1 has no movement here, so the file is empty and the interface gets a single row naming
// Empenho.xml with the no-records status.
TEST_F(Commitments, NoMovementsGiveAFileWithoutRecords) {
    insere({.pkemp = 1, .ficha = 20});  // another entity's
    EXPECT_TRUE(gerar("04").empty());
    ASSERT_EQ(ui.rows.size(), 1u);
    EXPECT_EQ(ui.rows[0].status, "Arquivo sem Registros");
    EXPECT_EQ(ui.rows[0].arquivo, "Empenho.xml");
}

}  // namespace
