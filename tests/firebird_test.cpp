// The Firebird client layer against a fresh embedded database, and the field values it
// gives.

#include "app/Firebird.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

#include "app/EngineSettings.h"
#include "app/FieldValue.h"
#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"

// Readable failure messages: bytes in hex where they are not plain ASCII.
void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"';
    // Bytes 32 to 126 print as themselves; every other byte, including those above 127 that are
    // negative where char is signed, prints as \x and the two hex digits QByteArray::toHex gives.
    for (const char c : bytes) {
        if (c >= 32 && c < 127)
            *os << c;
        else
            *os << "\\x" << QByteArray(1, c).toHex().constData();
    }
    *os << '"';
}

namespace kumba {
// gtest finds these printers by argument-dependent lookup, so they live in namespace kumba beside
// FieldValue and Decimal; a value prints as its kind's name followed by its text form.
void PrintTo(const FieldValue& v, std::ostream* os) {
    // Indexed by the kind's underlying value, so the names must stay in the order of
    // FieldValue::Kind.
    static const char* const kinds[] = {"Null",   "Text", "Integer",   "Decimal",
                                        "Double", "Date", "Timestamp", "Time"};
    *os << kinds[static_cast<int>(v.kind())] << ' ';
    ::PrintTo(v.toText(), os);
}
void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toText().constData(); }
}  // namespace kumba

using namespace kumba;
using namespace kumba::fb;
using kumba::test::readFile;

namespace {

// "ação" and friends as the suite stores them.
const QByteArray kAcao = "a\xe7\xe3o";
const QByteArray kAccents = "Jo\xe3o da Concei\xe7\xe3o - \xc1gua & Sa\xfa\x64\x65";

// Timestamps are built in UTC, so the expectations do not depend on the local time zone, where a
// given local midnight may not exist.
QDateTime utc(int y, int m, int d, int hh, int mm, int ss, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss, ms), Qt::UTC);
}

// Each test starts from a new database file in its own temporary folder, holding table T with ID
// and sixteen typed columns, seventeen in all.
class FirebirdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only the database is set: the file is named by its local path in the file system's
        // encoding.
        params_.database = QFile::encodeName(folder_.path("teste.fdb"));
        db_ = Attachment::create(params_);
        run("CREATE TABLE T ("
            " ID INTEGER NOT NULL PRIMARY KEY,"
            " TXT_NONE VARCHAR(40) CHARACTER SET NONE,"
            " TXT_WIN VARCHAR(40) CHARACTER SET WIN1252,"
            " FIX CHAR(6),"
            " MEMO BLOB SUB_TYPE TEXT,"
            " SMALL_N SMALLINT, INT_N INTEGER, BIG_N BIGINT,"
            " NUM4 NUMERIC(18,4), NUM2 NUMERIC(9,2), NUMS NUMERIC(4,2),"
            " DBL DOUBLE PRECISION, FLT FLOAT,"
            " DT DATE, TS TIMESTAMP, TM TIME, FLAG BOOLEAN)");
    }

    // Runs one statement in its own transaction and commits it, so every later transaction, of any
    // isolation, sees its effect.
    void run(const QByteArray& sql) {
        Transaction t(db_);
        executeImmediate(t, sql);
        t.commit();
    }

    // The one value of a one-row query, read in its own transaction.
    FieldValue scalar(const QByteArray& sql, const std::vector<FieldValue>& values = {}) {
        // On no row it returns the text <no row> instead of throwing, so a missing row shows up as
        // a mismatch in the expectation.
        Transaction t(db_, Transaction::Mode::ReadCommittedReadOnly);
        Statement s(t, sql);
        for (std::size_t i = 0; i < values.size(); ++i) s.bind(static_cast<int>(i), values[i]);
        s.open();
        if (!s.fetch()) return FieldValue::text("<no row>");
        return s.value(0);
    }

    std::int64_t count(const QByteArray& table = "T") {
        // COUNT(*) comes back as an integer value, read with toInt as a 64-bit count.
        return scalar("SELECT COUNT(*) FROM " + table).toInt();
    }

    // folder_ is declared before db_, so it is made first and destroyed last: the attachment goes
    // away before the folder holding its file.
    test::TempFolder folder_;
    ConnectParams params_;
    Attachment db_;
};

// ---- Typed columns

struct ColumnCase {
    const char* column;
    QByteArray literal;  // SQL literal written into the column
    // The typed value the column must read back as; the parameter test also binds it as the value
    // to insert.
    FieldValue expected;
    QByteArray text;  // the program's text form
};

