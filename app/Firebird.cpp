/*
 * Wraps the Firebird client C API in three owning handles: Attachment (a connection opened or
 * created from ConnectParams), Transaction (started on an attachment, rolled back on destruction
 * unless ended) and Statement (prepared on a transaction). A Statement describes its parameters
 * and columns into XSQLDA descriptors whose data and indicator pointers aim at buffers owned by
 * its Impl. bind() turns each FieldValue into the described parameter type, execute() or open()
 * runs the statement, and fetch() refills one reused row buffer that value(), textView() and
 * textForm() read. Failed client calls become Error carrying the database's message decoded in the
 * attachment's charset. The attachment must outlive its transactions and those their statements,
 * every parameter must be bound before running, and columns can be read only after a fetch returns
 * true or an execute that returns a row.
 */
#include "app/Firebird.h"

#include <ibase.h>

#include <QLibrary>
#include <cstdlib>
#include <cstring>

#include "app/EngineSettings.h"
#include "sicap/Windows1252.h"

namespace kumba::fb {

namespace {

// Passed to every prepare, describe, execute and fetch, and sent in the connection buffer as the
// connection's SQL dialect.
constexpr unsigned short kDialect = SQL_DIALECT_V6;
// Days between the client API's day zero (17 Nov 1858) and the Julian day count.
constexpr qint64 kJulianDayOfZero = 2400001;

// A status vector reports an error when its first cluster is a code cluster (1) holding a non-zero
// error code.
bool failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

// Charset names are compared case-insensitively; only UTF8 and UNICODE_FSS are read as UTF-8, and
// anything else, "NONE" included, is read as Windows-1252.
QString decode(const QByteArray& bytes, const QByteArray& charset) {
    if (charset.compare("UTF8", Qt::CaseInsensitive) == 0 ||
        charset.compare("UNICODE_FSS", Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(bytes);
    return fromWindows1252(bytes);
}

// The database's own text of a failure: every status line, joined by "\n".
[[noreturn]] void raise(const ISC_STATUS* status, const QByteArray& charset) {
    QByteArray text;
    const ISC_STATUS* cursor = status;
    char line[1024];
    // fb_interpret writes one line per call and moves `cursor` along the status vector, returning
    // 0 once no line is left.
    while (fb_interpret(line, sizeof line, &cursor) > 0) {
        if (!text.isEmpty()) text.append('\n');
        text.append(line);
    }
    // The SQL code and the first error code (status[1]) are kept beside the text, so isCancelled()
    // and callers can test the kind of failure without parsing the message.
    throw Error(decode(text, charset), isc_sqlcode(status), status[1]);
}

// Used wherever a failure needs no cleanup before the throw; paths that must reset a handle or
// close a blob call failed() and raise() themselves.
void check(const ISC_STATUS* status, const QByteArray& charset) {
    if (failed(status)) raise(status, charset);
}

// Database parameter buffer.
class Dpb {
  public:
    // Every buffer begins with the version byte, so an empty ConnectParams still yields a valid
    // buffer holding only the dialect entry.
    Dpb() { bytes_.append(static_cast<char>(isc_dpb_version1)); }
    // Entries are tag, one length byte, then the bytes; a single length byte is why anything over
    // 255 bytes is refused rather than truncated.
    void text(char tag, const QByteArray& value) {
        if (value.size() > 255)
            throw Error(
                QStringLiteral("Parâmetro de conexão longo demais (%1 bytes).").arg(value.size()));
        bytes_.append(tag);
        bytes_.append(static_cast<char>(value.size()));
        bytes_.append(value);
    }
    // Always four little-endian bytes whatever the value: the dialect 3 is sent as tag, 4, 03 00
    // 00 00.
    void number(char tag, quint32 value) {
        bytes_.append(tag);
        bytes_.append(static_cast<char>(4));
        for (int i = 0; i < 4; ++i) bytes_.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    const QByteArray& bytes() const { return bytes_; }

  private:
    QByteArray bytes_;
};

// Empty charset, user, password or role are left out entirely, so the server applies its defaults;
// the dialect entry is always present.
Dpb connectionDpb(const ConnectParams& params) {
    Dpb dpb;
    if (!params.charset.isEmpty()) dpb.text(isc_dpb_lc_ctype, params.charset);
    if (!params.user.isEmpty()) dpb.text(isc_dpb_user_name, params.user);
    if (!params.password.isEmpty()) dpb.text(isc_dpb_password, params.password);
    if (!params.role.isEmpty()) dpb.text(isc_dpb_sql_role_name, params.role);
    dpb.number(isc_dpb_sql_dialect, kDialect);
    return dpb;
}

// Guards the client API's 16-bit length fields: 32767 bytes pass, 32768 throws naming `what`.
short checkedShort(qsizetype size, const char* what) {
    if (size > 32767)
        throw Error(
            QStringLiteral("%1 longo demais (%2 bytes).").arg(QLatin1String(what)).arg(size));
    return static_cast<short>(size);
}

// Descriptors come from calloc in allocXsqlda, so they must be released with free, never delete.
struct XsqldaFree {
    void operator()(XSQLDA* p) const { std::free(p); }
};
using Xsqlda = std::unique_ptr<XSQLDA, XsqldaFree>;

// A request for 0 or fewer slots still allocates one, so a descriptor is never empty and sqlvar[0]
// always exists.
Xsqlda allocXsqlda(int n) {
    const int count = n < 1 ? 1 : n;
    // calloc zeroes every XSQLVAR, so unused slots start with null data and indicator pointers.
    auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
    if (!p) throw std::bad_alloc();
    p->version = SQLDA_VERSION1;
    // sqln is the capacity; the client fills sqld with the real count, and describe() compares the
    // two to see whether a larger descriptor is needed.
    p->sqln = static_cast<ISC_SHORT>(count);
    return Xsqlda(p);
}

// Bit 0 of sqltype is the nullable flag; clearing it gives the type alone, e.g. SQL_VARYING|1 and
// SQL_VARYING both give SQL_VARYING.
int baseType(const XSQLVAR& v) { return v.sqltype & ~1; }

// Bytes a column's value takes in the row buffer.
int storageSize(const XSQLVAR& v) {
    switch (baseType(v)) {
        case SQL_TEXT:
            return v.sqllen;
        case SQL_VARYING:
            // A VARCHAR value is preceded by a 2-byte length, so VARCHAR(10) in a single-byte
            // charset takes 12 bytes.
            return v.sqllen + 2;
        case SQL_SHORT:
            return 2;
        case SQL_LONG:
        case SQL_FLOAT:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
            return 4;
        case SQL_BOOLEAN:
            return 1;
        case SQL_NULL:
            return 0;
        default:  // INT64, DOUBLE, D_FLOAT, TIMESTAMP, BLOB, ARRAY, QUAD
            // Any other type reserves at least 8 bytes, enough for an int64, a double, a timestamp
            // or a blob or array id.
            return v.sqllen > 8 ? v.sqllen : 8;
    }
}

// memcpy lets values be read from raw buffer bytes without relying on their alignment or breaking
// aliasing rules.
template <typename T>
T load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Day 0 gives Julian day 2400001, which QDate reads as 17 Nov 1858; the inverse below maps 31 Dec
// 2017 (Julian 2458119) to 58118.
QDate toQDate(ISC_DATE d) {
    return QDate::fromJulianDay(static_cast<qint64>(d) + kJulianDayOfZero);
}
// ISC_TIME counts tenths of a millisecond: 13:30:00 is 486,000,000 units, divided by 10 to
// 48,600,000 ms; the sub-millisecond digit is dropped.
QTime toQTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)); }
ISC_DATE fromQDate(const QDate& d) {
    return static_cast<ISC_DATE>(d.toJulianDay() - kJulianDayOfZero);
}
// The reverse scaling by 10 sends whole milliseconds, so a read-then-write round trip can lose
// only that dropped digit.
ISC_TIME fromQTime(const QTime& t) { return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10; }

// "dd/mm/yyyy" of a day number of the client API (days since 17 Nov 1858), by the
// proleptic Gregorian calendar the database uses.
void appendDayNumber(QByteArray& out, ISC_DATE day) {
    // Days since 1 Mar of year 0, then eras of 400 years (H. Hinnant's civil_from_days).
    const std::int64_t z = static_cast<std::int64_t>(day) - 40587 + 719468;
    // The subtraction makes the division round down for negative day counts, so days before the
    // era's start land in the previous 400-year era.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    // Tracing day 0: z = 678881, era = 4, doe = 94493, yoe = 258, doy = 261, mp = 8, so d = 17, m
    // = 11, y = 1858, written as "17/11/1858".
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    // The fast writer emits exactly four year digits, so years outside 1..9999 go through
    // FieldValue's own date formatting instead.
    if (y < 1 || y > 9999) {  // outside what the database stores: the general path
        FieldValue::date(toQDate(day)).appendText(out);
        return;
    }
    // Built in a fixed array and appended in one call, so `out` only grows and keeps its capacity
    // across rows.
    const char text[10] = {static_cast<char>('0' + d / 10),
                           static_cast<char>('0' + d % 10),
                           '/',
                           static_cast<char>('0' + m / 10),
                           static_cast<char>('0' + m % 10),
                           '/',
                           static_cast<char>('0' + y / 1000),
                           static_cast<char>('0' + y / 100 % 10),
                           static_cast<char>('0' + y / 10 % 10),
                           static_cast<char>('0' + y % 10)};
    out.append(text, sizeof text);
}

// Multiplies by 10 `scale` times with no overflow check; a value of 7 with scale 2 becomes 700.
std::int64_t scaleUp(std::int64_t v, int scale) {
    for (int i = 0; i < scale; ++i) v *= 10;
    return v;
}

}  // namespace

// ---- Error

Error::Error(const QString& message, long sqlCode, long gdsCode)
    : kumba::Error(message),
      sqlCode_(sqlCode),
      gdsCode_(gdsCode) {}

// True only for the error raised in a running request by cancelOperation().
bool Error::isCancelled() const { return gdsCode_ == isc_cancelled; }

// ---- Attachment

struct Attachment::Impl {
    // Zero means not attached; every method tests this handle, never Impl's presence alone.
    isc_db_handle db = 0;
    // The charset the connection was opened with, used to decode every error message raised on
    // this attachment and its statements.
    QByteArray charset;
};

Attachment::Attachment() noexcept = default;

// A detach failure is ignored here, as a destructor cannot throw.
Attachment::~Attachment() {
    if (d_ && d_->db) {
        ISC_STATUS_ARRAY status;
        isc_detach_database(status, &d_->db);
    }
}

Attachment::Attachment(Attachment&&) noexcept = default;

// The current connection is detached before taking the other's Impl; the moved-from attachment is
// left with no Impl, so isOpen() is false for it.
Attachment& Attachment::operator=(Attachment&& other) noexcept {
    if (this != &other) {
        if (d_ && d_->db) {
            ISC_STATUS_ARRAY status;
            isc_detach_database(status, &d_->db);
        }
        d_ = std::move(other.d_);
    }
    return *this;
}

// The engine settings are applied before any client call, and the handle starts at 0 as the attach
// requires.
Attachment Attachment::open(const ConnectParams& params) {
    useProgramEngineSettings();
    Attachment a;
    a.d_ = std::make_unique<Impl>();
    // With no charset given, "NONE" is recorded, so messages are decoded as Windows-1252.
    a.d_->charset = params.charset.isEmpty() ? QByteArray("NONE") : params.charset;
    const Dpb dpb = connectionDpb(params);
    ISC_STATUS_ARRAY status;
    isc_attach_database(status, checkedShort(params.database.size(), "Nome do banco de dados"),
                        params.database.constData(), &a.d_->db,
                        static_cast<short>(dpb.bytes().size()), dpb.bytes().constData());
    // The handle is reset before raising so the Attachment being discarded never tries to detach a
    // connection that was not made.
    if (failed(status)) {
        a.d_->db = 0;
        raise(status, a.d_->charset);
    }
    return a;
}

// Like open(), but the database file is created; the extra buffer entries set its page size and,
// when given, its default character set.
Attachment Attachment::create(const ConnectParams& params, const QByteArray& defaultCharset,
                              int pageSize) {
    useProgramEngineSettings();
    Attachment a;
    a.d_ = std::make_unique<Impl>();
    a.d_->charset = params.charset.isEmpty() ? QByteArray("NONE") : params.charset;
    Dpb dpb = connectionDpb(params);
    // The page size is sent unchecked; the server decides whether to accept it.
    dpb.number(isc_dpb_page_size, static_cast<quint32>(pageSize));
    if (!defaultCharset.isEmpty()) dpb.text(isc_dpb_set_db_charset, defaultCharset);
    ISC_STATUS_ARRAY status;
    isc_create_database(status, checkedShort(params.database.size(), "Nome do banco de dados"),
                        params.database.constData(), &a.d_->db,
                        static_cast<short>(dpb.bytes().size()), dpb.bytes().constData(), 0);
    if (failed(status)) {
        a.d_->db = 0;
        raise(status, a.d_->charset);
    }
    return a;
}

// False for a moved-from, default-built, closed or dropped attachment.
bool Attachment::isOpen() const { return d_ && d_->db != 0; }

// Closing twice is harmless, as a closed attachment returns at once; a failed detach clears the
// handle and raises.
void Attachment::close() {
    if (!isOpen()) return;
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &d_->db);
    if (failed(status)) {
        d_->db = 0;
        raise(status, d_->charset);
    }
}

