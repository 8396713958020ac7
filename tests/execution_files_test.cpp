// The execution files: the court's resource links and the expense items, the creditors
// and the checks of their documents, the liquidations and their vouchers, the payments
// and their financial side. Each case builds the few rows it needs.

#include <gtest/gtest.h>

#include <QSet>

#include "files/execution/Credor.h"
#include "files/execution/Liquidacoes.h"
#include "files/execution/Pagamentos.h"
#include "files/registry/RecursosRubricas.h"
#include "generation/FileGenerator.h"
#include "sicap/DocumentoFiscal.h"
#include "tests/GeneratorFixture.h"

using namespace kumba;
using namespace kumba::test;

namespace {

TEST(DocumentoFiscal, CheckDigitsOfCpfAndCnpj) {
    struct Caso {
        const char* numero;
        bool cpf;
        bool valido;
    };
    const Caso casos[] = {
        {"11144477735", true, true},
        {"111.444.777-35", true, true},  // the usual punctuation is allowed
        {"52998224725", true, true},
        {"11144477736", true, false},     // second check digit wrong
        {"11144477745", true, false},     // first check digit wrong
        {"11111111111", true, false},     // one repeated digit
        {"1114447773", true, false},      // short
        {"111444777350", true, false},    // long
        {"111 444 777 35", true, false},  // not the usual punctuation
        {"", true, false},
        {"11222333000181", false, true},
        {"11.222.333/0001-81", false, true},
        {"00000000000191", false, true},  // leading zeros count
        {"11222333000182", false, false},
        {"11222333000191", false, false},
        {"00000000000000", false, false},
        {"1122233300018", false, false},
        {"11.222.333/0001-8A", false, false},
        {"11144477735", false, false},    // a CPF is no CNPJ
        {"11222333000181", true, false},  // nor the other way round
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(c.cpf ? cpfValido(c.numero) : cnpjValido(c.numero), c.valido);
    }
}

TEST(NivelRubrica, LevelOfAnExpenseItem) {
    const std::pair<const char*, const char*> casos[] = {
        {"3.0.00.00.00.00.00.00.00", "01"}, {"3.3.00.00.00.00.00.00.00", "02"},
        {"0.3.00.00.00.00.00.00.00", "02"}, {"3.3.90.00.00.00.00.00.00", "03"},
        {"3.3.90.39.00.00.00.00.00", "04"}, {"3.3.90.39.01.00.00.00.00", "05"},
        {"3.3.90.39.01.02.00.00.00", "06"}, {"3.3.90.39.01.02.03.00.00", "07"},
        {"3.3.90.39.01.02.03.04.00", "08"}, {"3.3.00.00.00.00.00.00.01", "09"},
        {"0.0.00.00.00.00.00.00.00", ""},
    };
    for (const auto& [codigo, nivel] : casos) EXPECT_EQ(NIVEL_RUBRICA(codigo), nivel) << codigo;
}

class ExecutionFiles : public GeneratorFixture {
  protected:
    void SetUp() override {
        GeneratorFixture::SetUp();
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC) VALUES (1, 'PREFEITURA', "
            "'01.234.567/0001-95')");
        exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC) VALUES (2, 'CAMARA', '02345678000110')");
        // The year's line, a line of commitments carried over (numbered as the suite
        // numbers them), one numbered otherwise, and another entity's line.
        linha(1, 1, "N");
        linha(8001, 1, "S");
        linha(30, 1, "S");
        linha(20, 2, "N");
        exec(
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('002', '001', "
            "'101000000')");
        credor(1, "01", "11.222.333/0001-81", "FORNECEDORA UM LTDA");
        credor(2, "02", "111.444.777-35", "JOSE DA SILVA");
    }

