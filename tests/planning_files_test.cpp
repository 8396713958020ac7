// The planning files: the budget laws, the law changes and the decrees of the period
// (kinds of change, values, links, the entity of each reference), the plan's targets,
// the budget's expense schedule and revenue forecast with its deductions, the fiscal
// targets file; the problems each logs.

#include <gtest/gtest.h>

#include <map>

#include "app/RecordSet.h"
#include "app/Settings.h"
#include "files/accounting/MapeamentoReceita.h"
#include "files/planning/LeisOrcamentarias.h"
#include "files/planning/MetasFiscais.h"
#include "files/planning/PlanoOrcamento.h"
#include "tests/GenerationFixture.h"
#include "tests/GeneratorFixture.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// A null pointer gives a null FieldValue, inserted as NULL; otherwise the text is read as
// yyyy-MM-dd.
FieldValue d(const char* yyyyMmDd) {
    return yyyyMmDd ? FieldValue::date(QDate::fromString(yyyyMmDd, "yyyy-MM-dd")) : FieldValue();
}
// Likewise for text, which is encoded with cp1252 before it is bound.
FieldValue txt(const char* s) { return s ? FieldValue::text(cp1252(s)) : FieldValue(); }

// An installation around the fixture's database: the settings that place the data and
// table-definition folders in `home`.
class Planning : public GeneratorFixture {
  protected:
    void SetUp() override {
        GeneratorFixture::SetUp();
        const QString dados = home.path("ZEFRA_8/DADOS/");
        dataFolder = dados + "ARQ2026/";
        tabdef = home.path("ZEFRA_8/TABDEF/");
        QDir().mkpath(dataFolder);
        QDir().mkpath(tabdef);
        // The INI holds the year and the data folder, each line ending in \r\n; the year folder
        // ARQ2026 under it is where the fiscal targets file is saved below.
        home.write(
            "ZEFRA.INI",
            ("[ZEFRA]\r\nAno=2026\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + dados + "\r\n")
                .toUtf8());
        // Settings are read from the program folder, so it points at the temporary home until
        // TearDown clears it.
        setProgramFolder(home.path());
        // Entity 1 stores its CNPJ formatted and entity 2 digits only; the records show both as 14
        // digits, 01234567000195 and 02345678000110.
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (1, 'PREFEITURA', "
            "'01.234.567/0001-95', '1')");
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (2, 'CAMARA', "
            "'02345678000110', '2')");
    }
    void TearDown() override {
        GeneratorFixture::TearDown();
        // Cleared after the base teardown so later tests do not read this home.
        setProgramFolder({});
    }

    std::vector<Registro> gerar(const FileGenerator& generator, const QString& bim,
                                const QString& entidade = "1") {
        contexto(bim, entidade);
        // For entity 1 the records below show idOrgao 01 and idUnidadeOrcamentaria 0201.
        run->context().CODIGO_ORGAO_RECEITA = entidade;
        run->context().CODIGO_UNIDADE_RECEITA = "0201";
        // The records the generator wrote under its file name.
        run->generate(generator);
        return registros(generator.fileName);
    }

    // A budget line of DESDIS with its expense item's parts and resource link.
    void linha(int ficha, int empresa, const char* dotac, const char* credito = nullptr,
               const char* vingrupo = "001") {
        // The classification is fixed (expense item 3, 3, 90, 39, 00, which gives idRubricaDespesa
        // 3390390000000000 below); only the ficha, entity, link group, DOTAC and CREDITO vary.
        exec(
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
            "PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VINGRUPO, "
            "VINCODIGO, DOTAC, CREDITO, EXTRA) VALUES (?, ?, '02', '02', '01', '04', '122', "
            "'0002', "
            "'2002', '3', '3', '90', '39', '00', ?, '001', ?, ?, 'N')",
            {FieldValue::integer(ficha), FieldValue::integer(empresa), txt(vingrupo), txt(dotac),
             txt(credito)});
    }
    void decreto(const char* numero, const char* lei, const char* dtlei, const char* datapub,
                 const char* dtlan) {
        // Any of the dates may be null.
        exec("INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DATAPUB, DTLAN) VALUES (?, ?, ?, ?, ?)",
             {txt(numero), txt(lei), d(dtlei), d(datapub), d(dtlan)});
    }
    void alteracao(int nlanc, const char* decreto, int ficha, const char* dtlan, int ie,
                   const char* valor) {
        // IE and the value's sign decide the kind of change in KindOfEachChangeAndItsValue.
        exec(
            "INSERT INTO DESALD (NLANC, DECRETO, FICHA, DTLAN, IE, VALOR) VALUES (?, ?, ?, ?, ?, "
            "?)",
            {FieldValue::integer(nlanc), txt(decreto), FieldValue::integer(ficha), d(dtlan),
             FieldValue::integer(ie), txt(valor)});
    }

    QString dataFolder;
    QString tabdef;
};

// --- Budget laws ---------------------------------------------------------------------------

TEST_F(Planning, BudgetLawsOfTheSuitesOwnEntity) {
    // The PPA law with its date and publication date.
    exec(
        "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL) VALUES "
        "(1, 'PPA', '845/2025', '2025-08-28', '2025-08-30')");
    exec(
        "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL) VALUES "
        "(2, 'LDO', '861/2025', '2025-07-10', '2025-07-12')");
    // Plan-changing laws: the one registered last is the court's.
    exec(
        "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTPUBL) VALUES (7, 'ALT', 'ALT-7', "
        "'2026-02-01')");
    // ALT-9 is the one reported although it was inserted second and published earliest: of the
    // three, it has the highest CODLEI.
    exec(
        "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTPUBL) VALUES (9, 'ALT', 'ALT-9', "
        "'2025-11-18')");
    exec(
        "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTPUBL) VALUES (8, 'ALT', 'ALT-8', "
        "'2026-03-01')");
    // PERCE 20 gives percentualCreditoAdicional "0020"; with no PARAMORC row the next test gets
    // "0".
    exec(
        "INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, PERCE) VALUES ('930/2025', "
        "'2025-12-10', '2025-12-12', 20)");

    const auto lista = gerar(LeisOrcamentarias(), "00");
    ASSERT_EQ(lista.size(), 1u);
    const Registro& r = lista[0];
    // The element order is fixed; dataPublicacaoLeiPpa comes last, after the plan-change fields.
    EXPECT_EQ(r.elementos(),
              (QByteArrayList{
                  "idUnidadeGestora", "exercicio", "complementacao", "numeroLeiPpa", "dataLeiPpa",
                  "numeroLdo", "dataLdo", "dataPublicacaoLdo", "numeroLoa", "dataLoa",
                  "dataPublicacaoLoa", "percentualCreditoAdicional", "percentualCreditoAntecipacao",
                  "percentualCreditoInterno", "percentualCreditoExterno", "numeroLeiAlteracaoPpa",
                  "dataPublicacaoLeiAlteracaoPpa", "dataPublicacaoLeiPpa"}));
    EXPECT_EQ(r["idUnidadeGestora"], "01234567000195");
    EXPECT_EQ(r["exercicio"], "2026");
    EXPECT_EQ(r["complementacao"], "");
    EXPECT_EQ(r["numeroLeiPpa"], "845/2025");
    EXPECT_EQ(r["dataLeiPpa"], "2025-08-28");
    EXPECT_EQ(r["dataPublicacaoLeiPpa"], "2025-08-30");
    EXPECT_EQ(r["numeroLdo"], "861/2025");
    EXPECT_EQ(r["dataPublicacaoLdo"], "2025-07-12");
    EXPECT_EQ(r["numeroLoa"], "930/2025");
    EXPECT_EQ(r["dataLoa"], "2025-12-10");
    EXPECT_EQ(r["dataPublicacaoLoa"], "2025-12-12");
    EXPECT_EQ(r["percentualCreditoAdicional"], "0020");
    // No value for it in the data: four zeros.
    EXPECT_EQ(r["percentualCreditoAntecipacao"], "0000");
    EXPECT_EQ(r["numeroLeiAlteracaoPpa"], "ALT-9");
    EXPECT_EQ(r["dataPublicacaoLeiAlteracaoPpa"], "2025-11-18");
    EXPECT_TRUE(logged().isEmpty()) << logged().join('\n').toStdString();

    // Another entity than the suite's own: no record.
    EXPECT_TRUE(gerar(LeisOrcamentarias(), "00", "2").empty());
}

TEST_F(Planning, MissingLawDatesAreLoggedAndTheRecordIsWritten) {
    // Only the PPA law's number and date; no LDO, LOA or plan-changing law.
    exec(
        "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI) VALUES (1, 'PPA', '845/2025', "
        "'2025-08-28')");
    const auto lista = gerar(LeisOrcamentarias(), "00");
    ASSERT_EQ(lista.size(), 1u);
    // The record is still written, with the missing date left empty.
    EXPECT_EQ(lista[0]["dataPublicacaoLeiPpa"], "");
    EXPECT_EQ(lista[0]["percentualCreditoAdicional"], "0");
    const QString ldo = QStringLiteral(
        "Entre no Módulo PPA/LDO, em \"Programas LDO\" acesse \"Lei LDO\"> Preencha os Campo "
        "Necessários!");
    // One Impeditivo per missing date, in this order: LDO date, LDO publication, LOA date,
    // plan-change publication, PPA publication; missing numbers are not logged.
    EXPECT_EQ(logged(),
              (QStringList{
                  QStringLiteral("Impeditivo: O Campo Data LDO não foi preenchido corretamente!, "
                                 "Inválido!!!"),
                  QStringLiteral("Impeditivo: O Campo Data de Publicação LDO não foi preenchido "
                                 "corretamente!, Inválido!!!"),
                  QStringLiteral("Impeditivo: O Campo Data LOA não foi preenchido corretamente!, "
                                 "Inválido!!!"),
                  QStringLiteral("Impeditivo: O Campo Data de Publicação da Alteração do PPA não "
                                 "foi preenchido corretamente!, Inválido!!!"),
                  QStringLiteral("Impeditivo: O Campo Data de Publicação da Lei PPA não foi "
                                 "preenchido corretamente!, Inválido!!!")}));
    // One correction per logged problem, in the same order; both LDO dates share one hint.
    EXPECT_EQ(
        correcoes(),
        (QStringList{ldo, ldo,
                     QStringLiteral("Entre no Módulo Orçamento, em \"Parâmetros\" acesse "
                                    "\"Orçamentário\"> Preencha os Campo Necessários!"),
                     QStringLiteral("Entre no Módulo PPA/LDO, em \"Alterações\" acesse \"Cad. "
                                    "Lei\"> Preencha os Campo Necessários!"),
                     QStringLiteral("Entre no Módulo PPA/LDO, em \"Programas PPA\" acesse \"Lei do "
                                    "PPA\"> Preencha os Campo Necessários!")}));
}

TEST(PlanningNumbers, PercentagesAreTheDigitsOfTheSuitesNumberText) {
    // Trailing zeros and a trailing point are dropped, and a comma is taken as the decimal
    // separator: "100,0" gives "100"; an empty text stays empty.
    const std::pair<const char*, const char*> casos[] = {
        {"20.00", "20"}, {"12.50", "12.5"}, {"7", "7"}, {"0.00", "0"}, {"", ""}, {"100,0", "100"}};
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(numeroSemZeros(entrada), esperado) << entrada;
}

// --- Law changes ---------------------------------------------------------------------------

TEST_F(Planning, LawChangesOfThePeriod) {
    // Ficha 1 belongs to entity 1, ficha 2 to entity 2.
    linha(1, 1, "1000.00");
    linha(2, 2, "1000.00");
    // The budget law itself, 930/2025, so its decree 001 is not a law change.
    exec("INSERT INTO PARAMORC (LEI, DTLEI) VALUES ('930/2025', '2025-12-10')");
    // Under the budget law itself: no law change.
    decreto("001", "930/2025", "2025-12-10", "2026-03-02", "2026-03-01");
    // Two decrees of one law: one record, published when its first decree was.
    decreto("002", "101/2026", "2026-03-05", "2026-03-06", "2026-03-08");
    // Decree 003 has no publication date; the record of 101/2026 takes 002's 2026-03-06.
    decreto("003", "101/2026", "2026-03-05", nullptr, "2026-04-20");
    // Published with the law only.
    decreto("004", "150/2026", "2026-04-10", nullptr, "2026-04-12");
    // Outside the period; and another entity's line.
    decreto("005", "180/2026", "2026-05-03", "2026-05-04", "2026-05-15");
    // In the period, but it only touches ficha 2 of entity 2.
    decreto("006", "190/2026", "2026-03-03", "2026-03-04", "2026-03-15");
    const struct {
        const char* decreto;
        int ficha;
    } mudancas[] = {{"001", 1}, {"002", 1}, {"003", 1}, {"003", 1},
                    {"004", 1}, {"005", 1}, {"006", 2}};
    // The changes are numbered 1 to 7 in list order; decree 003 has two of them.
    int nlanc = 0;
    // Every change has the same date, value and IE, so which laws are reported depends on the
    // laws' own dates, not on the changes' date.
    for (const auto& m : mudancas) alteracao(++nlanc, m.decreto, m.ficha, "2026-03-20", 3, "10.00");
    // A plan-changing law taking effect in the period, and one before it.
    exec(
        "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTPUBL, DTINIALT) VALUES (3, 'ALT', "
        "'118/2026', '2026-04-08', '2026-04-15')");
    // This law takes effect before the year and is left out.
    exec(
        "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTPUBL, DTINIALT) VALUES (2, 'ALT', "
        "'902/2025', '2025-11-18', '2025-11-20')");

    // Reference 02 gives bimestre 2.
    auto lista = gerar(AlteracoesLeis(), "02");
    std::map<QByteArray, Registro> porLei;
    for (const Registro& r : lista) porLei[r["numeroLeiAlteracao"]] = r;
    // Three records, one per law: 101/2026 once despite its two decrees and three changes.
    ASSERT_EQ(lista.size(), 3u);
    ASSERT_EQ(porLei.size(), 3u);
    EXPECT_EQ(porLei["101/2026"]["dataPublicacaoLeiAlteracao"], "2026-03-06");
    // The law kind differs by source: 03 for the decree law here, 01 for the plan-changing law
    // 118/2026.
    EXPECT_EQ(porLei["101/2026"]["lei"], "03");
    EXPECT_EQ(porLei["101/2026"]["percentualCreditoAdicional"], "03");
    EXPECT_EQ(porLei["101/2026"]["bimestre"], "2");
    EXPECT_EQ(porLei["101/2026"]["idUnidadeGestora"], "01234567000195");
    // Decree 004 has no publication date, so the law's own date 2026-04-10 is written.
    EXPECT_EQ(porLei["150/2026"]["dataPublicacaoLeiAlteracao"], "2026-04-10");
    EXPECT_EQ(porLei["118/2026"]["lei"], "01");
    // 118/2026's publication date, not the date it takes effect.
    EXPECT_EQ(porLei["118/2026"]["dataPublicacaoLeiAlteracao"], "2026-04-08");
    EXPECT_TRUE(logged().isEmpty());

    // The remittances take the whole year, still of the chosen entity only.
    lista = gerar(AlteracoesLeis(), "08");
    // Reference 08 takes the whole year: 180/2026 from May joins; entity 2's 190/2026 and 902/2025
    // from before the year stay out; 930/2025 still gives nothing.
    QByteArrayList leis;
    for (const Registro& r : lista) leis << r["numeroLeiAlteracao"];
    // Sorted because the order of these records is not checked.
    std::sort(leis.begin(), leis.end());
    EXPECT_EQ(leis, (QByteArrayList{"101/2026", "118/2026", "150/2026", "180/2026"}));
}

TEST_F(Planning, ALawChangeWithoutNumberOrDateIsLogged) {
    linha(1, 1, "1000.00");
    // The decree's law number is null.
    decreto("002", nullptr, "2026-03-05", "2026-03-06", "2026-03-08");
    alteracao(1, "002", 1, "2026-03-08", 3, "10.00");
    const auto lista = gerar(AlteracoesLeis(), "02");
    ASSERT_EQ(lista.size(), 1u);
    // The record is written with an empty law number.
    EXPECT_EQ(lista[0]["numeroLeiAlteracao"], "");
    const QString correcao = QStringLiteral(
        "Entre no Módulo Contas, em \"Despesa\" acesse \"Manutenção de Dotação\" sub-item "
        "\"Suplementação/Remanejamento\"> Preencha os Campo Necessários!");
    EXPECT_EQ(
        logged(),
        (QStringList{QStringLiteral("Impeditivo: Lei de Alteração Orçamentária Não Preenchida!"),
                     QStringLiteral("Impeditivo: Data da Lei de Alteração Orçamentária Não "
                                    "Preenchida!")}));
    // Both problems point to the same screen for correction.
    EXPECT_EQ(correcoes(), (QStringList{correcao, correcao}));
}

// --- Decrees -------------------------------------------------------------------------------

TEST_F(Planning, KindOfEachChangeAndItsValue) {
    struct Caso {
        const char* dotac;
        const char* credito;
        int ie;
        const char* valor;
        const char* tipo;
    };
    // The kind follows from the line's DOTAC (500.00 or 0), CREDITO "EX", IE and the value's sign:
    // IE 1 with +5.00 on a 500.00 line gives 03, with -5.00 gives 09, on a 0 line +5.00 gives 07.
    // IE 7 gives an empty kind but is still reported.
    const Caso casos[] = {
        {"500.00", "EX", 1, "-5.00", "11"},   {"500.00", nullptr, 3, "5.00", "01"},
        {"500.00", nullptr, 5, "5.00", "01"}, {"500.00", nullptr, 2, "5.00", "02"},
        {"500.00", nullptr, 1, "5.00", "03"}, {"500.00", nullptr, 1, "-5.00", "09"},
        {"500.00", nullptr, 4, "5.00", "04"}, {"0", nullptr, 3, "5.00", "05"},
        {"0", nullptr, 2, "5.00", "06"},      {"0", nullptr, 1, "5.00", "07"},
        {"0", nullptr, 4, "-5.00", "08"},     {"0", nullptr, 1, "-7.25", "09"},
        {"500.00", nullptr, 8, "5.00", "13"}, {"500.00", nullptr, 7, "5.00", ""},
    };
    decreto("10", "101/2026", "2026-03-01", "2026-03-02", "2026-03-03");
    int n = 0;
    // Case n gets its own ficha and change number n, so record i pairs with case i.
    for (const Caso& c : casos) {
        ++n;
        linha(n, 1, c.dotac, c.credito);
        alteracao(n, "10", n, "2026-04-30", c.ie, c.valor);
    }
    // Never reported: no value; no decree in the register; outside the bimester.
    linha(90, 1, "500.00");
    // Value 0: not reported.
    alteracao(90, "10", 90, "2026-03-10", 3, "0");
    // Decree 77 is not in CADDECRETO: not reported.
    alteracao(91, "77", 90, "2026-03-10", 3, "1.00");
    // 2026-05-01 is past reference 02: not reported.
    alteracao(92, "10", 90, "2026-05-01", 3, "1.00");

    const auto lista = gerar(DecretoAlteracaoOrcamentaria(), "02");
    // Exactly one record per case, so none of changes 90 to 92 got in.
    ASSERT_EQ(lista.size(), std::size(casos));
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const Caso& c = casos[i];
        const Registro& r = lista[i];  // in the order of the changes' numbers
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(r["numeroAlteracao"], QByteArray::number(static_cast<int>(i) + 1));
        EXPECT_EQ(r["tipoAlteracao"], c.tipo);
        // Values are written without their minus sign: -7.25 gives 7.25.
        EXPECT_EQ(r["valorAlteracao"], QByteArray(c.valor).replace("-", ""));
    }
    const Registro& r = lista[0];
    EXPECT_EQ(r["bimestre"], "2");
    EXPECT_EQ(r["exercicio"], "2026");
    EXPECT_EQ(r["idOrgao"], "01");
    EXPECT_EQ(r["idUnidadeOrcamentaria"], "0201");
    // The line's parts 3, 3, 90, 39, 00 run together and padded with zeros to 16 digits.
    EXPECT_EQ(r["idRubricaDespesa"], "3390390000000000");
    EXPECT_EQ(r["idRecursoVinculado"], "001000000");  // no link registered
    // The decree number; the document date below is the change's date, not one of the decree's
    // dates.
    EXPECT_EQ(r["numeroDocumento"], "10");
    EXPECT_EQ(r["dataDocumento"], "2026-04-30");
    EXPECT_EQ(r["dataAlteracao"], "2026-04-30");
    EXPECT_TRUE(logged().isEmpty());
}

