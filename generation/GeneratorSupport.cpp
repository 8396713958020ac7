/*
 * Turns the run context's period texts into SQL literals and writes numeric text zero-padded to a
 * fixed width. dataSql validates its date through dataDoPeriodo, so a bad date throws before any
 * SQL is built.
 */
#include "generation/GeneratorSupport.h"

#include <QDate>
#include <stdexcept>

namespace kumba {

QDate dataDoPeriodo(const QString& data) {
    const QDate dia = QDate::fromString(data, QStringLiteral("dd/MM/yyyy"));
    if (!dia.isValid())
        throw std::invalid_argument(("Data inválida no período: " + data).toStdString());
    return dia;
}

QString dataSql(const QString& data) {
    return "DATE '" + dataDoPeriodo(data).toString(QStringLiteral("yyyy-MM-dd")) + "'";
}

QString mesSql(const QString& mes) { return QString::number(mes.toInt()); }

// Writes only the integer part, left-padded with zeros. For example, " 42.00" with 5 digits gives
// "00042", "-7" with 3 gives "-007" (the sign is not counted), and text with no number gives
// zeros.
void acrescentaComZeros(QByteArray& destino, QByteArrayView texto, int digitos) {
    const QByteArrayView t = texto.trimmed();
    qsizetype ponto = t.indexOf('.');  // a NUMERIC's text form: its integer part
    if (ponto < 0) ponto = t.indexOf(',');
    const qint64 n = (ponto < 0 ? t : t.first(ponto)).toLongLong();
    char algarismos[24];
    int k = 0;
    // Negating through unsigned also covers the most negative qint64. The k == 0 test makes zero
    // yield "0", and the digits are collected least significant first.
    for (quint64 v = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
         v != 0 || k == 0; v /= 10)
        algarismos[k++] = static_cast<char>('0' + v % 10);
    if (n < 0) destino += '-';
    for (int i = k; i < digitos; ++i) destino += '0';
    while (k > 0) destino += algarismos[--k];
}

QByteArray numeroComZeros(QByteArrayView texto, int digitos) {
    QByteArray s;
    acrescentaComZeros(s, texto, digitos);
    return s;
}

}  // namespace kumba