    void linha(int ficha, int empresa, const char* extra) {
        exec(
            "INSERT INTO DESDIS (FICHA, EMPRESA, VINGRUPO, VINCODIGO, EXTRA) VALUES (?, ?, '002', "
            "'001', ?)",
            {FieldValue::integer(ficha), FieldValue::integer(empresa), t(extra)});
    }
    void credor(int codif, const char* tipo, const char* documento, const char* nome) {
        exec(
            "INSERT INTO DESFOR (CODIF, CODTIP, INSMF, NOME, DTCAD, ENDER, CEPCI, UF, CEP, "
            "TELEF) VALUES (?, ?, ?, ?, '2020-05-04', 'RUA A, 10', 'PALMAS', 'TO', "
            "'77.001-000', ?)",
            {FieldValue::integer(codif), t(tipo), documento ? t(documento) : FieldValue(), t(nome),
             codif % 2 ? t("(63) 3218-0001") : FieldValue()});
    }
    // A commitment movement; lines other than 1 and 20 hold carried-over commitments.
    void empenho(int pkemp, int ficha, int nempg, const char* data, const char* valor,
                 int codif = 1, int pkempa = 0, const char* reforco = nullptr,
                 const char* tpem = "OR") {
        exec(
            "INSERT INTO DESPES (PKEMP, PKEMPA, FICHA, NEMPG, DATAE, VADEM, REFORCO, TPEM, "
            "CODIF, ANO_RESTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {FieldValue::integer(pkemp), pkempa ? FieldValue::integer(pkempa) : FieldValue(),
             FieldValue::integer(ficha), FieldValue::integer(nempg), t(data), t(valor),
             reforco ? t(reforco) : FieldValue(), t(tpem), FieldValue::integer(codif),
             ficha == 1 || ficha == 20 ? FieldValue() : FieldValue::integer(2025)});
    }
    // A sub-commitment: a liquidation ('L', its own number as NUMLIQ) or the annulment of
    // a payment ('E').
    void sub(int pkemp, int numsub, const char* tipo, const char* data, const char* valor,
             const char* doc = nullptr, int numliq = 0, int numsuba = 0) {
        const bool liquidacao = QByteArray(tipo) == "L";
        exec(
            "INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO, DATAE, VADEM, PRODU, DOC, NUMLIQ, NUMSUBA) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {FieldValue::integer(pkemp), FieldValue::integer(numsub), t(tipo), t(data), t(valor),
             t("Liquidação da despesa"), doc ? t(doc) : FieldValue(),
             liquidacao ? FieldValue::integer(numsub)
                        : (numliq ? FieldValue::integer(numliq) : FieldValue()),
             numsuba ? FieldValue::integer(numsuba) : FieldValue()});
    }
    // A payment order and the sub-commitment it pays.
    void ordem(int ordpg, int seq, int pkemp, int numsub, const char* produ = "Pagamento") {
        exec("INSERT INTO ORDPAG (ORDPG, EMPRESA, ORDPGSEQ, PRODU, COMP) VALUES (?, 1, ?, ?, 'S')",
             {FieldValue::integer(ordpg), FieldValue::integer(seq), t(produ)});
        exec("INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (?, ?, ?)",
             {FieldValue::integer(ordpg), FieldValue::integer(pkemp), FieldValue::integer(numsub)});
    }
    // One split of a payment order.
    void rateio(int id, int ordpg, int seq, int pkemp, int numsub, int nempg, const char* data,
                const char* valor, const char* conta = "BB", const char* cheque = nullptr) {
        exec(
            "INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, EMPRESA, PKEMP, NUMSUB, NEMPG, ORDPGSEQ, "
            "DTLAN, VALOR, CONTA, CHEQN) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)",
            {FieldValue::integer(id), FieldValue::integer(ordpg), FieldValue::integer(pkemp),
             FieldValue::integer(numsub), FieldValue::integer(nempg), FieldValue::integer(seq),
             t(data), t(valor), t(conta), cheque ? t(cheque) : FieldValue()});
    }

    std::vector<Registro> gerar(const FileGenerator& generator, const QString& bim) {
        contexto(bim);
        run->generate(generator);
        return registros(generator.fileName);
    }

    // The records whose element `campo` holds `valor` (and `campo2` holds `valor2`).
    static std::vector<Registro> com(const std::vector<Registro>& lista, const QByteArray& campo,
                                     const QByteArray& valor, const QByteArray& campo2 = {},
                                     const QByteArray& valor2 = {}) {
        std::vector<Registro> achados;
        for (const Registro& r : lista)
            if (r[campo] == valor && (campo2.isEmpty() || r[campo2] == valor2))
                achados.push_back(r);
        return achados;
    }
    static QSet<QByteArray> valores(const std::vector<Registro>& lista, const QByteArray& campo) {
        QSet<QByteArray> s;
        for (const Registro& r : lista) s.insert(r[campo]);
        return s;
    }
};