TEST_F(Planning, DecreesOfEachEntityByReferenceAndTheirLinks) {
    // Group 002.001 has a court link.
    exec(
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('002', '001', "
        "'101000000')");
    // Group 009.001 has an empty court link.
    exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('009', '001', '')");
    linha(1, 1, "100.00", nullptr, "002");
    linha(2, 2, "100.00", nullptr, "009");
    decreto("10", "101/2026", "2026-01-01", "2026-01-02", "2026-01-03");
    // Entity 1's change falls in February, entity 2's on the last day of the year.
    alteracao(1, "10", 1, "2026-02-10", 3, "1.00");
    alteracao(2, "10", 2, "2026-12-31", 3, "2.00");

    // Reference 01 holds only entity 1's February change.
    auto lista = gerar(DecretoAlteracaoOrcamentaria(), "01");
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0]["idRecursoVinculado"], "101000000");
    // "07" is the chosen entity's whole year; "08" every entity's.
    EXPECT_EQ(gerar(DecretoAlteracaoOrcamentaria(), "07").size(), 1u);
    lista = gerar(DecretoAlteracaoOrcamentaria(), "08");
    ASSERT_EQ(lista.size(), 2u);
    // The second record is entity 2's, with its CNPJ digits.
    EXPECT_EQ(lista[1]["idUnidadeGestora"], "02345678000110");
    // The empty link is written empty, not as 001000000, and logged with its group and code.
    EXPECT_EQ(lista[1]["idRecursoVinculado"], "");
    EXPECT_EQ(logged(), QStringList{QStringLiteral(
                            "Impeditivo: Vinculo 009.001 sem informação do vinculo do TCE-TO!!!")});
    EXPECT_EQ(correcoes(), QStringList{QStringLiteral("Entre no Módulo TCE-TO, clique no botão "
                                                      "\"Classif.Vinculo\" e efetue o acerto.")});
}

