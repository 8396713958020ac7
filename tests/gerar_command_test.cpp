// "sicapto gerar" and "sicapto log" as a person or a script uses them: on the demo
// installation, with bad arguments, with an error, and cancelled by SIGINT.

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>

#include "generation/ErrorLog.h"
#include "generation/ErrorLogHeader.h"
#include "generation/RunHistory.h"
#include "sicap/Funcoes.h"
#include "tests/GenerationFixture.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// Fixture around one demo installation for 2017, made with problems and shared by every
// GerarCommand test. Tests change its database, its log and its folders, so a later test sees what
// an earlier one left.
class GerarCommand : public ::testing::Test {
  protected:
    // The demo is made once for the whole suite. The shared "saida" folder is created afterwards
    // because a missing destination is refused with status 3, and most runs below write there.
    static void SetUpTestSuite() {
        demo = new TempFolder();
        const RunResult made =
            runSicapto({"demo", demo->path("inst"), "--ano", "2017", "--com-problemas"});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        QDir().mkpath(demo->path("saida"));
    }
    static void TearDownTestSuite() {
        // Freeing the folder object and clearing the pointer leave no dangling fixture state once
        // the suite is over.
        delete demo;
        demo = nullptr;
    }

    // The installation root passed as --home. The database path below sits inside it, under the
    // 2017 data folder of the demo.
    static QString home() { return demo->path("inst"); }
    static QString database() { return demo->path("inst/ZEFRA_8/DADOS/ARQ2017/ZEFRA2017.FDB"); }
    // Puts "--home <inst> gerar" before the options, so each case lists only the subcommand's own
    // arguments.
    static RunResult gerar(const QStringList& options) {
        return runSicapto(QStringList{"--home", home(), "gerar"} + options);
    }

    // Owned by the suite. It is valid only between SetUpTestSuite and TearDownTestSuite.
    static TempFolder* demo;
};

TempFolder* GerarCommand::demo = nullptr;

// Decodes the process output as UTF-8 so accented messages compare equal to QString::fromUtf8
// literals.
QString text(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

// The final messages are the only messages of a run that passed its checks.
const QStringList kFinalMessages{
    "[OK] Arquivos gerados com sucesso!",
    QString::fromUtf8("[Atenção] Arquivos gerados com erros Indicativos!"),
    "[Erro] Arquivos gerados com erros Impeditivos!"};

}  // namespace

TEST_F(GerarCommand, EveryReferenceOfTheDemoPassesItsChecksAndEndsWithInfoRemessa) {
    // Runs all nine remittances, "00" through "08", for entity 1 into the same shared output
    // folder.
    for (const char* reference : {"00", "01", "02", "03", "04", "05", "06", "07", "08"}) {
        SCOPED_TRACE(reference);
        const RunResult result = gerar({"-r", reference, "-e", "1", "-d", demo->path("saida")});
        // A run that passed its checks ends with 0, 1 or 2. Anything outside that range is an
        // error or a refusal.
        EXPECT_GE(result.exitCode, 0);
        EXPECT_LE(result.exitCode, 2) << result.err.toStdString();
        const QString out = text(result.out);
        QStringList messages;
        // Only lines starting with '[' count as messages. Exactly one must be present, and it must
        // be one of the final messages.
        for (const QString& line : out.split('\n'))
            if (line.startsWith('[')) messages << line;
        ASSERT_EQ(messages.size(), 1) << out.toStdString();
        EXPECT_TRUE(kFinalMessages.contains(messages[0])) << messages[0].toStdString();
        // The list's order is the status code. For example, "[Atenção] ..." is at index 1 and must
        // come with exit code 1.
        EXPECT_EQ(result.exitCode, kFinalMessages.indexOf(messages[0]));
        // The report's header row, with its columns separated by one or more spaces.
        EXPECT_TRUE(out.contains(
            QRegularExpression("Arquivo +Status +Tipo de Arquivo +Registros +Data +Tamanho\n")))
            << out.toStdString();
        // The leading newline makes InfoRemessa.xml begin a report row. The "\S" after the spaces
        // requires a status column to follow it.
        EXPECT_TRUE(out.contains(QRegularExpression("\nInfoRemessa.xml +\\S")))
            << out.toStdString();
        // "00" maps to ORC_INICIAL. Any other reference maps to BIM<ref>2017, for example "04"
        // gives BIM042017.
        const QString folder =
            QString(reference) == "00" ? "ORC_INICIAL" : "BIM" + QString(reference) + "2017";
        EXPECT_TRUE(QFileInfo(demo->path("saida/" + folder + "/InfoRemessa.xml")).isFile());
        // Standard error stays empty even when the status is 1 or 2.
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    }
}