TEST_F(ExecutionFiles, ResourceLinksOfTheYearAndTheSyntheticSource) {
    // A year without links still lists the synthetic source.
    auto lista = gerar(RecursoVinculado(), "00");
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].elementos(),
              (QByteArrayList{"idUnidadeGestora", "bimestre", "exercicio", "idRecursoVinculado",
                              "nome", "finalidade", "tipo"}));
    EXPECT_EQ(lista[0]["idUnidadeGestora"], "01234567000195");
    EXPECT_EQ(lista[0]["idRecursoVinculado"], "000000000");
    EXPECT_EQ(lista[0]["nome"], "Fonte Sintetica do TCE/TO");
    EXPECT_EQ(lista[0]["tipo"], "1");

    // Group, subgroup and unfolding: the court's nine-digit code.
    const char* const links[] = {
        "('1010', '00', '000', '2026', 'IMPOSTOS', 'Ensino', '2')",
        "('1140', '00', '000', '2026', 'SUS', '   ', '2')",
        "('1990', '00', '000', '2026', 'CONVENIOS', 'Estado', NULL)",
        "('1880', '00', '000', '2025', 'EXTINTA', 'Nada', '1')",
    };
    for (const char* link : links) {
        const QByteArray l(link);
        exec("UPDATE OR INSERT INTO TCEAL_GRUPO (GRUPO, TCE) VALUES (" + l.mid(1, 6) +
             ", 'S') MATCHING (GRUPO)");
        exec("UPDATE OR INSERT INTO TCEAL_SUBGRUPO (GRUPO, SUBGRUPO, TCE) VALUES (" + l.mid(1, 12) +
             ", 'S') MATCHING (GRUPO, SUBGRUPO)");
        exec(
            "INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, ANO, DESCRICAO, FINALIDADE, "
            "TIPO) VALUES " +
            l);
    }
    // Not the entity's table: "08" speaks of the chosen entity too.
    lista = gerar(RecursoVinculado(), "08");
    ASSERT_EQ(lista.size(), 4u);
    EXPECT_EQ(com(lista, "idRecursoVinculado", "199000000").at(0)["tipo"], "0");
    EXPECT_EQ(com(lista, "idUnidadeGestora", "01234567000195").size(), 4u);
    EXPECT_TRUE(com(lista, "idRecursoVinculado", "188000000").empty());
    EXPECT_EQ(logged(),
              (QStringList{"Indicativo: Finalidade do Vinculo do TCE-TO (114000000) vazio!!!",
                           "Impeditivo: Tipo do Vinculo do TCE-TO (199000000) não pode ser "
                           "vazio!!!"}));
    EXPECT_EQ(correcoes().value(1), "Clique no botão Cadatro de Vinculos e efetue o acerto.");
}

TEST_F(ExecutionFiles, ExpenseItemsWithTheirLevels) {
    const char* const itens[] = {
        "('3.3.90.39.00.00.00.00.00', 'SERVIÇOS', 'A', 'S')",
        "('3.3.90.39.01.02.03.04.05', 'DETALHE', 'A', 'S')",
        "('3.0.00.00.00.00.00.00.00', 'CORRENTES', 'S', 'S')",
        "('3.3.90.36.00.00.00.00.00', 'PESSOA FISICA', 'A', 'N')",
    };
    for (const char* item : itens)
        exec("INSERT INTO TABCATEC_SUB (CATECSUB, NOME, TIPO_CAT, VALIDO) VALUES " + cp1252(item));
    const auto lista = gerar(RubricaDespesa(), "03");
    ASSERT_EQ(lista.size(), 3u);
    const Registro servicos = com(lista, "nome", "SERVICOS").at(0);
    EXPECT_EQ(servicos["idUnidadeGestora"], "01234567000195");
    EXPECT_EQ(servicos["idRubricaDespesa"], "3390390000000000");
    EXPECT_EQ(servicos["tipoNivel"], "A");
    EXPECT_EQ(servicos["numeroNivel"], "04");
    // Seventeen digits keep their first sixteen.
    EXPECT_EQ(com(lista, "nome", "DETALHE").at(0)["idRubricaDespesa"], "3390390102030405");
    EXPECT_EQ(com(lista, "nome", "DETALHE").at(0)["numeroNivel"], "09");
    EXPECT_EQ(com(lista, "nome", "CORRENTES").at(0)["numeroNivel"], "01");
}

