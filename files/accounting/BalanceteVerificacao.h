#pragma once

// "BalanceteVerificacao.xml", the trial balance: one record per account of the court's
// chart (CONPLA_TCE) at every level, with its opening balance, the debits and credits of
// the period and its closing balance, each balance netted to its debit or credit side.
// A remittance ("07", "08") holds two trial balances, told apart by tipoBalancete: "1"
// with the entries up to type 33, "2" up to type 34.
//
// The journal (CONDIA_TCE) is read once per run of the generator: the database filters
// the lines the reference depends on and the program sums them per account as they come,
// one set of six sums per trial balance, then adds each account's sums to its ancestors
// N1..N11 in the chart. So the work grows with the journal once, not once per account
// and level, and memory not at all (a grouped statement would have the database sort
// every line, in memory up to its sort cache).

#include <QByteArray>
#include <QString>

namespace kumba {

struct FileGenerator;

const FileGenerator& BalanceteVerificacao();

// The statements the generator runs (Windows-1252 text): the chart, and the journal lines
// that enter the sums of the reference (bim "01" to "08") and entity of the run context:
// account, entry type, date, debit and credit.
QByteArray sqlPlanoBalancete();
QByteArray sqlSomasBalancete(const QString& bim, const QString& mes1, const QString& mes2,
                             const QString& dtfim, const QString& entidade);

}  // namespace kumba