// Every malformed or unknown argument must be refused with status 3 before any query runs. The row
// count at the end shows that the injected DELETE did nothing.
TEST_F(GerarCommand, WhatIsNotAReferenceOrAnEntityNumberNeverReachesTheDatabase) {
    // Each case pairs the arguments with a substring expected on standard error.
    const struct {
        QStringList options;
        const char* message;
    } cases[] = {
        {{"-r", "9", "-e", "1", "-d", "."}, "Referência inválida"},
        {{"-r", "01' OR '1'='1", "-e", "1", "-d", "."}, "Referência inválida"},
        {{"-r", "01", "-e", "1 OR 1=1", "-d", "."}, "Entidade inválida"},
        {{"-r", "01", "-e", "1; DELETE FROM TABEMPRESA", "-d", "."}, "Entidade inválida"},
        {{"-r", "01", "--entidade=0x1", "-d", "."}, "Entidade inválida"},
        {{"-r", "01", "-e", "-1", "-d", "."}, "Entidade inválida"},
        {{"-r", "01", "-e", "99", "-d", "."}, "Entidade 99 não encontrada"},
        {{"-r", "01", "-e", "1", "-d", "/nao/existe"},
         "Local onde o Arquivo será gerado Inexistente!"},
        {{"-r", "01", "-e", "1"}, "Uso: sicapto gerar"},
        {{"-r", "01", "-e", "1", "-d", ".", "--depressa"}, "Argumento desconhecido: --depressa"},
        {{"-r"}, "A opção -r exige um valor."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const RunResult result = gerar(c.options);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_TRUE(text(result.err).contains(QString::fromUtf8(c.message)))
            << result.err.toStdString();
        // No report is printed for a refused run.
        EXPECT_FALSE(text(result.out).contains("InfoRemessa")) << result.out.toStdString();
    }
    // The session opens only after all the runs. The demo's three entities must still be there.
    DatabaseSession session;
    session.open(database());
    EXPECT_EQ(session.scalar("SELECT COUNT(*) FROM TABEMPRESA").toInt(), 3);
}

TEST_F(GerarCommand, AMissingOutputFolderIsNamedAfterTheRefusal) {
    // One entity and every entity: the refusal's first line, then the folder as given.
    for (const char* entidade : {"1", "todas"}) {
        // The refusal must read the same for a single entity and for "todas".
        SCOPED_TRACE(entidade);
        // The parent "sem-pasta" does not exist either, so the whole path is missing.
        const QString missing = demo->path("sem-pasta/saida");
        const RunResult result = gerar({"-r", "01", "-e", entidade, "-d", missing});
        EXPECT_EQ(result.exitCode, 3);
        // Standard error holds the refusal line, then the path exactly as given, then the hint,
        // each ending in a newline.
        EXPECT_TRUE(
            text(result.err)
                .contains(QString::fromUtf8("Local onde o Arquivo será gerado Inexistente!\n") +
                          missing + "\nCrie a pasta ou escolha outra."))
            << result.err.toStdString();
        // The run must not create the missing folder itself.
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}

TEST_F(GerarCommand, BlockingProblemsGiveStatusTwoAndTheLogShowsThemAsTextAndPdf) {
    {
        // The braces end this session before the child process runs against the same database.
        DatabaseSession session;
        session.open(database());
        // The demo leaves the health fund's default unit to be chosen; chosen here, the
        // run gets past its checks to the files.
        session.execute("UPDATE TABEMPRESA SET CGC = NULL, CODLO_TCE = '010301' WHERE EMPRESA = 3");
    }
    // The long option forms are used here, with "--referencia=04" written in the joined form.
    const QString pdf = demo->path("gerar.pdf");
    const RunResult result = gerar(
        {"--referencia=04", "--entidade", "3", "--destino", demo->path("saida"), "--pdf", pdf});
    // Status 2 goes with the "[Erro] ... Impeditivos" final message.
    EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
    const QString out = text(result.out);
    EXPECT_TRUE(out.contains("[Erro] Arquivos gerados com erros Impeditivos!\n"))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("Log de Erros da Geração de Arquivos do TCE/TO")));
    // Log entries are printed as "Arquivo: <name>" followed by an indented "Tipo de Erro" line.
    EXPECT_TRUE(out.contains("Arquivo: InfoRemessa.xml\n  Tipo de Erro: Impeditivo\n"))
        << out.toStdString();
    EXPECT_TRUE(
        out.contains(QString::fromUtf8("Problema: O Campo CNPJ não foi encontrado!, Inválido!!!")));
    // "%PDF-" is the signature every PDF file starts with.
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF-"));
    // The run leaves its log in the installation root. "sicapto log" below reads it without
    // running again.
    EXPECT_TRUE(QFileInfo::exists(home() + "/LOG_TCEAL.XML"));

    // "log" re-prints the last run's entries, including the "Solução" lines, and writes its own
    // PDF.
    const RunResult shown = runSicapto({"--home", home(), "log", "--pdf", demo->path("log.pdf")});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_TRUE(text(shown.out).contains("Arquivo: InfoRemessa.xml\n  Tipo de Erro: Impeditivo\n"))
        << shown.out.toStdString();
    EXPECT_TRUE(text(shown.out).contains(QString::fromUtf8("Solução: Entre no Módulo Contas")));
    const QByteArray pdfBytes = readFile(demo->path("log.pdf"));
    EXPECT_TRUE(pdfBytes.startsWith("%PDF-"));
    // Each file's problems on a page of their own.
    const qsizetype files = text(shown.out).count("\nArquivo: ");
    EXPECT_GE(files, 1);
    EXPECT_TRUE(pdfBytes.contains("/Count " + QByteArray::number(files) + "\n")) << files;
}