const std::vector<ColumnCase>& columnCases() {
    static const std::vector<ColumnCase> cases = {
        {"TXT_NONE", "'" + kAcao + "'", FieldValue::text(kAcao), kAcao},
        {"TXT_NONE", "'\x81\x8d\xff" + QByteArray("\x01", 1) + "'",
         FieldValue::text("\x81\x8d\xff\x01"), "\x81\x8d\xff\x01"},
        {"TXT_WIN", "'" + kAccents + "'", FieldValue::text(kAccents), kAccents},
        {"FIX", "'" + kAcao + "'", FieldValue::text(kAcao + "  "), kAcao + "  "},
        {"MEMO", "'" + kAccents + "'", FieldValue::text(kAccents), kAccents},
        {"SMALL_N", "-32768", FieldValue::integer(-32768), "-32768"},
        {"INT_N", "2147483647", FieldValue::integer(2147483647), "2147483647"},
        {"BIG_N", "-9223372036854775808",
         FieldValue::integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {"NUM4", "12345678901234.5678", FieldValue::decimal(123456789012345678, 4),
         "12345678901234.5678"},
        {"NUM4", "-0.0001", FieldValue::decimal(-1, 4), "-0.0001"},
        {"NUM4", "-98765432109876.5432", FieldValue::decimal(-987654321098765432, 4),
         "-98765432109876.5432"},
        {"NUM2", "-1234567.89", FieldValue::decimal(-123456789, 2), "-1234567.89"},
        {"NUM2", "0", FieldValue::decimal(0, 2), "0.00"},
        {"NUMS", "-12.3", FieldValue::decimal(-1230, 2), "-12.30"},
        {"DBL", "0.1", FieldValue::real(0.1), "0.1"},
        {"DBL", "1500000", FieldValue::real(1500000.0), "1500000"},
        {"DBL", "-0.000015", FieldValue::real(-0.000015), "-0.000015"},
        {"FLT", "0.5", FieldValue::real(0.5), "0.5"},
        {"DT", "'2017-02-28'", FieldValue::date(QDate(2017, 2, 28)), "28/02/2017"},
        {"DT", "'1858-11-17'", FieldValue::date(QDate(1858, 11, 17)), "17/11/1858"},
        {"DT", "'0001-01-01'", FieldValue::date(QDate(1, 1, 1)), "01/01/0001"},
        {"DT", "'1600-02-29'", FieldValue::date(QDate(1600, 2, 29)), "29/02/1600"},
        {"DT", "'9999-12-31'", FieldValue::date(QDate(9999, 12, 31)), "31/12/9999"},
        // Midnight of a day on which Brazilian clocks jumped to 01:00.
        {"TS", "'2017-10-15 00:30:00'", FieldValue::timestamp(utc(2017, 10, 15, 0, 30, 0)),
         "15/10/2017 00:30:00"},
        {"TS", "'2099-12-31 23:59:59.123'",
         FieldValue::timestamp(utc(2099, 12, 31, 23, 59, 59, 123)), "31/12/2099 23:59:59"},
        {"TM", "'07:05:09.9990'", FieldValue::time(QTime(7, 5, 9, 999)), "07:05:09"},
        {"FLAG", "TRUE", FieldValue::integer(1), "1"},
    };
    return cases;
}

// Each case inserts by literal in its own committed transaction and reads the row back by a bound
// ID, checking the column kind, the null flag, the value, its text and the scratch-buffer text
// form.
TEST_F(FirebirdTest, ColumnsComeBackTypedAndExact) {
    int id = 0;
    for (const ColumnCase& c : columnCases()) {
        // The literal is shown in hex, so failures show its bytes plainly even when they are not
        // ASCII.
        SCOPED_TRACE((QByteArray(c.column) + " = " + c.literal.toHex(' ')).toStdString());
        ++id;
        run("INSERT INTO T (ID, " + QByteArray(c.column) + ") VALUES (" + QByteArray::number(id) +
            ", " + c.literal + ")");
        Transaction t(db_);
        Statement s(t, "SELECT " + QByteArray(c.column) + " FROM T WHERE ID = ?");
        s.bind(0, FieldValue::integer(id));
        s.open();
        ASSERT_TRUE(s.fetch());
        EXPECT_EQ(s.columnKind(0), c.expected.kind());
        EXPECT_FALSE(s.isNull(0));
        const FieldValue v = s.value(0);
        EXPECT_EQ(v.kind(), c.expected.kind());
        EXPECT_EQ(v, c.expected);
        EXPECT_EQ(v.toText(), c.text);
        QByteArray scratch;
        EXPECT_EQ(s.textForm(0, scratch).toByteArray(), c.text);
        // textView is asked only for text kinds; on other kinds it throws, as the misuse test
        // shows.
        if (v.kind() == FieldValue::Kind::Text) {
            EXPECT_EQ(s.textView(0).toByteArray(), c.text);
        }
        // Each ID is new, so the query has exactly one row.
        EXPECT_FALSE(s.fetch());
    }
}

// All cases run in one transaction, which reads its own uncommitted inserts; the ID rises once per
// case, so each row is new.
TEST_F(FirebirdTest, EveryKindBindsBackToItsColumn) {
    // The same values, now sent as parameters: they must arrive unchanged.
    Transaction t(db_);
    int id = 1000;
    for (const ColumnCase& c : columnCases()) {
        SCOPED_TRACE(c.column);
        ++id;
        Statement insert(t, "INSERT INTO T (ID, " + QByteArray(c.column) + ") VALUES (?, ?)");
        ASSERT_EQ(insert.parameterCount(), 2);
        insert.bind(0, FieldValue::integer(id));
        // The typed value itself is bound, so each FieldValue kind must be converted to its
        // column's type on the way in.
        insert.bind(1, c.expected);
        EXPECT_EQ(insert.execute(), 1);
        Statement select(t, "SELECT " + QByteArray(c.column) + " FROM T WHERE ID = ?");
        select.bind(0, FieldValue::integer(id));
        select.open();
        ASSERT_TRUE(select.fetch());
        EXPECT_EQ(select.value(0), c.expected);
    }
    t.commit();
}

TEST_F(FirebirdTest, NullsOfEveryTypeAreNull) {
    run("INSERT INTO T (ID) VALUES (1)");
    Transaction t(db_);
    Statement s(t, "SELECT * FROM T");
    s.open();
    ASSERT_TRUE(s.fetch());
    ASSERT_EQ(s.columnCount(), 17);
    // Starts at 1: column 0 is ID, which is NOT NULL and holds 1.
    for (int i = 1; i < s.columnCount(); ++i) {
        SCOPED_TRACE(s.columnName(i).toStdString());
        EXPECT_NE(s.columnKind(i), FieldValue::Kind::Null);  // the type is still known
        EXPECT_TRUE(s.isNull(i));
        EXPECT_TRUE(s.value(i).isNull());
        // The scratch buffer holds old bytes on purpose: a null's text form must be empty, not
        // whatever the buffer had.
        QByteArray scratch = "stale";
        EXPECT_TRUE(s.textForm(i, scratch).isEmpty());
    }
    EXPECT_FALSE(s.isNull(0));

    // And a null sent as a parameter of every type arrives as null.
    Statement update(
        t,
        "UPDATE T SET TXT_NONE = ?, TXT_WIN = ?, FIX = ?, MEMO = ?, SMALL_N = ?, INT_N = ?, "
        "BIG_N = ?, NUM4 = ?, NUM2 = ?, NUMS = ?, DBL = ?, FLT = ?, DT = ?, TS = ?, TM = ?, "
        "FLAG = ? WHERE ID = 1");
    // Every parameter gets a value first, so the next loop shows that bindNull replaces an earlier
    // binding.
    for (int i = 0; i < update.parameterCount(); ++i) update.bind(i, FieldValue::integer(1));
    for (int i = 0; i < update.parameterCount(); ++i) update.bindNull(i);
    EXPECT_EQ(update.execute(), 1);
    // One count whose WHERE requires every column to be null; a count of 1 means all sixteen
    // updated columns came back null.
    QByteArray allNull = "SELECT COUNT(*) FROM T WHERE ID = 1";
    for (const char* c : {"TXT_NONE", "TXT_WIN", "FIX", "MEMO", "SMALL_N", "INT_N", "BIG_N", "NUM4",
                          "NUM2", "NUMS", "DBL", "FLT", "DT", "TS", "TM", "FLAG"})
        allNull += QByteArray(" AND ") + c + " IS NULL";
    Statement nulls(t, allNull);
    nulls.open();
    ASSERT_TRUE(nulls.fetch());
    EXPECT_EQ(nulls.value(0), FieldValue::integer(1));
}

// ---- Parameters are data

TEST_F(FirebirdTest, TextParametersAreNeverSql) {
    // Quotes, SQL fragments, a question mark and an empty string: each must be stored as plain
    // text, so the table ends with exactly these six rows and nothing is deleted.
    const QByteArray hostile[] = {
        "O'Brien", "x'); DELETE FROM T; --", "' OR 1=1 --", "?", "\xe7\xe3o '' \" ; /* */", "",
    };
    Transaction t(db_);
    Statement insert(t, "INSERT INTO T (ID, TXT_WIN, MEMO) VALUES (?, ?, ?)");
    int id = 0;
    for (const QByteArray& text : hostile) {
        insert.bind(0, FieldValue::integer(++id));
        insert.bind(1, FieldValue::text(text));
        insert.bind(2, FieldValue::text(text));
        EXPECT_EQ(insert.execute(), 1);
    }
    t.commit();
    // The IDs ran from 1 to six, so the count equals the last ID.
    EXPECT_EQ(count(), id);
    for (int i = 0; i < id; ++i) {
        SCOPED_TRACE(hostile[i].toStdString());
        EXPECT_EQ(scalar("SELECT TXT_WIN FROM T WHERE ID = ?", {FieldValue::integer(i + 1)}),
                  FieldValue::text(hostile[i]));
        EXPECT_EQ(scalar("SELECT MEMO FROM T WHERE ID = ?", {FieldValue::integer(i + 1)}),
                  FieldValue::text(hostile[i]));
        // Looked up by the same text as a parameter.
        EXPECT_EQ(scalar("SELECT ID FROM T WHERE TXT_WIN = ?", {FieldValue::text(hostile[i])}),
                  FieldValue::integer(i + 1));
    }
}

// Text bound to non-text columns is converted to the column's type: a dot or a comma may be the
// decimal point, dots before a comma group thousands, spaces around an integer are dropped, and
// dates take day/month/year or ISO form; 1.234.567,89 becomes 123456789 units at scale 2.
TEST_F(FirebirdTest, TextParametersForNumbersAndDatesAreConverted) {
    struct Case {
        const char* column;
        QByteArray text;
        FieldValue expected;
    };
    const Case cases[] = {
        {"NUM2", "1234.5", FieldValue::decimal(123450, 2)},
        {"NUM2", "-1234,56", FieldValue::decimal(-123456, 2)},
        {"NUM2", "1.234.567,89", FieldValue::decimal(123456789, 2)},
        {"INT_N", " 42 ", FieldValue::integer(42)},
        {"DBL", "0,25", FieldValue::real(0.25)},
        {"DT", "31/01/2017", FieldValue::date(QDate(2017, 1, 31))},
        {"DT", "2017-12-01", FieldValue::date(QDate(2017, 12, 1))},
        {"TS", "05/03/2017 14:15:16", FieldValue::timestamp(utc(2017, 3, 5, 14, 15, 16))},
        {"TM", "08:09:10", FieldValue::time(QTime(8, 9, 10))},
        {"TXT_WIN", "", FieldValue::text("")},
    };
    Transaction t(db_);
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE((QByteArray(c.column) + " <- " + c.text).toStdString());
        Statement insert(t, "INSERT INTO T (ID, " + QByteArray(c.column) + ") VALUES (?, ?)");
        insert.bind(0, FieldValue::integer(++id));
        insert.bind(1, FieldValue::text(c.text));
        // The row count is not checked here; the select below proves the row is there.
        insert.execute();
        Statement select(t, "SELECT " + QByteArray(c.column) + " FROM T WHERE ID = ?");
        select.bind(0, FieldValue::integer(id));
        select.open();
        ASSERT_TRUE(select.fetch());
        EXPECT_EQ(select.value(0), c.expected);
    }
    // Text that is no number reaches the database, which refuses it.
    Statement bad(t, "INSERT INTO T (ID, NUM2) VALUES (99, ?)");
    // The error message must quote the text that could not be taken as a number.
    bad.bind(0, FieldValue::text("doze"));
    try {
        bad.execute();
        FAIL() << "a text that is no number was accepted";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains("doze")) << e.what();
    }
}

