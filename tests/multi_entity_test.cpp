// "sicapto gerar" for several entities in one command (-e todas, -e 1,2,3), the error logs
// kept per reference and entity with each problem marked against the previous run, and
// the --json documents of gerar and log checked against schemas/. On the demo
// installation, embedded: the runs go one after another.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include "app/Settings.h"
#include "generation/ErrorLog.h"
#include "generation/ParallelRuns.h"
#include "generation/RunHistory.h"
#include "tests/MultiEntitySupport.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// Fixture for the whole suite: one demo installation is built before the first test and shared by
// every test, so a test that changes the database puts the old values back, and kept logs and
// history from earlier tests stay in place for later ones.
class MultiEntity : public ::testing::Test {
  protected:
    // Builds the 2026 demo with its problems once; entity 3 is changed here, not in a test, so
    // every test starts with all three entities able to run.
    static void SetUpTestSuite() {
        demo = new TempFolder();
        const RunResult made =
            runSicapto({"demo", demo->path("inst"), "--ano", "2026", "--com-problemas"});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        // The demo leaves the health fund without the unit of its revenue (a row for the
        // parameter window); here every entity runs.
        change({"UPDATE TABEMPRESA SET CODLO_TCE = '010301' WHERE EMPRESA = 3"});
    }
    static void TearDownTestSuite() {
        delete demo;
        demo = nullptr;
    }

    static QString home() { return demo->path("inst"); }
    // The year folder ARQ2026 and the file name follow from the --ano 2026 given to demo above.
    static QString database() { return demo->path("inst/ZEFRA_8/DADOS/ARQ2026/ZEFRA2026.FDB"); }
    // Every command gets --home first, so it works on the demo installation.
    static RunResult sicapto(const QStringList& args) {
        return runSicapto(QStringList{"--home", home()} + args);
    }
    // A folder of its own for each run.
    static QString output(const QString& name) {
        // Each name gives its own folder under the temporary root; mkpath creates it because gerar
        // refuses an output folder that does not exist (the last case of
        // WhatIsNotAListOfEntitiesIsRefusedBeforeAnyRun).
        const QString path = demo->path("saida-" + name);
        QDir().mkpath(path);
        return path;
    }
    static void change(const QStringList& statements) {
        // One session per call, with the statements run in the given order; each is converted with
        // toLatin1, so the SQL must hold only Latin-1 characters.
        DatabaseSession session;
        session.open(database());
        for (const QString& sql : statements) session.execute(sql.toLatin1());
        session.close();
    }

    // Created in SetUpTestSuite, deleted and set back to null in TearDownTestSuite; null outside
    // the suite.
    static TempFolder* demo;
};

TempFolder* MultiEntity::demo = nullptr;

// Decodes the captured bytes as UTF-8, so accented messages can be compared with QString::fromUtf8
// literals.
QString text(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

// The summary's row of an entity, its cells split on runs of blanks.
QStringList summaryRow(const QString& out, const QString& entity) {
    // The search starts at the summary heading so that lines of the per-entity sections above it,
    // which may also begin with the entity's number, are not taken.
    const qsizetype summary = out.indexOf("Resumo por entidade");
    if (summary < 0) return {};
    for (const QString& line : out.mid(summary).split('\n'))
        if (line.startsWith(entity + " - "))
            return line.split(QRegularExpression("\\s{2,}"), Qt::SkipEmptyParts);
    // An empty list when the heading or the row is missing, so the callers' size checks fail and
    // print the output instead of indexing past the end.
    return {};
}

}  // namespace