// --- Multi-year plan -----------------------------------------------------------------------

TEST_F(Planning, PlanTargetsWithTheChangesInForceAndTheMissingPhysicalTarget) {
    // Program 0020 is reported as idPrograma.
    exec("INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (1, '0020')");
    exec("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('2020', 'ENSINO')");
    exec("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('1021', 'ESCOLA')");
    // Law 1 has no start date, law 2 starts before the year, law 3 on its first day.
    exec("INSERT INTO PPA_CADASTRO (CODLEI, DTINIALT) VALUES (1, NULL)");
    exec("INSERT INTO PPA_CADASTRO (CODLEI, DTINIALT) VALUES (2, '2025-11-20')");
    exec("INSERT INTO PPA_CADASTRO (CODLEI, DTINIALT) VALUES (3, '2026-01-01')");
    // The values are joined into the SQL text: metas holds META1 to META4 and ANO1 to ANO4 in
    // order, and tipo and projativ must not contain quotes.
    auto acao = [&](int codacao, int codlei, const char* tipo, const char* projativ,
                    const char* metas) {
        exec(
            "INSERT INTO PPA_ACOES (CODACAO, CODLEI, CODPROG, TIPO_LANC, EMPRESA, PODER, ORGAO, "
            "UNIDADE, PROJATIV, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4) VALUES (" +
            QByteArray::number(codacao) + ", " + QByteArray::number(codlei) + ", 1, '" + tipo +
            "', 1, '02', '02', '01', '" + projativ + "', " + metas + ")");
    };
    // Two actions of one group are added up; an inclusion before the year counts, one on
    // the first day does not.
    acao(1, 1, "NV", "2020", "10, 10, 10, 10, 1000.00, 1100.00, 1200.00, 1300.00");
    acao(2, 1, "NV", "2020", "5, 5, 5, 5, 500.00, 500.00, 500.00, 500.00");
    acao(3, 2, "IN", "1021", "1, 0, 0, 0, 900.00, 1000.00, NULL, 0");
    acao(4, 3, "IN", "1021", "1, 1, 1, 1, 50.00, 50.00, 50.00, 50.00");
    // The changes of a law in force before the year count; those of a later one do not.
    exec(
        "INSERT INTO PPA_ACAOALT (CODACAO, CODLEI, META1, META2, META3, META4, ANO1, ANO2, "
        "ANO3, ANO4) VALUES (1, 2, 1, 0, 0, 0, 100.00, 0, 0, 0)");
    exec(
        "INSERT INTO PPA_ACAOALT (CODACAO, CODLEI, META1, META2, META3, META4, ANO1, ANO2, "
        "ANO3, ANO4) VALUES (1, 3, 99, 99, 99, 99, 9.00, 9.00, 9.00, 9.00)");

    const auto lista = gerar(PPA(), "00");
    ASSERT_EQ(lista.size(), 2u);
    std::map<QByteArray, Registro> porAcao;
    for (const Registro& r : lista) porAcao[r["idProjetoAtividade"]] = r;
    const Registro& ensino = porAcao["2020"];
    EXPECT_EQ(ensino.elementos().mid(0, 6),
              (QByteArrayList{"idUnidadeGestora", "exercicio", "idOrgao", "idUnidadeOrcamentaria",
                              "idPrograma", "idProjetoAtividade"}));
    EXPECT_EQ(ensino["idOrgao"], "01");
    EXPECT_EQ(ensino["idUnidadeOrcamentaria"], "0201");
    EXPECT_EQ(ensino["idPrograma"], "0020");
    // 16 = 10 + 5 from both actions + 1 from law 2's change; law 3's 99 is not added.
    EXPECT_EQ(ensino["metaFisica1Ano"], "16.00");
    EXPECT_EQ(ensino["metaFisica4Ano"], "15.00");
    // Total 61 = 40 + 20 + 1; the year-4 target 15 = 10 + 5.
    EXPECT_EQ(ensino["metaFisicaTotal"], "61.00");
    EXPECT_EQ(ensino["metaFinanceira1Ano"], "1600.00");
    EXPECT_EQ(ensino["metaFinanceira2Ano"], "1600.00");
    // 1600 = 1000 + 500 + 100 in year 1, and 1600 = 1100 + 500 in year 2; total 6700 = 4600 + 2000
    // + 100.
    EXPECT_EQ(ensino["metaFinanceiraTotal"], "6700.00");
    EXPECT_EQ(ensino["unidadeMedida"], "01");
    const Registro& escola = porAcao["1021"];
    EXPECT_EQ(escola["metaFisica2Ano"], "0.00");
    EXPECT_EQ(escola["metaFinanceira2Ano"], "1000.00");
    // The NULL of year 3 gives 0.00; the total is 900 + 1000 = 1900, without action 4, whose law
    // starts on the year's first day.
    EXPECT_EQ(escola["metaFinanceira3Ano"], "0.00");
    EXPECT_EQ(escola["metaFinanceiraTotal"], "1900.00");
    // Money without a physical target in year 2 only.
    EXPECT_EQ(logged(),
              QStringList{QStringLiteral(
                  "Impeditivo: Programa: 0020 ProjetoAtiv: 1021 - Se o Campo \"Meta\" para o Ano "
                  "2 for Igual a Zero ou Vázio, Não poderá haver Valor no Campo \"Valor\" para o "
                  "ano 2!, Inválido!!!")});
    // Years 3 and 4 have neither target nor money, so only year 2 is logged.
    EXPECT_EQ(correcoes(),
              QStringList{QStringLiteral("Entre no Módulo PPA/LDO, em \"Programas PPA\" acesse "
                                         "\"Programas\"> Preencha os Campo Necessários!")});
}