// Unlike close(), dropping a closed attachment throws; the handle is cleared only after the drop
// succeeded.
void Attachment::drop() {
    if (!isOpen()) throw Error(QStringLiteral("O banco de dados não está conectado."));
    ISC_STATUS_ARRAY status;
    isc_drop_database(status, &d_->db);
    check(status, d_->charset);
    d_->db = 0;
}

// A moved-from or default attachment reports "NONE" rather than failing.
const QByteArray& Attachment::charset() const {
    static const QByteArray none("NONE");
    return d_ ? d_->charset : none;
}

// Asks for the server class, page-buffer count and allocated page count in one info call.
Attachment::Cache Attachment::cache() const {
    if (!isOpen()) throw Error(QStringLiteral("O banco de dados não está conectado."));
    const char items[] = {isc_info_db_class, isc_info_num_buffers, isc_info_allocation,
                          isc_info_end};
    char answer[64];
    ISC_STATUS_ARRAY status;
    isc_database_info(status, &d_->db, sizeof items, items, sizeof answer, answer);
    if (failed(status)) raise(status, d_->charset);
    Cache cache;
    // The answer is a run of clusters, each an item byte, a 2-byte little-endian length and the
    // value; parsing stops at the end marker, at a truncation marker or when a cluster would run
    // past the buffer.
    for (const char* p = answer; p < answer + sizeof answer && *p != isc_info_end;) {
        const char item = *p++;
        if (item == isc_info_truncated || p + 2 > answer + sizeof answer) break;
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        if (len < 0 || p + len > answer + sizeof answer) break;
        const std::int64_t value = isc_vax_integer(p, len);
        p += len;
        // Any server class other than classic access is reported as a shared cache.
        if (item == isc_info_db_class)
            cache.shared = value != isc_info_db_class_classic_access;
        else if (item == isc_info_num_buffers)
            cache.buffers = value;
        else if (item == isc_info_allocation)
            cache.pages = value;
    }
    return cache;
}

