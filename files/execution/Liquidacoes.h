#pragma once

// "Liquidacao.xml": the liquidation movements of the period (new liquidations and their
// annulments), of the year's own budget and of the commitments carried over from earlier
// years. "ComprovanteLiquidacao.xml": the documents (invoices, receipts, tickets...)
// that support the period's liquidations of the year's budget.

#include <QByteArray>
#include <QString>

namespace kumba {

struct FileGenerator;

const FileGenerator& Liquidacao();
const FileGenerator& ComprovanteLiquidacao();

// The statements (Windows-1252 text) for the period of the run context: months mes1 and
// mes2 of the year's own liquidations; the carried-over ones up to dtfim when the period
// starts in January, from dtini to dtfim otherwise (dates dd/mm/yyyy).
QByteArray sqlLiquidacao(const QString& mes1, const QString& mes2, const QString& dtini,
                         const QString& dtfim);
QByteArray sqlComprovanteLiquidacao(const QString& mes1, const QString& mes2);

}  // namespace kumba