TEST_F(MultiEntity, TodasRunsEveryEntityIntoItsOwnFolderAndARefusedOneDoesNotStopTheOthers) {
    // Entity 2 without the unit of its revenue: gate 3 refuses it.
    change({"UPDATE TABEMPRESA SET CODLO_TCE = '01' WHERE EMPRESA = 2"});
    // The -e todas run writes under this folder, one ENT subfolder per entity.
    const QString saida = output("todas");
    const RunResult run = sicapto({"gerar", "-r", "01", "-e", "todas", "-d", saida});
    // The restore comes straight after the run and before any assertion, so a failing ASSERT below
    // cannot leave entity 2 refused for the later tests.
    change({"UPDATE TABEMPRESA SET CODLO_TCE = '0101001' WHERE EMPRESA = 2"});
    const QString out = text(run.out);

    // The worst status: the refusal (3) over the blocking problems of the others (2).
    EXPECT_EQ(run.exitCode, 3) << text(run.err).toStdString();
    // The refusal of entity 2 is reported on stderr while entities 1 and 3 still run.
    EXPECT_TRUE(text(run.err).contains(QString::fromUtf8(
        "Parâmetros para Orgão/Unidade das Receitas Incorreto, Preencha em Parâmetros!")))
        << text(run.err).toStdString();
    for (const char* entity : {"01", "03"}) {
        SCOPED_TRACE(entity);
        // Each entity that ran has a folder named with its two-digit number, with the reference
        // folder BIM012026 under it.
        const QString folder = saida + "/ENT" + entity + "/BIM012026/";
        EXPECT_TRUE(QFileInfo(folder + "InfoRemessa.xml").isFile());
        // Exactly 27 files per entity, InfoRemessa.xml among them.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 27);
        EXPECT_TRUE(QFileInfo(saida + "/ENT" + entity + "/BIM012026.manifesto.json").isFile());
    }
    // The refused entity leaves no reference folder.
    EXPECT_FALSE(QFileInfo::exists(saida + "/ENT02/BIM012026"));
    // Nothing is written straight into the output folder either: every file goes under an ENT
    // folder.
    EXPECT_FALSE(QFileInfo::exists(saida + "/BIM012026"));

    // The summary: files, records, worst class and exit status of each entity.
    const QStringList prefeitura = summaryRow(out, "1");
    // ASSERT because the indexes below need six cells; the output is printed when the row is
    // missing or split otherwise.
    ASSERT_EQ(prefeitura.size(), 6) << out.toStdString();
    EXPECT_EQ(prefeitura[2], "27");
    EXPECT_EQ(prefeitura[4], "Impeditivo");
    EXPECT_EQ(prefeitura[5], "2");
    const QStringList camara = summaryRow(out, "2");
    ASSERT_EQ(camara.size(), 6) << out.toStdString();
    // The refused entity shows 0 files, "-" as its worst class and its own status 3, while entity
    // 1 shows 2 from its Impeditivo problems.
    EXPECT_EQ(camara[2], "0");
    EXPECT_EQ(camara[4], "-");
    EXPECT_EQ(camara[5], "3");
    // value(5) gives an empty string rather than failing when entity 3's row is missing.
    EXPECT_EQ(summaryRow(out, "3").value(5), "2");
    // The last line is the command's status, the worst of the three: max(2, 3, 2) = 3.
    EXPECT_TRUE(out.endsWith(QString::fromUtf8("Saída: 3\n"))) << out.right(300).toStdString();
    // Each entity's output under its own heading, in the list's order.
    const qsizetype h1 = out.indexOf("== Entidade 1 - ");
    const qsizetype h2 = out.indexOf("== Entidade 2 - ");
    const qsizetype h3 = out.indexOf("== Entidade 3 - ");
    // All three headings must be present, the refused entity's included, each after the one
    // before.
    EXPECT_TRUE(h1 >= 0 && h1 < h2 && h2 < h3) << out.left(500).toStdString();

    // LOG_TCEAL.XML is the log of the last entity that came to its end (3), as after the
    // three runs one after another; every entity that ran has its log kept.
    const std::vector<HistoryEntry> kept3 = [&] {
        // RunHistory looks for kept logs under the program folder, so it points at the demo
        // installation for this one call and is cleared afterwards.
        setProgramFolder(home());
        auto entries = RunHistory::entries("01", "3");
        setProgramFolder({});
        return entries;
    }();
    // front() is the newest kept log, as KeepsTheLastFiveLogsOfEachReferenceAndEntity shows.
    ASSERT_FALSE(kept3.empty());
    // Byte for byte: the installation's LOG_TCEAL.XML equals entity 3's newest kept log.
    EXPECT_EQ(readFile(home() + "/LOG_TCEAL.XML"), readFile(kept3.front().path));
    // Entity 2 was refused before running, so no kept log of reference 01 carries its number.
    EXPECT_TRUE(QDir(home() + "/historico").entryList({"LOG_01_2_*"}, QDir::Files).isEmpty());

    // The period's posting numbers were written once for the command: both files carry the
    // numbers the database holds now (one run per entity would have renumbered under the
    // first file).
    DatabaseSession session;
    session.open(database());
    for (const char* entity : {"01", "03"}) {
        SCOPED_TRACE(entity);
        const auto inFile =
            postingNumbersInFile(saida + "/ENT" + entity + "/BIM012026/MovimentoContabil.xml");
        // More than 100 numbers, so the equality below compares a real posting list, not an empty
        // one.
        ASSERT_GT(inFile.size(), 100u);
        // The file's numbers must equal what the helper reads from the open database for them.
        EXPECT_TRUE(inFile == postingNumbersInDatabase(session, inFile));
    }
    session.close();
}

