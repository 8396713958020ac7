// "sicapto gerar -e todas" through the Firebird server on localhost that scripts/test
// starts: the entities run in parallel, each on its own connection, and write exactly the
// files the same runs write one after another on the embedded engine.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QThread>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "tests/MultiEntitySupport.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// Every file under a folder, by its path inside it.
std::map<QString, QByteArray> filesUnder(const QString& root) {
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The manifests name their folder and database and the time: not the same bytes.
        if (path.endsWith(".manifesto.json")) continue;
        files[QDir(root).relativeFilePath(path)] = readFile(path);
    }
    return files;
}

}  // namespace

TEST(ServerMultiEntity, EntitiesRunInParallelAndWriteWhatTheyWriteOneAfterAnother) {
    const QString server = qEnvironmentVariable("KUMBA_TEST_FB_SERVER");
    const QString serverDir = qEnvironmentVariable("KUMBA_TEST_FB_DIR");
    if (server.isEmpty() || serverDir.isEmpty()) {
        if (qEnvironmentVariable("KUMBA_ALLOW_NO_SERVER") == "1")
            GTEST_SKIP() << "no Firebird server";
        FAIL() << "KUMBA_TEST_FB_SERVER/KUMBA_TEST_FB_DIR are not set: run the tests with "
                  "scripts/test";
    }
    TempFolder folder;
    const RunResult made =
        runSicapto({"demo", folder.path("inst"), "--ano", "2026", "--com-problemas"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    {
        // The demo leaves the health fund without the unit of its revenue (a row for the
        // parameter window); here every entity runs.
        DatabaseSession session;
        session.open(folder.path("inst/ZEFRA_8/DADOS/ARQ2026/ZEFRA2026.FDB"));
        session.execute("UPDATE TABEMPRESA SET CODLO_TCE = '010301' WHERE EMPRESA = 3");
        session.close();
    }

    // The same database on the server, copied before any run changed it.
    const QString base =
        serverDir + "/multi-" + QString::number(QDateTime::currentMSecsSinceEpoch()) + "/";
    ASSERT_TRUE(QDir().mkpath(base + "ARQ2026"));
    for (const QString& dir : {base, base + "ARQ2026"})
        QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
    const QString copy = base + "ARQ2026/ZEFRA2026.FDB";
    ASSERT_TRUE(QFile::copy(folder.path("inst/ZEFRA_8/DADOS/ARQ2026/ZEFRA2026.FDB"), copy));
    QFile::setPermissions(copy, QFileDevice::Permissions(0x6666));
    // A second program folder: the server's database, the workstation's data and TABDEF.
    ASSERT_TRUE(QDir().mkpath(folder.path("srv")));
    folder.write("srv/ZEFRA.INI", ("[ZEFRA]\r\nAno=2026\r\nServidor=" + server +
                                   "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + base +
                                   "\r\nDiretorio_Servidor=" + folder.path("inst/ZEFRA_8/DADOS/") +
                                   "\r\nTERMINAL_SERVICES=N\r\n")
                                      .toUtf8());

    for (const char* out : {"embutido", "servidor"}) QDir().mkpath(folder.path(out));
    const RunResult embedded = runSicapto({"--home", folder.path("inst"), "gerar", "-r", "01", "-e",
                                           "todas", "-d", folder.path("embutido"), "--json"});
    ASSERT_EQ(embedded.exitCode, 2) << embedded.err.toStdString();
    EXPECT_EQ(jsonObject(embedded.out).value("execucao").toString(), "sequencial");

    const RunResult parallel = runSicapto({"--home", folder.path("srv"), "gerar", "-r", "01", "-e",
                                           "todas", "-d", folder.path("servidor"), "--json"});
    ASSERT_EQ(parallel.exitCode, 2) << parallel.err.toStdString();
    EXPECT_EQ(schemaViolation(parallel.out, "gerar.schema.json"), QString());
    const QJsonObject document = jsonObject(parallel.out);
    EXPECT_EQ(document.value("execucao").toString(),
              QThread::idealThreadCount() > 1 ? "paralela" : "sequencial");
    EXPECT_EQ(document.value("motivo").toString(), QString());
    const QJsonArray entities = document.value("entidades").toArray();
    ASSERT_EQ(entities.size(), 3);
    for (const QJsonValue& e : entities)
        EXPECT_EQ(e.toObject().value("resultado").toString(), "impeditivos")
            << e.toObject().value("entidade").toString().toStdString();

    // Byte for byte the files of the runs one after another, posting numbers included:
    // the period was numbered once, from the same state of the database.
    const auto one = filesUnder(folder.path("embutido"));
    const auto other = filesUnder(folder.path("servidor"));
    EXPECT_EQ(one.size(), 81u);
    ASSERT_EQ(one.size(), other.size());
    for (const auto& [name, bytes] : one) {
        const auto it = other.find(name);
        ASSERT_NE(it, other.end()) << name.toStdString();
        EXPECT_TRUE(it->second == bytes) << name.toStdString();
    }
    // The numbers the files carry are those the server's database holds.
    DatabaseSession session;
    session.open(server + ":" + copy);
    for (const char* entity : {"01", "02", "03"}) {
        SCOPED_TRACE(entity);
        const auto inFile = postingNumbersInFile(folder.path("servidor/ENT") + entity +
                                                 "/BIM012026/MovimentoContabil.xml");
        ASSERT_FALSE(inFile.empty());
        EXPECT_TRUE(inFile == postingNumbersInDatabase(session, inFile));
    }
    session.close();
    // LOG_TCEAL.XML: the last entity's log, in both.
    EXPECT_EQ(readFile(folder.path("srv/LOG_TCEAL.XML")),
              readFile(folder.path("inst/LOG_TCEAL.XML")));
    QDir(base).removeRecursively();
}
