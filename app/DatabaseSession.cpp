/*
 * Holds the process's single Firebird attachment and routes every read and change through it.
 * Reads go through a read-only read-committed transaction that is started lazily and ended by
 * refresh(). During a dry run, one discard-mode transaction replaces it for every read and change,
 * and it is rolled back whole at the end. execute() otherwise commits each change in a fresh
 * transaction, while a ChangeTransaction either owns a transaction or becomes a numbered savepoint
 * inside the dry run. The observer sees each statement before it is prepared, and writing_ under
 * interruptMutex_ keeps interruptRead() from cancelling a change that commits on its own.
 */
#include "app/DatabaseSession.h"

#include <mutex>

#include "app/Settings.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// Process-wide credentials. The mutex guards both arrays together, so connectParams() never pairs
// the user of one setProcessCredentials() call with the password of another.
struct Credentials {
    std::mutex mutex;
    QByteArray user;
    QByteArray password;
};

// A function-local static: it is built on first use, and the language makes that first
// construction thread-safe.
Credentials& processCredentials() {
    static Credentials credentials;
    return credentials;
}

}  // namespace

void setProcessCredentials(const QByteArray& user, const QByteArray& password) {
    Credentials& c = processCredentials();
    std::lock_guard lock(c.mutex);
    // The old password's bytes do not linger in the freed buffer.
    c.password.fill('\0');
    c.user = user;
    c.password = password;
}

fb::ConnectParams connectParams(const QString& database) {
    fb::ConnectParams params;
    params.database = database.toLocal8Bit();
    Credentials& c = processCredentials();
    std::lock_guard lock(c.mutex);
    if (!c.user.isEmpty()) {
        params.user = c.user;
        params.password = c.password;
        return params;
    }
    const QByteArray user = qgetenv("ISC_USER");
    if (!user.isEmpty()) params.user = user;
    params.password = qgetenv("ISC_PASSWORD");
    return params;
}

// Default construction leaves the attachment closed and both transactions null, so isOpen() is
// false until open() succeeds.
DatabaseSession::DatabaseSession() = default;
// Closing here rolls back a dry run that is still in progress and releases the transactions before
// the attachment goes.
DatabaseSession::~DatabaseSession() { close(); }

QString DatabaseSession::databaseFromSettings() {
    const IniFile ini = suiteSettings();
    // With the Ano key set to X, the name ends in "ZEFRAX.FDB". Only the Servidor key decides
    // whether localPath() is applied.
    const QString database = PASTA_SISTEMA("B") + "ZEFRA" + ini.read("ZEFRA", "Ano") + ".FDB";
    // A server path is the server's own business; a local one is a path of this machine.
    if (!ini.read("ZEFRA", "Servidor").isEmpty()) return database;
    return localPath(database);
}

void DatabaseSession::open() {
    const IniFile ini = suiteSettings();
    const QString library = ini.read("ZEFRA", "DLL").trimmed();
    // The client library is checked first, so a missing library gets its own message instead of a
    // failed attach. When the DLL key is empty, the message names libfbclient.so.2.
    if (!fb::clientLibraryLoads(library)) {
        const QString cr = "\r";
        throw SessionError(
            "Erro na Base de Dados",
            "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
            "(" +
                (library.isEmpty() ? QStringLiteral("libfbclient.so.2") : library) + ") !!! " + cr +
                cr + "SOLUÇÃO:" + cr +
                "Faça atualização do sistema utilizando o atualizador automático e marque a opção "
                "\"Biblioteca para Conexão Nova\" ." +
                cr + cr + "O Sistema será finalizado.");
    }
    // An empty Ano would name a database "ZEFRA.FDB", so it is refused here with the settings
    // file's path in the message.
    const QString year = ini.read("ZEFRA", "Ano").trimmed();
    if (year.isEmpty())
        throw SessionError(
            "Erro na Base de Dados",
            "O exercício (chave Ano da seção [ZEFRA]) não está definido no arquivo " + ini.path() +
                ".");
    open(databaseFromSettings());
}

void DatabaseSession::open(const QString& database) {
    // Any previous attachment, with its read and dry-run transactions, is released before the new
    // attach. If the attach fails, the session stays closed and database_ stays empty.
    close();
    const fb::ConnectParams params = connectParams(database);
    try {
        attachment_ = fb::Attachment::open(params);
    } catch (const fb::Error& e) {
        throw SessionError("Erro na Base de Dados", "Não foi possível abrir a base de dados " +
                                                        database + "." + "\r" + e.message());
    }
    // database_ is set only after a successful attach, so database() never names a database that
    // failed to open.
    database_ = database;
}

void DatabaseSession::close() {
    // Both transactions are dropped before the attachment is closed, because they were started on
    // it.
    dry_.reset();  // rolls the dry run back
    read_.reset();
    if (attachment_.isOpen()) attachment_.close();
    database_.clear();
}

bool DatabaseSession::isOpen() const { return attachment_.isOpen(); }

