#pragma once

#include <QByteArrayList>
#include <QString>

namespace kumba {

// The statements of the suite schema this module works on (schema/suite.sql).
QByteArrayList suiteSchemaStatements();

// Creates an empty suite database (WIN1252) holding every table and column the module
// reads or writes. `database` is a path or "server:path". Throws fb::Error.
void createSuiteDatabase(const QString& database);

}  // namespace kumba