// The reverse direction: non-text values bound to a VARCHAR and to a text blob are stored in the
// text form toText gives, such as day/month/year for dates.
TEST_F(FirebirdTest, NumbersAndDatesForTextParametersGoInTheProgramsTextForm) {
    const struct {
        FieldValue value;
        QByteArray stored;
    } cases[] = {
        {FieldValue::integer(-5), "-5"},
        {FieldValue::decimal(-1250, 2), "-12.50"},
        {FieldValue::real(0.1), "0.1"},
        {FieldValue::date(QDate(2017, 12, 31)), "31/12/2017"},
        {FieldValue::timestamp(utc(2017, 1, 2, 3, 4, 5)), "02/01/2017 03:04:05"},
    };
    Transaction t(db_);
    Statement insert(t, "INSERT INTO T (ID, TXT_WIN, MEMO) VALUES (?, ?, ?)");
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        insert.bind(0, FieldValue::integer(++id));
        insert.bind(1, c.value);
        insert.bind(2, c.value);
        insert.execute();
        Statement select(t, "SELECT TXT_WIN, MEMO FROM T WHERE ID = ?");
        select.bind(0, FieldValue::integer(id));
        select.open();
        ASSERT_TRUE(select.fetch());
        EXPECT_EQ(select.value(0), FieldValue::text(c.stored));
        EXPECT_EQ(select.value(1), FieldValue::text(c.stored));
    }
}