TEST_F(ExecutionFiles, CreditorsOnceByDocumentWithTheirChecks) {
    credor(3, "01", "11222333000181", "FILIAL COM O MESMO CNPJ");
    credor(4, "01", "11.222.333/0001-00", "CNPJ ERRADO LTDA");
    credor(5, "02", "111.444.777-00", "CPF ERRADO");
    credor(6, "02", nullptr, "SEM DOCUMENTO");
    credor(7, "03", "98765432100", "ESTRANGEIRA");
    credor(8, "01", "00.000.000/0001-91", "BANCO");
    credor(9, "01", "33.000.167/0001-01", "SO EM ABRIL");
    credor(10, "01", "60.746.948/0001-12", "OUTRA ENTIDADE");
    // Bimester "03": May and June, and every commitment carried over from earlier years.
    empenho(1, 1, 1, "2026-05-02", "10.00", 1);
    empenho(2, 1, 2, "2026-06-30", "10.00", 2);
    empenho(3, 1, 3, "2026-05-03", "10.00", 3);
    empenho(4, 1, 4, "2026-05-04", "10.00", 4);
    empenho(5, 1, 5, "2026-05-05", "10.00", 5);
    empenho(6, 1, 6, "2026-05-06", "10.00", 6);
    empenho(7, 1, 7, "2026-05-07", "10.00", 7);
    empenho(8, 8001, 8, "2024-07-01", "10.00", 8);
    empenho(9, 1, 9, "2026-04-30", "10.00", 9);
    empenho(10, 20, 10, "2026-05-10", "10.00", 10);
    empenho(11, 1, 11, "2026-06-01", "20.00", 1);  // a second commitment of creditor 1

    const auto lista = gerar(Credor(), "03");
    EXPECT_EQ(lista.size(), 7u);
    EXPECT_EQ(valores(lista, "idCredor"),
              (QSet<QByteArray>{"11222333000181", "11144477735", "11222333000100", "11144477700",
                                "0", "00098765432100", "00000000000191"}));
    // The first code of a document number wins.
    const Registro um = com(lista, "idCredor", "11222333000181").at(0);
    EXPECT_EQ(um["numeroRegistro"], "1");
    EXPECT_EQ(um["nome"], "FORNECEDORA UM LTDA");
    EXPECT_EQ(um["data"], "2020-05-04");
    EXPECT_EQ(um["exercicio"], "2026");
    EXPECT_EQ(um["cep"], "77001000");
    EXPECT_EQ(um["fone"], "6332180001");
    EXPECT_EQ(um["fax"], "");
    EXPECT_EQ(um["inscricaoEstadual"], "");
    EXPECT_EQ(um["tipo"], "2");
    EXPECT_EQ(com(lista, "idCredor", "11144477735").at(0)["fone"], "");

    EXPECT_EQ(logged(),
              (QStringList{"Impeditivo: CNPJ do Fornecedor CNPJ ERRADO LTDA (Cod:4) Inválido!!!",
                           "Impeditivo: CPF do Fornecedor CPF ERRADO (Cod:5) Inválido!!!",
                           "Impeditivo: CPF/CNPJ do Fornecedor SEM DOCUMENTO (Cod:6) não pode "
                           "ser vazio!!!",
                           "Impeditivo: CPF/CPNJ do Fornecedor ESTRANGEIRA (Cod:7) Inválido!!!"}));
    EXPECT_EQ(correcoes().value(0),
              "Entre no Módulo Contas, clique no menu Cadastros Auxiliares > 3 - \"Fornecedores\" "
              "e efetue o acerto.");
}

// The remittances take the year's dates and last year's carried-over commitments; "08"
// lists the creditors of every entity, "07" only the chosen entity's.
TEST_F(ExecutionFiles, CreditorsOfTheRemittances) {
    credor(10, "01", "60.746.948/0001-12", "OUTRA ENTIDADE");
    credor(8, "01", "00.000.000/0001-91", "RESTO ANTIGO");
    empenho(1, 1, 1, "2026-02-02", "10.00", 1);
    empenho(2, 8001, 2, "2025-03-01", "10.00", 2);
    empenho(3, 8001, 3, "2023-03-01", "10.00", 8);  // carried over from before last year
    empenho(4, 20, 4, "2026-11-10", "10.00", 10);
    EXPECT_EQ(valores(gerar(Credor(), "07"), "idCredor"),
              (QSet<QByteArray>{"11222333000181", "11144477735"}));
    EXPECT_EQ(valores(gerar(Credor(), "08"), "idCredor"),
              (QSet<QByteArray>{"11222333000181", "11144477735", "60746948000112"}));
}

