#pragma once

#include <QByteArray>
#include <QString>

namespace kumba {

// The single-byte code page of the files and of the database text. The program keeps
// text as these bytes; only what a person reads is converted to Unicode.
// A character the code page cannot hold becomes "?".
QByteArray toWindows1252(QStringView text);
QString fromWindows1252(QByteArrayView bytes);

}  // namespace kumba
