// The generation run against small embedded databases: the per-file lifecycle and its
// statuses, the end of the run (log file, final messages, diary lock), errors and cancel,
// the input checks, the subfolder and the module settings.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "app/Firebird.h"
#include "files/execution/InfoRemessa.h"
#include "generation/ModuleSettings.h"
#include "generation/Referencia.h"
#include "generation/SicapFile.h"
#include "records/SicapXmlWriter.h"
#include "sicap/Windows1252.h"
#include "tests/GenerationFixture.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// Every test generator borrows the layout of the remittance information, looked up by name; the
// dereference assumes the lookup finds it.
const SicapLayout& testLayout() { return *sicapLayout("InfoRemessa.xml"); }

using Produce = std::function<void(SicapFile&)>;

// A generator of file `name` (with the remittance information's layout) made by `produce`.
FileGenerator generator(const QString& name, Produce produce) {
    // Each test generator gets "Teste" as its first field and the file name as its second; the
    // layout and the produce step are filled in after construction.
    FileGenerator g{"Teste", name};
    g.layout = &testLayout();
    g.produce = std::move(produce);
    return g;
}

// A generator of file `name` that writes `records` records and logs one problem per class
// in `logs` ("I" or "E").
FileGenerator fileWith(const QString& name, int records, QStringList logs = {}) {
    // Captures by value, so the name, the count and the logs outlive the call that built the
    // generator.
    return generator(name, [=](SicapFile& file) {
        // Each record sets only "sistema" to "05" and is posted before advance. When advance
        // returns false, as it does after a cancel, the file ends early and the problems below are
        // not logged.
        for (int i = 0; i < records; ++i) {
            file.append().set("sistema", "05");
            file.post();
            if (!file.advance()) return;
        }
        // Each entry goes through severityFrom, and the dereference assumes it is "I" or "E". The
        // problem and correction texts carry the class and the file name, so tests can find them
        // in the saved log.
        for (const QString& tipo : logs)
            file.LOG(*severityFrom(tipo), "Problema " + tipo + " de " + name, "Correção " + tipo);
    });
}

// Names the generator's operation, which later shows up in error messages, and pairs it with its
// references (all of them by default) in the Periodo phase.
GeneratorStep step(const char* name, FileGenerator generator, References references = kTodas) {
    generator.operation = name;
    return {std::move(generator), references, Fase::Periodo};
}
// A step whose file ("<name>.xml") is made by `produce`.
GeneratorStep step(const char* name, Produce produce, References references = kTodas) {
    // Shortcut for a one-off step: the file is named after the step plus ".xml".
    return step(name, generator(QString(name) + ".xml", std::move(produce)), references);
}

// Today's date in the same dd/MM/yyyy form that the status rows show.
QString today() { return QDate::currentDate().toString("dd/MM/yyyy"); }

class GenerationRunTest : public GenerationFixture {
  protected:
    // The error log lives in the installation home, not in the output folder, so it survives a
    // change of output folder.
    QString logFile() const { return home->path("LOG_TCEAL.XML"); }
    // Reads an entity's diary lock; the resulting QDate is invalid when the column is null, and
    // the tests use this to tell whether a run moved the lock.
    QDate lockOf(int entity) {
        return session
            .scalar("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = " +
                    QByteArray::number(entity))
            .toDate();
    }
    // Lists only files, hidden ones included, sorted by name, so the result compares directly with
    // a literal list and a leftover dot file would still show.
    QStringList filesIn(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
};

}  // namespace

// --- Closing a file: status, icon, records, date and size ----------------------------------

struct StatusCase {
    // Used as the suffix of the test's name.
    const char* name;
    // How many records the file writes before logging.
    int records;
    // The problems logged after the records, in order.
    QStringList logs;
    // The status text expected in the file's row.
    const char* status;
    // The icon expected in the file's row.
    int icon;
};

class FileStatus : public GenerationRunTest, public ::testing::WithParamInterface<StatusCase> {};

