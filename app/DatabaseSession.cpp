#include "app/DatabaseSession.h"

#include <mutex>

#include "app/Settings.h"
#include "sicap/Windows1252.h"

namespace kumba {

SessionError::SessionError(QString title, QString message)
    : std::runtime_error(message.toStdString()),
      title_(std::move(title)),
      message_(std::move(message)) {}

namespace {

struct Credentials {
    std::mutex mutex;
    QByteArray user;
    QByteArray password;
};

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

DatabaseSession::DatabaseSession() = default;
DatabaseSession::~DatabaseSession() { close(); }

QString DatabaseSession::databaseFromSettings() {
    const IniFile ini = suiteSettings();
    const QString database = PASTA_SISTEMA("B") + "ZEFRA" + ini.read("ZEFRA", "Ano") + ".FDB";
    // A server path is the server's own business; a local one is a path of this machine.
    if (!ini.read("ZEFRA", "Servidor").isEmpty()) return database;
    return localPath(database);
}

void DatabaseSession::open() {
    const IniFile ini = suiteSettings();
    const QString library = ini.read("ZEFRA", "DLL").trimmed();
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
    const QString year = ini.read("ZEFRA", "Ano").trimmed();
    if (year.isEmpty())
        throw SessionError(
            "Erro na Base de Dados",
            "O exercício (chave Ano da seção [ZEFRA]) não está definido no arquivo " + ini.path() +
                ".");
    open(databaseFromSettings());
}

void DatabaseSession::open(const QString& database) {
    close();
    const fb::ConnectParams params = connectParams(database);
    try {
        attachment_ = fb::Attachment::open(params);
    } catch (const fb::Error& e) {
        throw SessionError("Erro na Base de Dados", "Não foi possível abrir a base de dados " +
                                                        database + "." + "\r" + e.message());
    }
    database_ = database;
}

void DatabaseSession::close() {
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

fb::Transaction& DatabaseSession::readTransaction() {
    if (!read_ || !read_->isActive())
        read_ = std::make_unique<fb::Transaction>(attachment(),
                                                  fb::Transaction::Mode::ReadCommittedReadOnly);
    return *read_;
}

void DatabaseSession::refresh() {
    if (read_ && read_->isActive()) read_->commit();
    read_.reset();
}

namespace {
void bindAll(fb::Statement& statement, const std::vector<FieldValue>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        statement.bind(static_cast<int>(i), parameters[i]);
}
}  // namespace

std::unique_ptr<fb::Statement> DatabaseSession::open(StatementCall::Kind kind,
                                                     const QByteArray& sql,
                                                     const std::vector<FieldValue>& parameters) {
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
    return RecordSet::fromCursor(*statement);
}

FieldValue DatabaseSession::scalar(const QByteArray& sql,
                                   const std::vector<FieldValue>& parameters) {
    auto statement = open(StatementCall::Kind::FirstRow, sql, parameters);
    return statement->fetch() ? statement->value(0) : FieldValue();
}

std::int64_t DatabaseSession::execute(const QByteArray& sql,
                                      const std::vector<FieldValue>& parameters) {
    if (observer_) observer_({StatementCall::Kind::Change, sql, parameters});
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
    auto run = [&] {
        fb::Transaction transaction(attachment());
        fb::Statement statement(transaction, sql);
        bindAll(statement, parameters);
        const auto changed = statement.execute();
        transaction.commit();
        return changed;
    };
    try {
        return run();
    } catch (const fb::Error& e) {
        // An interrupt meant for a read that was just ending can land on the change that
        // follows it; the change was rolled back whole, so it runs again.
        if (!e.isCancelled()) throw;
    }
    return run();
}

bool DatabaseSession::interruptRead() {
    std::lock_guard lock(interruptMutex_);
    return !writing_ && attachment_.cancelOperation();
}

ChangeTransaction::ChangeTransaction(DatabaseSession& session, Rollback rollback)
    : session_(session),
      transaction_(session.attachment(), rollback == Rollback::Discard
                                             ? fb::Transaction::Mode::ReadCommittedDiscard
                                             : fb::Transaction::Mode::ReadCommitted) {}

ChangeTransaction::~ChangeTransaction() = default;  // fb::Transaction rolls back if active

std::int64_t ChangeTransaction::execute(const QByteArray& sql,
                                        const std::vector<FieldValue>& parameters) {
    if (session_.observer_) session_.observer_({StatementCall::Kind::Change, sql, parameters});
    fb::Statement statement(transaction_, sql);
    bindAll(statement, parameters);
    return statement.execute();
}

std::unique_ptr<fb::Statement> ChangeTransaction::open(StatementCall::Kind kind,
                                                       const QByteArray& sql,
                                                       const std::vector<FieldValue>& parameters) {
    if (session_.observer_) session_.observer_({kind, sql, parameters});
    auto statement = std::make_unique<fb::Statement>(transaction_, sql);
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
    return {sql, std::make_unique<fb::Statement>(transaction_, sql)};
}

std::int64_t ChangeTransaction::execute(Prepared& change,
                                        const std::vector<FieldValue>& parameters) {
    if (session_.observer_)
        session_.observer_({StatementCall::Kind::Change, change.sql, parameters});
    bindAll(*change.statement, parameters);
    return change.statement->execute();
}

FieldValue ChangeTransaction::scalar(const QByteArray& sql,
                                     const std::vector<FieldValue>& parameters) {
    const auto statement = open(StatementCall::Kind::FirstRow, sql, parameters);
    return statement->fetch() ? statement->value(0) : FieldValue();
}

void ChangeTransaction::commit() { transaction_.commit(); }

}  // namespace kumba
