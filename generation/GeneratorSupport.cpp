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

}  // namespace kumba
