#pragma once

// "BalanceteVerificacao.xml", the trial balance: one record per account of the court's
// chart (CONPLA_TCE) at every level, with its opening balance, the debits and credits of
// the period and its closing balance, each balance netted to its debit or credit side.
// A remittance ("07", "08") holds two trial balances, told apart by tipoBalancete: "1"
// with the entries up to type 33, "2" up to type 34.
//
// The journal (CONDIA_TCE) is summed by the database in one grouped statement per run of
// the generator, one set of six sums per trial balance for every account that has
// entries; the program then adds each account's sums to its ancestors N1..N11 in the
// chart. So the work grows with the journal once, not once per account and level.

#include <QByteArray>
#include <QString>

namespace kumba {

class GenerationRun;

void BalanceteVerificacao(GenerationRun& run);

// The statements the generator runs (Windows-1252 text): the chart, and the sums of the
// journal for the reference (bim "01" to "08") and entity of the run context.
QByteArray sqlPlanoBalancete();
QByteArray sqlSomasBalancete(const QString& bim, const QString& mes1, const QString& mes2,
                             const QString& dtini, const QString& dtfim, const QString& entidade);

}  // namespace kumba
