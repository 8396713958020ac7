// The checks before a run writes any file, in their order and with their messages, the
// warnings that let the run go on, and the two fix-ups on the database: the account-code
// repair ACERTA_ERRO and the diary lock TRAVA_DIARIO.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/Firebird.h"
#include "generation/FixUps.h"
#include "generation/SharedChanges.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"
#include "tests/GenerationFixture.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// Tests the checks a generation run makes before it writes any file, the warnings that only report
// and let it go on, and the repairs ACERTA_ERRO and TRAVA_DIARIO make on the database. GatesTest
// swaps the run's generators for a single recording one, so each test sees only whether a run got
// past its checks, through the `generated` flag, the messages and reports noted in `ui`, the
// output folder and the diary lock. A test fills tables with `exec` or `diary`, calls `gerar` for
// a reference and reads what came back. CR joins lines here because the expected messages break
// lines with a carriage return.
const QString CR = "\r";

// Fixture for every test below. A test that changes tables and runs again must reset `generated`
// and clear `ui` itself; the loops below do this.
class GatesTest : public GenerationFixture {
  protected:
    // Calls the base set-up before putting the recording generator on `run`.
    void SetUp() override {
        GenerationFixture::SetUp();
        useRecordingGenerator();
    }
    // The checks are what is tested: one generator that only notes it was called.
    void useRecordingGenerator() {
        // Cleared here, so a flag left by an earlier run is not counted when this one is
        // reinstalled.
        generated = false;
        // Uses the InfoRemessa layout and writes nothing; it only proves the run got past every
        // check and reached generation.
        FileGenerator nota{"Nota", "Nota.xml"};
        nota.layout = sicapLayout("InfoRemessa.xml");
        nota.produce = [this](SicapFile&) { generated = true; };
        run->setGenerators({{nota, kTodas, Fase::Periodo}});
    }
    // Returns an invalid QDate when TRAVADIARIO is null; the tests read "not valid" as "no lock".
    QDate lockOf(int entity) {
        return session
            .scalar("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = " +
                    QByteArray::number(entity))
            .toDate();
    }
    // Sets up gate 7's case: sheet 10 is tied to link 001/001 (court code 100100000), while both
    // commitments numbered 123 on it use 001/002 (100200000).
    void linkMismatch() {
        exec(
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('001', '001', "
            "'100100000')");
        exec(
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('001', '002', "
            "'100200000')");
        // Points every sheet in DESDIS at link 001/001, not only sheet 10.
        exec("UPDATE DESDIS SET VINGRUPO = '001', VINCODIGO = '001'");
        // Commitment 123 of sheet 10 points to link 001/002, its sheet to 001/001.
        exec(
            "INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM, VINGRUPO, VINCODIGO) "
            "VALUES "
            "(1, 10, 123, '2017-03-10', 1000.25, 'OR', '001', '002')");
        // A second commitment with the same number on the same sheet, dated April and typed GL.
        // The report adds it to the first, 1000.25 + 500.25 = 1.500,50, in a single row.
        exec(
            "INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM, VINGRUPO, VINCODIGO) "
            "VALUES "
            "(2, 10, 123, '2017-04-10', 500.25, 'GL', '001', '002')");
    }

    // Set by the recording generator's produce.
    bool generated = false;
};

}  // namespace

// --- Gates that stop the run -----------------------------------------------------------------

struct StopCase {
    // Also names the test instance, through the lambda in the instantiation.
    const char* name;
    // 2017 uses the fixture's own installation; any other year is installed first.
    int year;
    // The reference passed to `gerar`: "00" is the budget, "01" to "06" the bimesters, "07" and
    // "08" the year-end remittances, as the checks below treat them.
    const char* bim;
    const char* entity;
    // SQL statements, or one of the two phrases the test turns into actions instead of running
    // them.
    std::vector<const char*> setup;
    // The number `GenerationResult::gate` must report.
    int gate;
    const char* title;
    const char* text;
    MessageIcon icon;
    // Left empty, the order of events is not checked.
    QStringList events;  // messages and reports in order, when a report is shown
};

// Runs one WithItsMessageBeforeAnyFileIsWritten test per StopCase.
class GateStops : public GatesTest, public ::testing::WithParamInterface<StopCase> {};

// Checks that a stopped run was refused at the expected gate, showed the expected stopping
// message, and left no file, row, lock or generated output behind.
TEST_P(GateStops, WithItsMessageBeforeAnyFileIsWritten) {
    const StopCase& c = GetParam();
    // Puts the recording generator back on the run after the new year's installation.
    if (c.year != 2017) {
        install(c.year);
        useRecordingGenerator();
    }
    // "sem receitas do TCE" deletes the court's revenue table file from TABDEF. "vinculos
    // divergentes" calls linkMismatch. Any other entry runs as SQL.
    for (const char* sql : c.setup) {
        if (QByteArray(sql) == "sem receitas do TCE")
            QFile::remove(home->path("ZEFRA_8/TABDEF/TCETO_RECEITAS_2013.XML"));
        else if (QByteArray(sql) == "vinculos divergentes")
            linkMismatch();
        else
            exec(sql);
    }
    // Runs the reference against the entity the case names, not against the fixture's default.
    const GenerationResult result = gerar(c.bim, c.entity);
    // A refusal by a gate, and not by some other refusal kind, with the gate number of the case.
    EXPECT_EQ(result.kind, GenerationResult::Kind::Refused);
    EXPECT_EQ(result.refusal, GenerationResult::Refusal::Gate);
    EXPECT_EQ(result.gate, c.gate);
    ASSERT_FALSE(ui.messages.empty());
    // The stopping message is the last one; warnings shown before it do not count.
    const RunMessage& stop = ui.messages.back();
    EXPECT_EQ(stop.title, QString::fromUtf8(c.title));
    EXPECT_EQ(stop.text, QString::fromUtf8(c.text));
    EXPECT_EQ(stop.icon, c.icon);
    EXPECT_TRUE(stop.stopsRun);
    // Only gates 7 and 11 pair a report with their message, and they show them in opposite orders,
    // so the order is checked as given.
    if (!c.events.isEmpty()) {
        EXPECT_EQ(ui.events, c.events);
    }
    // Nothing was written and nothing generated; the inputs stay disabled until Cancela&r.
    EXPECT_FALSE(generated);
    // No result rows were noted and the output folder has no entry.
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_TRUE(QDir(output()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // One single `false`: the inputs were disabled once and no later entry turned them back on.
    EXPECT_EQ(ui.inputs, std::vector<bool>{false});
    // A refused run sets no diary lock.
    EXPECT_FALSE(lockOf(1).isValid());
}

// The gate numbers are 1 for the plan of accounts, 3 for organ and unit, 4 for the missing
// auxiliary file, 7 for links, 8 for the trial balance, 9 and 10 for closing entries, and 11 for
// revenue at level 11. Gate 1 works both ways: before 2016 the plan must not have account
// 11214710000000000 or an analytic 43391090000000000, and from 2016 it must have the first and
// keep the second analytic. Reference 02 (March–April) stops on a missing month 4. Reference 08
// names the first entity without closing entries (IE 33, 34).
INSTANTIATE_TEST_SUITE_P(
    Gates, GateStops,
    ::testing::Values(
        StopCase{"PlanoAntigoComContaNova",
                 2015,
                 "01",
                 "1",
                 {"INSERT INTO CONPLA_TCE (BALCO) VALUES ('11214710000000000')"},
                 1,
                 "Geração Interrompida!!!",
                 "Existem Atualizações do Plano de Contas que devem ser aplicadas, atualize o "
                 "plano de contas antes "
                 "de continuar.",
                 MessageIcon::Error,
                 {}},
        StopCase{"PlanoAntigoComContaAnalitica",
                 2015,
                 "00",
                 "1",
                 {"UPDATE CONPLA_TCE SET TIPO = 'A' WHERE BALCO = '43391090000000000'"},
                 1,
                 "Geração Interrompida!!!",
                 "Existem Atualizações do Plano de Contas que devem ser aplicadas, atualize o "
                 "plano de contas antes "
                 "de continuar.",
                 MessageIcon::Error,
                 {}},
        StopCase{"Plano2016SemContaNova",
                 2016,
                 "01",
                 "1",
                 {"DELETE FROM CONPLA_TCE WHERE BALCO = '11214710000000000'"},
                 1,
                 "Geração Interrompida!!!",
                 "Existem Atualizações do Plano de Contas que devem ser aplicadas, atualize o "
                 "plano de contas antes "
                 "de continuar.",
                 MessageIcon::Error,
                 {}},
        StopCase{"Plano2016ContaSintetica",
                 2016,
                 "01",
                 "1",
                 {"UPDATE CONPLA_TCE SET TIPO = 'S' WHERE BALCO = '43391090000000000'"},
                 1,
                 "Geração Interrompida!!!",
                 "Existem Atualizações do Plano de Contas que devem ser aplicadas, atualize o "
                 "plano de contas antes "
                 "de continuar.",
                 MessageIcon::Error,
                 {}},
        StopCase{"UnidadeComSoOrgao",
                 2017,
                 "01",
                 "1",
                 {"UPDATE TABEMPRESA SET CODLO_TCE = '02' WHERE EMPRESA = 1"},
                 3,
                 "Geração Interrompida!!!",
                 "Parâmetros para Orgão/Unidade das Receitas Incorreto, Preencha em Parâmetros!",
                 MessageIcon::Error,
                 {}},
        StopCase{"EntidadeInexistente",
                 2017,
                 "01",
                 "7",
                 {},
                 3,
                 "Geração Interrompida!!!",
                 "Parâmetros para Orgão/Unidade das Receitas Incorreto, Preencha em Parâmetros!",
                 MessageIcon::Error,
                 {}},
        StopCase{
            "SemReceitasDoTribunal",
            2017,
            "04",
            "1",
            {"sem receitas do TCE"},
            4,
            "Erro",
            "Arquivo Auxiliar não Encontrado!, Efetue a atualização dos Arquivos Auxiliares do "
            "TABDEF(AUXTD8)!",
            MessageIcon::Error,
            {}},
        StopCase{"VinculosDivergentes",
                 2017,
                 "00",
                 "1",
                 {"vinculos divergentes"},
                 7,
                 "TCE-TO",
                 "Inconsistência encontrada, operação cancelada!",
                 MessageIcon::None,
                 {"mensagem: Inconsistência encontrada, operação cancelada!",
                  "relatório: PROBLEMAS NO RELACIONAMENTO DE VINCULOS"}},
        StopCase{"BalanceteNaoCalculado",
                 2017,
                 "02",
                 "1",
                 {"DELETE FROM CONPLA_TCE_MES WHERE UG = 1 AND MES = 4"},
                 8,
                 "Geração Com Problemas!!!",
                 "Não foram encontrados Lançamentos do Balancete de Verificação!\rCalcule ou "
                 "Recalcule os "
                 "Balancetes dos Meses de Referência ao Bimestre no Módulo Diário/Razão!",
                 MessageIcon::Error,
                 {}},
        StopCase{"Remessa07SemEncerramento",
                 2017,
                 "07",
                 "1",
                 {"DELETE FROM CONDIA_TCE WHERE IE IN (33, 34)"},
                 9,
                 "Geração Com Problemas!!!",
                 "Não foram encontrados Lançamentos de Finalização!\rFinalize o Diário antes de "
                 "Gerar as Remessas "
                 "7ª e 8ª",
                 MessageIcon::Error,
                 {}},
        // Only the first entity without closing entries is named.
        StopCase{"Remessa08SemEncerramentoDeNenhuma",
                 2017,
                 "08",
                 "2",
                 {"DELETE FROM CONDIA_TCE WHERE IE IN (33, 34)"},
                 10,
                 "Geração Com Problemas!!!",
                 "Não foram encontrados Lançamentos de Finalização para Entidade: 1 !\rFinalize o "
                 "Diário antes de "
                 "Gerar as Remessas 7ª e 8ª",
                 MessageIcon::Error,
                 {}},
        StopCase{"Remessa08SemEncerramentoDaCamara",
                 2017,
                 "08",
                 "1",
                 {"DELETE FROM CONDIA_TCE WHERE IE IN (33, 34) AND UG = 2"},
                 10,
                 "Geração Com Problemas!!!",
                 "Não foram encontrados Lançamentos de Finalização para Entidade: 2 !\rFinalize o "
                 "Diário antes de "
                 "Gerar as Remessas 7ª e 8ª",
                 MessageIcon::Error,
                 {}},
        StopCase{"ReceitaDesdobradaNoNivel11",
                 2017,
                 "03",
                 "1",
                 {"INSERT INTO RECTAB (CODRE, NOMRE, NIVEL) VALUES ('1112.02.00.00.00.00.00.01', "
                  "'IPTU PRÓPRIO', 11)"},
                 11,
                 "Aviso",
                 "Corrija antes de Continuar!",
                 MessageIcon::Warning,
                 {"relatório: PROBLEMAS NOS DESDOBRAMENTOS DAS CONTA DE RECEITA",
                  "mensagem: Corrija antes de Continuar!"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the content of the reports shown by gates 7 and 11, not only that a report was shown.
TEST_F(GatesTest, TheConsistencyReportsListTheRowsThatStoppedTheRun) {
    linkMismatch();
    // The whole run stops at gate 7, and `ui.reports` has exactly one entry.
    EXPECT_EQ(gerar("01").gate, 7);
    ASSERT_EQ(ui.reports.size(), 1u);
    const QString links = ui.reports[0].toPlainText();
    EXPECT_TRUE(links.contains("ERRO DE INCONSISTÊNCIA\nPROBLEMAS NO RELACIONAMENTO DE VINCULOS\n"))
        << links.toStdString();
    // Both commitments of number 123 on sheet 10 add up to one row.
    EXPECT_EQ(links.count("EMPENHO: 123"), 1) << links.toStdString();
    // The value is the sum of both commitments, written with Brazilian separators; the three
    // spaces are part of the layout.
    EXPECT_TRUE(links.contains("EMPENHO: 123   VALOR: 1.500,50   FICHA: 10\n"))
        << links.toStdString();
    // The report pairs the commitment's link with the sheet's, one per line, and splits its "must
    // be equal" note across the two lines.
    EXPECT_TRUE(links.contains(
        "VINCULO DO EMPENHO: 001 002 RELACIONADO COM O VINCULO DO TCE: 100200000   Esses "
        "Códigos devem"))
        << links.toStdString();
    EXPECT_TRUE(links.contains(
        "VINCULO DA FICHA: 001 001 RELACIONADO COM O VINCULO DO TCE: 100100000   ser iguais"))
        << links.toStdString();

    // Without commitments gate 7 passes, so this second run gets as far as gate 11.
    exec("DELETE FROM DESPES");
    exec(
        "INSERT INTO RECTAB (CODRE, NOMRE, NIVEL) VALUES ('1112.02.00.00.00.00.00.02', 'ITBI', "
        "11)");
    // The name is stored as Windows-1252 bytes, and the report must show it decoded as "IPTU
    // PRÓPRIO".
    exec("INSERT INTO RECTAB (CODRE, NOMRE, NIVEL) VALUES ('1112.02.00.00.00.00.00.01', ?, 11)",
         {FieldValue::text(toWindows1252(u"IPTU PRÓPRIO"))});
    exec(
        "INSERT INTO RECTAB (CODRE, NOMRE, NIVEL) VALUES ('9999.00.00.00.00.00.00.01', 'DEDUCAO', "
        "11)");
    // The level-10 parent is valid and must not appear either.
    exec(
        "INSERT INTO RECTAB (CODRE, NOMRE, NIVEL) VALUES ('1112.02.00.00.00.00.00.00', 'IMPOSTOS', "
        "10)");
    // Clears the first run's messages and reports, so index 0 is this run's report.
    ui.clear();
    EXPECT_EQ(gerar("01").gate, 11);
    ASSERT_EQ(ui.reports.size(), 1u);
    const QString revenue = ui.reports[0].toPlainText();
    // Rows come out ordered by code even though 02 was inserted first, with columns padded to the
    // widest value.
    EXPECT_TRUE(
        revenue.contains("RECEITA                    DESCRIÇÃO     NIVEL\n"
                         "1112.02.00.00.00.00.00.01  IPTU PRÓPRIO  11\n"
                         "1112.02.00.00.00.00.00.02  ITBI          11\n"))
        << revenue.toStdString();
    EXPECT_FALSE(revenue.contains("9999")) << revenue.toStdString();
    EXPECT_TRUE(revenue.contains(
        "Corrija os desdobramentos acima listados de maneira que não utilizem o nivel 11"));
}

// Each case changes one detail of linkMismatch's data; only a mismatch in a budget commitment of
// the year on a sheet of this entity that has a budget stops the run.
TEST_F(GatesTest, OnlyCommitmentsThatReallyDisagreeWithTheirSheetStopTheRun) {
    const struct {
        const char* name;
        std::vector<const char*> change;
        bool stops;
    } cases[] = {
        {"divergente", {}, true},
        {"vinculos iguais no TCE", {"UPDATE VINCODIGO SET VINCULO_TCE = '100100000'"}, false},
        {"empenho de outro exercício", {"UPDATE DESPES SET DATAE = '2016-03-10'"}, false},
        {"anulação RD", {"UPDATE DESPES SET TPEM = 'RD'"}, false},
        {"filho de uma anulação RD",
         {"INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM) VALUES (9, 10, 9, "
          "'2017-01-02', 1, 'RD')",
          "UPDATE DESPES SET PKEMPA = 9 WHERE PKEMP IN (1, 2)"},
         false},
        {"ficha extraorçamentária", {"UPDATE DESDIS SET EXTRA = 'S'"}, false},
        {"ficha de outra entidade", {"UPDATE DESDIS SET EMPRESA = 2 WHERE FICHA = 10"}, false},
        {"ficha sem dotação nem alteração", {"UPDATE DESDIS SET DOTAC = 0"}, false},
        {"ficha sem dotação com alteração",
         {"UPDATE DESDIS SET DOTAC = 0", "INSERT INTO DESALD (FICHA) VALUES (10)"},
         true},
    };
    // Reinstalls per case so one case's changes do not carry into the next; the recording
    // generator has to be set again after each install.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install(2017);
        useRecordingGenerator();
        linkMismatch();
        // Case by case: the same court code, a 2016 commitment, a commitment of type RD, a
        // commitment whose parent (PKEMPA) is an RD, an extra-budget sheet, a sheet of entity 2,
        // or a zero allocation without a change each clear the mismatch. A zero allocation with a
        // DESALD row still stops.
        for (const char* sql : c.change) exec(sql);
        const GenerationResult result = gerar("03");
        // The run either stops at gate 7 or generates; no other gate is involved here.
        EXPECT_EQ(result.gate == 7, c.stops);
        EXPECT_EQ(generated, !c.stops);
    }
}

// --- Warnings that let the run go on ----------------------------------------------------------

TEST_F(GatesTest, PaymentsWithoutApportionmentUpToTheLastMonthOfThePeriodAreAWarning) {
    const QString warning =
        "Foram encontrados alguns pagamentos sem especificação do empenho!\rEntre no módulo "
        "contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - \"6-Efetuar Rateio "
        "dos cheques p/ empenhos\"";
    // Reference 01 covers January and February. A payment counts from the start of the year up to
    // the period's last month, so one made in January still warns for 02. The budget (00) does not
    // check payments.
    const struct {
        const char* name;
        const char* bim;
        const char* paid;
        const char* comp;
        bool apportioned;
        bool warns;
    } cases[] = {
        {"pago no bimestre", "01", "2017-02-15", "S", false, true},
        {"pago antes do bimestre", "02", "2017-01-05", "S", false, true},
        {"pago depois do bimestre", "01", "2017-03-01", "S", false, false},
        {"pago em outro ano", "01", "2016-02-15", "S", false, false},
        {"com rateio", "01", "2017-02-15", "S", true, false},
        {"sem empenho", "01", "2017-02-15", "N", false, false},
        {"remessa", "08", "2017-12-31", "S", false, true},
        {"orçamento não verifica", "00", "2017-01-05", "S", false, false},
    };
    // The case's rows are deleted first, so each case sees only its own payment order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM RATEIO_PAGAMENTO");
        exec("DELETE FROM ORDPAG");
        // Payment order 77; COMP 'N' marks an order with no commitment, and such an order is never
        // reported.
        exec("INSERT INTO ORDPAG (ORDPG, COMP, DTPAG) VALUES (77, ?, ?)",
             {FieldValue::text(c.comp), FieldValue::date(QDate::fromString(c.paid, Qt::ISODate))});
        // An apportionment row for order 77 clears the warning.
        if (c.apportioned) exec("INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG) VALUES (1, 77)");
        ui.clear();
        generated = false;
        EXPECT_EQ(gerar(c.bim).kind, GenerationResult::Kind::Generated);
        EXPECT_TRUE(generated);
        // The warning must be the first message; the success message follows it.
        const bool warned = !ui.messages.empty() && ui.messages[0].text == warning;
        EXPECT_EQ(warned, c.warns) << ui.texts().join(" | ").toStdString();
        if (warned) {
            EXPECT_EQ(ui.messages[0].title, QString::fromUtf8("Geração Com Problemas!!!"));
            EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
            EXPECT_FALSE(ui.messages[0].stopsRun);
        }
    }
}

// Both totals differ, so two warnings come before "Arquivos gerados com sucesso!"; neither stops
// the run.
TEST_F(GatesTest, TheDiaryAgreementReportsBothTotalsAndLetsTheRunGoOn) {
    // Revenue of entity 1 in February: 1.234,56 in the diary, 1.000,00 in the budget.
    diary(1, QDate(2017, 2, 10), "62120000000000000", 0, 123456);
    // Receipt 1 on revenue sheet 5 of entity 1 gives the budget total 1.000,00.
    exec("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA) VALUES (5, 1, 'N')");
    exec("INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (1, 5, '2017-02-03', 1000)");
    // Commitments of 300,00 that the diary does not have.
    exec(
        "INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM) VALUES (1, 10, 1, "
        "'2017-02-20', 300, 'OR')");

    EXPECT_EQ(gerar("01").kind, GenerationResult::Kind::Generated);
    EXPECT_TRUE(generated);
    // In order: the revenue warning, the expense warning, the success message.
    ASSERT_EQ(ui.messages.size(), 3u) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(ui.messages[0].title, QString::fromUtf8("Atenção"));
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(ui.messages[0].stopsRun);
    // Each block lists the Contas module's total first and then the diary's, between dashed lines;
    // the differing dash counts and trailing spaces belong to the text.
    EXPECT_EQ(ui.messages[0].text,
              "Receitas orçamentárias lançadas no periodo não estão atualizadas no diário Razão." +
                  CR + "Efetue novamente no diário razão os lançamentos de rotina do periodo! " +
                  CR + CR + "----------------TOTAL ORÇAMENTÁRIO DE RECEITAS---------------" + CR +
                  "MÓDULO CONTAS           = 1.000,00" + CR + "MÓDULO DIÁRIO-SICAP = 1.234,56" +
                  CR + "-------------------------------------------------------------");
    // Only commitment types OR, GL, ES and AD count. The diary has none, so it shows 0,00 against
    // 300,00.
    EXPECT_EQ(ui.messages[1].text,
              "Despesas orçamentárias (OR,GL,ES,AD) lançadas no periodo não estão atualizadas no "
              "diário Razão. " +
                  CR + "Efetue novamente no diário razão os lançamentos de rotina do periodo!" +
                  CR + CR + "-------------TOTAL ORÇAMENTÁRIO DE DESPESAS EMPENHADAS-----------" +
                  CR + "MÓDULO CONTAS           = 300,00" + CR + "MÓDULO DIÁRIO-SICAP = 0,00" + CR +
                  "-----------------------------------------------------------------");
    EXPECT_EQ(ui.messages[2].text, "Arquivos gerados com sucesso!");
}

// The 300,00 commitment is never in the diary, yet it warns only once the revenue totals disagree.
TEST_F(GatesTest, TheExpenseTotalsAreCheckedOnlyWhenTheRevenueTotalsDisagree) {
    exec(
        "INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM) VALUES (1, 10, 1, "
        "'2017-02-20', 300, 'OR')");
    // The cases run in order and their diary entries stay, so each one sees the entries of those
    // before it.
    const struct {
        const char* name;
        const char* bim;
        std::function<void()> change;
        int warnings;
    } cases[] = {
        {"receitas conferem", "01", [] {}, 0},
        {"receita de outra entidade", "01",
         [&] { diary(2, QDate(2017, 2, 10), "62130100000000000", 0, 5000); }, 0},
        {"receita fora do período", "02", [] {}, 0},
        {"lançamento de encerramento", "01",
         [&] { diary(1, QDate(2017, 2, 11), "62130100000000000", 0, 7000, 33); }, 0},
        {"receita diverge", "01",
         [&] { diary(1, QDate(2017, 2, 12), "62130100000000000", 0, 100); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        ui.clear();
        EXPECT_EQ(gerar(c.bim).kind, GenerationResult::Kind::Generated);
        // Minus one for the success message, which ends every one of these runs.
        EXPECT_EQ(static_cast<int>(ui.messages.size()) - 1, c.warnings)
            << ui.texts().join(" | ").toStdString();
    }
}

// --- Which references run which checks -------------------------------------------------------

TEST_F(GatesTest, TheBudgetSkipsThePeriodChecksAndEachRemittanceHasItsOwnClosingCheck) {
    // Everything the period checks look at is wrong, except for what each case restores.
    exec("INSERT INTO ORDPAG (ORDPG, COMP, DTPAG) VALUES (1, 'S', '2017-01-10')");
    // A May revenue entry in the diary, with no matching budget revenue, so May–June disagrees.
    diary(1, QDate(2017, 5, 10), "62120000000000000", 0, 100);
    // Removes every closing entry and every monthly trial-balance row.
    exec("DELETE FROM CONDIA_TCE WHERE IE IN (33, 34)");
    exec("DELETE FROM CONPLA_TCE_MES");
    // The budget runs none of these checks and shows only the success message.
    EXPECT_EQ(gerar("00").kind, GenerationResult::Kind::Generated);
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com sucesso!"});

    ui.clear();
    // Reference 03 shows the payment warning and the revenue warning and then stops at gate 8 for
    // the missing months.
    EXPECT_EQ(gerar("03").gate, 8);
    EXPECT_EQ(ui.messages.size(), 3u);  // the two warnings, then gate 8

    // Months 6 and 12 of entity 1 let reference 03 (through June) and the year-end references get
    // past gate 8.
    exec("INSERT INTO CONPLA_TCE_MES (UG, MES) VALUES (1, 6)");
    exec("INSERT INTO CONPLA_TCE_MES (UG, MES) VALUES (1, 12)");
    // Cases run in order and `closingEntry` calls persist. After entity 1 closes, 07 generates but
    // 08 still stops until entity 2 closes too.
    const struct {
        const char* bim;
        std::function<void()> change;
        int gate;  // 0: generated
    } cases[] = {
        {"03", [] {}, 0},  // no closing entries: a bimester does not look for them
        {"07", [] {}, 9},
        {"08", [] {}, 10},
        {"07", [&] { closingEntry(1); }, 0},
        {"08", [] {}, 10},  // entity 2 of the budget has not closed its year
        {"08", [&] { closingEntry(2); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bim);
        c.change();
        ui.clear();
        generated = false;
        const GenerationResult result = gerar(c.bim);
        EXPECT_EQ(result.gate, c.gate) << ui.texts().join(" | ").toStdString();
        EXPECT_EQ(generated, c.gate == 0);
    }
}

// --- Fix-ups --------------------------------------------------------------------------------

TEST_F(GatesTest, LevelCodesStoredWithEighteenDigitsAreCutBack) {
    // N1 and N2 hold 18 digits. Account 11111021000000000 being in the plan is what starts the cut
    // (see the next test), and the cut removes one trailing zero, leaving 17 digits.
    exec(
        "INSERT INTO CONPLA_TCE (BALCO, N1, N2, N10) VALUES ('11111021000000000', "
        "'100000000000000000', "
        "'110000000000000000', NULL)");
    // A row unrelated to that account is cut too: the repair covers the whole table.
    exec("INSERT INTO CONPLA_TCE (BALCO, N1) VALUES ('21111000000000000', '200000000000000000')");
    // The result does not matter; only the repair made during the run is checked.
    gerar("01");
    RecordSet levels = session.query(
        "SELECT BALCO, N1, N2, N10 FROM CONPLA_TCE WHERE N1 IS NOT NULL ORDER BY BALCO");
    ASSERT_EQ(levels.recordCount(), 2);
    // Rows are ordered by BALCO, so 11111021… comes first and N10 stays null.
    levels.first();
    EXPECT_EQ(levels.value("N1").toText(), "10000000000000000");
    EXPECT_EQ(levels.value("N2").toText(), "11000000000000000");
    EXPECT_TRUE(levels.value("N10").isNull());
    levels.next();
    EXPECT_EQ(levels.value("N1").toText(), "20000000000000000");
}

// Without 11111021000000000 in the plan, the 18-digit N1 stays as it was.
TEST_F(GatesTest, WithoutTheAccountTheLevelCodesAreLeftAlone) {
    exec("INSERT INTO CONPLA_TCE (BALCO, N1) VALUES ('21111000000000000', '200000000000000000')");
    gerar("01");
    EXPECT_EQ(scalar("SELECT N1 FROM CONPLA_TCE WHERE BALCO = '21111000000000000'").toText(),
              "200000000000000000");
}

// The trigger refuses an update of a diary row dated on or before its entity's lock.
TEST_F(GatesTest, TheAccountCodeRepairLiftsTheDiaryLockAndPutsItBack) {
    // The suite refuses changes to a locked diary; the repair must lift the lock first.
    exec("CREATE EXCEPTION DIARIO_TRAVADO 'Diario travado'");
    exec(
        "CREATE TRIGGER CONDIA_TCE_TRAVA FOR CONDIA_TCE BEFORE UPDATE AS BEGIN IF (EXISTS(SELECT 1 "
        "FROM "
        "TABEMPRESA WHERE EMPRESA = NEW.UG AND TRAVADIARIO >= NEW.DATAE)) THEN EXCEPTION "
        "DIARIO_TRAVADO; END");
    exec("UPDATE TABEMPRESA SET TRAVADIARIO = '2017-03-31' WHERE EMPRESA = 1");
    // The same 18-digit code is entered in the plan, in DESCON, and in a diary row dated 15/01,
    // which is inside the 31/03 lock.
    exec("INSERT INTO CONPLA_TCE (BALCO) VALUES ('111110210000000000')");
    exec(
        "INSERT INTO DESCON (BALCO, BALCO_TCE) VALUES ('111110210000000000', "
        "'111110210000000000')");
    diary(1, QDate(2017, 1, 15), "111110210000000000", 500, 0);

    EXPECT_EQ(gerar("01").kind, GenerationResult::Kind::Generated);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONPLA_TCE WHERE BALCO = '11111021000000000'").toInt(),
              1);
    EXPECT_EQ(scalar("SELECT BALCO_TCE FROM DESCON").toText(), "11111021000000000");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE BALCO = '11111021000000000'").toInt(),
              1);
    // The lock came back and then stayed: 28/02 is earlier than 31/03.
    EXPECT_EQ(lockOf(1), QDate(2017, 3, 31));
}

// The repair runs as one transaction that also restores the lock when it fails.
TEST_F(GatesTest, ARepairThatFailsLeavesTheDatabaseAsItWas) {
    exec("UPDATE TABEMPRESA SET TRAVADIARIO = '2017-03-31' WHERE EMPRESA = 1");
    exec("INSERT INTO CONPLA_TCE (BALCO) VALUES ('111110210000000000')");
    // Updating CONPLA_TCE works; updating DESCON then fails on the missing table.
    exec("DROP TABLE DESCON");  // the second update fails, after the lock was lifted
    // The database error passes through `gerar` as an exception instead of being turned into a
    // refusal.
    EXPECT_THROW(gerar("04"), fb::Error);
    EXPECT_EQ(lockOf(1), QDate(2017, 3, 31));
    // The first repair went with the rest: all or nothing.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONPLA_TCE WHERE BALCO = '111110210000000000'").toInt(),
              1);
    // The run's end ran: inputs back, no success message; the lock was not moved to 31/08.
    EXPECT_TRUE(ui.inputs.back());
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(" | ").toStdString();
    EXPECT_FALSE(generated);

    // Called on its own as well.
    EXPECT_THROW(ACERTA_ERRO(session, "1"), fb::Error);
    EXPECT_EQ(lockOf(1), QDate(2017, 3, 31));
}

// The repairs touch every entity's rows: the runs of one command make them once, each with
// its own diary lock as it was.
TEST_F(GatesTest, TheRunsOfOneCommandMakeTheRepairsOnce) {
    // Both entities locked at 31/03, each with an 18-digit diary row inside its lock.
    exec("UPDATE TABEMPRESA SET TRAVADIARIO = '2017-03-31' WHERE EMPRESA IN (1, 2)");
    exec("INSERT INTO CONPLA_TCE (BALCO) VALUES ('111110210000000000')");
    diary(1, QDate(2017, 1, 15), "111110210000000000", 500, 0);
    diary(2, QDate(2017, 1, 16), "111110210000000000", 0, 500);
    int repairs = 0;
    // Counts UPDATE statements on CONDIA_TCE.BALCO, whether or not they change any row.
    session.setStatementObserver([&](const StatementCall& c) {
        if (c.sql.startsWith("UPDATE CONDIA_TCE SET BALCO")) ++repairs;
    });
    // Both runs share one SharedChanges object, which lets the second skip repairs the first has
    // made.
    SharedChanges shared;
    GenerationRun second(session, log, ui, generatorTable());
    run->setSharedChanges(&shared);
    second.setSharedChanges(&shared);
    // No generators, so only the checks and repairs run.
    run->setGenerators({});
    second.setGenerators({});

    // Entity 1's run repairs entity 2's diary row too: two rows now carry the 17-digit code.
    EXPECT_EQ(gerar("00", "1").kind, GenerationResult::Kind::Generated);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE BALCO = '11111021000000000'").toInt(),
              2);
    EXPECT_EQ(second.gerar({"00", "2", output()}).kind, GenerationResult::Kind::Generated);
    // One repair statement across the two runs, and both locks are back at their stored values.
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(lockOf(1), QDate(2017, 3, 31));
    EXPECT_EQ(lockOf(2), QDate(2017, 3, 31));

    // A run on its own makes them every time.
    GenerationRun alone(session, log, ui, {});
    EXPECT_EQ(alone.gerar({"00", "2", output()}).kind, GenerationResult::Kind::Generated);
    EXPECT_EQ(repairs, 2);
}

// TRAVA_DIARIO sets the lock to the given date only when it is null or earlier; an equal or later
// lock stays.
TEST_F(GatesTest, TheDiaryLockNeverMovesBack) {
    const struct {
        const char* stored;  // nullptr: no lock
        QDate date;
        QDate expected;
    } cases[] = {
        {nullptr, QDate(2017, 2, 28), QDate(2017, 2, 28)},
        {"2017-01-31", QDate(2017, 2, 28), QDate(2017, 2, 28)},
        {"2017-02-28", QDate(2017, 2, 28), QDate(2017, 2, 28)},
        {"2017-06-30", QDate(2017, 2, 28), QDate(2017, 6, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "sem trava");
        exec(
            "UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = 1",
            {c.stored ? FieldValue::date(QDate::fromString(c.stored, Qt::ISODate)) : FieldValue()});
        TRAVA_DIARIO(session, "1", c.date);
        EXPECT_EQ(lockOf(1), c.expected);
        // Only entity 1, the one named, gets a lock.
        EXPECT_FALSE(lockOf(2).isValid());
    }
    exec("UPDATE TABEMPRESA SET TRAVADIARIO = NULL");
    // An empty entity string locks no entity.
    TRAVA_DIARIO(session, "", QDate(2017, 12, 31));
    EXPECT_FALSE(lockOf(1).isValid());
}

TEST_F(GatesTest, ARunLocksTheDiaryAtTheEndOfItsPeriodButTheBudgetHasNoPeriod) {
    // The budget run sets no lock.
    EXPECT_EQ(gerar("00").kind, GenerationResult::Kind::Generated);
    EXPECT_FALSE(lockOf(1).isValid());
    EXPECT_EQ(gerar("02").kind, GenerationResult::Kind::Generated);
    // Reference 02 ends in April, so the lock is 30/04.
    EXPECT_EQ(lockOf(1), QDate(2017, 4, 30));
    // A year-end run for entity 2 locks that entity at 31/12 and leaves entity 1 at 30/04.
    EXPECT_EQ(gerar("07", "2").kind, GenerationResult::Kind::Generated);
    EXPECT_EQ(lockOf(2), QDate(2017, 12, 31));
    EXPECT_EQ(lockOf(1), QDate(2017, 4, 30));
}

TEST_F(GatesTest, TheOrganAndUnitOfTheRevenueComeFromTheEntity) {
    EXPECT_EQ(gerar("01").kind, GenerationResult::Kind::Generated);
    // Both codes are taken from the installed entity 1 and kept in the run's context.
    EXPECT_EQ(run->context().CODIGO_ORGAO_RECEITA, "1");
    EXPECT_EQ(run->context().CODIGO_UNIDADE_RECEITA, "0100");
}