// Writes a single file directly through `one` instead of a full run, so the output path and the
// file type are set in the context by hand.
TEST_P(FileStatus, FollowsTheProblemsOfTheFileAndItsRecordCount) {
    const StatusCase& c = GetParam();
    one->context().Caminho = output();
    one->context().Tipo_Arq = "03º Bimestre";
    one->generate(fileWith("Teste.xml", c.records, c.logs));

    // One file makes exactly one status row.
    ASSERT_EQ(ui.rows.size(), 1u);
    const StatusRow& row = ui.rows[0];
    EXPECT_EQ(row.arquivo, "Teste.xml");
    EXPECT_EQ(row.tipo, QString::fromUtf8("03º Bimestre"));
    EXPECT_EQ(row.status, QString::fromUtf8(c.status));
    EXPECT_EQ(row.icon, c.icon);
    EXPECT_EQ(row.registros, QString::number(c.records));
    EXPECT_EQ(row.data, today());
    const QFileInfo file(output() + "Teste.xml");
    ASSERT_TRUE(file.isFile());
    // The size is shown in kilobytes of 1024 bytes, with three decimals and a comma: a 2100-byte
    // file gives 2100 / 1024 = 2.051, shown as "2,051 Kb".
    EXPECT_EQ(row.tamanho, QString::number(file.size() / 1024.0, 'f', 3).replace('.', ',') + " Kb");
    // Even with no record the file is written: the declaration and an empty Sicap root, each line
    // ending in CRLF.
    if (c.records == 0) {
        EXPECT_EQ(
            readFile(file.filePath()),
            QByteArray(
                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n</Sicap>\r\n"));
    }
    // The file's own flag is cleared for the next file; the run keeps its own.
    EXPECT_EQ(one->frame().worst().has_value(), !c.logs.isEmpty());
    // The overall progress bar counts this one file.
    EXPECT_EQ(ui.overall, 1);
}

// The lambda at the end names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Statuses, FileStatus,
    ::testing::Values(
        StatusCase{"Sucesso", 2, {}, "Arquivo Gerado com Sucesso", kIconSucesso},
        StatusCase{"Indicativo", 1, {"I"}, "Arquivo com Erros Indicativos", kIconIndicativo},
        StatusCase{"Impeditivo", 1, {"E"}, "Arquivo com Erros Impeditivos", kIconImpeditivo},
        // The file's class is that of its last problem.
        StatusCase{"ImpeditivoDepoisIndicativo",
                   3,
                   {"E", "I"},
                   "Arquivo com Erros Indicativos",
                   kIconIndicativo},
        StatusCase{"IndicativoDepoisImpeditivo",
                   3,
                   {"I", "E"},
                   "Arquivo com Erros Impeditivos",
                   kIconImpeditivo},
        // No record wins over any problem.
        StatusCase{"SemRegistros", 0, {}, "Arquivo sem Registros", kIconSemRegistros},
        StatusCase{"SemRegistrosComErros", 0, {"E"}, "Arquivo sem Registros", kIconSemRegistros}),
    [](const auto& info) { return std::string(info.param.name); });

// A directory put where the file should go makes its final write fail. The run then throws
// FileWriteError, whose message names the step ("Bloqueado"), and no later step runs.
TEST_F(GenerationRunTest, AFileThatCannotBeWrittenStopsTheRunAsAnErrorNeverAsSuccess) {
    bool laterCalled = false;
    run->setGenerators({step("Bloqueado", fileWith("Bloqueado.xml", 2)),
                        step("Depois", [&](SicapFile&) { laterCalled = true; })});
    // A folder where the file should be: the writer cannot give the file its name.
    QDir().mkpath(output() + "BIM032017/Bloqueado.xml");
    try {
        // Uses the fixture's helper, with its default entity and folder, for reference 03.
        gerar("03");
        ADD_FAILURE() << "the run did not stop";
    } catch (const FileWriteError& e) {
        EXPECT_TRUE(e.message().startsWith(
            "Ocorreu um erro ao gerar o arquivo XML para Bloqueado!\rErro: "))
            << e.message().toStdString();
    }
    EXPECT_FALSE(laterCalled);
    ASSERT_EQ(ui.rows.size(), 1u);
    // The row still reports the two records produced before the failed write, marked as not
    // written and shown with the impeditive icon.
    EXPECT_EQ(ui.rows[0].registros, "2");
    EXPECT_EQ(ui.rows[0].status, QString::fromUtf8("Arquivo não Gravado"));
    EXPECT_EQ(ui.rows[0].icon, kIconImpeditivo);
    // The handler shows the writer's message; the run shows no success.
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(" | ").toStdString();
    // ui.inputs records each change of the window's input state, so its last value tells whether
    // the inputs were given back.
    EXPECT_TRUE(ui.inputs.back());
    // A failed run leaves the diary lock unset.
    EXPECT_FALSE(lockOf(1).isValid());
    // Only files are listed, so the blocking directory does not count; no file was left behind.
    EXPECT_EQ(filesIn(output() + "BIM032017/"), QStringList{});
}

// --- The end of the run: final message, report, exit class ---------------------------------

struct EndCase {
    // Used as the suffix of the test's name.
    const char* name;
    // One list of problems per file, in file order.
    std::vector<QStringList> logsPerFile;
    const char* title;
    const char* text;
    // Icon of the single final message.
    MessageIcon icon;
    // Whether the error report must be shown.
    bool report;
    // Expected severity code of the whole run, or empty when nothing was logged.
    const char* runWideClass;
};

class EndOfRun : public GenerationRunTest, public ::testing::WithParamInterface<EndCase> {};

// Each file gets one record and its own problems, all under the step name "F", in files F0.xml,
// F1.xml and so on.
TEST_P(EndOfRun, ShowsTheMessageOfTheRunWideClassAndTheErrorLog) {
    const EndCase& c = GetParam();
    std::vector<GeneratorStep> steps;
    for (std::size_t i = 0; i < c.logsPerFile.size(); ++i)
        steps.push_back(step("F", fileWith(QString("F%1.xml").arg(i), 1, c.logsPerFile[i])));
    run->setGenerators(steps);

    // Reference 01 for every case; problems never stop the run, so the kind is always Generated.
    const GenerationResult result = gerar("01");
    EXPECT_EQ(result.kind, GenerationResult::Kind::Generated);
    // An empty expected class stands for a run with no worst severity at all.
    EXPECT_EQ(result.worst ? severityCode(*result.worst) : QString(), QString(c.runWideClass));
    ASSERT_EQ(ui.messages.size(), 1u) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(ui.messages[0].title, QString(c.title));
    EXPECT_EQ(ui.messages[0].text, QString(c.text));
    EXPECT_EQ(ui.messages[0].icon, c.icon);
    EXPECT_FALSE(ui.messages[0].stopsRun);
    // The report appears only when something was logged, and then it matches the text of the
    // session log.
    ASSERT_EQ(ui.reports.size(), c.report ? 1u : 0u);
    if (c.report) {
        EXPECT_EQ(ui.reports[0].toPlainText(), log.report().toPlainText());
    }
    // The inputs come back at the end.
    ASSERT_FALSE(ui.inputs.empty());
    // The first recorded input state is "disabled" and the last is "enabled", so the inputs are
    // locked during the run and restored at its end.
    EXPECT_FALSE(ui.inputs.front());
    EXPECT_TRUE(ui.inputs.back());
}

INSTANTIATE_TEST_SUITE_P(Messages, EndOfRun,
                         ::testing::Values(EndCase{"NadaRegistrado",
                                                   {{}, {}},
                                                   "OK",
                                                   "Arquivos gerados com sucesso!",
                                                   MessageIcon::Information,
                                                   false,
                                                   ""},
                                           EndCase{"SoIndicativos",
                                                   {{"I"}, {}, {"I", "I"}},
                                                   "Atenção",
                                                   "Arquivos gerados com erros Indicativos!",
                                                   MessageIcon::Warning,
                                                   true,
                                                   "I"},
                                           // The run-wide class rises to "E" and never goes back.
                                           EndCase{"ImpeditivoNoMeio",
                                                   {{"I"}, {"E"}, {"I"}},
                                                   "Erro",
                                                   "Arquivos gerados com erros Impeditivos!",
                                                   MessageIcon::Error,
                                                   true,
                                                   "E"},
                                           EndCase{"ImpeditivoDepoisIndicativoNoMesmoArquivo",
                                                   {{"E", "I"}},
                                                   "Erro",
                                                   "Arquivos gerados com erros Impeditivos!",
                                                   MessageIcon::Error,
                                                   true,
                                                   "E"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The log file -----------------------------------------------------------------------------

TEST_F(GenerationRunTest, ACleanRunInASessionWithoutLogDeletesTheOldLogFileAndWritesNone) {
    // A stale log from an earlier session sits on disk before the run.
    home->write("LOG_TCEAL.XML", "log de uma sessão anterior");
    run->setGenerators({step("A", fileWith("A.xml", 1))});
    gerar("02");
    // Nothing was logged, so the session never created a log, and the stale file is deleted rather
    // than kept.
    EXPECT_FALSE(log.exists());
    EXPECT_FALSE(QFileInfo::exists(logFile()));
}

TEST_F(GenerationRunTest, TheLogIsSavedAfterEveryRunOnceItExistsInTheSession) {
    std::vector<QStringList> logs{{"E", "I"}, {"I"}};
    run->setGenerators(
        {step("A", fileWith("A.xml", 1, logs[0])), step("B", fileWith("B.xml", 2, logs[1]))});
    gerar("02");
    ASSERT_TRUE(QFileInfo::exists(logFile()));
    ErrorLog saved;
    ASSERT_TRUE(saved.load(logFile()).ok);
    ASSERT_EQ(saved.count(), 3);
    // Each saved row holds the file, the class, the problem and the correction, in that order.
    const RecordSet& rows = *saved.recordsIfAny();
    const char* expected[3][3] = {{"A.xml", "Impeditivo", "Problema E de A.xml"},
                                  {"A.xml", "Indicativo", "Problema I de A.xml"},
                                  {"B.xml", "Indicativo", "Problema I de B.xml"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows.rows()[static_cast<std::size_t>(i)][0].toString(), expected[i][0]);
        EXPECT_EQ(rows.rows()[static_cast<std::size_t>(i)][1].toString(), expected[i][1]);
        EXPECT_EQ(rows.rows()[static_cast<std::size_t>(i)][2].toString(), expected[i][2]);
    }
    // The correction column is checked once, on the first entry.
    EXPECT_EQ(rows.rows()[0][3].toString(), QString::fromUtf8("Correção E"));

    // A clean run of the same session: the log is emptied, and still saved.
    run->setGenerators({step("A", fileWith("A.xml", 1))});
    // Clears what the fake window recorded, so only the second run's messages are compared.
    ui.clear();
    gerar("02");
    ASSERT_TRUE(QFileInfo::exists(logFile()));
    ASSERT_TRUE(saved.load(logFile()).ok);
    // Once the session has a log, a clean run still saves it, now with zero entries.
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com sucesso!"});
}

// --- Errors and cancel ---------------------------------------------------------------------

TEST_F(GenerationRunTest, AnErrorEndsTheRunKeepsTheWrittenFilesAndNeverReportsSuccess) {
    bool lastCalled = false;
    run->setGenerators({step("A", fileWith("A.xml", 2)),
                        step("Falha",
                             [](SicapFile& f) {
                                 f.append().set("sistema", "05");
                                 f.post();
                                 // Querying a missing table throws fb::Error, which leaves the run
                                 // and escapes gerar.
                                 f.SQL("SELECT NADA FROM TABELA_QUE_NAO_EXISTE", false);
                             }),
                        step("Depois", [&](SicapFile&) { lastCalled = true; })});
    EXPECT_THROW(gerar("02"), fb::Error);
    EXPECT_FALSE(lastCalled);
    const QString folder = output() + "BIM022017/";
    // The file finished before the failure stays whole, up to its closing tag. The failing file
    // leaves nothing.
    EXPECT_EQ(filesIn(folder), QStringList{"A.xml"});
    EXPECT_TRUE(readFile(folder + "A.xml").endsWith("</Sicap>\r\n"));
    // No final message appears, so an error is never shown as success.
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(ui.inputs.back());
    // The diary lock does not move after an error.
    EXPECT_FALSE(lockOf(1).isValid());
}

TEST_F(GenerationRunTest, AfterAnErrorWhatWasLoggedIsStillSavedAndShown) {
    // The first file logs one indicative problem before the second step fails.
    run->setGenerators({step("A", fileWith("A.xml", 1, {"I"})), step("Falha", [](SicapFile& f) {
                            f.SQL("SELECT * FROM TABELA_QUE_NAO_EXISTE", false);
                        })});
    EXPECT_THROW(gerar("02"), fb::Error);
    // Even after an error, what was logged still gets its final message, its report and a saved
    // log file.
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com erros Indicativos!"});
    EXPECT_EQ(ui.reports.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(logFile()));
}

TEST_F(GenerationRunTest, CancelStopsAtTheNextRowLeavesNoPartialFileAndNoMessage) {
    // A stale log must survive the cancel untouched.
    home->write("LOG_TCEAL.XML", "log anterior");
    bool lastCalled = false;
    run->setGenerators({step("A", fileWith("A.xml", 2, {"E"})),
                        step("Cancelado",
                             [this](SicapFile& f) {
                                 for (int i = 0; i < 1000; ++i) {
                                     f.append().set("sistema", "05");
                                     f.post();
                                     // Cancels after the 501st record; the advance that follows
                                     // returns false and the file ends.
                                     if (i == 500) run->cancel();  // the user presses Cancela&r
                                     if (!f.advance()) return;
                                 }
                             }),
                        step("Depois", [&](SicapFile&) { lastCalled = true; })});
    const GenerationResult result = gerar("03");
    EXPECT_EQ(result.kind, GenerationResult::Kind::Cancelled);
    EXPECT_FALSE(lastCalled);
    // The interrupted file is removed, and only the completed one stays.
    EXPECT_EQ(filesIn(output() + "BIM032017/"), QStringList{"A.xml"});
    ASSERT_EQ(ui.rows.size(), 2u);
    EXPECT_EQ(ui.rows[0].status, "Arquivo com Erros Impeditivos");
    EXPECT_EQ(ui.rows[1].status, "");  // the interrupted file keeps an empty status
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(ui.reports.empty());
    // Although A logged an impeditive problem, the cancelled run shows no report and leaves the
    // old log as it was.
    EXPECT_EQ(readFile(logFile()), "log anterior");
    EXPECT_TRUE(ui.inputs.back());
    // The diary lock moves after a cancelled run too.
    EXPECT_EQ(lockOf(1), QDate(2017, 6, 30));

    // The next run of the same window generates normally.
    run->setGenerators({step("A", fileWith("A.xml", 1)), step("B", fileWith("B.xml", 1))});
    ui.clear();
    const GenerationResult again = gerar("03");
    EXPECT_EQ(again.kind, GenerationResult::Kind::Generated);
    EXPECT_EQ(filesIn(output() + "BIM032017/"), (QStringList{"A.xml", "B.xml"}));
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com sucesso!"});
}

// A cancel pressed while no query ran (this side was working) stops the run at the next
// query the generator asks for, without running it.
TEST_F(GenerationRunTest, ACancelSeenBeforeAQueryStopsTheRunWithoutRunningIt) {
    bool lastCalled = false;
    run->setGenerators({step("A", fileWith("A.xml", 1)),
                        step("Cancelado",
                             [this](SicapFile& f) {
                                 // The cancel comes while no query is running, so the flag is set
                                 // before the next query starts.
                                 run->cancel();
                                 // Run, this query would fail the run with an error.
                                 f.SQL("SELECT * FROM TABELA_QUE_NAO_EXISTE", false);
                             }),
                        step("Depois", [&](SicapFile&) { lastCalled = true; })});
    // The run ends as Cancelled, not with fb::Error, which shows that the query against the
    // missing table never ran.
    const GenerationResult result = gerar("03");
    EXPECT_EQ(result.kind, GenerationResult::Kind::Cancelled);
    EXPECT_FALSE(lastCalled);
    EXPECT_EQ(filesIn(output() + "BIM032017/"), QStringList{"A.xml"});
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(" | ").toStdString();
}

TEST_F(GenerationRunTest, CancelFromAnotherThreadInterruptsALongQueryAndTheRunEndsCancelled) {
    // Set just before the long query, so the other thread only tries to interrupt once there is
    // something to interrupt.
    std::atomic_bool querying{false};
    bool lastCalled = false;
    run->setGenerators({step("A", fileWith("A.xml", 1)),
                        step("Longo",
                             [&](SicapFile& f) {
                                 querying = true;
                                 // Minutes of work unless it is interrupted.
                                 f.SQL(
                                     "SELECT COUNT(*) FROM RDB$TYPES A, RDB$TYPES B, "
                                     "RDB$TYPES C, RDB$TYPES D",
                                     false);
                             }),
                        step("Depois", [&](SicapFile&) { lastCalled = true; })});
    std::atomic_bool finished{false};
    // Written only by the user thread and read only after the join, so no atomic is needed.
    bool interrupted = false;
    // Polls every 5 ms and stops once an interrupt lands (requestCancel returns true) or the run
    // is over.
    std::thread user([&] {
        // The user presses Cancela&r once the query runs; one interrupt that lands is enough.
        while (!finished && !interrupted) {
            if (querying) interrupted = run->requestCancel();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    GenerationResult result;
    // If gerar throws, the thread is stopped and joined before rethrowing; a joinable std::thread
    // destroyed during unwinding would call std::terminate.
    try {
        result = gerar("03");
    } catch (...) {
        finished = true;
        user.join();
        throw;
    }
    finished = true;
    user.join();
    EXPECT_TRUE(interrupted);
    EXPECT_EQ(result.kind, GenerationResult::Kind::Cancelled);
    EXPECT_FALSE(lastCalled);
    EXPECT_EQ(filesIn(output() + "BIM032017/"), QStringList{"A.xml"});
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(" | ").toStdString();
    // The diary lock still moves, and the session goes on serving queries.
    EXPECT_EQ(lockOf(1), QDate(2017, 6, 30));
    // A normal run right after shows that the interrupted connection still serves queries.
    run->setGenerators({step("B", fileWith("B.xml", 1))});
    EXPECT_EQ(gerar("03").kind, GenerationResult::Kind::Generated);
}

// --- The generators of a reference -----------------------------------------------------------

TEST_F(GenerationRunTest, CallsTheGeneratorsOfTheReferenceInOrderWithTheirFileType) {
    QStringList calls;
    // Each generator only records "name/Tipo_Arq" when called, so the list shows both the call
    // order and the file type each one saw.
    auto record = [&](const char* name) {
        return generator(QString(name) + ".xml", [&calls, name](SicapFile& f) {
            calls << QString(name) + "/" + f.context().Tipo_Arq;
        });
    };
    // Cadastro steps run before Periodo steps whatever their place in this list: for 04,
    // "Cadastro" is listed second but called first. Each phase gets its own file type, for example
    // Relacional against "04º Bimestre".
    run->setGenerators({
        {record("Periodo"), kBimestres, Fase::Periodo},
        {record("Cadastro"), kTodas, Fase::Cadastro},
        {record("SoOrcamento"), kRef00, Fase::Cadastro},
        {record("Remessa07"), kRef07, Fase::Periodo},
        {record("Ultimo"), kTodas, Fase::Periodo},
    });
    const struct {
        const char* bim;
        QStringList calls;
    } cases[] = {
        {"00",
         {"Cadastro/Relacional", "SoOrcamento/Relacional", QString::fromUtf8("Ultimo/Orçamento")}},
        {"04",
         {"Cadastro/Relacional", QString::fromUtf8("Periodo/04º Bimestre"),
          QString::fromUtf8("Ultimo/04º Bimestre")}},
        {"07",
         {QString::fromUtf8("Cadastro/07ª Remessa"), QString::fromUtf8("Remessa07/07ª Remessa"),
          QString::fromUtf8("Ultimo/07ª Remessa")}},
        {"08",
         {QString::fromUtf8("Cadastro/08ª Remessa"), QString::fromUtf8("Ultimo/08ª Remessa")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bim);
        calls.clear();
        ui.clear();
        EXPECT_EQ(gerar(c.bim).kind, GenerationResult::Kind::Generated);
        EXPECT_EQ(calls, c.calls);
        // The entity filter is on for every reference except 08.
        EXPECT_EQ(run->context().FILTRA_ENTIDADE, QString(c.bim) != "08");
        // The overall bar counts the files the table writes for the reference, to its end.
        EXPECT_EQ(ui.overallTotal, static_cast<int>(c.calls.size()));
        EXPECT_EQ(ui.overall, ui.overallTotal);
    }
}

TEST_F(GenerationRunTest, TheGeneralQueryKeepsTheChosenEntityWhenAsked) {
    // Adds a third entity next to the fixture's two, so an unfiltered query returns three rows.
    exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'FUNDO')");
    one->context().Caminho = output();
    // Runs the query in a one-file generation and collects NOME from every row; when `filter` is
    // true, the query keeps only the chosen entity's rows.
    auto entities = [&](const QByteArray& sql, bool filter) {
        QStringList seen;
        one->generate(generator("Consulta.xml", [&](SicapFile& f) {
            for (GeneralQuery& q = f.SQL(sql, filter); !q.eof(); q.next())
                seen << q.value("NOME").toString();
        }));
        return seen;
    };
    one->context().Entidade = "2";
    const QByteArray all = "SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA";
    // Entity 2 is CAMARA MUNICIPAL, so the filtered query returns only that row.
    EXPECT_EQ(entities(all, true), QStringList{"CAMARA MUNICIPAL"});
    EXPECT_EQ(entities(all, false).size(), 3);
    // The entity column may come as text; trailing blanks do not matter.
    EXPECT_EQ(entities("SELECT CAST(EMPRESA AS CHAR(5)) AS EMPRESA, NOME FROM TABEMPRESA", true),
              QStringList{"CAMARA MUNICIPAL"});
    // Entity 0 (or none) filters nothing.
    one->context().Entidade = "";
    EXPECT_EQ(entities(all, true).size(), 3);
    // An empty entity is stored as "0", which filters nothing.
    EXPECT_EQ(one->context().Entidade, "0");
    // A filtered query must bring the entity.
    one->context().Entidade = "1";
    try {
        one->generate(generator("Consulta.xml",
                                [](SicapFile& f) { f.SQL("SELECT NOME FROM TABEMPRESA", true); }));
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        // A filtered query whose result has no EMPRESA column throws std::out_of_range with this
        // exact message.
        EXPECT_STREQ(e.what(), "CdsGeral: Field 'EMPRESA' not found");
    }
}

// --- Input checks, folder and settings -------------------------------------------------------

struct InputCase {
    const char* name;
    const char* referencia;
    const char* entidade;
    // A blank pasta is sent as three spaces, so a folder made only of blanks must count as no
    // folder.
    const char* pasta;  // relative to the installation; "-" for the output folder
    // Why the run refused.
    GenerationResult::Refusal refusal;
    // Prefix of the warning text.
    const char* message;
};

class InputChecks : public GenerationRunTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputChecks, RefuseBeforeAnythingIsWrittenOrRunAgainstTheDatabase) {
    const InputCase& c = GetParam();
    // "-" picks the fixture's output folder; any other text is taken relative to the installation.
    const QString folder = QString(c.pasta) == "-" ? output() : home->path(c.pasta);
    bool called = false;
    run->setGenerators({step("A", [&](SicapFile&) { called = true; })});
    // Calls the run directly with the raw texts, not through the fixture's helper, so no default
    // fills a blank field.
    const GenerationResult result =
        run->gerar({QString::fromUtf8(c.referencia), QString::fromUtf8(c.entidade),
                    QString(c.pasta).isEmpty() ? QString("   ") : folder});
    EXPECT_EQ(result.kind, GenerationResult::Kind::Refused);
    EXPECT_EQ(result.refusal, c.refusal);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QString::fromUtf8("Atenção"));
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(ui.messages[0].stopsRun);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QString::fromUtf8(c.message)))
        << ui.messages[0].text.toStdString();
    EXPECT_FALSE(called);
    // A refused run never disabled the inputs, so no input state was recorded.
    EXPECT_TRUE(ui.inputs.empty());  // the inputs were never disabled
    // The module settings are not saved for a run that failed its input checks.
    EXPECT_FALSE(QFileInfo::exists(ModuleSettings::filePath()));
    // TABEMPRESA still holds its two rows, so no text from the inputs reached the database.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TABEMPRESA").toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputChecks,
    ::testing::Values(InputCase{"SemReferencia", "  ", "1", "-",
                                GenerationResult::Refusal::NoReference,
                                "Selecione o Bimestre de Referência!"},
                      InputCase{"ReferenciaInexistente", "09", "1", "-",
                                GenerationResult::Refusal::BadReference, "Referência inválida"},
                      InputCase{"ReferenciaComSql", "0'; DELETE FROM TABEMPRESA; --", "1", "-",
                                GenerationResult::Refusal::BadReference, "Referência inválida"},
                      InputCase{"EntidadeComSql", "01", "1 OR 1=1", "-",
                                GenerationResult::Refusal::BadEntity, "Entidade inválida"},
                      InputCase{"EntidadeComComando", "01", "1;DELETE FROM TABEMPRESA", "-",
                                GenerationResult::Refusal::BadEntity, "Entidade inválida"},
                      InputCase{"SemEntidade", "01", "", "-", GenerationResult::Refusal::BadEntity,
                                "Entidade inválida"},
                      InputCase{"SemPasta", "01", "1", "", GenerationResult::Refusal::NoFolder,
                                "Local onde o Arquivo será gerado deve ser informado!"},
                      InputCase{"PastaInexistente", "01", "1", "nao/existe",
                                GenerationResult::Refusal::MissingFolder,
                                "Local onde o Arquivo será gerado Inexistente!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GenerationRunTest, TheListItemsOfTheWindowAreReadAsTheirCodes) {
    run->setGenerators({step("A", fileWith("A.xml", 1))});
    // Items read from the window's lists are cut to their codes: "03 - BIMESTRE" gives "03" and
    // "00002 - CAMARA MUNICIPAL" gives entity "2", without its leading zeros.
    const GenerationResult result =
        run->gerar({"03 - BIMESTRE", "00002 - CAMARA MUNICIPAL", output()});
    EXPECT_EQ(result.kind, GenerationResult::Kind::Generated);
    EXPECT_EQ(run->context().Bim, "03");
    EXPECT_EQ(run->context().Entidade, "2");
}

TEST_F(GenerationRunTest, TheRunsSubfolderGoesInsideTheChosenFolderWithOrWithoutSeparator) {
    run->setGenerators({step("A", fileWith("A.xml", 1))});
    QDir().mkpath(home->path("destino"));
    const struct {
        const char* bim;
        QString typed;
        QString file;
    } cases[] = {
        {"03", home->path("destino"), home->path("destino/BIM032017/A.xml")},
        {"08", home->path("destino") + "/", home->path("destino/BIM082017/A.xml")},
        {"00", home->path("destino"), home->path("destino/ORC_INICIAL/A.xml")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bim);
        // Arguments: reference, entity, and the folder exactly as typed.
        EXPECT_EQ(gerar(c.bim, "1", c.typed).kind, GenerationResult::Kind::Generated);
        EXPECT_TRUE(QFileInfo(c.file).isFile());
        // Caminho always ends in the subfolder and a slash, whether or not the typed folder ended
        // with a separator.
        EXPECT_EQ(run->context().Caminho, QFileInfo(c.file).path() + "/");
    }
    // Nothing was glued to the folder's name.
    EXPECT_EQ(QDir(home->path()).entryList({"destino*"}, QDir::AllEntries), QStringList{"destino"});
}

TEST_F(GenerationRunTest, ARunThatPassedItsInputChecksSavesTheFolderAndTheEntityPosition) {
    run->setGenerators({step("A", fileWith("A.xml", 1))});
    // Ordered by name: CAMARA (2) comes first, PREFEITURA (1) second.
    gerar("01", "1");
    // The settings keep the folder and, in unidade, the entity's place in the name-ordered list
    // counted from zero: entity 1 (PREFEITURA, second) gives "1" and entity 2 (CAMARA, first)
    // gives "0".
    ModuleSettings saved = ModuleSettings::read();
    EXPECT_EQ(saved.caminho, output());
    EXPECT_EQ(saved.unidade, "1");
    // Also when a gate then stops the run.
    exec("UPDATE TABEMPRESA SET CODLO_TCE = NULL WHERE EMPRESA = 2");
    EXPECT_EQ(gerar("01", "2", home->path("saida")).kind, GenerationResult::Kind::Refused);
    saved = ModuleSettings::read();
    EXPECT_EQ(saved.caminho, home->path("saida"));
    EXPECT_EQ(saved.unidade, "0");
}

// --- InfoRemessa, the last file of every run --------------------------------------------------

struct InfoCase {
    const char* bim;
    const char* bimestre;
    const char* inicio;
    const char* fim;
    const char* tipo;
};

class InfoRemessaFile : public GenerationRunTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoRemessaFile, IdentifiesTheRemittance) {
    const InfoCase& c = GetParam();
    // The expected folder and the dates below use the year 2014 after this call.
    install(2014);
    // Only the real InfoRemessa generator runs, so the file and the single row come from it alone.
    run->setGenerators({{InfoRemessa(), kTodas, Fase::Periodo}});
    ASSERT_EQ(gerar(c.bim).kind, GenerationResult::Kind::Generated)
        << ui.texts().join(" | ").toStdString();
    const QString path = output() + pastaDaReferencia(c.bim, "2014") + "InfoRemessa.xml";
    ASSERT_TRUE(QFileInfo(path).isFile());
    // checkSicapFile returns an empty list when the written file fits the layout.
    EXPECT_EQ(checkSicapFile(path, *sicapLayout("InfoRemessa.xml")), QStringList());
    // The whole file is compared byte for byte, with CRLF line endings. bimestre is the code
    // without its leading zero, and dataGeracao is today in ISO form.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n<InfoRemessa>\r\n"
        "<idUnidadeGestora>01234567000195</idUnidadeGestora>\r\n<bimestre>" +
        QByteArray(c.bimestre) + "</bimestre>\r\n<exercicio>2014</exercicio>\r\n<dataInicio>" +
        c.inicio + "</dataInicio>\r\n<dataFim>" + c.fim + "</dataFim>\r\n<dataGeracao>" +
        QDate::currentDate().toString("yyyy-MM-dd").toLatin1() +
        "</dataGeracao>\r\n<sistema>05</sistema>\r\n</InfoRemessa>\r\n</Sicap>\r\n";
    EXPECT_EQ(readFile(path), expected);
    ASSERT_EQ(ui.rows.size(), 1u);
    EXPECT_EQ(ui.rows[0].tipo, QString::fromUtf8(c.tipo));
    EXPECT_EQ(ui.rows[0].registros, "1");
    EXPECT_EQ(ui.overall, 1);
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com sucesso!"});
}

INSTANTIATE_TEST_SUITE_P(References, InfoRemessaFile,
                         ::testing::Values(
                             // The budget: both dates are 1 January.
                             InfoCase{"00", "0", "2014-01-01", "2014-01-01", "Orçamento"},
                             InfoCase{"02", "2", "2014-03-01", "2014-04-30", "02º Bimestre"},
                             InfoCase{"07", "7", "2014-01-01", "2014-12-31", "07ª Remessa"},
                             InfoCase{"08", "8", "2014-01-01", "2014-12-31", "08ª Remessa"}));

TEST_F(GenerationRunTest, InfoRemessaOfAnEntityWithoutCnpjIsWrittenWithABlockingEntry) {
    // Entity 2 gets a CNPJ made only of blanks, which counts as no CNPJ.
    exec("UPDATE TABEMPRESA SET CGC = '   ' WHERE EMPRESA = 2");
    run->setGenerators({{InfoRemessa(), kTodas, Fase::Periodo}});
    const GenerationResult result = gerar("05", "2");
    EXPECT_EQ(result.kind, GenerationResult::Kind::Generated);
    // The missing CNPJ is logged as impeditive, but the file is still written and the run ends as
    // Generated.
    EXPECT_EQ(result.worst, Severity::Impeditivo);
    const QByteArray file = readFile(output() + "BIM052017/InfoRemessa.xml");
    // Without a CNPJ, the unit's id is written as 0.
    EXPECT_TRUE(file.contains("<idUnidadeGestora>0</idUnidadeGestora>")) << file.toStdString();
    ASSERT_EQ(ui.rows.size(), 1u);
    EXPECT_EQ(ui.rows[0].status, "Arquivo com Erros Impeditivos");
    ASSERT_EQ(log.count(), 1);
    const RecordSet::Row& entry = log.recordsIfAny()->rows()[0];
    EXPECT_EQ(entry[0].toString(), "InfoRemessa.xml");
    EXPECT_EQ(entry[1].toString(), "Impeditivo");
    EXPECT_EQ(entry[2].toString(),
              QString::fromUtf8("O Campo CNPJ não foi encontrado!, Inválido!!!"));
    EXPECT_EQ(entry[3].toString(),
              QString::fromUtf8(
                  "Entre no Módulo Contas, em \"Paramêtros\", \"Sistema\" acesse \"Informações da "
                  "Entidade\"> Clique em Alterar e Selecione o Campo \"Minha Entidade é\"!"));
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com erros Impeditivos!"});
}

// --- The self-check of every written file and the run's manifest ---------------------------

TEST_F(GenerationRunTest, AWrittenFileTheCourtWouldRejectIsImpeditivoAndTheManifestCountsIt) {
    run->setGenerators({step("Ruim",
                             [](SicapFile& file) {
                                 // "0X" is not all digits, so the file is written but fails the
                                 // check run after the write.
                                 file.append().setShaped("sistema", "0X");  // digits only
                                 file.post();
                             }),
                        step("Bom", fileWith("Bom.xml", 2))});
    const GenerationResult result = gerar("03");
    EXPECT_EQ(result.kind, GenerationResult::Kind::Generated);
    EXPECT_EQ(result.worst, Severity::Impeditivo);
    ASSERT_EQ(ui.rows.size(), 2u);
    EXPECT_EQ(ui.rows[0].status, "Arquivo com Erros Impeditivos");
    EXPECT_EQ(ui.rows[1].status, "Arquivo Gerado com Sucesso");
    // The row's details begin with the record count.
    EXPECT_TRUE(ui.rows[1].detalhes.startsWith("Registros: 2"))
        << ui.rows[1].detalhes.toStdString();
    ASSERT_EQ(log.count(), 1);
    const RecordSet::Row& entry = log.recordsIfAny()->rows()[0];
    EXPECT_EQ(entry[0].toString(), "Ruim.xml");
    EXPECT_EQ(entry[1].toString(), "Impeditivo");
    // The checker's message names the line, the field, the rule and the record.
    EXPECT_TRUE(entry[2].toString().startsWith("O tribunal rejeita o arquivo: Linha "));
    EXPECT_TRUE(entry[2].toString().contains(
        QString::fromUtf8("o valor \"0X\" de <sistema> deve ter só dígitos. (registro 1)")))
        << entry[2].toString().toStdString();

    // The manifest lies beside the run folder, with each file's hash and log entries.
    const QString folder = output() + "BIM032017";
    EXPECT_EQ(filesIn(folder), (QStringList{"Bom.xml", "Ruim.xml"}));
    const QJsonObject manifest =
        QJsonDocument::fromJson(readFile(folder + ".manifesto.json")).object();
    EXPECT_EQ(manifest.value("referencia").toString(), "03");
    const QJsonArray files = manifest.value("arquivos").toArray();
    ASSERT_EQ(files.size(), 2);
    // Files in the manifest follow run order, Ruim then Bom; each carries its per-class log
    // counts, with a zero count for a clean file.
    EXPECT_EQ(files[0].toObject().value("arquivo").toString(), "Ruim.xml");
    EXPECT_EQ(files[0].toObject().value("log").toObject().value("Impeditivo").toInt(), 1);
    EXPECT_EQ(files[1].toObject().value("registros").toInt(), 2);
    EXPECT_EQ(files[1].toObject().value("log").toObject().value("Impeditivo").toInt(), 0);

    // A cancelled run leaves no manifest: an old one no longer describes the folder.
    run->setGenerators({step("Cancela", [this](SicapFile&) { run->cancel(); })});
    gerar("03");
    EXPECT_FALSE(QFileInfo::exists(folder + ".manifesto.json"));
}