// Returns the address of the handle, not its value; Transaction and Statement cast it back to
// isc_db_handle* and see the live handle even after it changes.
void* Attachment::handle() const { return d_ ? &d_->db : nullptr; }

// fb_cancel_raise makes the running request fail with the cancelled error, which
// Error::isCancelled() recognises; a closed attachment returns false without calling the client.
bool Attachment::cancelOperation() noexcept {
    if (!isOpen()) return false;
    ISC_STATUS_ARRAY status;
    // Refused ("nothing to cancel") when no request of the attachment is running.
    return fb_cancel_operation(status, &d_->db, fb_cancel_raise) == 0;
}

// ---- Transaction

struct Transaction::Impl {
    isc_tr_handle tr = 0;
};

// The transaction parameter buffer is version byte, access and isolation entries, the wait mode
// and, optionally, a lock timeout.
Transaction::Transaction(Attachment& attachment, Mode mode, int lockTimeout)
    : attachment_(&attachment), d_(std::make_unique<Impl>()) {
    if (!attachment.isOpen()) throw Error(QStringLiteral("O banco de dados não está conectado."));
    QByteArray tpb;
    tpb.append(static_cast<char>(isc_tpb_version3));
    switch (mode) {
        // Read-write, read committed, seeing the latest committed version of a row instead of
        // waiting for it.
        case Mode::ReadCommitted:
        case Mode::ReadCommittedDiscard:
            tpb.append(static_cast<char>(isc_tpb_write));
            tpb.append(static_cast<char>(isc_tpb_read_committed));
            tpb.append(static_cast<char>(isc_tpb_rec_version));
            // The discard variant adds no_auto_undo, so the server keeps no undo log for the
            // transaction's changes.
            if (mode == Mode::ReadCommittedDiscard)
                tpb.append(static_cast<char>(isc_tpb_no_auto_undo));
            break;
        // Same isolation as ReadCommitted but read-only.
        case Mode::ReadCommittedReadOnly:
            tpb.append(static_cast<char>(isc_tpb_read));
            tpb.append(static_cast<char>(isc_tpb_read_committed));
            tpb.append(static_cast<char>(isc_tpb_rec_version));
            break;
        // Snapshot isolation: the transaction sees the database as it was when it started.
        case Mode::Snapshot:
            tpb.append(static_cast<char>(isc_tpb_write));
            tpb.append(static_cast<char>(isc_tpb_concurrency));
            break;
    }
    // Lock conflicts wait rather than fail at once; a positive lockTimeout bounds the wait,
    // otherwise it is unbounded.
    tpb.append(static_cast<char>(isc_tpb_wait));
    if (lockTimeout > 0) {
        // The value's length, then the value (little-endian).
        tpb.append(static_cast<char>(isc_tpb_lock_timeout));
        tpb.append(static_cast<char>(sizeof(std::int32_t)));
        for (int i = 0; i < 4; ++i)
            tpb.append(
                static_cast<char>((static_cast<std::uint32_t>(lockTimeout) >> (8 * i)) & 0xFF));
    }
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &d_->tr, 1, static_cast<isc_db_handle*>(attachment.handle()),
                          static_cast<int>(tpb.size()), tpb.constData());
    // The handle is reset before raising so the destructor does not roll back a transaction that
    // never started.
    if (failed(status)) {
        d_->tr = 0;
        raise(status, attachment.charset());
    }
}

// A transaction still active when destroyed is rolled back, with any failure ignored.
Transaction::~Transaction() {
    if (d_->tr) {
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &d_->tr);
    }
}

// The handle is cleared only after a successful commit; if the commit fails it stays active, so
// rollback() or the destructor can still end it.
void Transaction::commit() {
    if (!d_->tr) throw Error(QStringLiteral("A transação já foi encerrada."));
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &d_->tr);
    check(status, attachment_->charset());
    d_->tr = 0;
}