fb::Attachment& DatabaseSession::attachment() {
    if (!attachment_.isOpen())
        throw SessionError("Erro na Base de Dados", "A base de dados não está aberta.");
    return attachment_;
}

// In a dry run every read uses the dry transaction, so reads see its uncommitted changes.
// Otherwise the read transaction is created again when it was never started, was reset by
// refresh(), or is no longer active.
fb::Transaction& DatabaseSession::readTransaction() {
    if (dry_) return *dry_;
    if (!read_ || !read_->isActive())
        read_ = std::make_unique<fb::Transaction>(attachment(),
                                                  fb::Transaction::Mode::ReadCommittedReadOnly);
    return *read_;
}

// refresh() ends the current read transaction first. While dry_ is set, readTransaction() ignores
// read_, so the dry run starts from a fresh view.
void DatabaseSession::beginDryRun() {
    refresh();
    // Its rollback discards what it changed at once (the posting numbers of a period are
    // many rows); the savepoints inside keep their own undo.
    dry_ = std::make_unique<fb::Transaction>(attachment(),
                                             fb::Transaction::Mode::ReadCommittedDiscard);
}

void DatabaseSession::endDryRun() {
    if (!dry_) return;
    // The pointer is moved out first, so isDryRun() is already false even if the rollback throws.
    std::unique_ptr<fb::Transaction> dry = std::move(dry_);
    if (dry->isActive()) dry->rollback();
}

void DatabaseSession::refresh() {
    // Outside a dry run, committing the read-only transaction only ends it. The next
    // readTransaction() starts a new one that sees later commits.
    if (dry_) return;  // a dry run reads through its own transaction to its end
    if (read_ && read_->isActive()) read_->commit();
    read_.reset();
}

namespace {
// Parameter i binds to placeholder i, counting from zero in the order the vector holds them.
void bindAll(fb::Statement& statement, const std::vector<FieldValue>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        statement.bind(static_cast<int>(i), parameters[i]);
}
}  // namespace

std::unique_ptr<fb::Statement> DatabaseSession::open(StatementCall::Kind kind,
                                                     const QByteArray& sql,
                                                     const std::vector<FieldValue>& parameters) {
    // The observer runs before the statement is prepared, so it also sees statements that then
    // fail to prepare or open.
    if (observer_) observer_({kind, sql, parameters});
    auto statement = std::make_unique<fb::Statement>(readTransaction(), sql);
    bindAll(*statement, parameters);
    statement->open();
    return statement;
}

std::unique_ptr<fb::Statement> DatabaseSession::cursor(const QByteArray& sql,
                                                       const std::vector<FieldValue>& parameters) {
    return open(StatementCall::Kind::Rows, sql, parameters);
}

RecordSet DatabaseSession::query(const QByteArray& sql, const std::vector<FieldValue>& parameters) {
    auto statement = open(StatementCall::Kind::Rows, sql, parameters);
    // The statement is freed on return, after RecordSet::fromCursor has read its rows into memory.
    return RecordSet::fromCursor(*statement);
}

FieldValue DatabaseSession::scalar(const QByteArray& sql,
                                   const std::vector<FieldValue>& parameters) {
    auto statement = open(StatementCall::Kind::FirstRow, sql, parameters);
    // Only column 0 of the first row is read. An empty result gives a null FieldValue.
    return statement->fetch() ? statement->value(0) : FieldValue();
}

std::int64_t DatabaseSession::execute(const QByteArray& sql,
                                      const std::vector<FieldValue>& parameters) {
    if (observer_) observer_({StatementCall::Kind::Change, sql, parameters});
    // writing_ is true for the whole call, including the retry, and the destructor clears it even
    // when an exception leaves. Both changes take interruptMutex_, so interruptRead() sees one
    // state or the other.
    struct Writing {
        DatabaseSession& session;
        explicit Writing(DatabaseSession& s) : session(s) {
            std::lock_guard lock(session.interruptMutex_);
            session.writing_ = true;
        }
        ~Writing() {
            std::lock_guard lock(session.interruptMutex_);
            session.writing_ = false;
        }
    } writing(*this);
    // Within a dry run there is no commit and no retry, because a cancel there is meant to end the
    // dry run.
    if (dry_) {  // part of the dry run: rolled back with it
        fb::Statement statement(*dry_, sql);
        bindAll(statement, parameters);
        return statement.execute();
    }
    // A lambda, so the retry gets a fresh transaction. If execute() throws, the transaction is
    // destroyed without commit().
    auto run = [&] {
        fb::Transaction transaction(attachment());
        fb::Statement statement(transaction, sql);
        bindAll(statement, parameters);
        const auto changed = statement.execute();
        transaction.commit();
        return changed;
    };
    // Only a cancellation is retried, and only once. A second cancel, or any other error, reaches
    // the caller.
    try {
        return run();
    } catch (const fb::Error& e) {
        // An interrupt meant for a read that was just ending can land on the change that
        // follows it; the change was rolled back whole, so it runs again.
        if (!e.isCancelled()) throw;
    }
    return run();
}

