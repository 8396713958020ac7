// The database session against real embedded databases made by "sicapto bd criar"
// (server mode: firebird_server_session_test).

#include <gtest/gtest.h>

#include <QDir>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "app/SuiteDatabase.h"
#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"

using namespace kumba;

namespace {

class DatabaseSessionTest : public ::testing::Test {
  protected:
    // Each test points the program folder at its own temporary home, so the ZEFRA.INI written
    // there is the settings file the session reads; TearDown clears it so no later test picks up
    // this home.
    void SetUp() override { setProgramFolder(home.path()); }
    void TearDown() override { setProgramFolder({}); }

    // A local installation of year 2017 whose database is made by the command line.
    QString makeLocalInstallation(const QString& extra = {}) {
        // The data path ends in a slash because the settings value is used as written; the year
        // folder ARQ2017 must exist before the command line can create the database file inside
        // it.
        const QString base = home.path("ZEFRA_8/DADOS/");
        QDir().mkpath(base + "ARQ2017");
        // The settings use CRLF line ends; extra is appended after the data path, so a caller can
        // add keys such as a client library name.
        home.write("ZEFRA.INI", ("[ZEFRA]\r\nAno=2017\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" +
                                 base + "\r\n" + extra)
                                    .toUtf8());
        // The path is data path plus ARQ<year>/ZEFRA<year>.FDB, and the first test expects
        // databaseFromSettings to derive this same path from the settings alone.
        const QString database = base + "ARQ2017/ZEFRA2017.FDB";
        // The database is made by the real command line in its own process; a failure is reported
        // with its error output, but the path is still returned and the test fails later at open.
        const auto created = test::runSicapto({"bd", "criar", database});
        EXPECT_EQ(created.exitCode, 0) << created.err.toStdString();
        return database;
    }

    test::TempFolder home;
};

}  // namespace

TEST_F(DatabaseSessionTest, OpensTheYearDatabaseOfTheSettingsAndReadsAndWrites) {
    const QString database = makeLocalInstallation();
    // The settings hold no database path, only the data folder and the year 2017, so this checks
    // the derivation.
    EXPECT_EQ(DatabaseSession::databaseFromSettings(), database);

    DatabaseSession session;
    // With no argument, open uses the database named by the settings.
    session.open();
    ASSERT_TRUE(session.isOpen());
    // The accented name is stored as Windows-1252 bytes, and reading back compares bytes, so any
    // change of encoding on the way shows up.
    const QByteArray name = toWindows1252(u"PREFEITURA DE SÃO JOÃO D'ALIANÇA");
    // execute binds the values to the ? markers in order and returns the number of rows changed,
    // here 1.
    EXPECT_EQ(session.execute(
                  "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TRAVADIARIO) VALUES (?, ?, ?, ?)",
                  {FieldValue::integer(1), FieldValue::text(name),
                   FieldValue::text("01234567000189"), FieldValue::date(QDate(2017, 2, 28))}),
              1);
    session.refresh();
    RecordSet rs =
        session.query("SELECT EMPRESA, NOME, TRAVADIARIO, CGC FROM TABEMPRESA WHERE EMPRESA = ?",
                      {FieldValue::integer(1)});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value("NOME").toText(), name);
    // A DATE read as text comes back as day/month/year: QDate(2017, 2, 28) becomes "28/02/2017".
    EXPECT_EQ(rs.value("TRAVADIARIO").toText(), "28/02/2017");
    // Field descriptions are in select-list order, so index 0 is EMPRESA.
    EXPECT_EQ(rs.fields()[0].type, FieldType::Integer);
    // Field types come from the statement, also for a column without a value.
    const RecordSet nulls = session.query(
        "SELECT CAST(NULL AS DATE) AS D, CAST(NULL AS NUMERIC(15,2)) AS V FROM RDB$DATABASE");
    EXPECT_EQ(nulls.fields()[0].type, FieldType::Date);
    EXPECT_EQ(nulls.fields()[1].type, FieldType::Decimal);
    // For NUMERIC(15,2) the size reported is the scale, 2.
    EXPECT_EQ(nulls.fields()[1].size, 2);
    // A scalar over no rows gives a null value instead of throwing.
    EXPECT_TRUE(session.scalar("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 99").isNull());
    EXPECT_EQ(session.scalar("SELECT COUNT(*) FROM TABEMPRESA").toInt(), 1);

    // A failed change leaves nothing behind.
    EXPECT_THROW(session.execute("INSERT INTO TABEMPRESA (EMPRESA) VALUES (1)"), fb::Error);
    // The count is still 1 after the refused insert of EMPRESA 1, so the failed statement left
    // nothing.
    EXPECT_EQ(session.scalar("SELECT COUNT(*) FROM TABEMPRESA").toInt(), 1);
}