// --- Annual budget: expense ----------------------------------------------------------------

TEST_F(Planning, ExpenseBudgetWithItsMonthlySchedule) {
    exec(
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('001', '001', "
        "'001000000')");
    exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('003', '001', NULL)");
    // Each line: id, action, dotted expense item, link group and value, all of entity 1 with one
    // classification.
    auto linhaOrc = [&](int id, const char* projativ, const char* catec, const char* vingrupo,
                        const char* dotac) {
        exec(
            "INSERT INTO DESORC (ID, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
            "PROGRAMA, PROJATIV, CATEC, VINGRUPO, VINCODIGO, DOTAC) VALUES (?, 1, '02', '02', "
            "'01', '04', '122', '0002', ?, ?, ?, '001', ?)",
            {FieldValue::integer(id), txt(projativ), txt(catec), txt(vingrupo), txt(dotac)});
    };
    linhaOrc(1, "2002", "3.3.90.39.00", "001", "100.00");
    linhaOrc(2, "2003", "3.3.90.30.00", "001", "30000.00");
    linhaOrc(3, "2003", "3.3.90.30.00", "001", "20000.00");  // same line: added up
    linhaOrc(4, "2004", "3.3.90.30.00", "003", "-1000.00");  // no link: '001000000'
    // Group 777 has no VINCODIGO row, so the line is left out.
    linhaOrc(5, "2005", "3.3.90.30.00", "777", "5000.00");   // no VINCODIGO row: left out

    const auto lista = gerar(LOADespesa(), "00");
    // Three records: the two lines of 2003 added up, 2005 left out.
    ASSERT_EQ(lista.size(), 3u);
    std::map<QByteArray, Registro> porAcao;
    for (const Registro& r : lista) porAcao[r["idProjetoAtividade"]] = r;
    struct Caso {
        const char* projativ;
        const char* total;
        const char* mes;
        const char* dezembro;
    };
    // Each month is the total divided by 12 cut to cents, December takes the rest: 100.00 gives
    // 8.33 × 11 = 91.63 and 8.37; 50000.00 gives 4166.66 and 4166.74; -1000.00 gives -83.33 and
    // -83.37.
    for (const Caso& c :
         {Caso{"2002", "100.00", "8.33", "8.37"}, Caso{"2003", "50000.00", "4166.66", "4166.74"},
          Caso{"2004", "-1000.00", "-83.33", "-83.37"}}) {
        SCOPED_TRACE(c.projativ);
        const Registro& r = porAcao[c.projativ];
        EXPECT_EQ(r["dotacaoInicial"], c.total);
        for (const char* mes : {"janeiro", "junho", "novembro"}) EXPECT_EQ(r[mes], c.mes);
        EXPECT_EQ(r["dezembro"], c.dezembro);
    }
    const Registro& r = porAcao["2002"];
    // The dotted item 3.3.90.39.00 without its dots, padded to 16 digits.
    EXPECT_EQ(r["idRubricaDespesa"], "3390390000000000");
    EXPECT_EQ(r["contaContabil"], "52211010100000000");
    EXPECT_EQ(r["idRecursoVinculado"], "001000000");
    EXPECT_EQ(r["idFuncao"], "04");
    EXPECT_EQ(r["idSubFuncao"], "122");
    EXPECT_EQ(porAcao["2004"]["idRecursoVinculado"], "001000000");
    // 24 elements in all.
    EXPECT_EQ(r.elementos().size(), 24);
}

// --- Annual budget: revenue ----------------------------------------------------------------

TEST(PlanningNumbers, BimesterTargetsAddUpToTheForecast) {
    struct Caso {
        std::int64_t total;
        std::int64_t sexto;
        std::int64_t ultimo;
    };
    for (const Caso& c : {Caso{120000, 20000, 20000}, Caso{100000, 16666, 16670}, Caso{5, 0, 5},
                          Caso{-100000, -16666, -16670}}) {
        // Five equal parts, the total divided by 6 cut toward zero, and the sixth takes the rest:
        // 100000 gives 16666 × 5 = 83330 and 16670; 5 gives five zeros and 5; -100000 mirrors
        // 100000.
        const auto metas = metasBimestrais(c.total);
        std::int64_t soma = 0;
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(metas[i], c.sexto) << c.total;
        EXPECT_EQ(metas[5], c.ultimo) << c.total;
        for (std::int64_t m : metas) soma += m;
        EXPECT_EQ(soma, c.total);
    }
}

class PlanningRevenue : public Planning {
  protected:
    void SetUp() override {
        Planning::SetUp();
        // Each account: code, name, type (IPTU PRINCIPAL's "A" is its tipoNivelConta below),
        // level, origin code (its own code when none is given) and imported flag.
        auto conta = [&](const char* codre, const char* nome, const char* tipo, int nivel,
                         const char* origem, const char* importado) {
            exec(
                "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, NIVEL, CODRE_ORIGEM, IMPORTADO, VALIDO) "
                "VALUES (?, ?, ?, ?, ?, ?, 'S')",
                {txt(codre), txt(nome), txt(tipo), FieldValue::integer(nivel),
                 txt(origem ? origem : codre), txt(importado)});
        };
        conta("1000.00.00.00.00.00.00.00", "RECEITAS CORRENTES", "S", 1, nullptr, "S");
        conta("1100.00.00.00.00.00.00.00", "IMPOSTOS", "S", 2, nullptr, "S");
        conta("1112.00.00.00.00.00.00.00", "PATRIMONIO", "S", 4, nullptr, "S");
        conta("1112.02.00.00.00.00.00.00", "IPTU", "S", 5, nullptr, "S");
        // Not imported, with its parent as origin; it carries the forecast of 1000.00.
        conta("1112.02.01.00.00.00.00.00", "IPTU PRINCIPAL", "A", 6, "1112.02.00.00.00.00.00.00",
              "N");
        // A synthetic account with nothing analytic under it.
        conta("1300.00.00.00.00.00.00.00", "PATRIMONIAL", "S", 2, nullptr, "S");
        conta("1700.00.00.00.00.00.00.00", "TRANSFERENCIAS", "S", 2, nullptr, "S");
        conta("1721.01.02.00.00.00.00.00", "FPM", "A", 6, nullptr, "S");
        // Imported under a code of its own: published under the FPM's code, once.
        conta("1721.01.02.01.00.00.00.00", "FPM CONVENIO", "A", 7, "1721.01.02.00.00.00.00.00",
              "S");
        // Forecast for nothing.
        conta("1721.01.05.00.00.00.00.00", "ITR", "A", 6, nullptr, "S");
        conta("9000.01.00.00.00.00.00.00", "EM TRANSITO", "A", 5, nullptr, "S");
        exec(
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('002', '001', "
            "'101000000')");
        // Ficha 11 ties the FPM to group 002.001, hence its link 101000000.
        exec(
            "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, VINGRUPO, VINCODIGO) VALUES (11, "
            "'1721.01.02.00.00.00.00.00', 1, '002', '001')");
        exec(
            "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA) VALUES (51, '9510.01.00.00.00.00.00.00', "
            "1)");
        // Deduction ficha 51 of entity 1, 300.00 under court code 9172.01.02.
        exec(
            "INSERT INTO RECORC_DEDUCOES (CODRE_REF, FICHA, CODRE, COD_TCE, VALOR) VALUES "
            "('9510.01.00.00.00.00.00.00', 51, '9510.01.00.00.00.00.00.00', "
            "'9172.01.02.00.00.00.00.00', 300.00)");
        auto previsao = [&](const char* codre, int empresa, const char* valor) {
            exec("INSERT INTO RECORC (CODRE, EMPRESA, TOTOR) VALUES (?, ?, ?)",
                 {txt(codre), FieldValue::integer(empresa), txt(valor)});
        };
        // Entity 1's forecasts; entity 2 has only the FPM's 50.00.
        previsao("1112.02.01.00.00.00.00.00", 1, "1000.00");
        previsao("1721.01.02.00.00.00.00.00", 1, "1200.00");
        previsao("9000.01.00.00.00.00.00.00", 1, "77.00");
        previsao("1721.01.02.00.00.00.00.00", 2, "50.00");
        // The deduction code list the revenue accounts file leaves for the run; the FPM
        // deduction is also a court code of the forecast.
        RecordSet lista(receita::camposListaReceitas());
        receita::acrescentaConta(lista, "9000000000000000", "DEDUCOES", "S", "01");
        receita::acrescentaConta(lista, "9172010200000000", "DEDUCAO FPM", "A", "06");
        receita::acrescentaConta(lista, "9172020100000000", "DEDUCAO ICMS", "A", "06");
        receita::acrescentaConta(lista, "1721010200000000", "FPM", "A", "06");
        EXPECT_TRUE(saveDataPacket(lista, tabdef + receita::kArquivoDeducoes).ok);
    }
};

TEST_F(PlanningRevenue, ForecastAtEveryLevelWithTheDeductionsInCodeOrder) {
    // A deduction code already written by the forecast takes the deduction's value.
    exec(
        "INSERT INTO RECORC_DEDUCOES (CODRE_REF, FICHA, CODRE, COD_TCE, VALOR) VALUES "
        "('9510.01.00.00.00.00.00.00', 52, '9510.01.00.00.00.00.00.00', "
        "'1721.01.02.00.00.00.00.00', 600.00)");
    // Ficha 52 ties the second deduction to entity 1.
    exec("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA) VALUES (52, '9510.01.00.00.00.00.00.00', 1)");
    const auto lista = gerar(LOAReceita(), "00");
    QByteArrayList codigos;
    std::map<QByteArray, Registro> porCodigo;
    for (const Registro& r : lista) {
        codigos << r["idContaReceitaOrcamentaria"];
        porCodigo[r["idContaReceitaOrcamentaria"]] = r;
    }
    // In code order; the account with nothing analytic under it, the ITR with no forecast and the
    // ICMS deduction with no value are absent, and FPM CONVENIO has no record of its own.
    EXPECT_EQ(codigos,
              (QByteArrayList{"1000000000000000", "1100000000000000", "1112000000000000",
                              "1112020000000000", "1112020100000000", "1700000000000000",
                              "1721010200000000", "9000000000000000", "9172010200000000"}));
    const Registro& iptu = porCodigo["1112020100000000"];
    EXPECT_EQ(
        iptu.elementos(),
        (QByteArrayList{"idUnidadeGestora", "exercicio", "idOrgao", "idUnidadeOrcamentaria",
                        "idRecursoVinculado", "contaContabil", "idContaReceitaOrcamentaria",
                        "valorReceitaOrcada", "descricao", "tipoNivelConta", "numeroNivelConta",
                        "metaArrecadacao1Bimestre", "metaArrecadacao2Bimestre",
                        "metaArrecadacao3Bimestre", "metaArrecadacao4Bimestre",
                        "metaArrecadacao5Bimestre", "metaArrecadacao6Bimestre"}));
    EXPECT_EQ(iptu["idUnidadeGestora"], "01234567000195");
    EXPECT_EQ(iptu["idOrgao"], "01");
    EXPECT_EQ(iptu["idUnidadeOrcamentaria"], "0201");
    EXPECT_EQ(iptu["contaContabil"], "52111000000000000");
    EXPECT_EQ(iptu["valorReceitaOrcada"], "1000.00");
    // 1000.00 gives 166.66 × 5 = 833.30, and the sixth bimester 166.70.
    EXPECT_EQ(iptu["metaArrecadacao1Bimestre"], "166.66");
    EXPECT_EQ(iptu["metaArrecadacao6Bimestre"], "166.70");
    EXPECT_EQ(iptu["descricao"], "IPTU PRINCIPAL");
    EXPECT_EQ(iptu["tipoNivelConta"], "A");
    EXPECT_EQ(iptu["numeroNivelConta"], "6");
    EXPECT_EQ(iptu["idRecursoVinculado"], "001000000");
    // Synthetic accounts add up what is under them and carry no resource link.
    EXPECT_EQ(porCodigo["1000000000000000"]["valorReceitaOrcada"], "2200.00");
    // The 2200.00 above is the forecasts IPTU 1000 + FPM 1200; the FPM record's -600 does not
    // enter the synthetic sum.
    EXPECT_EQ(porCodigo["1000000000000000"]["idRecursoVinculado"], "000000000");
    EXPECT_EQ(porCodigo["1000000000000000"]["numeroNivelConta"], "1");
    // The forecast account that is also a deduction code: the deduction's value and targets.
    const Registro& fpm = porCodigo["1721010200000000"];
    EXPECT_EQ(fpm["idRecursoVinculado"], "101000000");
    // Deduction 52, with court code 1721.01.02 and 600.00, gives the FPM record -600.00 instead of
    // its 1200 forecast, and -100.00 per bimester.
    EXPECT_EQ(fpm["valorReceitaOrcada"], "-600.00");
    EXPECT_EQ(fpm["metaArrecadacao1Bimestre"], "-100.00");
    EXPECT_EQ(fpm["descricao"], "FPM");
    // A deduction account of its own: every deduction under its prefix, negative.
    const Registro& todas = porCodigo["9000000000000000"];
    // Only deduction 51's 300 has a code under the 9 prefix; 52's code is 1721.
    EXPECT_EQ(todas["valorReceitaOrcada"], "-300.00");
    EXPECT_EQ(todas["idRecursoVinculado"], "000000000");
    EXPECT_EQ(todas["contaContabil"], "62131010000000000");
    EXPECT_EQ(todas["descricao"], "DEDUCOES");
    EXPECT_EQ(todas["numeroNivelConta"], "1");
    const Registro& deducao = porCodigo["9172010200000000"];
    EXPECT_EQ(deducao["valorReceitaOrcada"], "-300.00");
    // -300 / 6 = -50 with nothing left over for the sixth.
    EXPECT_EQ(deducao["metaArrecadacao6Bimestre"], "-50.00");
    // Ficha 51 has no link group, so the deduction gets 001000000.
    EXPECT_EQ(deducao["idRecursoVinculado"], "001000000");
    EXPECT_EQ(deducao["tipoNivelConta"], "A");
    EXPECT_EQ(deducao["numeroNivelConta"], "6");
}

TEST_F(PlanningRevenue, OtherEntitiesHaveNoDeductionsAndAMissingListStopsTheFile) {
    // Entity 2 has only the FPM forecast of 50.00, with its synthetic parents, and no deduction
    // codes.
    const auto lista = gerar(LOAReceita(), "00", "2");
    QByteArrayList codigos;
    for (const Registro& r : lista) codigos << r["idContaReceitaOrcamentaria"];
    EXPECT_EQ(codigos,
              (QByteArrayList{"1000000000000000", "1700000000000000", "1721010200000000"}));
    EXPECT_EQ(lista[2]["valorReceitaOrcada"], "50.00");
    EXPECT_EQ(lista[2]["idUnidadeGestora"], "02345678000110");

    // Without the deduction list, generation throws ReceitaError and leaves no LoaReceita.xml.
    QFile::remove(tabdef + receita::kArquivoDeducoes);
    // generate is called directly so the exception reaches the test.
    contexto("00", "1");
    EXPECT_THROW(run->generate(LOAReceita()), ReceitaError);
    EXPECT_FALSE(QFileInfo::exists(run->context().Caminho + "LoaReceita.xml"));
}

// --- Fiscal targets ------------------------------------------------------------------------

TEST_F(Planning, FiscalTargetsFromTheTargetsFile) {
    // No file: one record of zeros.
    auto lista = gerar(MetasFiscaisAnexoI(), "00");
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0]["idUnidadeGestora"], "01234567000195");
    EXPECT_EQ(lista[0]["bimestre"], "0");
    EXPECT_EQ(lista[0]["exercicio"], "2026");
    // With no file every field after the first three is 0.00.
    for (const QByteArray& campo : lista[0].elementos().mid(3)) EXPECT_EQ(lista[0][campo], "0.00");

    // Every key but 6.
    RecordSet metas({{"COD", FieldType::String, 1}, {"VCRRA", FieldType::Float, 0}});
    // Keys 1 to 8 fill metaReceitaAnual through dividaConsolidadaLiquida in order; key 6 is
    // absent, so resultadoNominal stays 0.00.
    const std::pair<const char*, FieldValue> linhas[] = {
        {"1", FieldValue::real(1000.5)},  {"2", FieldValue::real(2000)},
        {"3", FieldValue::real(3000.25)}, {"4", FieldValue::real(-4000)},
        {"5", FieldValue::real(-1500.5)}, {"7", FieldValue::real(7000.125)},
        {"8", FieldValue::real(8000.1)},
    };
    for (const auto& [cod, valor] : linhas) {
        metas.append();
        metas.setValue("COD", FieldValue::text(cod));
        metas.setValue("VCRRA", valor);
        metas.post();
    }
    // Saved into the year's data folder.
    ASSERT_TRUE(saveDataPacket(metas, dataFolder + kArquivoMetasFiscais).ok);
    // The same file serves entity 2; the record carries entity 2's CNPJ.
    lista = gerar(MetasFiscaisAnexoI(), "00", "2");
    ASSERT_EQ(lista.size(), 1u);
    const Registro& r = lista[0];
    EXPECT_EQ(r["idUnidadeGestora"], "02345678000110");
    EXPECT_EQ(r["metaReceitaAnual"], "1000.50");
    EXPECT_EQ(r["receitaPrimaria"], "2000.00");
    EXPECT_EQ(r["metaDespesaAnual"], "3000.25");
    EXPECT_EQ(r["despesaPrimaria"], "-4000.00");
    EXPECT_EQ(r["resultadoPrimario"], "-1500.50");
    EXPECT_EQ(r["resultadoNominal"], "0.00");
    // 7000.125 is written with two decimals as 7000.13.
    EXPECT_EQ(r["dividaPublicaConsolidada"], "7000.13");
    EXPECT_EQ(r["dividaConsolidadaLiquida"], "8000.10");
    EXPECT_TRUE(logged().isEmpty());

    // A file that is there but cannot be read stops the file with an error.
    home.write("ZEFRA_8/DADOS/ARQ2026/" + QString(kArquivoMetasFiscais), "não é um arquivo");
    contexto("00", "1");
    // A file that exists but cannot be read throws std::runtime_error, and no MetaFiscalAnexoI.xml
    // is left.
    EXPECT_THROW(run->generate(MetasFiscaisAnexoI()), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(run->context().Caminho + "MetaFiscalAnexoI.xml"));
}

// A whole budget run stopped by a targets file it cannot read: the files written before
// it stay whole, and the run never reports success.
class PlanningRun : public GenerationFixture {};

TEST_F(PlanningRun, AnUnreadableTargetsFileStopsTheBudgetRun) {
    // Unreadable content in this fixture's ARQ2017 data folder.
    home->write("ZEFRA_8/DADOS/ARQ2017/" + QString(kArquivoMetasFiscais), "corrompido");
    EXPECT_THROW(run->gerar({"00", "1", home->path("saida")}), std::runtime_error);
    const QString pasta = home->path("saida/ORC_INICIAL/");
    // LoaDespesa.xml, written before the targets file, stays in place.
    EXPECT_TRUE(QFileInfo::exists(pasta + "LoaDespesa.xml"));
    EXPECT_FALSE(QFileInfo::exists(pasta + "MetaFiscalAnexoI.xml"));
    // The run stops before InfoRemessa.xml.
    EXPECT_FALSE(QFileInfo::exists(pasta + "InfoRemessa.xml"));
    // No success message is shown.
    EXPECT_FALSE(ui.texts().contains("Arquivos gerados com sucesso!"));
}

}  // namespace