// The check of writing_ and the cancel happen under the same lock, so execute() cannot mark itself
// as writing between them. A cancel that was already issued can still reach the change that
// follows, which is why execute() retries.
bool DatabaseSession::interruptRead() {
    std::lock_guard lock(interruptMutex_);
    return !writing_ && attachment_.cancelOperation();
}

namespace {
// Runs a statement text with no parameters and no observer. It is used only for the savepoint
// commands.
void executeIn(fb::Transaction& transaction, const QByteArray& sql) {
    fb::Statement statement(transaction, sql);
    statement.execute();
}
}  // namespace

ChangeTransaction::ChangeTransaction(DatabaseSession& session, Rollback rollback)
    : session_(session), transaction_(session.dry_.get()) {
    if (transaction_) {
        // The session counter gives each savepoint of the session a distinct name, so nested or
        // successive ChangeTransactions never collide: the first is "KUMBA_ALTERACAO_1", the next
        // "KUMBA_ALTERACAO_2".
        savepoint_ = "KUMBA_ALTERACAO_" + QByteArray::number(++session.savepoints_);
        executeIn(*transaction_, "SAVEPOINT " + savepoint_);
        return;
    }
    // Outside a dry run, the ChangeTransaction owns its transaction. Discard chooses the discard
    // mode for large changes, and Undo chooses plain read-committed.
    own_ = std::make_unique<fb::Transaction>(session.attachment(),
                                             rollback == Rollback::Discard
                                                 ? fb::Transaction::Mode::ReadCommittedDiscard
                                                 : fb::Transaction::Mode::ReadCommitted);
    transaction_ = own_.get();
}

ChangeTransaction::~ChangeTransaction() {
    // An own transaction rolls back in its destructor when still active; a savepoint not
    // released is rolled back to here. Nothing may escape a destructor: a savepoint that
    // cannot be rolled back goes with the dry run's rollback anyway.
    if (savepoint_.isEmpty() || !transaction_->isActive()) return;
    try {
        // All exceptions are swallowed so that nothing escapes the destructor.
        executeIn(*transaction_, "ROLLBACK TO SAVEPOINT " + savepoint_);
    } catch (...) {
    }
}

std::int64_t ChangeTransaction::execute(const QByteArray& sql,
                                        const std::vector<FieldValue>& parameters) {
    if (session_.observer_) session_.observer_({StatementCall::Kind::Change, sql, parameters});
    // Changes and reads run in transaction_, not in the session's read transaction, so its reads
    // see its own uncommitted changes.
    fb::Statement statement(*transaction_, sql);
    bindAll(statement, parameters);
    return statement.execute();
}

std::unique_ptr<fb::Statement> ChangeTransaction::open(StatementCall::Kind kind,
                                                       const QByteArray& sql,
                                                       const std::vector<FieldValue>& parameters) {
    if (session_.observer_) session_.observer_({kind, sql, parameters});
    auto statement = std::make_unique<fb::Statement>(*transaction_, sql);
    bindAll(*statement, parameters);
    statement->open();
    return statement;
}

RecordSet ChangeTransaction::query(const QByteArray& sql,
                                   const std::vector<FieldValue>& parameters) {
    return RecordSet::fromCursor(*open(StatementCall::Kind::Rows, sql, parameters));
}

std::unique_ptr<fb::Statement> ChangeTransaction::cursor(
    const QByteArray& sql, const std::vector<FieldValue>& parameters) {
    return open(StatementCall::Kind::Rows, sql, parameters);
}

ChangeTransaction::Prepared ChangeTransaction::prepare(const QByteArray& sql) {
    // The SQL is kept beside the statement, so the observer can report it at each execute().
    // prepare() itself is not reported.
    return {sql, std::make_unique<fb::Statement>(*transaction_, sql)};
}

std::int64_t ChangeTransaction::execute(Prepared& change,
                                        const std::vector<FieldValue>& parameters) {
    if (session_.observer_)
        session_.observer_({StatementCall::Kind::Change, change.sql, parameters});
    // Parameters are bound again for each execution, so values from an earlier call never carry
    // over.
    bindAll(*change.statement, parameters);
    return change.statement->execute();
}

FieldValue ChangeTransaction::scalar(const QByteArray& sql,
                                     const std::vector<FieldValue>& parameters) {
    const auto statement = open(StatementCall::Kind::FirstRow, sql, parameters);
    return statement->fetch() ? statement->value(0) : FieldValue();
}

void ChangeTransaction::commit() {
    // An own transaction is committed outright. savepoint_ stays empty, so the destructor then
    // does nothing.
    if (savepoint_.isEmpty()) {
        transaction_->commit();
        return;
    }
    // With ONLY, just this savepoint is released and its changes merge into the dry run. Clearing
    // savepoint_ afterwards keeps the destructor from rolling back to it.
    executeIn(*transaction_, "RELEASE SAVEPOINT " + savepoint_ + " ONLY");
    savepoint_.clear();
}

}  // namespace kumba
