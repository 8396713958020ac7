/*
 * Builds the suite schema from the embedded SQL resource. suiteSchemaStatements splits that
 * resource into statements. createSuiteDatabase creates a WIN1252 database and runs every
 * statement in one transaction.
 */
#include "app/SuiteDatabase.h"

#include <QFile>

#include "app/DatabaseSession.h"

// Q_INIT_RESOURCE cannot be expanded inside a namespace, so it is called from this global
// function.
static void loadSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace kumba {

QByteArrayList suiteSchemaStatements() {
    loadSchemaResource();
    QFile file(":/schema/suite.sql");
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArrayList statements;
    QByteArray current;
    for (QByteArray line : file.readAll().split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith("--")) continue;
        current += line + '\n';
        if (line.endsWith(';')) {
            // The line ends in ';' and '\n' was added after it, so chopping two bytes leaves the
            // statement without its terminator.
            current.chop(2);
            statements << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) statements << current.trimmed();
    return statements;
}

void createSuiteDatabase(const QString& database) {
    const fb::ConnectParams params = connectParams(database);
    fb::Attachment attachment = fb::Attachment::create(params, "WIN1252");
    // DDL must be committed before the tables are used: one transaction for all of it.
    fb::Transaction transaction(attachment);
    for (const QByteArray& statement : suiteSchemaStatements())
        fb::executeImmediate(transaction, statement);
    transaction.commit();
}

}  // namespace kumba
