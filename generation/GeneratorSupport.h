#pragma once

// What several file generators share: the run context's period as SQL literals.

#include <QDate>
#include <QString>

namespace kumba {

// A date of the run context (dd/mm/yyyy). Throws std::invalid_argument for a text that is
// no date.
QDate dataDoPeriodo(const QString& data);

// A date of the run context (dd/mm/yyyy) as an SQL date literal: a typed literal is
// read once, where a date text compared with a column is converted again on every row.
// Throws std::invalid_argument for a text that is no date.
QString dataSql(const QString& data);

// A month of the run context ("03") as a number, as EXTRACT gives it.
QString mesSql(const QString& mes);

}  // namespace kumba