TEST_F(MultiEntity, AListRunsInItsOrderAndItsJsonDocumentFollowsTheSchema) {
    const QString saida = output("lista");
    // The list "3,1,3" names entity 3 twice.
    const RunResult run = sicapto({"gerar", "-r", "03", "-e", "3,1,3", "-d", saida, "--json"});
    // Status 2 because both entities have Impeditivo problems in reference 03 and neither is
    // refused.
    EXPECT_EQ(run.exitCode, 2) << text(run.err).toStdString();
    // Nothing but the document on the standard output.
    EXPECT_EQ(schemaViolation(run.out, "gerar.schema.json"), QString());
    // The schema check above already needs stdout to be the document alone, so it parses here.
    const QJsonObject document = jsonObject(run.out);
    // Sequential because the demo database is embedded; ParallelRuns below gives one worker to an
    // embedded database.
    EXPECT_EQ(document.value("execucao").toString(), "sequencial");
    EXPECT_EQ(document.value("saida").toInt(), 2);
    const QJsonArray entities = document.value("entidades").toArray();
    ASSERT_EQ(entities.size(), 2);  // 3 named twice runs once
    // Entities appear in the order of their first mention: 3, then 1.
    EXPECT_EQ(entities[0].toObject().value("entidade").toString(), "3");
    EXPECT_EQ(entities[1].toObject().value("entidade").toString(), "1");
    for (const QJsonValue& value : entities) {
        const QJsonObject e = value.toObject();
        const QString number = e.value("entidade").toString();
        SCOPED_TRACE(number.toStdString());
        EXPECT_EQ(e.value("resultado").toString(), "impeditivos");
        // cleanPath on both sides, so separators and a trailing slash do not matter; "ENT0" +
        // number gives ENT03 and ENT01 for these one-digit entities.
        EXPECT_EQ(QDir::cleanPath(e.value("pasta").toString()),
                  QDir::cleanPath(saida + "/ENT0" + number + "/BIM032026"));
        // The status list, the log and the control totals of the run.
        const QJsonArray files = e.value("arquivos").toArray();
        ASSERT_EQ(files.size(), 27);
        // InfoRemessa.xml closes the status list.
        EXPECT_EQ(files.last().toObject().value("arquivo").toString(), "InfoRemessa.xml");
        EXPECT_EQ(e.value("totais").toObject().value("arquivos").toArray().size(), 27);
        EXPECT_FALSE(e.value("log").toObject().value("problemas").toArray().isEmpty());
        // Reference 03 is not run by the other tests of this suite, so there is no earlier log to
        // compare with.
        EXPECT_TRUE(e.value("log").toObject().value("anterior").isNull());
        EXPECT_EQ(e.value("mensagens").toArray().last().toObject().value("texto").toString(),
                  "Arquivos gerados com erros Impeditivos!");
    }
}