// A fresh, empty home has no log. "log" then warns and exits 0, while the unknown option
// "--resumo" is refused with 3.
TEST(LogCommand, SaysSoWhenNoRunEverWroteALog) {
    TempFolder home;
    const RunResult result = runSicapto({"--home", home.path(), "log"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(text(result.out), QString::fromUtf8("[Atenção] Não há registros de Log!\n"));
    EXPECT_EQ(runSicapto({"--home", home.path(), "log", "--resumo"}).exitCode, 3);
}

// Dropping RECTAB makes generation fail at the database. The run must exit 4 with the structure
// message rather than the raw driver text, and must not write a log.
TEST(GerarErrors, AnErrorIsShownAsTheApplicationHandlerShowsItWithStatusFour) {
    TempFolder home;
    // Returns the path of the database it created under the temporary home.
    const QString database = makeInstallation(home, 2017);
    {
        DatabaseSession session;
        session.open(database);
        // Fills in data that passes the checks, so the only problem left is the dropped table.
        insertPassingData(session, 2017);
        session.execute("DROP TABLE RECTAB");
    }
    const RunResult result = runSicapto(
        {"--home", home.path(), "gerar", "-r", "02", "-e", "1", "-d", home.path("saida")});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_TRUE(
        text(result.err)
            .startsWith(QString::fromUtf8("[ERRO DE ESTRUTURA] A Tabela \"RECTAB\" não foi "
                                          "encontrada no banco de dados !! \nAtualize a estrutura "
                                          "dos arquivos!!!\n")))
        << result.err.toStdString();
    EXPECT_FALSE(text(result.err).contains("Dynamic SQL Error")) << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.path("LOG_TCEAL.XML")));
}