// A dry run sees its own changes, keeps a change transaction's commit until its end and
// undoes its rollback at once, and leaves nothing when it ends (nor when the session closes).
TEST_F(DatabaseSessionTest, ADryRunSeesWhatItChangesAndKeepsNothing) {
    makeLocalInstallation();
    DatabaseSession session;
    session.open();
    session.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'UM')");
    // count reads through the session under test, so it sees the dry run's own changes.
    const auto count = [&] { return session.scalar("SELECT COUNT(*) FROM TABEMPRESA").toInt(); };
    // A second, independent session sees only what is really committed.
    const auto seenFromOutside = [&] {
        DatabaseSession other;
        other.open();
        return other.scalar("SELECT COUNT(*) FROM TABEMPRESA").toInt();
    };

    // The same dry run is played twice: once ended with endDryRun, once ended by closing and
    // reopening the session; both must bring back the state from before it.
    for (const bool closeInstead : {false, true}) {
        SCOPED_TRACE(closeInstead ? "closed" : "ended");
        session.beginDryRun();
        ASSERT_TRUE(session.isDryRun());
        EXPECT_EQ(session.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'DOIS')"), 1);
        // The dry-run insert is visible to the session itself: 1 row becomes 2.
        EXPECT_EQ(count(), 2);
        {
            // This transaction commits, but inside a dry run its commit lasts only until the dry
            // run ends: NOME reads UNO now and UM again after the end.
            ChangeTransaction kept(session, ChangeTransaction::Rollback::Discard);
            kept.execute("UPDATE TABEMPRESA SET NOME = 'UNO' WHERE EMPRESA = 1");
            kept.commit();
        }
        {
            // Left without commit, this transaction's insert disappears when it goes out of scope:
            // 3 rows inside it, 2 after.
            ChangeTransaction dropped(session);
            dropped.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'TRES')");
            EXPECT_EQ(dropped.scalar("SELECT COUNT(*) FROM TABEMPRESA").toInt(), 3);
        }  // not committed: its change goes, the dry run's others stay
        EXPECT_EQ(count(), 2);
        EXPECT_EQ(session.scalar("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 1").toText(), "UNO");
        // The other session still counts 1, the row committed before the dry run began.
        EXPECT_EQ(seenFromOutside(), 1);  // nothing of it is committed
        if (closeInstead) {
            session.close();
            session.open();
        } else {
            session.endDryRun();
        }
        EXPECT_FALSE(session.isDryRun());
        // After the end, only the row inserted before the dry run remains, with its old name.
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(session.scalar("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 1").toText(), "UM");
    }
}

TEST_F(DatabaseSessionTest, AnInterruptWithNothingRunningChangesNothing) {
    makeLocalInstallation();
    DatabaseSession session;
    session.open();
    // interruptRead returns false when no statement is running.
    EXPECT_FALSE(session.interruptRead());
    // No cancel is left pending for the next statements.
    EXPECT_EQ(session.execute("INSERT INTO TABEMPRESA (EMPRESA) VALUES (5)"), 1);
    EXPECT_EQ(session.scalar("SELECT COUNT(*) FROM TABEMPRESA").toInt(), 1);
}

