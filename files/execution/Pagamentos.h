#pragma once

// "Pagamento.xml": the payment orders of the period's liquidated commitments and their
// annulments, of the year's budget and of the commitments carried over from earlier
// years. "DepositoPagamento.xml": deposits of payments, always without records.
// "PagamentoFinanceiro.xml": the financial side of each payment of the year's budget
// (bank account, cheque, resource link).

#include <QByteArray>
#include <QString>

namespace kumba {

struct FileGenerator;

const FileGenerator& Pagamento();
const FileGenerator& DepositoPagamento();
const FileGenerator& PagamentoFinanceiro();

// The statements (Windows-1252 text) for the chosen entity and the period of the run
// context: the year's own splits of months mes1 and mes2, the carried-over splits from
// dtini to dtfim (dd/mm/yyyy). Only the entity's splits are read: the files are always
// the chosen entity's, and the database then groups only those.
QByteArray sqlPagamento(const QString& entidade, const QString& mes1, const QString& mes2,
                        const QString& dtini, const QString& dtfim);
QByteArray sqlPagamentoFinanceiro(const QString& entidade, const QString& mes1,
                                  const QString& mes2);

}  // namespace kumba