// A SIGINT sent while checks are running must end the run with 130, one line on standard error,
// and no files or log changes.
TEST(GerarCancel, SigintEndsTheRunAsACancelledRunWithStatus130) {
    TempFolder home;
    const QString database = makeInstallation(home, 2017);
    {
        DatabaseSession session;
        session.open(database);
        insertPassingData(session, 2017);
        // A payment without apportionment: its warning tells that the checks have begun.
        session.execute("INSERT INTO ORDPAG (ORDPG, COMP, DTPAG) VALUES (1, 'S', '2017-03-01')");
        // Many entities of the budget, each closed, over a large diary: the closing check
        // of remittance "08" takes a while.
        session.execute(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 3; BEGIN WHILE (I <= 2500) DO BEGIN "
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, DOTAC) VALUES (:I * 10, :I, 'N', 1); "
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, DEBIT, CREDI, UG) "
            "VALUES (:I, 34, '2017-12-31', '72110000000000000', 1, 0, :I); I = I + 1; END END");
        session.execute(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 10000; BEGIN WHILE (I < 40000) DO BEGIN "
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, DEBIT, CREDI, UG) "
            "VALUES (:I, 1, '2017-06-30', '11111011900000000', 1, 0, 1); I = I + 1; END END");
    }
    // Known contents to compare against after the cancelled run.
    home.write("LOG_TCEAL.XML", "log anterior");

    QProcess process;
    // Started through QProcess directly rather than runSicapto, so the test can read output and
    // send a signal while the run is still going.
    process.start(QStringLiteral(KUMBA_SICAPTO), {"--home", home.path(), "gerar", "-r", "08", "-e",
                                                  "1", "-d", home.path("saida")});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray out;
    // Two minutes to see the warning.
    const QDeadlineTimer deadline(120000);
    // Polls in 100 ms slices and keeps adding to the buffer, because the marker can arrive split
    // across reads. The loop also stops if the process ends or the deadline passes.
    while (!out.contains("Foram encontrados alguns pagamentos") && !deadline.hasExpired() &&
           process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("Foram encontrados alguns pagamentos")) << out.toStdString();
    // The process must still be running, or the signal would test nothing.
    ASSERT_EQ(process.state(), QProcess::Running);
    // POSIX kill to the child's process id, which QProcess gives as a qint64.
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    ASSERT_TRUE(process.waitForFinished(120000));
    // Collects whatever was printed between the last poll and the exit.
    out += process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();

    // NormalExit means the program caught the signal and chose 130 itself, rather than being
    // killed by it.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    EXPECT_EQ(text(err), QString::fromUtf8("Geração cancelada.\n"));
    // No message, no report, no file, the old log untouched.
    EXPECT_FALSE(out.contains("Arquivos gerados")) << out.toStdString();
    // The output folder must hold nothing, hidden entries included.
    EXPECT_TRUE(QDir(home.path("saida"))
                    .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
    EXPECT_EQ(readFile(home.path("LOG_TCEAL.XML")), "log anterior");
}