// Calling rollback on an ended transaction does nothing, unlike commit(), which throws.
void Transaction::rollback() {
    if (!d_->tr) return;
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &d_->tr);
    check(status, attachment_->charset());
    d_->tr = 0;
}

bool Transaction::isActive() const { return d_->tr != 0; }

// The handle's address, so statements see it become 0 once the transaction ends.
void* Transaction::handle() const { return &d_->tr; }

// ---- Statement

namespace {

// One input parameter: the value is kept here and the XSQLVAR points into it.
struct Param {
    // Eight-byte aligned and 16 bytes long, large enough for every fixed-size parameter: int64,
    // double, date, time, timestamp or blob id.
    alignas(8) char slot[16] = {};  // numbers, dates, blob id
    // Holds the bytes of a text parameter; the XSQLVAR's data pointer points into it until the
    // next bind of that parameter.
    QByteArray text;
    // Starts at -1, so an unbound parameter reads as null; bind() sets 0 for a value.
    ISC_SHORT indicator = -1;
    // Set by the first bind and never cleared, so a statement can run again with the previous
    // values.
    bool bound = false;
    // As described by the database.
    ISC_SHORT type = 0, scale = 0, subtype = 0, length = 0;
};

}  // namespace

// Owns the statement handle and every buffer the two descriptors point into; those buffers must
// not move while the statement is used.
struct Statement::Impl {
    // Not owned: the Transaction must outlive the Statement, and the attachment is reached through
    // it.
    Transaction* transaction = nullptr;
    QByteArray charset;
    isc_stmt_handle stmt = 0;
    // Filled from the statement-type info item; execute() and open() use it to refuse the wrong
    // way of running the statement.
    int type = 0;  // isc_info_sql_stmt_*
    Xsqlda in;
    Xsqlda out;
    std::vector<Param> params;
    // An int64 vector, so the buffer is 8-byte aligned; each column's slot is at a multiple of 8
    // within it.
    std::vector<std::int64_t> row;  // the output buffer, reused for every row
    std::vector<ISC_SHORT> indicators;
    // Mutable because reading a blob column from a const accessor caches its bytes here for the
    // rest of the row.
    mutable std::vector<QByteArray> blobs;  // blob columns read for the current row
    mutable std::vector<char> blobRead;
    // cursorOpen is set by open(); atEnd once fetch saw the end; rowReady while column values may
    // be read.
    bool cursorOpen = false;
    bool atEnd = false;
    bool rowReady = false;

    // Goes through the transaction to the attachment on every call, so it follows the handle's
    // current value.
    isc_db_handle* db() const {
        return static_cast<isc_db_handle*>(transaction->attachment().handle());
    }
    // Every use that needs the transaction throws once it has been committed or rolled back,
    // instead of passing a zero handle to the client.
    isc_tr_handle* tr() const {
        auto* h = static_cast<isc_tr_handle*>(transaction->handle());
        if (!*h) throw Error(QStringLiteral("A transação da instrução já foi encerrada."));
        return h;
    }
    // Checks against sqld, the number of columns actually described, not the descriptor's
    // capacity.
    const XSQLVAR& column(int index) const {
        if (index < 0 || !out || index >= out->sqld)
            throw Error(QStringLiteral("Coluna %1 inexistente (a consulta tem %2).")
                            .arg(index)
                            .arg(out ? out->sqld : 0));
        return out->sqlvar[index];
    }
    // Column metadata can be read any time after prepare, but values only while a row is loaded.
    const XSQLVAR& current(int index) const {
        const XSQLVAR& v = column(index);
        if (!rowReady) throw Error(QStringLiteral("Não há linha corrente para ler."));
        return v;
    }
    // A column of type SQL_NULL is always null; other columns are null only when nullable and the
    // indicator is negative.
    static bool null(const XSQLVAR& v) {
        return baseType(v) == SQL_NULL || ((v.sqltype & 1) && *v.sqlind < 0);
    }

    void describe(const QByteArray& sql);
    void setUpRow();
    void requireBound() const;
    void checkRowsStatement() const;
    std::int64_t changedRows();
    QByteArray readBlob(ISC_QUAD id) const;
    ISC_QUAD writeBlob(QByteArrayView bytes);
    QByteArrayView text(int index) const;
    // Only an open cursor is closed; the statement stays prepared and can be run again.
    void close() {
        if (!cursorOpen) return;
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &stmt, DSQL_close);  // fails only when already closed
        cursorOpen = false;
        atEnd = false;
        rowReady = false;
    }
};

void Statement::Impl::describe(const QByteArray& sql) {
    ISC_STATUS_ARRAY status;
    // Sixteen column slots are tried first; queries with more are described again below into a
    // descriptor of the exact size.
    out = allocXsqlda(16);
    // A length of 0 means "up to the terminating zero", for texts beyond 64 KB.
    const unsigned short length = sql.size() > 65535 ? 0 : static_cast<unsigned short>(sql.size());
    isc_dsql_prepare(status, tr(), &stmt, length, sql.constData(), kDialect, out.get());
    check(status, charset);
    // The prepare has set sqld to the real column count even when it exceeded sqln, so the second
    // describe fills every column.
    if (out->sqld > out->sqln) {
        out = allocXsqlda(out->sqld);
        isc_dsql_describe(status, &stmt, kDialect, out.get());
        check(status, charset);
    }
    in = allocXsqlda(8);
    // Parameters follow the same two-step pattern as columns, starting with 8 slots.
    isc_dsql_describe_bind(status, &stmt, kDialect, in.get());
    check(status, charset);
    if (in->sqld > in->sqln) {
        in = allocXsqlda(in->sqld);
        isc_dsql_describe_bind(status, &stmt, kDialect, in.get());
        check(status, charset);
    }

    const char items[] = {isc_info_sql_stmt_type};
    char info[16];
    isc_dsql_sql_info(status, &stmt, sizeof items, items, sizeof info, info);
    check(status, charset);
    // The answer is the item byte, a 2-byte length at offset 1 and the statement type at offset 3.
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = static_cast<short>(isc_vax_integer(info + 1, 2));
        type = static_cast<int>(isc_vax_integer(info + 3, len));
    }

    // Sized only here: the parameter XSQLVARs keep pointers into these elements, so resizing the
    // vector later would leave them dangling.
    params.assign(static_cast<std::size_t>(in->sqld), Param{});
    for (int i = 0; i < in->sqld; ++i) {
        XSQLVAR& v = in->sqlvar[i];
        Param& p = params[static_cast<std::size_t>(i)];
        p.type = v.sqltype;
        p.scale = v.sqlscale;
        p.subtype = v.sqlsubtype;
        p.length = v.sqllen;
        // Until bound, each parameter points at its own indicator (initially -1) and slot.
        v.sqlind = &p.indicator;
        v.sqldata = p.slot;
    }
    // The output buffers are laid out only after the descriptor has its final size.
    setUpRow();
}