TEST_F(FirebirdTest, LongTextBlobRoundTrips) {
    QByteArray big;
    // Repeats the accented line with a counter and CRLF until the text reaches at least 200000
    // bytes.
    for (int i = 0; big.size() < 200000; ++i) big += kAccents + QByteArray::number(i) + "\r\n";
    Transaction t(db_);
    Statement insert(t, "INSERT INTO T (ID, MEMO) VALUES (1, ?)");
    insert.bind(0, FieldValue::text(big));
    insert.execute();
    t.commit();
    EXPECT_EQ(scalar("SELECT MEMO FROM T"), FieldValue::text(big));
    // OCTET_LENGTH counts the stored bytes, so an equal count shows the bytes went in with no
    // conversion of characters or line ends.
    EXPECT_EQ(scalar("SELECT OCTET_LENGTH(MEMO) FROM T"), FieldValue::integer(big.size()));
}

// ---- Transactions

// Also when the rollback discards the changes instead of undoing them one by one.
TEST_F(FirebirdTest, UncommittedWorkIsRolledBackByTheDestructor) {
    // Each mode runs the same four steps from an empty table: a destroyed transaction, an explicit
    // rollback and an unfinished update all leave only the committed ID 3.
    for (const auto mode :
         {Transaction::Mode::ReadCommitted, Transaction::Mode::ReadCommittedDiscard}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Clears what the previous mode committed, so each mode starts from zero rows.
        run("DELETE FROM T");
        {
            Transaction t(db_, mode);
            executeImmediate(t, "INSERT INTO T (ID) VALUES (1)");
        }
        EXPECT_EQ(count(), 0);
        {
            Transaction t(db_, mode);
            executeImmediate(t, "INSERT INTO T (ID) VALUES (2)");
            t.rollback();
            EXPECT_FALSE(t.isActive());
        }
        EXPECT_EQ(count(), 0);
        {
            Transaction t(db_, mode);
            executeImmediate(t, "INSERT INTO T (ID) VALUES (3)");
            t.commit();
            EXPECT_FALSE(t.isActive());
            // A finished transaction can't be committed again; the refusal comes as fb::Error.
            EXPECT_THROW(t.commit(), fb::Error);
        }
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(scalar("SELECT ID FROM T"), FieldValue::integer(3));
        {
            Transaction t(db_, mode);
            // Changes ID 3 to 4 and adds 5; the destructor's rollback must undo both, leaving ID 3
            // alone.
            executeImmediate(t, "UPDATE T SET ID = 4");
            executeImmediate(t, "INSERT INTO T (ID) VALUES (5)");
        }
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(scalar("SELECT ID FROM T"), FieldValue::integer(3));
    }
}

