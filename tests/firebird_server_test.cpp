// The Firebird client layer through a real server on localhost (scripts/test starts one
// with scripts/firebird-test-server.sh and exports where it is and how to log in).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>

#include "app/FieldValue.h"
#include "app/Firebird.h"

using namespace kumba;
using namespace kumba::fb;

namespace {

const QByteArray kAcao = "A\xc7\xc3O MUNICIPAL - \xc1GUA E SA\xDA\x44\x45";

// Each test gets its own database name on the server, built from the process id and the current
// milliseconds, so parallel or repeated runs do not share a file; TearDown drops it only when
// create succeeded.
class FirebirdServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const QByteArray server = qgetenv("KUMBA_TEST_FB_SERVER");
        const QByteArray folder = qgetenv("KUMBA_TEST_FB_DIR");
        if (server.isEmpty() || folder.isEmpty()) {
            if (qgetenv("KUMBA_ALLOW_NO_SERVER") == "1") GTEST_SKIP() << "no Firebird server";
            FAIL() << "KUMBA_TEST_FB_SERVER/KUMBA_TEST_FB_DIR are not set: run the tests with "
                      "scripts/test, "
                      "or eval \"$(scripts/firebird-test-server.sh)\" first "
                      "(KUMBA_ALLOW_NO_SERVER=1 skips).";
        }
        params_.database = server + ":" + folder + "/camada-" + QByteArray::number(getpid()) + "-" +
                           QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ".fdb";
        params_.user = qgetenv("ISC_USER");
        params_.password = qgetenv("ISC_PASSWORD");
    }

    // Opens a new attachment just to drop the database, so it works after the test's own
    // attachment is gone; a failing drop is recorded as a test failure rather than thrown.
    void TearDown() override {
        if (!created_) return;
        try {
            Attachment a = Attachment::open(params_);
            a.drop();
        } catch (const fb::Error& e) {
            ADD_FAILURE() << "could not drop the test database: " << e.what();
        }
    }

    // created_ is set only after Attachment::create returns, so a create that throws leaves
    // nothing for TearDown to drop.
    Attachment create() {
        Attachment a = Attachment::create(params_);
        created_ = true;
        return a;
    }

    ConnectParams params_;
    bool created_ = false;
};

TEST_F(FirebirdServerTest, TextAndDecimalsArriveUnchanged) {
    {
        Attachment db = create();
        Transaction ddl(db);
        executeImmediate(
            ddl,
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, TXT_NONE VARCHAR(60) CHARACTER SET "
            "NONE,"
            " TXT_WIN VARCHAR(60) CHARACTER SET WIN1252, VALOR NUMERIC(18,2), DT DATE)");
        ddl.commit();

        Transaction t(db);
        Statement insert(t,
                         "INSERT INTO T (ID, TXT_NONE, TXT_WIN, VALOR, DT) VALUES (?, ?, ?, ?, ?)");
        // 3000 rows go in one transaction through one prepared statement, with every parameter
        // rebound for each row.
        for (int i = 1; i <= 3000; ++i) {
            insert.bind(0, FieldValue::integer(i));
            insert.bind(1, FieldValue::text(kAcao));
            insert.bind(2, FieldValue::text(kAcao + " " + QByteArray::number(i)));
            // For i = 3000 this is -1234567890126456 units at scale 2, which the last query below
            // reads back as -12345678901264.56.
            insert.bind(3, FieldValue::decimal(-1234567890123456 - i, 2));
            // i % 365 keeps the dates within one year: i = 365 and i = 730 both fall on 2017-01-01
            // again.
            insert.bind(4, FieldValue::date(QDate(2017, 1, 1).addDays(i % 365)));
            ASSERT_EQ(insert.execute(), 1);
        }
        t.commit();
    }

    // A new attachment reads what the server stored.
    Attachment db = Attachment::open(params_);
    // A read-only read-committed transaction on a fresh attachment, so the rows come from the
    // server and not from the connection that inserted them.
    Transaction t(db, Transaction::Mode::ReadCommittedReadOnly);
    Statement s(t, "SELECT ID, TXT_NONE, TXT_WIN, VALOR, DT FROM T ORDER BY ID");
    s.open();
    int rows = 0;
    while (s.fetch()) {
        ++rows;
        ASSERT_EQ(s.value(0).toInt(), rows);
        // textView gives the column's stored bytes; TXT_NONE has no character set, so they must
        // equal kAcao exactly.
        ASSERT_EQ(s.textView(1).toByteArray(), kAcao);
        ASSERT_EQ(s.value(2), FieldValue::text(kAcao + " " + QByteArray::number(rows)));
        ASSERT_EQ(s.value(3), FieldValue::decimal(-1234567890123456 - rows, 2));
        ASSERT_EQ(s.value(4).toDate(), QDate(2017, 1, 1).addDays(rows % 365));
    }
    EXPECT_EQ(rows, 3000);

    Statement last(t, "SELECT VALOR FROM T WHERE ID = ?");
    last.bind(0, FieldValue::integer(3000));
    last.open();
    ASSERT_TRUE(last.fetch());
    // toText keeps the sign and both decimals of the stored units.
    EXPECT_EQ(last.value(0).toText(), "-12345678901264.56");
}

// The server's way of caching pages decides whether the runs of one command go in
// parallel: the test server is a SuperServer, whose connections share one cache.
TEST_F(FirebirdServerTest, TheServerTellsHowItCachesTheDatabase) {
    Attachment db = create();
    const Attachment::Cache cache = db.cache();
    EXPECT_TRUE(cache.shared);
    EXPECT_GE(cache.buffers, 50);
    EXPECT_GT(cache.pages, 0);
}

TEST_F(FirebirdServerTest, WrongLoginIsRefused) {
    { Attachment db = create(); }
    const struct {
        const char* what;
        QByteArray user;
        QByteArray password;
    } cases[] = {
        {"wrong password", params_.user, params_.password + "x"},
        {"unknown user", "NINGUEM_SABE", "senha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectParams p = params_;
        p.user = c.user;
        p.password = c.password;
        try {
            Attachment::open(p);
            ADD_FAILURE() << "logged in";
        } catch (const fb::Error& e) {
            // A wrong password and an unknown user get the same message and the same status code.
            EXPECT_TRUE(e.message().contains("user name and password are not defined")) << e.what();
            EXPECT_EQ(e.gdsCode(), 335544472L) << e.what();  // isc_login
        }
    }
    // The right login still works.
    EXPECT_TRUE(Attachment::open(params_).isOpen());
}

TEST_F(FirebirdServerTest, MissingDatabaseNamesThePath) {
    ConnectParams p = params_;
    // The suffix gives a name on the same server that no test creates.
    p.database += ".nao-existe";
    try {
        Attachment::open(p);
        FAIL() << "opened a database that does not exist";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(".nao-existe")) << e.what();
    }
}

}  // namespace