void Statement::Impl::setUpRow() {
    const int n = out->sqld;
    std::size_t offsets = 0;
    std::vector<std::size_t> at(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        at[static_cast<std::size_t>(i)] = offsets;
        // Each slot is rounded up to 8 bytes: a VARCHAR(10) of 12 bytes takes 16 and an INTEGER
        // takes 8, giving offsets 0 and 16 and a 24-byte total.
        offsets += (static_cast<std::size_t>(storageSize(out->sqlvar[i])) + 7) & ~std::size_t{7};
    }
    // One element more than the total, so a statement with no columns still has a buffer; the
    // 24-byte example gets 4 int64s.
    row.assign(offsets / 8 + 1, 0);
    indicators.assign(static_cast<std::size_t>(n), 0);
    blobs.assign(static_cast<std::size_t>(n), QByteArray());
    blobRead.assign(static_cast<std::size_t>(n), 0);
    // Pointers are set once; row and indicators are not resized again, so they stay valid for
    // every fetch.
    char* base = reinterpret_cast<char*>(row.data());
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        v.sqldata = base + at[static_cast<std::size_t>(i)];
        v.sqlind = &indicators[static_cast<std::size_t>(i)];
    }
}

// Throws for the first parameter never bound, numbering parameters from 0 as bind() does.
void Statement::Impl::requireBound() const {
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!params[i].bound)
            throw Error(QStringLiteral("O parâmetro %1 da instrução não recebeu valor.").arg(i));
}

// Sums inserted, updated and deleted rows from the last execution's record counts; selected rows
// are not counted.
std::int64_t Statement::Impl::changedRows() {
    const char items[] = {isc_info_sql_records};
    char info[64];
    ISC_STATUS_ARRAY status;
    isc_dsql_sql_info(status, &stmt, sizeof items, items, sizeof info, info);
    check(status, charset);
    if (info[0] != isc_info_sql_records) return 0;
    std::int64_t changed = 0;
    // Skips the records item byte and its 2-byte length to reach the inner clusters of count
    // items.
    const char* p = info + 3;
    const char* end = info + sizeof info;
    while (p < end && *p != isc_info_end) {
        const char item = *p++;
        if (p + 2 > end) break;
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        if (p + len > end) break;
        const std::int64_t count = isc_vax_integer(p, len);
        // An UPDATE of 3 rows reports an update count of 3 and zero for the others, so 3 is
        // returned.
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
            item == isc_info_req_delete_count)
            changed += count;
        p += len;
    }
    return changed;
}

// Opens the blob, reserves its total length when the server reports it, then reads segment by
// segment into one array.
QByteArray Statement::Impl::readBlob(ISC_QUAD id) const {
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    isc_open_blob2(status, db(), tr(), &blob, &id, 0, nullptr);
    check(status, charset);
    QByteArray bytes;
    const char items[] = {isc_info_blob_total_length};
    char info[32];
    isc_blob_info(status, &blob, sizeof items, items, sizeof info, info);
    // The size query is an optimisation only: its failure is ignored and the read goes on without
    // reserving.
    if (!failed(status) && info[0] == isc_info_blob_total_length) {
        const short len = static_cast<short>(isc_vax_integer(info + 1, 2));
        const ISC_LONG total = isc_vax_integer(info + 3, len);
        if (total > 0) bytes.reserve(total);
    }
    char chunk[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS r = isc_get_segment(status, &blob, &got, sizeof chunk, chunk);
        // isc_segment means the chunk held only part of a segment; the bytes are still kept and
        // reading continues.
        if (r == 0 || r == isc_segment) {
            bytes.append(chunk, got);
            continue;
        }
        // End of the blob: only this result leaves the loop normally.
        if (r == isc_segstr_eof) break;
        // On a read error the blob is closed with a separate status so the original error is the
        // one raised.
        ISC_STATUS_ARRAY ignored;
        isc_close_blob(ignored, &blob);
        raise(status, charset);
    }
    isc_close_blob(status, &blob);
    check(status, charset);
    return bytes;
}

// Creates a blob in the statement's transaction, writes it in chunks and returns the id to bind in
// the parameter slot.
ISC_QUAD Statement::Impl::writeBlob(QByteArrayView bytes) {
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    isc_create_blob2(status, db(), tr(), &blob, &id, 0, nullptr);
    check(status, charset);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Chunks are at most 32768 bytes, which fits the unsigned short length of a segment; empty
        // input writes no segment and yields an empty blob.
        const auto n = static_cast<unsigned short>(std::min<qsizetype>(bytes.size() - done, 32768));
        isc_put_segment(status, &blob, n, bytes.data() + done);
        // A failed write cancels the blob so it is discarded, then the write error is raised.
        if (failed(status)) {
            ISC_STATUS_ARRAY ignored;
            isc_cancel_blob(ignored, &blob);
            raise(status, charset);
        }
        done += n;
    }
    isc_close_blob(status, &blob);
    check(status, charset);
    return id;
}

// Returns bytes in place for CHAR and VARCHAR; an empty view for null; other types throw naming
// the column alias.
QByteArrayView Statement::Impl::text(int index) const {
    const XSQLVAR& v = current(index);
    if (null(v)) return {};
    switch (baseType(v)) {
        case SQL_TEXT:
            // The full declared length, so a CHAR value keeps its trailing blanks.
            return QByteArrayView(v.sqldata, v.sqllen);
        case SQL_VARYING:
            // The 2-byte prefix gives the actual length; the text starts after it.
            return QByteArrayView(v.sqldata + 2, load<unsigned short>(v.sqldata));
        case SQL_BLOB: {
            const auto i = static_cast<std::size_t>(index);
            // Each blob column is read at most once per row; fetch() and execute() clear the flags
            // so the next row reads its own blob.
            if (!blobRead[i]) {
                blobs[i] = readBlob(load<ISC_QUAD>(v.sqldata));
                blobRead[i] = 1;
            }
            return blobs[i];
        }
        default:
            throw Error(QStringLiteral("A coluna %1 não é de texto.")
                            .arg(QString::fromLatin1(v.aliasname, v.aliasname_length)));
    }
}