namespace {

// A tool of poppler-utils (scripts/setup installs it) on a PDF: its standard output.
QString poppler(const QString& tool, const QStringList& arguments) {
    // Runs the named tool and returns its whole standard output.
    QProcess process;
    process.start(tool, arguments);
    // A tool that cannot start is a non-fatal failure. The empty result lets callers go on and
    // report their own mismatches.
    if (!process.waitForStarted()) {
        ADD_FAILURE() << tool.toStdString()
                      << " não foi encontrado: instale poppler-utils (bash scripts/setup "
                         "--pacotes)";
        return {};
    }
    // Waits with no time limit.
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page of a PDF.
QStringList pdfPages(const QString& pdf) {
    // With "-" as output, pdftotext writes to standard output and ends each page with a form feed.
    // For example, "a\fb\f" splits into "a", "b", "", and the trailing blank is dropped, leaving 2
    // pages.
    QStringList pages = poppler("pdftotext", {"-layout", pdf, "-"}).split('\f');
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

}  // namespace

// Both the PDF from "gerar --pdf" and the one from "log --pdf" must carry the run's entity,
// reference, year, date and page numbering on every page. Their Creator must name this program and
// its version.
TEST_F(GerarCommand, ThePrintedLogSaysOnEveryPageWhichRunItIsAndIsMadeByThisProgram) {
    const QString pdf = demo->path("evidencia.pdf");
    const RunResult result =
        gerar({"-r", "06", "-e", "1", "-d", demo->path("saida"), "--pdf", pdf});
    // Reference 06 for entity 1 of the demo ends with blocking problems.
    ASSERT_EQ(result.exitCode, 2) << result.err.toStdString();
    // The terminal's report is the same as ever: the header is the printed pages' own.
    EXPECT_FALSE(text(result.out).contains(QString::fromUtf8("Página 1 de"))) << result.out.data();

    // Points the in-process history at the installation to read the date of the last run. It is
    // then cleared again.
    setProgramFolder(home());
    const std::vector<HistoryEntry> kept = RunHistory::entries("06", "1");
    ASSERT_FALSE(kept.empty());
    // Only the day is compared, in dd/MM/yyyy, as the pages print it.
    const QString geradoEm = kept.front().time.toString("dd/MM/yyyy");
    setProgramFolder({});

    const QString entidade =
        QString::fromUtf8("Entidade: 1 - PREFEITURA MUNICIPAL DE SÃO JOÃO DAS PALMEIRAS");
    const struct {
        const char* name;
        QString file;
        // The same header seen through both commands, with the entity text each is expected to
        // show.
        QString entidade;  // sicapto log has no database at hand: the number alone
    } cases[] = {
        {"gerar --pdf", pdf, entidade},
        {"log --pdf", demo->path("evidencia-log.pdf"), "Entidade: 1 "},
    };
    // Made before the loop so both files exist when the cases are checked.
    const RunResult log = runSicapto({"--home", home(), "log", "--pdf", cases[1].file});
    ASSERT_EQ(log.exitCode, 0) << log.err.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList pages = pdfPages(c.file);
        // At least three pages, one per file of the log.
        ASSERT_GE(pages.size(), 3);  // a page per file of the log
        // Page i of n must show "Página i de n". For example, the second of three pages shows
        // "Página 2 de 3".
        for (int i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const QString& page = pages[i];
            for (const QString& expected :
                 {c.entidade, QString::fromUtf8("Referência: 06"),
                  QString::fromUtf8("Exercício: 2017"), "Gerado em: " + geradoEm,
                  QString::fromUtf8("Página %1 de %2").arg(i + 1).arg(pages.size())})
                EXPECT_TRUE(page.contains(expected)) << expected.toStdString() << "\n"
                                                     << page.toStdString();
            // The header appears exactly once per page.
            EXPECT_EQ(page.count("Entidade: "), 1) << page.toStdString();
        }
        // pdfinfo's Creator line must be "Kumba " plus the version. The version is escaped because
        // characters such as dots would otherwise match anything.
        const QString info = poppler("pdfinfo", {c.file});
        EXPECT_TRUE(info.contains(QRegularExpression(
            "\nCreator: +Kumba " + QRegularExpression::escape(VERSAO_EXE()) + "\n")))
            << info.toStdString();
    }
}

TEST_F(GerarCommand, TheLastRunsLogIsIdentifiedByTheHistory) {
    // Entity 2 and reference 03. Status 0 to 2 means the log belongs to a finished run.
    const RunResult result = gerar({"-r", "03", "-e", "2", "-d", demo->path("saida")});
    ASSERT_LE(result.exitCode, 2) << result.err.toStdString();
    setProgramFolder(home());
    DatabaseSession session;
    session.open(database());
    // With a session, the header resolves the entity's name from the database. The date must match
    // the newest history entry for "03" and entity 2.
    const ReportPageHeader header = errorLogHeader(ErrorLog::filePath(), &session);
    EXPECT_EQ(header.entidade, QString::fromUtf8("2 - CÂMARA MUNICIPAL DE SÃO JOÃO DAS PALMEIRAS"));
    EXPECT_EQ(header.referencia, "03");
    EXPECT_EQ(header.ano, "2017");
    EXPECT_EQ(header.geradoEm, RunHistory::entries("03", "2").front().time);
    // The suggested file name joins the reference and the entity number.
    EXPECT_EQ(errorLogFileName(header), "Log de Erros TCE-TO 03 entidade 2");
    // Without the database: what the history and the settings say.
    const ReportPageHeader semBase = errorLogHeader(ErrorLog::filePath(), nullptr);
    EXPECT_EQ(semBase.entidade, "2");
    EXPECT_EQ(semBase.ano, "2017");
    setProgramFolder({});
}

// Every destination problem must be refused with status 3 before any check runs, any folder is
// made or the log is replaced.
TEST_F(GerarCommand, WhereTheRunWritesIsCheckedBeforeAnythingIsTouched) {
    const QString saida = demo->path("saida-verificada");
    QDir().mkpath(saida);
    // The run's subfolder is a file: nothing could be written there.
    QFile blocker(saida + "/BIM012017");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Kept only if a log exists, since earlier tests may or may not have left one.
    const QByteArray logBefore = QFileInfo::exists(demo->path("inst/LOG_TCEAL.XML"))
                                     ? readFile(demo->path("inst/LOG_TCEAL.XML"))
                                     : QByteArray();
    // The PDF cases use reference 02, whose folder is free, so only the PDF path can cause the
    // refusal. The last case gives a folder as the PDF path.
    const struct {
        QStringList options;
        const char* message;
    } cases[] = {
        {{"-r", "01", "-e", "1", "-d", saida}, "Não é possível gravar em "},
        {{"-r", "02", "-e", "1", "-d", saida, "--pdf", demo->path("nao/existe/log.pdf")},
         "A pasta do arquivo PDF não existe"},
        {{"-r", "02", "-e", "1", "-d", saida, "--pdf", saida},
         "Não é possível gravar o arquivo PDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const RunResult result = gerar(c.options);
        EXPECT_EQ(result.exitCode, 3) << result.out.toStdString();
        EXPECT_TRUE(text(result.err).contains(QString::fromUtf8(c.message)))
            << result.err.toStdString();
        // No gate ran, no settings written, the last log kept.
        EXPECT_FALSE(text(result.out).contains("Arquivo ")) << result.out.toStdString();
    }
    // Only the blocker remains. No BIM022017 was created, even though two runs asked for reference
    // 02.
    EXPECT_EQ(QDir(saida).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"BIM012017"});
    if (!logBefore.isEmpty()) {
        EXPECT_EQ(readFile(demo->path("inst/LOG_TCEAL.XML")), logBefore);
    }
    // A program folder without settings is refused as well.
    QDir().mkpath(demo->path("sem-ini"));
    // A home that exists but has no ZEFRA.INI.
    const RunResult noSettings =
        runSicapto({"--home", demo->path("sem-ini"), "gerar", "-r", "01", "-e", "1", "-d", saida});
    EXPECT_EQ(noSettings.exitCode, 3);
    EXPECT_TRUE(text(noSettings.err).contains(QString::fromUtf8("ZEFRA.INI não encontrado")))
        << noSettings.err.toStdString();
}

// A file the writer cannot create makes the run exit 4 and skip InfoRemessa.xml. A log that cannot
// be replaced also exits 4, though the files are written.
TEST_F(GerarCommand, AFileThatCannotBeWrittenOrALogThatCannotBeReplacedIsAnError) {
    // A folder where "Empenho.xml" should go: the writer cannot give the file its name.
    const QString saida = demo->path("saida-bloqueada");
    // A folder occupying Empenho.xml's name inside BIM072017.
    QDir().mkpath(saida + "/BIM072017/Empenho.xml");
    RunResult result = gerar({"-r", "07", "-e", "1", "-d", saida});
    EXPECT_EQ(result.exitCode, 4) << result.out.toStdString();
    EXPECT_FALSE(text(result.out).contains("Arquivos gerados com sucesso"))
        << result.out.toStdString();
    // The report lists the file with the status "Arquivo não Gravado".
    EXPECT_TRUE(text(result.out).contains(QString::fromUtf8("Empenho.xml  ")));
    EXPECT_TRUE(text(result.out).contains(QString::fromUtf8("Arquivo não Gravado")))
        << result.out.toStdString();
    EXPECT_TRUE(text(result.err).contains("Ocorreu um erro ao gerar o arquivo XML para Empenho"))
        << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(saida + "/BIM072017/InfoRemessa.xml"));