TEST_F(ExecutionFiles, LiquidationsOfThePeriod) {
    empenho(1, 1, 10, "2026-01-20", "1000.00");
    empenho(2, 1, 11, "2026-03-05", "200.00", 2, 1, "S");  // a reinforcement of 1
    empenho(3, 8001, 5000, "2025-06-10", "300.00");        // carried over
    empenho(4, 30, 5001, "2025-06-10", "300.00");          // carried over, outside 8000-9000
    empenho(5, 20, 20, "2026-01-10", "100.00");            // another entity's
    sub(1, 25, "L", "2026-03-10", "400.00");
    sub(1, 26, "L", "2026-04-02", "-100.00");
    sub(1, 27, "E", "2026-04-03", "-50.00");  // a payment's annulment is no liquidation
    sub(2, 1, "L", "2026-03-15", "200.00");
    sub(3, 1, "L", "2026-02-10", "150.00");
    sub(3, 2, "L", "2026-03-20", "50.00");
    sub(3, 3, "L", "2025-12-20", "20.00");
    sub(4, 1, "L", "2026-03-11", "10.00");
    sub(5, 1, "L", "2026-03-12", "10.00");
    sub(1, 28, "L", "2026-05-02", "10.00");  // next bimester

    auto lista = gerar(Liquidacao(), "02");
    ASSERT_EQ(lista.size(), 4u);
    const Registro liq = com(lista, "numeroLiquidacao", "2026000000025").at(0);
    EXPECT_EQ(liq["numeroEmpenho"], "2026010000010");
    EXPECT_EQ(liq["data"], "2026-03-10");
    EXPECT_EQ(liq["valor"], "400.00");
    EXPECT_EQ(liq["sinal"], "+");
    EXPECT_EQ(liq["referenciaMes"], "3");
    EXPECT_EQ(liq["referenciaAno"], "2026");
    EXPECT_EQ(liq["numeroProcesso"], "000000000000010");
    EXPECT_EQ(liq["idCredor"], "11222333000181");
    EXPECT_EQ(liq["codigoOperacao"], "000");
    const Registro anulada = com(lista, "numeroLiquidacao", "2026000000026").at(0);
    EXPECT_EQ(anulada["sinal"], "-");
    EXPECT_EQ(anulada["valor"], "100.00");
    EXPECT_EQ(anulada["referenciaMes"], "4");
    // A reinforcement's liquidation: its parent's year and month, its own number; its
    // creditor a person.
    EXPECT_EQ(com(lista, "numeroEmpenho", "2026010000011").at(0)["idCredor"], "11144477735");
    // Carried over: inside the bimester only.
    EXPECT_EQ(com(lista, "numeroEmpenho", "2025060005000").at(0)["numeroLiquidacao"],
              "2026000000002");

    // The first bimester takes every carried-over liquidation up to its end.
    lista = gerar(Liquidacao(), "01");
    EXPECT_EQ(valores(lista, "numeroLiquidacao"),
              (QSet<QByteArray>{"2026000000001", "2025000000003"}));
}