// Allocates the handle on the transaction's attachment, then prepares and describes the SQL; any
// failure throws and the destructor frees the handle.
Statement::Statement(Transaction& transaction, const QByteArray& sql)
    : d_(std::make_unique<Impl>()) {
    d_->transaction = &transaction;
    d_->charset = transaction.attachment().charset();
    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, d_->db(), &d_->stmt);
    check(status, d_->charset);
    d_->describe(sql);
}

// Dropping releases the statement handle on the server, closing any open cursor with it.
Statement::~Statement() {
    if (d_->stmt) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &d_->stmt, DSQL_drop);
    }
}

int Statement::parameterCount() const { return static_cast<int>(d_->params.size()); }

// Resets the parameter to its described shape, then the value's kind decides what type and bytes
// are sent; text in the program's own number or date forms and non-text values for text parameters
// are first converted and bound again.
void Statement::bind(int index, const FieldValue& value) {
    if (index < 0 || index >= parameterCount())
        throw Error(QStringLiteral("Parâmetro %1 inexistente (a instrução tem %2).")
                        .arg(index)
                        .arg(parameterCount()));
    XSQLVAR& v = d_->in->sqlvar[index];
    Param& p = d_->params[static_cast<std::size_t>(index)];
    // The described type without the null flag; every branch below tests against it.
    const int described = p.type & ~1;
    // Start from the described shape; each kind below sends its own type.
    v.sqltype = static_cast<ISC_SHORT>(p.type | 1);
    v.sqlscale = p.scale;
    v.sqlsubtype = p.subtype;
    v.sqllen = p.length;
    v.sqldata = p.slot;
    // Old text is dropped and the indicator set to non-null; branches that send null set it back
    // to -1.
    p.text.clear();
    p.indicator = 0;
    p.bound = true;

    // Text for a blob parameter is written as a new blob and its id stored; otherwise it goes as
    // SQL_TEXT, at most 32767 bytes.
    auto sendText = [&](QByteArray bytes) {
        if (described == SQL_BLOB) {
            const ISC_QUAD id = d_->writeBlob(bytes);
            std::memcpy(p.slot, &id, sizeof id);
            return;
        }
        p.text = std::move(bytes);
        v.sqltype = SQL_TEXT | 1;
        v.sqllen = checkedShort(p.text.size(), "Texto do parâmetro");
        // A text parameter keeps its character set; a text sent to a number or a date
        // goes as NONE and the database reads it.
        v.sqlsubtype = (described == SQL_TEXT || described == SQL_VARYING) ? p.subtype : 0;
        v.sqlscale = 0;
        // Points into p.text, which stays unchanged until this parameter is bound again.
        v.sqldata = const_cast<char*>(p.text.constData());
    };
    // A scaled 64-bit integer: units 123456 with scale 2 is sent with sqlscale -2, meaning
    // 1234.56; a blob parameter gets the decimal text instead.
    auto sendInt64 = [&](std::int64_t units, int scale) {
        if (described == SQL_BLOB) {
            sendText(FieldValue::decimal(units, scale).toText());
            return;
        }
        v.sqltype = SQL_INT64 | 1;
        v.sqlscale = static_cast<ISC_SHORT>(-scale);
        v.sqlsubtype = 0;
        v.sqllen = 8;
        std::memcpy(p.slot, &units, sizeof units);
    };

    // A text for a number or a date is read here when it is in the program's own forms
    // ("1234,56", "31/12/2017"), which the database would misread or refuse; any other
    // text goes as it is and the database converts it or says why it cannot.
    if (value.kind() == FieldValue::Kind::Text) {
        // Only numeric, date, time and timestamp parameters try this; for any other type the text
        // goes on unchanged.
        const QByteArray& t = *value.textPtr();
        switch (described) {
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                Decimal dec;
                // "1234,56" parses to units 123456, scale 2, and is bound again as a decimal;
                // unreadable text falls through and is sent as text.
                if (Decimal::parse(t, dec))
                    return bind(index, FieldValue::decimal(dec.units, dec.scale));
                break;
            }
            case SQL_TYPE_DATE:
                // A "dd/mm/yyyy" text is turned into a date; other text is left for the database
                // to read.
                if (const QDate d = value.toDate(); d.isValid())
                    return bind(index, FieldValue::date(d));
                break;
            case SQL_TIMESTAMP:
                if (const QDateTime dt = value.toDateTime(); dt.isValid())
                    return bind(index, FieldValue::timestamp(dt));
                break;
            case SQL_TYPE_TIME:
                if (const QTime tm = value.toTime(); tm.isValid())
                    return bind(index, FieldValue::time(tm));
                break;
            default:
                break;
        }
    }

    // A number or a date for a text parameter goes in the program's own text form
    // ("0.1", "31/12/2017"), not in the database's ("1.000000000000000e-01", "2017-12-31").
    if ((described == SQL_TEXT || described == SQL_VARYING) && !value.isNull() &&
        value.kind() != FieldValue::Kind::Text)
        return bind(index, FieldValue::text(value.toText()));

    switch (value.kind()) {
        case FieldValue::Kind::Null:
            p.indicator = -1;
            // A parameter described as SQL_NULL (as in "? IS NULL") is given length 0.
            if (described == SQL_NULL) v.sqllen = 0;
            break;
        case FieldValue::Kind::Text:
            sendText(*value.textPtr());
            break;
        case FieldValue::Kind::Integer:
            // Booleans are sent as one byte, 1 for any non-zero integer and 0 for zero.
            if (described == SQL_BOOLEAN) {
                v.sqltype = SQL_BOOLEAN | 1;
                v.sqllen = 1;
                p.slot[0] = value.toInt() != 0 ? 1 : 0;
            } else {
                sendInt64(value.toInt(), 0);
            }
            break;
        case FieldValue::Kind::Decimal: {
            const Decimal dec = value.toDecimal();
            // A negative scale means trailing zeros: units 5 with scale -3 is sent as 5000 with
            // scale 0.
            if (dec.scale < 0)
                sendInt64(scaleUp(dec.units, -dec.scale), 0);
            else
                sendInt64(dec.units, dec.scale);
            break;
        }
        case FieldValue::Kind::Double: {
            if (described == SQL_BLOB) {
                sendText(value.toText());
                break;
            }
            // Doubles always go as SQL_DOUBLE, and the database converts to the parameter's own
            // type.
            const double d = value.toDouble();
            v.sqltype = SQL_DOUBLE | 1;
            v.sqlscale = 0;
            v.sqlsubtype = 0;
            v.sqllen = 8;
            std::memcpy(p.slot, &d, sizeof d);
            break;
        }
        case FieldValue::Kind::Date: {
            const QDate date = value.toDate();
            // An invalid date is sent as null rather than as a failure; timestamps and times below
            // do the same.
            if (!date.isValid()) {
                p.indicator = -1;
                break;
            }
            if (described == SQL_BLOB) {
                sendText(value.toText());
                break;
            }
            const ISC_DATE d = fromQDate(date);
            v.sqltype = SQL_TYPE_DATE | 1;
            v.sqlscale = 0;
            v.sqlsubtype = 0;
            v.sqllen = 4;
            std::memcpy(p.slot, &d, sizeof d);
            break;
        }
        case FieldValue::Kind::Timestamp: {
            // The wall-clock fields are sent as they are, whatever the zone.
            const QDateTime stamp = value.toDateTime();
            if (!stamp.isValid()) {
                p.indicator = -1;
                break;
            }
            if (described == SQL_BLOB) {
                sendText(value.toText());
                break;
            }
            // Date and time parts are converted separately to the API's day number and
            // tenth-millisecond count.
            ISC_TIMESTAMP ts;
            ts.timestamp_date = fromQDate(stamp.date());
            ts.timestamp_time = fromQTime(stamp.time());
            v.sqltype = SQL_TIMESTAMP | 1;
            v.sqlscale = 0;
            v.sqlsubtype = 0;
            v.sqllen = sizeof ts;
            std::memcpy(p.slot, &ts, sizeof ts);
            break;
        }
        case FieldValue::Kind::Time: {
            const QTime time = value.toTime();
            if (!time.isValid()) {
                p.indicator = -1;
                break;
            }
            if (described == SQL_BLOB) {
                sendText(value.toText());
                break;
            }
            const ISC_TIME t = fromQTime(time);
            v.sqltype = SQL_TYPE_TIME | 1;
            v.sqlscale = 0;
            v.sqlsubtype = 0;
            v.sqllen = 4;
            std::memcpy(p.slot, &t, sizeof t);
            break;
        }
    }
}