    // The error log cannot be replaced: the files are written, the status says it failed.
    const QString logPath = demo->path("inst/LOG_TCEAL.XML");
    // The log's path becomes a non-empty folder, so the run cannot replace it.
    QFile::remove(logPath);
    QDir().mkpath(logPath + "/ocupado");
    result = gerar({"-r", "03", "-e", "1", "-d", demo->path("saida")});
    // Removed before the assertions, so a failing check does not leave later tests with a folder
    // in the log's place.
    QDir(logPath).removeRecursively();
    EXPECT_EQ(result.exitCode, 4) << result.out.toStdString();
    EXPECT_TRUE(text(result.err).contains(QString::fromUtf8("Não foi possível substituir o log")))
        << result.err.toStdString();
    EXPECT_TRUE(QFileInfo(demo->path("saida/BIM032017/InfoRemessa.xml")).isFile());
}

// Sixteen runs are each interrupted at a different moment. None may leave a .tmp file, set entity
// 2's diary lock or change the log.
TEST_F(GerarCommand, ASignalAtAnyMomentEndsTheRunCancelledAndLeavesTheLockAsItWas) {
    DatabaseSession session;
    session.open(database());
    // The lock starts empty, so any value written by a run would show up.
    session.execute("UPDATE TABEMPRESA SET TRAVADIARIO = NULL WHERE EMPRESA = 2");
    session.close();
    demo->write("inst/LOG_TCEAL.XML", "log anterior");
    constexpr int kTrials = 16;
    int beforeMain = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        // Even trials send SIGINT and odd trials SIGTERM.
        const int signal = trial % 2 == 0 ? SIGINT : SIGTERM;
        // Integer arithmetic spreads the delays from 10 ms (trial 0) to 10 + 1500/16 = 103 ms
        // (trial 15).
        const int delayMs = 10 + trial * 100 / kTrials;
        SCOPED_TRACE(std::to_string(delayMs) + " ms, sinal " + std::to_string(signal));
        // A fresh output folder for each trial, so leftovers are attributed to that trial alone.
        const QString saida = demo->path("sinal" + QString::number(trial));
        QDir().mkpath(saida);
        QProcess process;
        process.start(QStringLiteral(KUMBA_SICAPTO),
                      {"--home", home(), "gerar", "-r", "05", "-e", "2", "-d", saida});
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(static_cast<unsigned long>(delayMs));
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(60000));
        // A signal that lands while the program is still being loaded, before main(), ends
        // it the system's way (a shell reports 130 or 143): it had done nothing yet.
        if (process.exitStatus() == QProcess::CrashExit) {
            EXPECT_EQ(process.exitCode(), signal);
            ++beforeMain;
        } else {
            // Once handled by the program, both SIGINT and SIGTERM must end with 130.
            EXPECT_EQ(process.exitCode(), 130) << process.readAllStandardError().toStdString();
        }
        // Nothing half-written, the lock not moved, the last log kept.
        QDirIterator files(saida, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) EXPECT_FALSE(files.next().endsWith(".tmp"));
        // Opened and closed around each check, so no session stays open while the next process
        // runs.
        session.open(database());
        EXPECT_TRUE(
            session.scalar("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 2").isNull());
        session.close();
        EXPECT_EQ(readFile(home() + "/LOG_TCEAL.XML"), "log anterior");
    }
    // Printed so the log shows how many trials actually exercised the program's handler.
    std::printf("%d de %d sinais chegaram antes de main()\n", beforeMain, kTrials);
    // A build that starts slowly (sanitizers) may take every signal before main(): then
    // nothing here tells how the program itself handles one.
    if (beforeMain == kTrials) GTEST_SKIP() << "todos os sinais chegaram antes de main()";
}