TEST_F(FirebirdTest, IsolationModes) {
    // Both transactions start before the insert, which run commits from a third transaction.
    Transaction snapshot(db_, Transaction::Mode::Snapshot);
    Transaction readCommitted(db_, Transaction::Mode::ReadCommittedReadOnly);
    auto rows = [](Transaction& t) {
        Statement s(t, "SELECT COUNT(*) FROM T");
        s.open();
        s.fetch();
        return s.value(0).toInt();
    };
    EXPECT_EQ(rows(snapshot), 0);
    EXPECT_EQ(rows(readCommitted), 0);
    run("INSERT INTO T (ID) VALUES (1)");
    EXPECT_EQ(rows(snapshot), 0);       // still the picture taken at its start
    EXPECT_EQ(rows(readCommitted), 1);  // sees what others committed

    // A read-only transaction refuses writes with fb::Error.
    EXPECT_THROW(executeImmediate(readCommitted, "INSERT INTO T (ID) VALUES (2)"), fb::Error);
}

// ---- Errors

TEST_F(FirebirdTest, ErrorsCarryTheDatabaseText) {
    // Each case checks that the database's text survives in fb::Error: the fragments in message(),
    // the SQL code, a status code above the base, and what() equal to message() in UTF-8.
    struct Case {
        QByteArray sql;
        QStringList fragments;
        long sqlCode;
    };
    run("CREATE EXCEPTION E_CONTA 'Conta inv\xe1lida para o v\xednculo'");
    // Row 1 exists, so the third case's insert of ID 1 breaks the primary key.
    run("INSERT INTO T (ID) VALUES (1)");
    const Case cases[] = {
        {"SELECT * FROM NAO_EXISTE", {"Table unknown", "NAO_EXISTE"}, -204},
        {"SELEC 1 FROM T", {"Token unknown", "SELEC"}, -104},
        {"INSERT INTO T (ID) VALUES (1)", {"violation of PRIMARY or UNIQUE KEY", "\"T\""}, -803},
        {"EXECUTE BLOCK AS BEGIN EXCEPTION E_CONTA; END",
         {"E_CONTA", "Conta inválida para o vínculo"},
         -836},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        Transaction t(db_);
        try {
            // The Statement is built inside the try, so errors from preparing and from executing
            // are both caught.
            Statement s(t, c.sql);
            s.execute();
            ADD_FAILURE() << "no error";
        } catch (const fb::Error& e) {
            for (const QString& f : c.fragments) EXPECT_TRUE(e.message().contains(f)) << e.what();
            EXPECT_EQ(e.sqlCode(), c.sqlCode) << e.what();
            EXPECT_GT(e.gdsCode(), 335544320L);  // a status code of the database
            EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
        }
    }
}

TEST_F(FirebirdTest, MisuseIsRefusedWithAMessage) {
    run("INSERT INTO T (ID) VALUES (1)");
    Transaction t(db_);
    Statement select(t, "SELECT ID, TXT_WIN FROM T WHERE ID = ?");
    EXPECT_THROW(select.open(), fb::Error);  // parameter 0 has no value
    select.bind(0, FieldValue::integer(1));
    EXPECT_THROW(select.execute(), fb::Error);  // a query is opened, not executed
    // The query has a single parameter, so index 1 is out of range.
    EXPECT_THROW(select.bind(1, FieldValue::integer(1)), fb::Error);
    select.open();
    EXPECT_THROW(select.value(0), fb::Error);  // no row fetched yet
    ASSERT_TRUE(select.fetch());
    // Only two columns are selected, so index 2 is out of range.
    EXPECT_THROW(select.value(2), fb::Error);
    EXPECT_THROW(select.textView(0), fb::Error);  // ID is no text
    // Column names match without regard to case; an unknown name gives -1, not an exception.
    EXPECT_EQ(select.columnIndex("txt_win"), 1);
    EXPECT_EQ(select.columnIndex("OUTRA"), -1);
    // After the last row, fetch keeps returning false instead of throwing.
    EXPECT_FALSE(select.fetch());
    EXPECT_FALSE(select.fetch());

    ConnectParams missing = params_;
    // For a local file too, the error for a missing database quotes its name.
    missing.database = QFile::encodeName(folder_.path("nao-existe.fdb"));
    try {
        Attachment::open(missing);
        FAIL() << "opened a database that does not exist";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains("nao-existe.fdb")) << e.what();
    }
}

// ---- Statements reused and long walks