// Binding a default FieldValue, whose kind is Null.
void Statement::bindNull(int index) { bind(index, FieldValue()); }

// Runs a statement that returns no rows, or exactly one for EXECUTE PROCEDURE or RETURNING, and
// gives the number of rows inserted, updated or deleted.
std::int64_t Statement::execute() {
    d_->requireBound();
    if (d_->type == isc_info_sql_stmt_select || d_->type == isc_info_sql_stmt_select_for_upd)
        throw Error(
            QStringLiteral("A consulta devolve linhas: abra-a com open() e leia com fetch()."));
    // Any cursor left open from an earlier run is closed first.
    d_->close();
    ISC_STATUS_ARRAY status;
    const XSQLDA* in = d_->in->sqld > 0 ? d_->in.get() : nullptr;
    // With output columns the single row is returned into the row buffer, and reading it needs no
    // fetch.
    if (d_->out->sqld > 0) {
        // EXECUTE PROCEDURE, ... RETURNING: one output row.
        isc_dsql_execute2(status, d_->tr(), &d_->stmt, kDialect, in, d_->out.get());
        check(status, d_->charset);
        // The new row's blobs have not been read yet, so cached ones from an earlier row must not
        // be returned.
        std::fill(d_->blobRead.begin(), d_->blobRead.end(), 0);
        d_->rowReady = true;
    } else {
        d_->rowReady = false;
        isc_dsql_execute(status, d_->tr(), &d_->stmt, kDialect, in);
        check(status, d_->charset);
    }
    // Other statement types, DDL for instance, give 0.
    switch (d_->type) {
        case isc_info_sql_stmt_insert:
        case isc_info_sql_stmt_update:
        case isc_info_sql_stmt_delete:
        case isc_info_sql_stmt_exec_procedure:
            return d_->changedRows();
        default:
            return 0;
    }
}

// Only SELECT statements open a cursor; rows are then read with fetch().
void Statement::open() {
    d_->requireBound();
    if (d_->type != isc_info_sql_stmt_select && d_->type != isc_info_sql_stmt_select_for_upd)
        throw Error(QStringLiteral("A instrução não é uma consulta: execute-a com execute()."));
    d_->close();
    ISC_STATUS_ARRAY status;
    isc_dsql_execute(status, d_->tr(), &d_->stmt, kDialect,
                     d_->in->sqld > 0 ? d_->in.get() : nullptr);
    check(status, d_->charset);
    d_->cursorOpen = true;
    d_->atEnd = false;
    d_->rowReady = false;
}

// Returns true with a row ready, false at the end and on every call after it; throws when no
// cursor is open.
bool Statement::fetch() {
    if (!d_->cursorOpen) throw Error(QStringLiteral("A consulta não está aberta."));
    if (d_->atEnd) return false;
    // Blob caches are marked stale before the buffer is overwritten with the next row.
    if (!d_->blobs.empty()) std::fill(d_->blobRead.begin(), d_->blobRead.end(), 0);
    ISC_STATUS_ARRAY status;
    const ISC_STATUS r = isc_dsql_fetch(status, &d_->stmt, kDialect, d_->out.get());
    if (r == 0) {
        d_->rowReady = true;
        return true;
    }
    d_->rowReady = false;
    // 100 is the fetch result for "no more rows".
    if (r == 100) {
        d_->atEnd = true;
        return false;
    }
    // raise() never returns, so no value is needed after it.
    raise(status, d_->charset);
}

// Closing ends the cursor but keeps the statement prepared; open() may be called again.
void Statement::closeCursor() { d_->close(); }

// Zero before describe or for a statement with no output.
int Statement::columnCount() const { return d_->out ? d_->out->sqld : 0; }

// The alias is preferred, so "SELECT X AS Y" gives Y; without an alias the field name is used.
QByteArray Statement::columnName(int index) const {
    const XSQLVAR& v = d_->column(index);
    if (v.aliasname_length > 0) return QByteArray(v.aliasname, v.aliasname_length);
    return QByteArray(v.sqlname, v.sqlname_length);
}