TEST_F(MultiEntity, TheJsonGivesSizesInBytesAndIsoDatesBesideTheDisplayTexts) {
    const QString saida = output("maquina");
    // One entity and a list of two, so both runs must give the same per-file fields; entity 2 runs
    // here because the first test restored it.
    for (const QStringList& entidades : {QStringList{"-e", "1"}, QStringList{"-e", "1,2"}}) {
        SCOPED_TRACE(entidades.join(' ').toStdString());
        const RunResult run =
            sicapto(QStringList{"gerar", "-r", "01", "-d", saida, "--json"} + entidades);
        EXPECT_EQ(schemaViolation(run.out, "gerar.schema.json"), QString());
        for (const QJsonValue& e : jsonObject(run.out).value("entidades").toArray()) {
            const QString pasta = e.toObject().value("pasta").toString();
            // Every entity, the second round's two included, must name the folder its files were
            // written to.
            ASSERT_FALSE(pasta.isEmpty());
            const QJsonArray arquivos = e.toObject().value("arquivos").toArray();
            ASSERT_GT(arquivos.size(), 20);
            for (const QJsonValue& value : arquivos) {
                const QJsonObject a = value.toObject();
                SCOPED_TRACE(a.value("arquivo").toString().toStdString());
                // The file is looked up in the entity's folder without regard to the case of its
                // name.
                const QFileInfo file(findFileNoCase(pasta, a.value("arquivo").toString()));
                ASSERT_TRUE(file.isFile());
                // toInteger(-1) makes a missing "bytes" fail, since no file has size -1; the
                // display text below follows from it, e.g. 1536 bytes give 1536 / 1024 = 1.5,
                // written "1,500 Kb".
                EXPECT_EQ(a.value("bytes").toInteger(-1), file.size());
                // The display text is the same size in kilobytes.
                EXPECT_EQ(a.value("tamanho").toString(),
                          QString::number(file.size() / 1024.0, 'f', 3).replace('.', ',') + " Kb");
                // dataIso is "data" read as dd/MM/yyyy and written in ISO form: 05/03/2026 becomes
                // 2026-03-05.
                EXPECT_EQ(a.value("dataIso").toString(),
                          QDate::fromString(a.value("data").toString(), "dd/MM/yyyy")
                              .toString(Qt::ISODate));
                // Needed because an unreadable "data" gives an empty ISO text, which an empty
                // dataIso would match in the check above.
                EXPECT_TRUE(
                    QDate::fromString(a.value("dataIso").toString(), Qt::ISODate).isValid());
            }
        }
    }
}

