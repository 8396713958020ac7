#pragma once

// Text and number utilities shared by the writer, the run, the generators and the
// parameter windows. Text arguments are Windows-1252 bytes unless said otherwise.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kumba {

// Accented letters to plain ones, symbols to spaces ("&" to "E"); same length.
QByteArray REMOVE_ACENTOS(QByteArrayView text);
// REMOVE_ACENTOS on bytes the caller owns.
void removeAccentsInPlace(char* text, qsizetype size);
// The digits 0-9 of the text, in order.
QByteArray SO_NUMEROS(QByteArrayView text);
// Cut to `width` characters, left-padded with "0" when shorter.
QByteArray ZEROS_ESQUERDA(int width, QByteArrayView text);
// Rounded to `decimals` decimals, halves away from zero, on the decimal expansion.
double ARREDONDA(int decimals, double value);
double ARREDONDA_ABS(int decimals, double value);

// A search condition: one "UPPER(expression) LIKE ?" per word, joined with AND; the
// patterns are bound values, never pasted into the text.
struct LikeFilter {
    QString condition;
    QStringList values;
};
LikeFilter FILTRO_LIKE(const QString& expression, const QString& words);

// The program's version, "major.minor.release.build", from the build.
QString VERSAO_EXE();

bool isLeapYear(int year);

}  // namespace kumba
