#pragma once

// A thin RAII layer over the Firebird client API (ibase.h): attachment, transaction,
// prepared statement with parameters and a forward-only cursor with typed columns.
// Text passes as the database's bytes: the connection character set is WIN1252, so
// NONE columns come byte for byte and WIN1252 columns unchanged.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/FieldValue.h"
#include "base/Errors.h"

namespace kumba::fb {

// A failure reported by the database or the client library. what() is UTF-8.
class Error : public kumba::Error {
  public:
    Error(const QString& message, long sqlCode = 0, long gdsCode = 0);
    // message(): the database's own error text (all status lines joined by "\n").
    long sqlCode() const { return sqlCode_; }
    long gdsCode() const { return gdsCode_; }
    // The statement was stopped by Attachment::cancelOperation().
    bool isCancelled() const;

  private:
    long sqlCode_;
    long gdsCode_;
};

struct ConnectParams {
    // "path" for embedded access, "server:path" for a server.
    QByteArray database;
    QByteArray user = "SYSDBA";
    QByteArray password;
    QByteArray charset = "WIN1252";
    QByteArray role;
};

class Attachment {
  public:
    Attachment() noexcept;  // not attached
    ~Attachment();
    Attachment(Attachment&&) noexcept;
    Attachment& operator=(Attachment&&) noexcept;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    static Attachment open(const ConnectParams& params);
    // Creates a database (dialect 3) with the given default character set and attaches to it.
    static Attachment create(const ConnectParams& params,
                             const QByteArray& defaultCharset = "WIN1252", int pageSize = 8192);

    bool isOpen() const;
    void close();
    // Removes the database file and closes the attachment.
    void drop();
    // The connection character set (the one error texts are decoded from).
    const QByteArray& charset() const;
    // From another thread: cancels the request this attachment is running, whose call then
    // fails with an Error for which isCancelled() is true. False when nothing was running.
    bool cancelOperation() noexcept;

    // How the engine serving this attachment caches the database's pages.
    struct Cache {
        bool shared = true;        // one cache for every connection (SuperServer, embedded)
        std::int64_t buffers = 0;  // pages the cache holds
        std::int64_t pages = 0;    // pages the database takes
        // Whether the cache holds every page of the database; empty when the engine did
        // not say how large the database is.
        std::optional<bool> holdsDatabase() const {
            if (pages <= 0) return std::nullopt;
            return buffers >= pages;
        }
    };
    Cache cache() const;

    // The client API handle (isc_db_handle*), for the layer's own classes.
    void* handle() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A transaction over an attachment that must not be moved while the transaction lives.
// ReadCommitted: read committed, record version, wait on locks, read-write.
// commit() makes it durable; the destructor rolls back what was not committed.
class Transaction {
  public:
    // ReadCommittedDiscard: ReadCommitted whose rollback marks its changes dead at once and
    // leaves them to the garbage collector, where the default restores each changed record
    // before it returns (a tenth of a second and more after a change of many rows).
    enum class Mode { ReadCommitted, ReadCommittedDiscard, ReadCommittedReadOnly, Snapshot };

    // lockTimeout: seconds a change waits for a row another transaction holds before it
    // fails with the engine's lock time-out; 0 waits as long as that transaction lives.
    explicit Transaction(Attachment& attachment, Mode mode = Mode::ReadCommitted,
                         int lockTimeout = 0);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isActive() const;
    void* handle() const;
    Attachment& attachment() const { return *attachment_; }

  private:
    Attachment* attachment_;
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A prepared statement. It belongs to the transaction it was prepared in.
// Parameters are positional ("?"), numbered from 0, and are always data, never SQL. A
// value is sent in its own type and the database converts it to the parameter's, except
// that a text in the program's forms for a number or a date parameter ("1.234,56",
// "31/12/2017") is read here first, and a number or a date for a text parameter goes in
// the program's text form (FieldValue::toText). An invalid date is sent as null. A value
// stays bound for later executions until it is bound again.
// Columns: CHAR/VARCHAR and BLOB as the database's bytes (CHAR with its padding),
// SMALLINT/INTEGER/BIGINT as Integer, or Decimal when they have a scale (NUMERIC,
// DECIMAL), FLOAT/DOUBLE PRECISION as Double, DATE, TIMESTAMP (in UTC, see FieldValue),
// TIME, BOOLEAN as Integer 0/1.
class Statement {
  public:
    Statement(Transaction& transaction, const QByteArray& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int parameterCount() const;
    void bind(int index, const FieldValue& value);
    void bindNull(int index);

    // Runs a statement that returns no cursor; gives the number of rows it changed.
    // For "EXECUTE PROCEDURE" / "INSERT ... RETURNING" the single output row is read
    // into the columns below.
    std::int64_t execute();

    // Opens the forward-only cursor of a SELECT; walk it with fetch().
    void open();
    bool fetch();
    void closeCursor();

    int columnCount() const;
    QByteArray columnName(int index) const;         // alias when given, else the field name
    int columnIndex(const QByteArray& name) const;  // -1 when absent; case-insensitive

    bool isNull(int index) const;
    FieldValue value(int index) const;
    // Fast access to a text column's bytes without copying (empty for null); valid
    // until the next fetch(). Throws Error for a column that is not text.
    QByteArrayView textView(int index) const;
    // The program's text form of any column (FieldValue::toText): a text column's own
    // bytes, or the value written into `scratch`; valid until the next fetch() or the
    // next use of `scratch`. No allocation per row once `scratch` has grown.
    QByteArrayView textForm(int index, QByteArray& scratch) const;

    // The kind of value a column gives when not null, its size in bytes (the maximum
    // for text) and its decimals (for Decimal).
    FieldValue::Kind columnKind(int index) const;
    int columnSize(int index) const;
    int columnScale(int index) const;
    // A blob's size is that of its id: its text has no maximum.
    bool columnIsBlob(int index) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Runs one statement (DDL among them) inside the transaction.
void executeImmediate(Transaction& transaction, const QByteArray& sql);

// True when the client library can be loaded (libraryName empty: the default one).
bool clientLibraryLoads(const QString& libraryName = {});

}  // namespace kumba::fb
