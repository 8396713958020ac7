#pragma once

// "Empenho.xml": one record per commitment movement of the period (a new commitment, a
// reinforcement or an annulment) and the movements of the commitments carried over from
// earlier years (restos a pagar).

#include <QByteArray>
#include <QString>

namespace kumba {

struct FileGenerator;

const FileGenerator& Empenhos();

// The statement the generator runs (Windows-1252 text), for the period of the run
// context: months mes1 and mes2 of the year's own movements; the carried-over movements
// up to dtfim in the first bimester, from dtini to dtfim otherwise (dates dd/mm/yyyy).
QByteArray sqlEmpenhos(const QString& mes1, const QString& mes2, const QString& dtini,
                       const QString& dtfim);

}  // namespace kumba