TEST_F(MultiEntity, WhatIsNotAListOfEntitiesIsRefusedBeforeAnyRun) {
    const QString saida = output("recusas");
    const struct {
        QStringList options;
        const char* message;
    } cases[] = {
        {{"-e", "1,x"}, "Entidade inválida na lista: \"x\""},
        {{"-e", "1,,2"}, "Entidade inválida na lista: \"\""},
        {{"-e", "1,2", "--pdf", saida + "/log.pdf"}, "--pdf vale para uma entidade só"},
        {{"-e", "todas", "-d", saida + "/nao-existe"},
         "Local onde o Arquivo será gerado Inexistente!"},
    };
    // Each case runs gerar for reference 01 with the shared options first and the case's own after
    // them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        // In the last case -d appears twice; the test expects the later, missing folder to be the
        // one checked.
        QStringList args{"gerar", "-r", "01", "-d", saida};
        args += c.options;
        const RunResult run = sicapto(args);
        // 3 for every refusal, the same status as the refused entity in the first test.
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_TRUE(text(run.err).contains(QString::fromUtf8(c.message)))
            << text(run.err).toStdString();
        // Refused before any run: nothing at all on stdout, not even a summary.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // None of the four commands wrote anything into the output folder.
    EXPECT_TRUE(QDir(saida).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(MultiEntity, ProblemsAreMarkedNewStillThereOrCorrectedAgainstThePreviousRun) {
    const QString saida = output("marcas");
    // Reference 06 is not run by the other tests of this suite, so the first run has no earlier
    // log.
    const QStringList gerar{"gerar", "-r", "06", "-e", "1", "-d", saida};
    // First run of the reference and entity: nothing to compare with, nothing marked.
    const RunResult first = sicapto(gerar + QStringList{"--json"});
    // Status 2: entity 1 has Impeditivo problems in reference 06 before any change.
    ASSERT_EQ(first.exitCode, 2) << text(first.err).toStdString();
    EXPECT_EQ(schemaViolation(first.out, "gerar.schema.json"), QString());
    const QJsonObject firstLog =
        jsonObject(first.out).value("entidades").toArray()[0].toObject().value("log").toObject();
    EXPECT_TRUE(firstLog.value("anterior").isNull());
    for (const QJsonValue& p : firstLog.value("problemas").toArray())
        EXPECT_TRUE(p.toObject().value("marca").isNull());

    // One of the two suppliers with a wrong document is corrected; another gets a new
    // problem in place of the one it had.
    change({"UPDATE DESFOR SET INSMF = '11.222.333/0001-81' WHERE CODIF = 42",
            "UPDATE DESFOR SET INSMF = '123' WHERE CODIF = 41"});
    // Text output this time, to check the marks as printed in the report.
    const RunResult second = sicapto(gerar);
    // Restored before any assertion: 42's invalid CNPJ and 41's empty document come back, the data
    // the third run is compared on.
    change({"UPDATE DESFOR SET INSMF = '11.222.333/0001-00' WHERE CODIF = 42",
            "UPDATE DESFOR SET INSMF = NULL WHERE CODIF = 41"});
    ASSERT_EQ(second.exitCode, 2) << text(second.err).toStdString();
    const QString report = text(second.out);
    // The problem text is escaped since it holds parentheses, dots and slashes; the mark must
    // stand in brackets right after "Problema: ".
    const auto marked = [&](const QString& mark, const QString& problem) {
        return report.contains(QRegularExpression("Problema: \\[" + mark + "\\] " +
                                                  QRegularExpression::escape(problem)));
    };
    EXPECT_TRUE(
        marked("corrigido", "CNPJ do Fornecedor EMPRESA DE CNPJ ERRADO LTDA (Cod:42) Inválido!!!"))
        << report.toStdString();
    EXPECT_TRUE(marked("persiste", "CPF do Fornecedor PESSOA DE CPF ERRADO (Cod:43) Inválido!!!"))
        << report.toStdString();
    // 41's empty-document problem is marked corrected even though 41 now has another problem:
    // marks go by the problem text, not by the supplier.
    EXPECT_TRUE(marked("corrigido",
                       "CPF/CNPJ do Fornecedor INTERNATIONAL SUPPLIES INC (Cod:41) "
                       "não pode ser vazio!!!"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("Corrigidos desde a geração anterior"));

    // log --json: the same marks, the previous run named.
    const RunResult log = sicapto({"log", "--json"});
    ASSERT_EQ(log.exitCode, 0) << text(log.err).toStdString();
    EXPECT_EQ(schemaViolation(log.out, "log.schema.json"), QString());
    const QJsonObject logDocument = jsonObject(log.out);
    EXPECT_EQ(logDocument.value("referencia").toString(), "06");
    EXPECT_EQ(logDocument.value("entidade").toString(), "1");
    // The previous run, the first gerar, is named.
    EXPECT_FALSE(logDocument.value("anterior").isNull());
    // Problems and corrected ones are pooled by mark, so a lookup needs only the mark and a piece
    // of the text.
    QMap<QString, QStringList> byMark;
    for (const QJsonValue& v : logDocument.value("problemas").toArray())
        byMark[v.toObject().value("marca").toString()] << v.toObject().value("problema").toString();
    for (const QJsonValue& v : logDocument.value("corrigidos").toArray())
        byMark[v.toObject().value("marca").toString()] << v.toObject().value("problema").toString();
    const auto has = [&](const QString& mark, const QString& piece) {
        for (const QString& p : byMark.value(mark))
            if (p.contains(piece)) return true;
        return false;
    };
    EXPECT_TRUE(has("corrigido", "(Cod:42)"));
    EXPECT_TRUE(has("corrigido", "(Cod:41) não pode ser vazio"));
    EXPECT_TRUE(has("persiste", "(Cod:43)"));
    // 41's new problem is its '123' document; the marks found are printed if it is missing.
    EXPECT_TRUE(has("novo", "(Cod:41)")) << QStringList(byMark.keys()).join(',').toStdString();
    // 42 was corrected, so it must not also show as persisting.
    EXPECT_FALSE(has("persiste", "(Cod:42)"));

    // A third run with the data back as at first: 41 and 42 come back as new, 41's
    // invalid document is gone.
    const RunResult third = sicapto(gerar + QStringList{"--json"});
    // The comparison is with the second run, where 42's invalid CNPJ and 41's empty document were
    // both absent: two new; 41's '123' problem is the one corrected.
    const QJsonObject thirdLog =
        jsonObject(third.out).value("entidades").toArray()[0].toObject().value("log").toObject();
    EXPECT_EQ(schemaViolation(third.out, "gerar.schema.json"), QString());
    QStringList news;
    for (const QJsonValue& v : thirdLog.value("problemas").toArray())
        if (v.toObject().value("marca").toString() == "novo")
            news << v.toObject().value("problema").toString();
    EXPECT_EQ(news.size(), 2) << news.join('\n').toStdString();
    ASSERT_EQ(thirdLog.value("corrigidos").toArray().size(), 1);
    EXPECT_TRUE(thirdLog.value("corrigidos")
                    .toArray()[0]
                    .toObject()
                    .value("problema")
                    .toString()
                    .contains("(Cod:41)"));
}

TEST(ParallelRuns, AServerTakesTheRunsInParallelUnlessItsSharedCacheCannotHoldTheDatabase) {
    using Cache = fb::Attachment::Cache;
    // Each case: server or embedded, --sequencial asked, entity runs, cores, the server cache if
    // known (shared or per connection, its pages, the base's pages, as the reason below names
    // them), then the expected workers and whether a reason is given.
    const struct {
        bool server;
        bool sequentialAsked;
        int runs;
        int cores;
        std::optional<Cache> cache;
        int workers;
        bool reason;
    } cases[] = {
        {false, false, 3, 8, std::nullopt, 1, false},             // embedded
        {true, true, 3, 8, Cache{true, 4096, 100}, 1, false},     // --sequencial
        {true, false, 1, 8, Cache{true, 4096, 100}, 1, false},    // one entity
        {true, false, 3, 1, Cache{true, 4096, 100}, 1, false},    // one core
        {true, false, 3, 8, Cache{true, 2048, 2048}, 3, false},   // the cache holds it
        {true, false, 5, 2, Cache{true, 2048, 100}, 2, false},    // bounded by the cores
        {true, false, 3, 8, Cache{true, 2048, 32966}, 1, true},   // shared, too small
        {true, false, 3, 8, Cache{false, 256, 32966}, 3, false},  // a cache per connection
        {true, false, 3, 8, std::nullopt, 3, false},              // not known
    };
    for (const auto& c : cases) {
        const ParallelRuns plan =
            planParallelRuns(c.server, c.sequentialAsked, c.runs, c.cores, c.cache);
        SCOPED_TRACE(::testing::Message() << c.server << c.sequentialAsked << " runs " << c.runs
                                          << " cores " << c.cores);
        // One worker when embedded, asked sequential, with one run or one core; otherwise
        // min(runs, cores): 5 runs on 2 cores give 2, 3 runs on 8 give 3. A shared cache smaller
        // than the base (2048 < 32966) gives 1; equal pages (2048 and 2048) count as holding it; a
        // per-connection or unknown cache is not compared.
        EXPECT_EQ(plan.workers, c.workers);
        // Only the shared cache that is too small comes with a reason.
        EXPECT_EQ(!plan.reason.isEmpty(), c.reason) << plan.reason.toStdString();
    }
    // The reason names both page counts, the cache's first and then the base's.
    EXPECT_EQ(planParallelRuns(true, false, 3, 8, Cache{true, 2048, 32966}).reason,
              "o cache do servidor, de 2048 páginas, não comporta a base, de 32966 páginas: em "
              "paralelo as entidades disputariam o cache");
}

TEST(RunHistory, KeepsTheLastFiveLogsOfEachReferenceAndEntity) {
    TempFolder home;
    // Kept logs go under the program folder, so it points at a fresh temporary folder; it is
    // cleared at the end.
    setProgramFolder(home.path());
    ErrorLog log;
    log.append("Credor.xml", Severity::Impeditivo, "problema", "correção");
    const QDateTime start(QDate(2026, 3, 1), QTime(10, 0));
    // Seven runs of reference 01, entity 1, one second apart.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(RunHistory::keep(log, "01", "1", start.addSecs(i)).ok());
    // Entity 2 with an empty log.
    ASSERT_TRUE(RunHistory::keep(ErrorLog(), "01", "2", start).ok());
    // The same moment twice still keeps two files.
    ASSERT_TRUE(RunHistory::keep(log, "02", "1", start).ok());
    ASSERT_TRUE(RunHistory::keep(log, "02", "1", start).ok());

    const std::vector<HistoryEntry> kept = RunHistory::entries("01", "1");
    // Five of the seven stay: the two oldest, at +0 s and +1 s, are dropped.
    ASSERT_EQ(kept.size(), 5u);
    // Newest first: +6 s at the front, +2 s at the back.
    EXPECT_EQ(kept.front().time, start.addSecs(6));
    EXPECT_EQ(kept.back().time, start.addSecs(2));
    EXPECT_EQ(RunHistory::entries("01", "2").size(), 1u);
    EXPECT_EQ(RunHistory::entries("02", "1").size(), 2u);
    // 5 + 1 + 2 = 8 across every reference and entity.
    EXPECT_EQ(RunHistory::allEntries().size(), 8u);
    // A run that found nothing is kept too, as an empty log.
    const Expected<std::vector<LoggedProblem>> problems =
        RunHistory::load(RunHistory::entries("01", "2").front());
    ASSERT_TRUE(problems.ok());
    EXPECT_TRUE(problems->empty());
    setProgramFolder({});
}

TEST(RunHistory, ComparesProblemsByFileClassAndTextCountingRepeats) {
    // Fields in order: file, class, problem text, correction; each variant below changes one of
    // them.
    const LoggedProblem a{"Credor.xml", "Impeditivo", "A", "x"};
    const LoggedProblem aWarning{"Credor.xml", "Indicativo", "A", "x"};
    const LoggedProblem aOtherFile{"Empenho.xml", "Impeditivo", "A", "x"};
    const LoggedProblem aNewCorrection{"Credor.xml", "Impeditivo", "A", "y"};
    const LoggedProblem b{"Credor.xml", "Impeditivo", "B", "x"};
    using M = ProblemMark;
    // Each case: previous and current problems, the mark expected for each current problem in
    // order, and how many previous problems count as corrected.
    const struct {
        const char* name;
        std::vector<LoggedProblem> previous;
        std::vector<LoggedProblem> current;
        std::vector<ProblemMark> marks;
        std::size_t corrected;
    } cases[] = {
        {"igual", {a, b}, {a, b}, {M::Persiste, M::Persiste}, 0},
        {"um corrigido", {a, b}, {b}, {M::Persiste}, 1},
        {"um novo", {a}, {a, b}, {M::Persiste, M::Novo}, 0},
        {"repetido uma vez a mais", {a}, {a, a}, {M::Persiste, M::Novo}, 0},
        {"repetido uma vez a menos", {a, a}, {a}, {M::Persiste}, 1},
        {"outra classe", {a}, {aWarning}, {M::Novo}, 1},
        {"outro arquivo", {a}, {aOtherFile}, {M::Novo}, 1},
        {"outra correção é o mesmo problema", {a}, {aNewCorrection}, {M::Persiste}, 0},
        {"nada antes", {}, {a}, {M::Novo}, 0},
        {"nada agora", {a, b}, {}, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A current problem matches a previous one of the same file, class and text, each previous
        // one used at most once: {a} before and {a, a} now give Persiste then Novo; the other way
        // round leaves one corrected. A changed correction alone still persists.
        const LogComparison comparison = compareLogs(c.current, &c.previous);
        // Any previous list, even an empty one, counts as a previous run.
        EXPECT_TRUE(comparison.hasPrevious);
        EXPECT_EQ(comparison.marks, c.marks);
        EXPECT_EQ(comparison.corrected.size(), c.corrected);
    }
    // With no previous list nothing is marked.
    EXPECT_FALSE(compareLogs({a}, nullptr).hasPrevious);
    EXPECT_TRUE(compareLogs({a}, nullptr).marks.empty());
}

TEST(RunHistory, WithoutAPreviousRunTheReportIsTheErrorLogsOwn) {
    ErrorLog log;
    log.append("Credor.xml", Severity::Impeditivo, "Problema um", "Correção um");
    log.append("Credor.xml", Severity::Indicativo, "Problema dois", "Correção dois");
    log.append("Receita.xml", Severity::Impeditivo, "Problema três", "Correção três");
    // With no previous run the marked report's plain text is exactly the ErrorLog's own report.
    EXPECT_EQ(markedReport(problemsOf(log), compareLogs(problemsOf(log), nullptr)).toPlainText(),
              log.report().toPlainText());
    // "Problema três" again, only its correction differs, and an "Antigo" problem that is gone
    // now.
    const std::vector<LoggedProblem> previous{{"Receita.xml", "Impeditivo", "Problema três", "c"},
                                              {"Empenho.xml", "Indicativo", "Antigo", "c"}};
    const QString marked =
        markedReport(problemsOf(log), compareLogs(problemsOf(log), &previous)).toPlainText();
    // "Problema um" and "Problema dois" are new, "Problema três" persists, "Antigo" is corrected:
    // 2, 1 and 1.
    EXPECT_TRUE(marked.contains("2 novo(s), 1 persiste(m), 1 corrigido(s)"))
        << marked.toStdString();
    EXPECT_TRUE(marked.contains("Problema: [novo] Problema um"));
    EXPECT_TRUE(marked.contains("Problema: [persiste] Problema três"));
    EXPECT_TRUE(marked.contains("Problema: [corrigido] Antigo"));
}