TEST_F(DatabaseSessionTest, TheObserverSeesEveryStatementAsAskedBeforeItRuns) {
    makeLocalInstallation();
    DatabaseSession session;
    session.open();
    // Each call's kind, text and parameters are copied at once, as the test reads them after the
    // calls are over.
    struct Seen {
        StatementCall::Kind kind;
        QByteArray sql;
        std::vector<FieldValue> parameters;
    };
    std::vector<Seen> seen;
    session.setStatementObserver([&](const StatementCall& call) {
        seen.push_back({call.kind, call.sql, call.parameters});
    });
    session.execute("INSERT INTO TABEMPRESA (EMPRESA) VALUES (?)", {FieldValue::integer(7)});
    // refresh is absent from the expected list, so it reports no statement to the observer.
    session.refresh();
    session.query("SELECT EMPRESA FROM TABEMPRESA");
    session.scalar("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = ?", {FieldValue::integer(7)});
    // A cursor is reported with the same Rows kind as query.
    session.cursor("SELECT NOME FROM TABEMPRESA");
    // A statement the database refuses was still seen, before it failed.
    EXPECT_THROW(session.query("SELECT NO_SUCH_COLUMN FROM TABEMPRESA"), fb::Error);

    using K = StatementCall::Kind;
    // execute is seen as Change, query and cursor as Rows, scalar as FirstRow; the refused select
    // comes last, showing the observer is called before the database rejects it.
    const std::vector<std::pair<K, QByteArray>> expected{
        {K::Change, "INSERT INTO TABEMPRESA (EMPRESA) VALUES (?)"},
        {K::Rows, "SELECT EMPRESA FROM TABEMPRESA"},
        {K::FirstRow, "SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = ?"},
        {K::Rows, "SELECT NOME FROM TABEMPRESA"},
        {K::Rows, "SELECT NO_SUCH_COLUMN FROM TABEMPRESA"},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].kind, expected[i].first) << i;
        EXPECT_EQ(seen[i].sql, expected[i].second) << i;
    }
    ASSERT_EQ(seen[0].parameters.size(), 1u);
    EXPECT_EQ(seen[0].parameters[0].toInt(), 7);
    ASSERT_EQ(seen[2].parameters.size(), 1u);
    // A query called without parameters is seen with an empty list.
    EXPECT_TRUE(seen[1].parameters.empty());

    // An empty function removes the observer: the next scalar adds nothing to seen.
    session.setStatementObserver({});
    EXPECT_EQ(session.scalar("SELECT COUNT(*) FROM TABEMPRESA").toInt(), 1);
    EXPECT_EQ(seen.size(), expected.size());
}

TEST_F(DatabaseSessionTest, CommandLineRefusesToCreateOverOrOutsideAFolder) {
    const QString database = makeLocalInstallation();
    const auto again = test::runSicapto({"bd", "criar", database});
    // Creating over an existing file and creating in a folder that does not exist both end with
    // exit code 3 and a message saying which.
    EXPECT_EQ(again.exitCode, 3);
    EXPECT_TRUE(QString::fromUtf8(again.err).contains("já existe")) << again.err.toStdString();
    const auto nowhere = test::runSicapto({"bd", "criar", home.path("nao/existe/X.FDB")});
    EXPECT_EQ(nowhere.exitCode, 3);
    EXPECT_TRUE(QString::fromUtf8(nowhere.err).contains("não existe")) << nowhere.err.toStdString();
}

TEST_F(DatabaseSessionTest, ConnectionFailuresAreMessagesForTheUser) {
    struct Case {
        const char* settings;
        const char* title;
        const char* text;
    };
    // The first case names a client library that cannot be found; the second keeps the default
    // library but points at a "vazio/" folder that is never created, so the database cannot be
    // opened.
    const Case cases[] = {
        {"DLL=libnao_existe_fbclient.so\r\n", "Erro na Base de Dados",
         "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
         "(libnao_existe_fbclient.so) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o "
         "atualizador "
         "automático e marque a opção \"Biblioteca para Conexão Nova\" .\r\rO Sistema será "
         "finalizado."},
        {"", "Erro na Base de Dados", "Não foi possível abrir a base de dados"},
    };
    for (const Case& c : cases) {
        // Writing ZEFRA.INI again replaces the previous case's settings; the year here is 2016.
        home.write("ZEFRA.INI",
                   QByteArray("[ZEFRA]\r\nAno=2016\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=") +
                       home.path("vazio/").toUtf8() + "\r\n" + c.settings);
        DatabaseSession session;
        try {
            session.open();
            // Reaching this line means open did not throw, which fails the case.
            FAIL() << "opened";
        } catch (const SessionError& e) {
            EXPECT_EQ(e.title(), c.title);
            // Only the start of the message is compared; in the first case \r separates the lines
            // of the message.
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.text)))
                << e.message().toStdString();
        }
        // A failed open leaves the session closed.
        EXPECT_FALSE(session.isOpen());
    }
}
