#pragma once

// The database session: the one connection to the year database, configured from the
// suite settings file just before it opens, and the ways the rest of the program reads
// and writes through it.

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "app/Firebird.h"
#include "app/RecordSet.h"

namespace kumba {

// The connection could not be configured or opened. message() is for the user;
// title() is the title of the box that shows it.
class SessionError : public kumba::Error {
  public:
    SessionError(QString title, QString message) : Error(message, std::move(title)) {}
};

// The connection parameters of a database (a path, or "server:path"), with the
// credentials of ISC_USER and ISC_PASSWORD (default SYSDBA, no password), or those set
// for this process.
fb::ConnectParams connectParams(const QString& database);

// Credentials typed by the user for this process: they replace ISC_USER and ISC_PASSWORD
// until the program ends (or until cleared with empty texts). They live only in memory:
// never written to a file, shown or logged.
void setProcessCredentials(const QByteArray& user, const QByteArray& password);

// One statement the session was asked to run, as the caller asked it.
struct StatementCall {
    enum class Kind {
        Rows,      // query() or cursor(): the caller may read every row
        FirstRow,  // scalar(): the first row only
        Change,    // execute(): a change in its own transaction
    };
    Kind kind;
    const QByteArray& sql;
    const std::vector<FieldValue>& parameters;
};
// Sees every statement before it runs (on the session's thread): a trace of what a run
// asks of the database, e.g. to time a generator against the same statements run bare.
using StatementObserver = std::function<void(const StatementCall&)>;

class DatabaseSession {
  public:
    DatabaseSession();
    ~DatabaseSession();

    // The database parameter of the settings: PASTA_SISTEMA("B") + "ZEFRA" + Ano + ".FDB",
    // made usable on this platform (a server path keeps its own separators).
    static QString databaseFromSettings();

    // Configures the connection from the suite settings file and opens it. The client
    // library (the DLL key, when set) must load. Credentials come from ISC_USER and
    // ISC_PASSWORD (default SYSDBA, no password) and are never shown or logged.
    void open();
    // Opens a given database (a path, or "server:path").
    void open(const QString& database);
    void close();
    bool isOpen() const;
    const QString& database() const { return database_; }

    fb::Attachment& attachment();

    // The session's read-committed read transaction, started on first use.
    fb::Transaction& readTransaction();
    // Ends the read transaction so the next read sees what others committed.
    void refresh();

    // A short query read whole into memory (look-ups, gates).
    RecordSet query(const QByteArray& sql, const std::vector<FieldValue>& parameters = {});
    // One value of the first row (null when there is no row).
    FieldValue scalar(const QByteArray& sql, const std::vector<FieldValue>& parameters = {});
    // A forward-only cursor in the read transaction, for walking many rows without
    // keeping them.
    std::unique_ptr<fb::Statement> cursor(const QByteArray& sql,
                                          const std::vector<FieldValue>& parameters = {});
    // Runs one change in its own transaction and commits it; gives the rows changed.
    std::int64_t execute(const QByteArray& sql, const std::vector<FieldValue>& parameters = {});

    // Replaces the statement observer (an empty one: none).
    void setStatementObserver(StatementObserver observer) { observer_ = std::move(observer); }

    // A dry run (what a run would do, without keeping any of it): from beginDryRun() to
    // endDryRun() every read and every change of the session, and of its
    // ChangeTransactions, goes through one transaction, so the reads after a change see
    // it; endDryRun() rolls that transaction back whole (so does close(), and a process
    // killed meanwhile: the database rolls back the transaction of a connection that went
    // away). A ChangeTransaction is then a savepoint in it: committed, its changes stay
    // until the end of the dry run; rolled back, they go at once.
    void beginDryRun();
    void endDryRun();
    bool isDryRun() const { return dry_ != nullptr; }

    // From another thread: stops the read, or the change of a ChangeTransaction, the
    // session is running; that call then throws an fb::Error for which isCancelled() is
    // true (and the transaction rolls back whole). A change of execute(), committed on its
    // own, is never interrupted. False when nothing was running.
    bool interruptRead();

  private:
    friend class ChangeTransaction;
    std::unique_ptr<fb::Statement> open(StatementCall::Kind kind, const QByteArray& sql,
                                        const std::vector<FieldValue>& parameters);

    QString database_;
    StatementObserver observer_;
    fb::Attachment attachment_;
    std::unique_ptr<fb::Transaction> read_;
    std::unique_ptr<fb::Transaction> dry_;
    int savepoints_ = 0;         // names the dry run's savepoints
    std::mutex interruptMutex_;  // guards writing_ against interruptRead()
    bool writing_ = false;
};

// Several changes that stand or fall together. Every change made through it becomes
// visible only at commit(); destroyed without commit() (an error, a cancel) it rolls back
// whole, and a process killed before commit() leaves nothing either (the database rolls
// back the transaction of a connection that went away). Reads made through it see its own
// changes. Cancel may interrupt it at any statement: nothing of it stays.
class ChangeTransaction {
  public:
    // How a rollback takes the changes away. Undo restores each changed record before it
    // returns. Discard marks them dead at once and leaves them to the database's garbage
    // collector: for changes of many rows, whose undo would keep a Cancel waiting (up to
    // 0.3 s after the posting numbers of a million-line journal). A discarded transaction
    // holds back the database's oldest interesting transaction until the next sweep, so
    // small changes keep Undo.
    enum class Rollback { Undo, Discard };

    explicit ChangeTransaction(DatabaseSession& session, Rollback rollback = Rollback::Undo);
    ~ChangeTransaction();
    ChangeTransaction(const ChangeTransaction&) = delete;
    ChangeTransaction& operator=(const ChangeTransaction&) = delete;

    // One change; gives the rows changed.
    std::int64_t execute(const QByteArray& sql, const std::vector<FieldValue>& parameters = {});
    RecordSet query(const QByteArray& sql, const std::vector<FieldValue>& parameters = {});
    FieldValue scalar(const QByteArray& sql, const std::vector<FieldValue>& parameters = {});
    // A cursor walked row by row (every row need not fit in memory).
    std::unique_ptr<fb::Statement> cursor(const QByteArray& sql,
                                          const std::vector<FieldValue>& parameters = {});
    // A change prepared once and executed as many times as needed, each time with its own
    // parameters (the statement observer sees every execution).
    struct Prepared {
        QByteArray sql;
        std::unique_ptr<fb::Statement> statement;
    };
    Prepared prepare(const QByteArray& sql);
    std::int64_t execute(Prepared& change, const std::vector<FieldValue>& parameters);
    void commit();
    fb::Transaction& transaction() { return *transaction_; }

  private:
    std::unique_ptr<fb::Statement> open(StatementCall::Kind kind, const QByteArray& sql,
                                        const std::vector<FieldValue>& parameters);

    DatabaseSession& session_;
    std::unique_ptr<fb::Transaction> own_;  // null in a dry run
    fb::Transaction* transaction_;
    QByteArray savepoint_;  // in a dry run: the savepoint that stands for this transaction
};

}  // namespace kumba
