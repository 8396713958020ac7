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

QByteArray numeroComZeros(QByteArrayView texto, int digitos) {
    const QByteArrayView t = texto.trimmed();
    qsizetype ponto = t.indexOf('.');  // a NUMERIC's text form: its integer part
    if (ponto < 0) ponto = t.indexOf(',');
    const qint64 n = (ponto < 0 ? t : t.first(ponto)).toLongLong();
    QByteArray s = QByteArray::number(n < 0 ? -n : n).rightJustified(digitos, '0');
    if (n < 0) s.prepend('-');
    return s;
}

}  // namespace kumba