TEST_F(FirebirdTest, PreparedStatementRunsAgainWithNewParameters) {
    Transaction t(db_);
    // NUM2 gets i*100+i units at scale 2: 1.01, 2.02, 3.03, 4.04 and 5.05.
    Statement insert(t, "INSERT INTO T (ID, TXT_WIN, NUM2) VALUES (?, ?, ?)");
    for (int i = 1; i <= 5; ++i) {
        insert.bind(0, FieldValue::integer(i));
        insert.bind(1, FieldValue::text(i % 2 ? "impar" : "par"));
        insert.bind(2, FieldValue::decimal(i * 100 + i, 2));
        EXPECT_EQ(insert.execute(), 1);
    }
    // Doubles the odd rows 1, 3 and 5 to 2.02, 6.06 and 10.10; the even rows keep 2.02 and 4.04.
    Statement update(t, "UPDATE T SET NUM2 = NUM2 * 2 WHERE TXT_WIN = ?");
    update.bind(0, FieldValue::text("impar"));
    EXPECT_EQ(update.execute(), 3);

    Statement select(t, "SELECT ID, NUM2 FROM T WHERE TXT_WIN = ? ORDER BY ID");
    const struct {
        QByteArray key;
        std::vector<std::int64_t> ids;
        std::vector<QByteArray> amounts;
    } runs[] = {
        {"par", {2, 4}, {"2.02", "4.04"}},
        {"impar", {1, 3, 5}, {"2.02", "6.06", "10.10"}},
        {"nenhum", {}, {}},
        {"par", {2, 4}, {"2.02", "4.04"}},
    };
    // One prepared select is rebound and reopened per run; the key with no rows yields empty
    // lists, and asking for par again after it shows the statement is still usable.
    for (const auto& r : runs) {
        SCOPED_TRACE(r.key.toStdString());
        select.bind(0, FieldValue::text(r.key));
        select.open();
        std::vector<std::int64_t> ids;
        std::vector<QByteArray> amounts;
        while (select.fetch()) {
            ids.push_back(select.value(0).toInt());
            amounts.push_back(select.value(1).toText());
        }
        EXPECT_EQ(ids, r.ids);
        EXPECT_EQ(amounts, r.amounts);
    }
    // Re-opened before the end: the old cursor is dropped.
    select.bind(0, FieldValue::text("impar"));
    select.open();
    ASSERT_TRUE(select.fetch());
    // Opening again after one fetch restarts from the first row: all three odd rows follow, not
    // two.
    select.open();
    int rows = 0;
    while (select.fetch()) ++rows;
    EXPECT_EQ(rows, 3);
}

TEST_F(FirebirdTest, ExecuteReadsTheSingleRowOfReturningAndProcedures) {
    run("CREATE PROCEDURE DOBRO (V NUMERIC(18,2)) RETURNS (R NUMERIC(18,2), TXT VARCHAR(20)) AS "
        "BEGIN R = V * 2; TXT = 'a\xe7\xe3o'; END");
    Transaction t(db_);
    // With RETURNING, execute leaves the single returned row readable through value, with no
    // fetch.
    Statement insert(t, "INSERT INTO T (ID, MEMO) VALUES (?, ?) RETURNING ID, MEMO");
    insert.bind(1, FieldValue::text(kAccents));  // one blob, sent again with each row
    for (int id = 1; id <= 3; ++id) {
        insert.bind(0, FieldValue::integer(id));
        EXPECT_EQ(insert.execute(), 1);
        EXPECT_EQ(insert.value(0), FieldValue::integer(id));
        EXPECT_EQ(insert.value(1), FieldValue::text(kAccents));
    }
    Statement procedure(t, "EXECUTE PROCEDURE DOBRO(?)");
    // Text with a decimal comma for a NUMERIC parameter: -0.05 doubled is -0.10, that is -10 units
    // at scale 2.
    procedure.bind(0, FieldValue::text("-0,05"));
    procedure.execute();
    EXPECT_EQ(procedure.columnName(0), "R");
    EXPECT_EQ(procedure.value(0), FieldValue::decimal(-10, 2));
    EXPECT_EQ(procedure.value(1), FieldValue::text(kAcao));
    t.commit();
    // The three committed rows hold the same blob, so the count compares each MEMO with the bound
    // text.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T WHERE MEMO = ?", {FieldValue::text(kAccents)}),
              FieldValue::integer(3));
}

TEST_F(FirebirdTest, ForwardWalkOverManyRows) {
    constexpr int kRows = 10000;
    run("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + QByteArray::number(kRows) +
        ") DO BEGIN INSERT INTO T (ID, TXT_WIN, NUM2, DT) VALUES (:I, 'linha ' || :I, :I / 100.00, "
        "DATEADD(:I DAY TO DATE '2017-01-01')); I = I + 1; END END");
    Transaction t(db_, Transaction::Mode::ReadCommittedReadOnly);
    Statement s(t, "SELECT ID, TXT_WIN, NUM2, DT FROM T ORDER BY ID");
    s.open();
    int rows = 0;
    std::int64_t idSum = 0, cents = 0;
    QByteArray scratch;
    QByteArray last;
    int dateTextsDiffering = 0;
    while (s.fetch()) {
        ++rows;
        idSum += s.value(0).toInt();
        cents += s.value(2).toDecimal().units;
        // Only the last row's text is kept, checked after the loop against row 10000.
        last = s.textView(1).toByteArray() + "|" + s.textForm(3, scratch).toByteArray();
        // Counts rows where the scratch-buffer text form differs from the value's own text; there
        // must be none.
        if (s.textForm(3, scratch) != s.value(3).toText()) ++dateTextsDiffering;
    }
    EXPECT_EQ(dateTextsDiffering, 0);
    EXPECT_EQ(rows, kRows);
    // 1 + 2 + ... + 10000 = 10000 * 10001 / 2 = 50005000, and since each row's NUM2 units equal
    // its ID, the cents sum is the same.
    EXPECT_EQ(idSum, std::int64_t{kRows} * (kRows + 1) / 2);
    EXPECT_EQ(cents, idSum);
    EXPECT_EQ(last, "linha 10000|19/05/2044");
}