// Case-insensitive linear search; the first match wins and -1 means no column has that name.
int Statement::columnIndex(const QByteArray& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The kind value() returns for a non-null value of the column; an unreadable type reports Null.
FieldValue::Kind Statement::columnKind(int index) const {
    const XSQLVAR& v = d_->column(index);
    switch (baseType(v)) {
        case SQL_TEXT:
        case SQL_VARYING:
        case SQL_BLOB:
            return FieldValue::Kind::Text;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // An integer column with a negative scale is a NUMERIC: NUMERIC(9,2) stored as INTEGER
            // reports Decimal.
            return v.sqlscale < 0 ? FieldValue::Kind::Decimal : FieldValue::Kind::Integer;
        case SQL_BOOLEAN:
            return FieldValue::Kind::Integer;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return FieldValue::Kind::Double;
        case SQL_TYPE_DATE:
            return FieldValue::Kind::Date;
        case SQL_TIMESTAMP:
            return FieldValue::Kind::Timestamp;
        case SQL_TYPE_TIME:
            return FieldValue::Kind::Time;
        default:
            return FieldValue::Kind::Null;
    }
}

// The declared byte length from the descriptor, not the length of any value.
int Statement::columnSize(int index) const { return d_->column(index).sqllen; }

bool Statement::columnIsBlob(int index) const { return baseType(d_->column(index)) == SQL_BLOB; }

// The number of decimal places, positive: a scale of -2 gives 2; unscaled columns give 0.
int Statement::columnScale(int index) const {
    const XSQLVAR& v = d_->column(index);
    return v.sqlscale < 0 ? -v.sqlscale : 0;
}

// Needs a loaded row, like value().
bool Statement::isNull(int index) const { return Impl::null(d_->current(index)); }

// Builds an owning FieldValue from the current row; null columns give the Null kind.
FieldValue Statement::value(int index) const {
    const XSQLVAR& v = d_->current(index);
    if (Impl::null(v)) return {};
    const char* data = v.sqldata;
    // Negative scale gives a decimal (12345 with sqlscale -2 is 123.45); a positive one multiplies
    // out (7 with sqlscale 2 is 700).
    auto number = [&](std::int64_t units) {
        if (v.sqlscale < 0) return FieldValue::decimal(units, -v.sqlscale);
        return FieldValue::integer(scaleUp(units, v.sqlscale));
    };
    switch (baseType(v)) {
        case SQL_TEXT:
        case SQL_VARYING:
        case SQL_BLOB: {
            const QByteArrayView bytes = d_->text(index);
            // The bytes are copied, so the value stays valid after the next fetch.
            return FieldValue::text(QByteArray(bytes.data(), bytes.size()));
        }
        case SQL_SHORT:
            return number(load<ISC_SHORT>(data));
        case SQL_LONG:
            return number(load<ISC_LONG>(data));
        case SQL_INT64:
            return number(load<ISC_INT64>(data));
        case SQL_BOOLEAN:
            // Any non-zero byte reads as 1.
            return FieldValue::integer(data[0] != 0 ? 1 : 0);
        case SQL_FLOAT:
            return FieldValue::real(static_cast<double>(load<float>(data)));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return FieldValue::real(load<double>(data));
        case SQL_TYPE_DATE:
            return FieldValue::date(toQDate(load<ISC_DATE>(data)));
        case SQL_TYPE_TIME:
            return FieldValue::time(toQTime(load<ISC_TIME>(data)));
        // Made in UTC so the wall-clock fields stay as stored, with no local-time adjustment.
        case SQL_TIMESTAMP: {
            const auto ts = load<ISC_TIMESTAMP>(data);
            return FieldValue::timestamp(
                QDateTime(toQDate(ts.timestamp_date), toQTime(ts.timestamp_time), Qt::UTC));
        }
        default:
            throw Error(QStringLiteral("A coluna %1 tem um tipo que o programa não lê (%2).")
                            .arg(QString::fromLatin1(v.aliasname, v.aliasname_length))
                            .arg(baseType(v)));
    }
}

// A view into the row buffer or the cached blob, valid until the next fetch or execute; unlike
// value(), nothing is copied.
QByteArrayView Statement::textView(int index) const { return d_->text(index); }

// Gives the column's program text form without building a FieldValue for text and date columns;
// other types are formatted into `scratch`, and the view refers to it.
QByteArrayView Statement::textForm(int index, QByteArray& scratch) const {
    const XSQLVAR& v = d_->current(index);
    switch (baseType(v)) {
        case SQL_TEXT:
        case SQL_VARYING:
        case SQL_BLOB:
            return d_->text(index);
        case SQL_TYPE_DATE:
            // The commonest non-text column of the generators' queries: written straight
            // from the day number, without a calendar object.
            scratch.resize(0);  // keeps the capacity, unlike clear()
            // A null date yields an empty view, matching FieldValue's empty text for null.
            if (!Impl::null(v)) appendDayNumber(scratch, load<ISC_DATE>(v.sqldata));
            return scratch;
        default:
            scratch.resize(0);
            // Text, date and null aside, this is the same text FieldValue::toText() gives.
            value(index).appendText(scratch);
            return scratch;
    }
}

// Runs a statement once without preparing a Statement; it cannot take parameters or return rows.
void executeImmediate(Transaction& transaction, const QByteArray& sql) {
    ISC_STATUS_ARRAY status;
    auto* tr = static_cast<isc_tr_handle*>(transaction.handle());
    if (!*tr) throw Error(QStringLiteral("A transação já foi encerrada."));
    // As in describe(), 0 means the text runs up to its terminating zero, which QByteArray's data
    // always has.
    const unsigned short length = sql.size() > 65535 ? 0 : static_cast<unsigned short>(sql.size());
    isc_dsql_execute_immediate(status,
                               static_cast<isc_db_handle*>(transaction.attachment().handle()), tr,
                               length, sql.constData(), kDialect, nullptr);
    check(status, transaction.attachment().charset());
}

// Only tests whether a client library can be loaded; the result says nothing about reaching a
// server.
bool clientLibraryLoads(const QString& libraryName) {
    auto loads = [](const QString& name, int version = -1) {
        QLibrary library;
        if (version >= 0)
            library.setFileNameAndVersion(name, version);
        else
            library.setFileName(name);
        return library.load();
    };
    // A name given by the caller is the only one tried, after trimming blanks.
    if (!libraryName.trimmed().isEmpty()) return loads(libraryName.trimmed());
    // Otherwise the usual client library names are tried in order, and the first that loads ends
    // the search.
    return loads(QStringLiteral("fbclient")) || loads(QStringLiteral("fbclient"), 2) ||
           loads(QStringLiteral("libfbclient.so.2"));
}

}  // namespace kumba::fb