TEST_F(ExecutionFiles, VouchersByKindOfDocument) {
    empenho(1, 1, 10, "2026-01-20", "5000.00");
    empenho(2, 1, 11, "2026-03-05", "200.00", 1, 1, "S");
    struct Doc {
        int numsub;
        const char* doc;
        const char* valor;
    };
    const Doc docs[] = {
        {1, "NOTA FISCAL", "300.00"},
        {2, "RECIBO", "50.00"},
        {3, "DIÁRIA", "60.00"},
        {4, "FOLHA DE PAGAMENTO", "65.00"},
        {5, "BILHETE", "70.00"},
        {6, "BILHETE", "71.00"},
        {7, "NOTA FISCAL / RECIBO", "80.00"},  // an invoice without its invoice rows
        {8, "CONTRATO", "90.00"},
        {9, "RECIBO", "-20.00"},  // annulled: no voucher
        {10, nullptr, "15.00"},
    };
    for (const Doc& d : docs) sub(1, d.numsub, "L", "2026-03-10", d.valor, d.doc);
    sub(2, 1, "L", "2026-04-10", "200.00", "RECIBO");
    exec(
        "INSERT INTO NOTA (ID, PKEMP, NUMSUB, NOTA, SERIE, AUTORIZANF, VALOR) VALUES "
        "(1, 1, 1, '101', 'A1', 'AUT9', 100)");
    exec(
        "INSERT INTO NOTA (ID, PKEMP, NUMSUB, NOTA, SERIE, AUTORIZANF, VALOR) VALUES "
        "(2, 1, 1, '102', NULL, NULL, 200)");
    // Invoice rows of a receipt do not repeat its voucher.
    exec(
        "INSERT INTO NOTA (ID, PKEMP, NUMSUB, NOTA, SERIE, AUTORIZANF, VALOR) VALUES "
        "(3, 1, 2, '201', 'B', 'X', 20)");
    exec(
        "INSERT INTO NOTA (ID, PKEMP, NUMSUB, NOTA, SERIE, AUTORIZANF, VALOR) VALUES "
        "(4, 1, 2, '202', 'B', 'X', 30)");
    // An invoice row entered twice is one voucher.
    exec(
        "INSERT INTO NOTA (ID, PKEMP, NUMSUB, NOTA, SERIE, AUTORIZANF, VALOR) VALUES "
        "(5, 1, 1, '101', 'A1', 'AUT9', 100)");
    exec("INSERT INTO DESPESAD (PKEMP, NUMSUB, NUMBILH, VALORBILH) VALUES (1, 5, 'B77', 65)");

    const auto lista = gerar(ComprovanteLiquidacao(), "02");
    struct Esperado {
        const char* documento;
        const char* tipo;
        const char* valor;
    };
    const Esperado esperados[] = {
        {"101", "1", "100.00"},  {"102", "1", "200.00"}, {"10.2", "2", "50.00"},
        {"10.3", "3", "60.00"},  {"10.4", "4", "65.00"}, {"B77", "5", "65.00"},
        {"10.6", "5", "71.00"},  {"10.8", "9", "90.00"}, {"10.10", "9", "15.00"},
        {"11.1", "2", "200.00"},
    };
    ASSERT_EQ(lista.size(), std::size(esperados));
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.documento);
        const auto achados = com(lista, "numeroDocumento", e.documento);
        ASSERT_EQ(achados.size(), 1u);
        EXPECT_EQ(achados[0]["tipoDocumento"], e.tipo);
        EXPECT_EQ(achados[0]["valor"], e.valor);
        EXPECT_EQ(achados[0]["sinal"], "+");
    }
    const Registro nota = com(lista, "numeroDocumento", "101").at(0);
    EXPECT_EQ(nota["numeroEmpenho"], "2026010000010");
    EXPECT_EQ(nota["numeroLiquidacao"], "2026000000001");
    EXPECT_EQ(nota["dataDocumento"], "2026-03-10");
    EXPECT_EQ(nota["autorizacaoNotaFiscal"], "AUT9");
    EXPECT_EQ(nota["modeloNotaFiscal"], "A1");
    EXPECT_EQ(com(lista, "numeroDocumento", "10.2").at(0)["autorizacaoNotaFiscal"], "");
    // A reinforcement's voucher carries its own year and month.
    EXPECT_EQ(com(lista, "numeroDocumento", "11.1").at(0)["numeroEmpenho"], "2026030000011");
    // The liquidation has two invoices: the number says which one lacks its data.
    EXPECT_EQ(logged(),
              (QStringList{"Indicativo: Autorização da Nota Fiscal não pode ser vazio (Empenho: "
                           "10 - Liq: 1 - Nota: 102)",
                           "Indicativo: Número de Série da Nota Fiscal não pode ser vazio "
                           "(Empenho: 10 - Liq: 1 - Nota: 102)"}));
    EXPECT_EQ(
        correcoes(),
        (QStringList{"Altere a liquidação e informe a Autorização na tela de Nota Fiscal!!!",
                     "Altere a liquidação e informe o Número de Série na tela de Nota Fiscal!!!"}));
}