// Loading succeeds with no name and with the named shared object, and reports false rather than
// failing for a name that can't be found.
TEST(FirebirdClientLibrary, LoadsByNameOrNotAtAll) {
    EXPECT_TRUE(clientLibraryLoads());
    EXPECT_TRUE(clientLibraryLoads("libfbclient.so.2"));
    EXPECT_FALSE(clientLibraryLoads("biblioteca-que-nao-existe"));
}

// ---- The embedded engine's settings

// Read before the first attachment of the process.
const bool kFirebirdSetOutside = !qEnvironmentVariableIsEmpty("FIREBIRD");

// A sort larger than the engine's memory for sorts goes to disk and still comes back whole
// and in order; the process's engine reads the program's settings.
TEST_F(FirebirdTest, ASortBeyondTheEnginesMemoryComesBackInOrder) {
    run("CREATE TABLE LARGA (ID INTEGER, TXT VARCHAR(250))");
    constexpr int kRows = 60000;  // about 15 MB of sort records
    run("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + QByteArray::number(kRows) +
        ") DO BEGIN INSERT INTO LARGA VALUES (MOD(:I * 7919, " + QByteArray::number(kRows) +
        "), LPAD(:I, 250, 'x')); I = I + 1; END END");
    Transaction t(db_, Transaction::Mode::ReadCommittedReadOnly);
    Statement s(t, "SELECT ID, TXT FROM LARGA ORDER BY ID");
    s.open();
    int expected = 0;
    while (s.fetch()) {
        ASSERT_EQ(s.value(0).toInt(), expected);
        // LPAD fills every TXT to 250 characters, so each row's text has that fixed length.
        ASSERT_EQ(s.textView(1).size(), 250);
        ++expected;
    }
    EXPECT_EQ(expected, kRows);

    // Only when the program's engine folder is in use and the process did not inherit FIREBIRD are
    // the settings the program's; otherwise the sort check above is all this test does.
    if (installedEngineFolder().isEmpty() || kFirebirdSetOutside)
        GTEST_SKIP() << "the engine's settings are not the program's here";
    const QByteArray root = qgetenv("FIREBIRD");
    ASSERT_FALSE(root.isEmpty());
    QFile conf(QFile::decodeName(root) + "/firebird.conf");
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    // The engine's firebird.conf starts with the program's settings, ahead of anything else it
    // holds.
    EXPECT_TRUE(conf.readAll().startsWith(programEngineSettings()));
    // The embedded engine keeps one page cache for the process.
    const Attachment::Cache cache = db_.cache();
    EXPECT_TRUE(cache.shared);
    EXPECT_GE(cache.buffers, 50);
    EXPECT_GT(cache.pages, 0);
}

