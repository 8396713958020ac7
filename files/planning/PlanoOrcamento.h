#pragma once

// The planning files of the budget remittance (reference "00"): "Ppa.xml" (the targets
// of the multi-year plan's actions for its four years), "LoaReceita.xml" (the revenue
// forecast of the annual budget at every level of the court's chart, and the
// deductions) and "LoaDespesa.xml" (the budget's expense lines with their monthly
// schedule).

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace kumba {

struct FileGenerator;
struct RunContext;

const FileGenerator& PPA();
const FileGenerator& LOAReceita();
const FileGenerator& LOADespesa();

// The statements, as the generators run them (Windows-1252 text).
QByteArray sqlPPA(const QString& ano);
QByteArray sqlLOADespesa();
// The published revenue accounts of level `nivel` (1 to 9) with their forecast for the
// entity (entity number, "0" when none is chosen).
QByteArray sqlLOAReceita(int nivel, const QByteArray& entidade);

// The six bimester collection targets of an annual forecast in cents: a sixth each, cut
// to cents toward zero, the sixth bimester taking the remainder so that the six add up
// to the forecast.
std::array<std::int64_t, 6> metasBimestrais(std::int64_t centavos);

}  // namespace kumba
