#pragma once

#include <QByteArray>
#include <QString>

namespace kumba {

struct FileGenerator;
struct RunContext;

// "BalanceteReceita.xml": one record per court revenue code at each of the ten levels with
// the initial and updated budget, the revenue realised in the period and since January;
// for a municipality (entity of type "1") one record per deduction code. Bimesters and
// remittances, after the revenue accounts.
const FileGenerator& BalanceteReceita();

// "BalanceteDespesa.xml": one record per budget allocation (classification and court
// resource link) with its initial allocation, the credits and reductions of the period
// by kind, the monthly schedule, and what was committed, liquidated and paid in the
// period. Bimesters and remittances.
const FileGenerator& BalanceteDespesa();

// The statements, for the tests and the benchmarks.
// Revenue at level `nivel` (1 to 10).
QByteArray sqlBalanceteReceita(const RunContext& run, int nivel);
// The sums of one deduction code: its first `prefixo` digits select the deduction sheets.
QByteArray sqlDeducaoBalancete(const RunContext& run, const QByteArray& codigo, int prefixo);
QByteArray sqlBalanceteDespesa(const RunContext& run);

}  // namespace kumba