TEST(EngineFolder, MirrorsTheInstallationWithTheProgramsSettingsFirst) {
    test::TempFolder folder;
    const QString installed = folder.path("instalado");
    // A small installation: a settings file, a message file, a plugin and a character-set module
    // with a second name that links to it.
    folder.write("instalado/firebird.conf", "TempCacheLimit = 64M\n");
    folder.write("instalado/firebird.msg", "mensagens");
    folder.write("instalado/plugins/libEngine12.so", "motor");
    folder.write("instalado/intl/libfbintl.so", "conjuntos");
    ASSERT_TRUE(QFile::link(installed + "/intl/libfbintl.so", installed + "/intl/ligado.so"));
    const QString cache = folder.path("cache");

    // The returned folder lies under the cache folder; its firebird.conf must be the program's
    // settings followed by an include of the installed one.
    const QString made = prepareEngineFolder(installed, cache);
    ASSERT_FALSE(made.isEmpty());
    EXPECT_EQ(
        folder.read(made.mid(folder.path().size() + 1) + "/firebird.conf"),
        programEngineSettings() + "include " + QFile::encodeName(installed) + "/firebird.conf\n");
    // The rest are links to the installation, the character sets' module a file of its own.
    EXPECT_EQ(QFileInfo(made + "/firebird.msg").symLinkTarget(), installed + "/firebird.msg");
    EXPECT_EQ(QFileInfo(made + "/plugins").symLinkTarget(), installed + "/plugins");
    // Both the module and the link to it are copied as plain files holding the module's bytes.
    for (const char* module : {"/intl/libfbintl.so", "/intl/ligado.so"}) {
        EXPECT_FALSE(QFileInfo(made + module).isSymLink()) << module;
        EXPECT_EQ(readFile(made + module), "conjuntos") << module;
    }
    // Made once: the next process takes it as it is.
    EXPECT_EQ(prepareEngineFolder(installed, cache), made);
    EXPECT_EQ(QDir(cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    // A changed module makes another folder (the one in use stays as it was).
    folder.write("instalado/intl/libfbintl.so", "conjuntos novos");
    // Changing a module's bytes gives a different folder with the new bytes, while the old folder
    // keeps the old ones.
    const QString again = prepareEngineFolder(installed, cache);
    EXPECT_NE(again, made);
    EXPECT_EQ(readFile(again + "/intl/libfbintl.so"), "conjuntos novos");
    EXPECT_EQ(readFile(made + "/intl/libfbintl.so"), "conjuntos");
    // Without a place to make it, nothing is made and nothing changes.
    folder.write("arquivo", "x");
    // arquivo is a file, so a cache folder can't be made beneath it and prepareEngineFolder
    // returns an empty string.
    EXPECT_TRUE(prepareEngineFolder(installed, folder.path("arquivo") + "/cache").isEmpty());
}

// ---- Field values

TEST(FieldValueText, ProgramTextForms) {
    // Decimals keep their scale, -5 at scale 3 being -0.005; doubles print in plain digits up to
    // 1e20 and in exponent form at 1.5e300; negative zero prints as 0; a null or an invalid date
    // prints as an empty string.
    const struct {
        FieldValue value;
        QByteArray text;
    } cases[] = {
        {FieldValue(), ""},
        {FieldValue::text(kAcao), kAcao},
        {FieldValue::integer(-42), "-42"},
        {FieldValue::integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {FieldValue::decimal(-5, 3), "-0.005"},
        {FieldValue::decimal(123456789012345678, 4), "12345678901234.5678"},
        {FieldValue::decimal(std::numeric_limits<std::int64_t>::min(), 2), "-92233720368547758.08"},
        {FieldValue::decimal(7, 0), "7"},
        {FieldValue::real(0.1), "0.1"},
        {FieldValue::real(1e6), "1000000"},
        {FieldValue::real(123456789.125), "123456789.125"},
        {FieldValue::real(-2.5e-7), "-0.00000025"},
        {FieldValue::real(1e20), "100000000000000000000"},
        {FieldValue::real(1.5e300), "1.5e+300"},
        {FieldValue::real(-0.0), "0"},
        {FieldValue::date(QDate(2017, 3, 9)), "09/03/2017"},
        {FieldValue::date(QDate()), ""},
        {FieldValue::timestamp(utc(2017, 12, 31, 8, 5, 3)), "31/12/2017 08:05:03"},
        {FieldValue::time(QTime(23, 0, 1)), "23:00:01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.value.toText(), c.text);
        // appendText must add after what the buffer holds, not replace it.
        QByteArray appended = "x";
        c.value.appendText(appended);
        EXPECT_EQ(appended, "x" + c.text);
    }
    EXPECT_EQ(FieldValue::text(kAcao).toString(), QString::fromUtf8("ação"));
}

TEST(FieldValueText, NumericAndDateReadings) {
    // toInt rounds half away from zero: 12.5 gives 13, -12.5 gives -13, 2.50 gives 3, -7.5 gives
    // -8 and -2.49 gives -2. Text takes a dot or a comma as decimal point, 1.234,56 being 123456
    // units at scale 2; unreadable text, a lone minus, null and a date read as zero; the double
    // 0.1 becomes 1 unit at scale 1.
    const struct {
        FieldValue value;
        std::int64_t asInt;
        double asDouble;
        Decimal asDecimal;
    } numbers[] = {
        {FieldValue(), 0, 0.0, {0, 0}},
        {FieldValue::text("12.5"), 13, 12.5, {125, 1}},
        {FieldValue::text("-12,5"), -13, -12.5, {-125, 1}},
        {FieldValue::text("1.234,56"), 1235, 1234.56, {123456, 2}},
        {FieldValue::text("abc"), 0, 0.0, {0, 0}},
        {FieldValue::text("-"), 0, 0.0, {0, 0}},
        {FieldValue::decimal(-249, 2), -2, -2.49, {-249, 2}},
        {FieldValue::decimal(250, 2), 3, 2.5, {250, 2}},
        {FieldValue::real(0.1), 0, 0.1, {1, 1}},
        {FieldValue::real(-7.5), -8, -7.5, {-75, 1}},
        {FieldValue::integer(9), 9, 9.0, {9, 0}},
        {FieldValue::date(QDate(2017, 1, 1)), 0, 0.0, {0, 0}},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.value.toText().toStdString());
        EXPECT_EQ(n.value.toInt(), n.asInt);
        EXPECT_DOUBLE_EQ(n.value.toDouble(), n.asDouble);
        EXPECT_EQ(n.value.toDecimal(), n.asDecimal);
    }

    // Text dates read as day/month/year; an impossible day such as 30/02/2016 gives an invalid
    // date, and the integer 20170506 is not read as a date.
    const struct {
        FieldValue value;
        QDate date;
        QTime time;
    } dates[] = {
        {FieldValue::text("29/02/2016"), QDate(2016, 2, 29), QTime()},
        {FieldValue::text("30/02/2016"), QDate(), QTime()},
        {FieldValue::text("15/10/2017 00:30:00"), QDate(2017, 10, 15), QTime(0, 30)},
        {FieldValue::timestamp(utc(2017, 5, 6, 7, 8, 9)), QDate(2017, 5, 6), QTime(7, 8, 9)},
        {FieldValue::date(QDate(2017, 5, 6)), QDate(2017, 5, 6), QTime()},
        {FieldValue::integer(20170506), QDate(), QTime()},
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(d.value.toText().toStdString());
        EXPECT_EQ(d.value.toDate(), d.date);
        EXPECT_EQ(d.value.toTime(), d.time);
    }
    // Text with a time reads as a date-time in UTC, matching the timestamps the database gives.
    EXPECT_EQ(FieldValue::text("15/10/2017 00:30:00").toDateTime(), utc(2017, 10, 15, 0, 30, 0));
}

}  // namespace
