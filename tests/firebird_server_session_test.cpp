// The database session in server mode: the settings name a server, and the session reads
// and writes through the Firebird server on localhost that scripts/test starts.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "app/SuiteDatabase.h"
#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"

using namespace kumba;

namespace {

// Points the program folder at a fresh temporary home for each test, so the settings read the
// ZEFRA.INI written below, and clears it afterwards so no later test reads that file.
class DatabaseSessionTest : public ::testing::Test {
  protected:
    void SetUp() override { setProgramFolder(home.path()); }
    void TearDown() override { setProgramFolder({}); }

    test::TempFolder home;
};

}  // namespace

TEST_F(DatabaseSessionTest, ServerModeThroughTheFirebirdServerOnLocalhost) {
    const QString server = qEnvironmentVariable("KUMBA_TEST_FB_SERVER");
    const QString serverDir = qEnvironmentVariable("KUMBA_TEST_FB_DIR");
    if (server.isEmpty() || serverDir.isEmpty()) {
        if (qEnvironmentVariable("KUMBA_ALLOW_NO_SERVER") == "1")
            GTEST_SKIP() << "no Firebird server";
        FAIL() << "KUMBA_TEST_FB_SERVER/KUMBA_TEST_FB_DIR are not set: run the tests with "
                  "scripts/test";
    }
    // The server's folders as the server sees them; the workstation path is unused here.
    const QString base =
        serverDir + "/sessao-" + QString::number(QDateTime::currentMSecsSinceEpoch()) + "/";
    // The folder name carries the current milliseconds, so repeated runs against the same server
    // folder do not meet an old database.
    ASSERT_TRUE(QDir().mkpath(base + "ARQ2017"));
    // In Qt's permission flags 0x7777 gives read, write and execute to owner, user, group and
    // others, so the server's process can create the database inside.
    QFile::setPermissions(base, QFileDevice::Permissions(0x7777));
    QFile::setPermissions(base + "ARQ2017", QFileDevice::Permissions(0x7777));
    home.write("ZEFRA.INI", ("[ZEFRA]\r\nAno=2017\r\nServidor=" + server +
                             "\r\nSO_Servidor=LINUX\r\n" + "Caminho_Base_Dados=" + base + "\r\n")
                                .toUtf8());
    // The year 2017 from the INI picks both the ARQ2017 folder and the ZEFRA2017.FDB name, placed
    // after the server name and a colon.
    const QString database = server + ":" + base + "ARQ2017/ZEFRA2017.FDB";
    EXPECT_EQ(DatabaseSession::databaseFromSettings(), database);
    createSuiteDatabase(database);

    DatabaseSession session;
    // With no path, open takes the database the settings name, the one just created on the server.
    session.open();
    const QByteArray name = toWindows1252(u"CÂMARA MUNICIPAL");
    session.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, ?)",
                    {FieldValue::text(name)});
    session.refresh();
    EXPECT_EQ(session.scalar("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 2").toText(), name);
    session.close();
    QDir(base).removeRecursively();
}