class Payments : public ExecutionFiles {
  protected:
    void SetUp() override {
        ExecutionFiles::SetUp();
        exec(
            "INSERT INTO DESCON (CONTA, BALCO, BALCO_TCE) VALUES ('BB', '11111019', "
            "'11111011900000101')");
        exec(
            "INSERT INTO DESCON (CONTA, BALCO, BALCO_TCE) VALUES ('CX', '3111', "
            "'11111010100000000')");
        // A commitment with three liquidations; the first paid by one order in two splits,
        // the payment annulled in April.
        empenho(1, 1, 10, "2026-01-20", "1000.00");
        sub(1, 1, "L", "2026-03-01", "500.00");
        sub(1, 3, "L", "2026-03-02", "100.00");
        ordem(1, 42, 1, 1, "Pagamento da nota 101");
        rateio(1, 1, 42, 1, 1, 10, "2026-03-05", "200.00", "BB", "CH1");
        rateio(2, 1, 42, 1, 1, 10, "2026-03-05", "300.00", "BB", "CH1");
        sub(1, 2, "E", "2026-04-01", "-500.00", "ESTORNO", 1, 1);
        ordem(2, 43, 1, 2, "Estorno");
        rateio(3, 2, 43, 1, 2, 10, "2026-04-01", "-500.00", "BB", "CH1");
        // A reinforcement paid from the cash.
        empenho(2, 1, 11, "2026-03-05", "300.00", 1, 1, "S");
        sub(2, 1, "L", "2026-03-06", "300.00");
        ordem(3, 44, 2, 1);
        rateio(4, 3, 44, 2, 1, 11, "2026-03-07", "300.00", "CX");
        // A payment by bank without cheque, and one discounted from the payroll.
        sub(1, 4, "L", "2026-03-03", "50.00");
        ordem(4, 45, 1, 4);
        rateio(5, 4, 45, 1, 4, 10, "2026-04-10", "30.00", "BB");
        rateio(6, 4, 46, 1, 4, 10, "2026-04-11", "20.00", "BB", "DESCONTO EM FOLHA");
        // A commitment carried over: one liquidation paid in January, another paid in
        // March and that payment annulled in April.
        empenho(3, 8001, 5000, "2025-06-10", "300.00");
        sub(3, 1, "L", "2026-01-15", "200.00");
        sub(3, 3, "L", "2026-01-16", "100.00");
        ordem(5, 5, 3, 3);
        rateio(7, 5, 5, 3, 3, 5000, "2026-01-20", "100.00");
        ordem(6, 7, 3, 1);
        rateio(8, 6, 7, 3, 1, 5000, "2026-03-10", "200.00");
        sub(3, 2, "E", "2026-04-05", "-200.00", "ESTORNO", 1, 1);
        ordem(7, 9, 3, 2);
        rateio(9, 7, 9, 3, 2, 5000, "2026-04-05", "-200.00");
        // An advance, paid in February; its annulment ('DA') annuls the advance's order.
        empenho(6, 1, 20, "2026-02-01", "100.00", 1, 0, nullptr, "AD");
        sub(6, 1, "L", "2026-02-05", "100.00");
        ordem(8, 60, 6, 1);
        rateio(10, 8, 60, 6, 1, 20, "2026-02-10", "100.00");
        empenho(7, 1, 21, "2026-03-20", "-100.00", 1, 6, nullptr, "DA");
        sub(7, 1, "E", "2026-03-20", "-100.00", "ESTORNO", 0, 1);
        ordem(9, 61, 7, 1);
        rateio(11, 9, 61, 7, 1, 21, "2026-03-20", "-100.00");
    }
};

TEST_F(Payments, PaymentsAndAnnulmentsOfThePeriod) {
    const auto lista = gerar(Pagamento(), "02");
    ASSERT_EQ(lista.size(), 8u);
    EXPECT_EQ(lista[0].elementos().mid(0, 3),
              (QByteArrayList{"idUnidadeGestora", "exercicio", "bimestre"}));
    // Two splits of one order make one record.
    const auto pagos = com(lista, "numeroPagamento", "2026000000042", "sinal", "+");
    ASSERT_EQ(pagos.size(), 1u);
    EXPECT_EQ(pagos[0]["valor"], "500.00");
    EXPECT_EQ(pagos[0]["numeroEmpenho"], "2026010000010");
    EXPECT_EQ(pagos[0]["numeroLiquidacao"], "2026000000001");
    EXPECT_EQ(pagos[0]["data"], "2026-03-05");
    EXPECT_EQ(pagos[0]["historico"], "Pagamento da nota 101");
    EXPECT_EQ(pagos[0]["numeroProcesso"], "000000000000010");
    EXPECT_EQ(pagos[0]["bimestre"], "2");
    // The annulment: "-", a positive value, the number of the order it annuls.
    const auto estornos = com(lista, "numeroPagamento", "2026000000042", "sinal", "-");
    ASSERT_EQ(estornos.size(), 1u);
    EXPECT_EQ(estornos[0]["valor"], "500.00");
    EXPECT_EQ(estornos[0]["data"], "2026-04-01");
    // A reinforcement's payment carries the reinforcement's own date.
    EXPECT_EQ(com(lista, "numeroPagamento", "2026000000044").at(0)["numeroEmpenho"],
              "2026030000011");
    // The payroll discount is a payment all the same.
    EXPECT_EQ(com(lista, "numeroPagamento", "2026000000046").size(), 1u);
    // Carried over: the period's payment under its own order, "+"; its annulment "-"
    // under the annulled order; January's payment belongs to the first bimester.
    const auto restos = com(lista, "numeroEmpenho", "2025060005000");
    ASSERT_EQ(restos.size(), 2u);
    EXPECT_EQ(valores(restos, "numeroPagamento"), (QSet<QByteArray>{"2026000000007"}));
    EXPECT_EQ(valores(restos, "sinal"), (QSet<QByteArray>{"+", "-"}));
    EXPECT_EQ(valores(restos, "valor"), (QSet<QByteArray>{"200.00"}));
    // An advance's annulment names the advance's first order.
    const Registro da = com(lista, "numeroEmpenho", "2026030000021").at(0);
    EXPECT_EQ(da["sinal"], "-");
    EXPECT_EQ(da["numeroPagamento"], "2026000000060");

    const auto janeiro = gerar(Pagamento(), "01");
    EXPECT_EQ(valores(janeiro, "numeroPagamento"),
              (QSet<QByteArray>{"2026000000005", "2026000000060"}));
    EXPECT_EQ(valores(janeiro, "sinal"), (QSet<QByteArray>{"+"}));
}

TEST_F(Payments, FinancialSideOfThePayments) {
    const auto lista = gerar(PagamentoFinanceiro(), "02");
    // The carried-over commitment and the payroll discount are not listed.
    ASSERT_EQ(lista.size(), 5u);
    const Registro pago = com(lista, "numeroPagamento", "2026000000042").at(0);
    EXPECT_EQ(pago["idRecursoVinculado"], "101000000");
    EXPECT_EQ(pago["numeroEmpenho"], "2026010000010");
    EXPECT_EQ(pago["numeroRegistro"], "0000000000001");
    EXPECT_EQ(pago["data"], "2026-01-20");  // the commitment's date
    EXPECT_EQ(pago["contaContabil"], "11111011900000101");
    EXPECT_EQ(pago["numeroCheque"], "CH1");
    EXPECT_EQ(pago["sinal"], "+");
    EXPECT_EQ(pago["valor"], "500.00");
    EXPECT_EQ(com(lista, "numeroPagamento", "2026000000043").at(0)["sinal"], "-");
    // The reinforcement's parent has three liquidations: its split counts once.
    const Registro caixa = com(lista, "numeroPagamento", "2026000000044").at(0);
    EXPECT_EQ(caixa["numeroCheque"], "CAIXA");
    EXPECT_EQ(caixa["valor"], "300.00");
    EXPECT_EQ(com(lista, "numeroPagamento", "2026000000045").at(0)["numeroCheque"], "0000000000");
    EXPECT_TRUE(com(lista, "numeroPagamento", "2026000000046").empty());
}

TEST_F(Payments, DepositsAreWrittenWithoutRecords) {
    contexto("03");
    run->generate(DepositoPagamento());
    EXPECT_TRUE(QFile::exists(run->context().Caminho + "DepositoPagamento.xml"));
    EXPECT_TRUE(registros("DepositoPagamento.xml").empty());
    ASSERT_EQ(ui.rows.size(), 1u);
}

// A statement the database refuses stops the generator with an error and leaves no file.
TEST_F(ExecutionFiles, RefusedStatementLeavesNoFile) {
    exec("DROP VIEW VIEWLIQ");
    contexto("02");
    EXPECT_ANY_THROW(run->generate(Liquidacao()));
    EXPECT_FALSE(QFile::exists(run->context().Caminho + "Liquidacao.xml"));
}

// On the demo, a liquidation view the database lacks stops the run with status 4: the
// files written before stay whole, what was logged before is saved, the diary lock stays.
TEST(ExecutionRun, ARefusedStatementStopsTheRunWithStatusFour) {
    TempFolder folder;
    const RunResult made =
        runSicapto({"demo", folder.path("inst"), "--ano", "2017", "--com-problemas"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString database = folder.path("inst/ZEFRA_8/DADOS/ARQ2017/ZEFRA2017.FDB");
    QDate trava;
    {
        DatabaseSession session;
        session.open(database);
        session.execute("DROP VIEW VIEWLIQ");
        trava = session.scalar("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1").toDate();
    }
    QDir().mkpath(folder.path("saida"));
    const RunResult result = runSicapto({"--home", folder.path("inst"), "gerar", "-r", "02", "-e",
                                         "1", "-d", folder.path("saida")});
    EXPECT_EQ(result.exitCode, 4) << result.err.toStdString();
    // The expense balance, before the commitments, is the first file to read the view.
    const QString saida = folder.path("saida/BIM022017/");
    EXPECT_TRUE(readFile(saida + "Credor.xml").endsWith("</Sicap>\r\n"));
    EXPECT_FALSE(QFile::exists(saida + "BalanceteDespesa.xml"));
    EXPECT_FALSE(QFile::exists(saida + "Empenho.xml"));
    EXPECT_FALSE(QFile::exists(saida + "Liquidacao.xml"));
    EXPECT_FALSE(QFile::exists(saida + "Pagamento.xml"));
    // The creditors' problems were logged before the failure.
    EXPECT_TRUE(QFile::exists(folder.path("inst/LOG_TCEAL.XML")));
    DatabaseSession session;
    session.open(database);
    EXPECT_EQ(session.scalar("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1").toDate(),
              trava);
}

}  // namespace
