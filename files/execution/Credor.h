#pragma once

// "Credor.xml": the creditors the period's commitments name, one record per document
// number (CPF or CNPJ), with the check of that number.

#include <QByteArray>
#include <QString>

namespace kumba {

struct FileGenerator;

const FileGenerator& Credor();

// The statement (Windows-1252 text) for the reference `bim` of the fiscal year: the
// creditors of the year's commitments of the period, and of the commitments carried over
// from earlier years.
QByteArray sqlCredor(const QString& bim, const QString& ano, const QString& mes1,
                     const QString& mes2, const QString& dtini, const QString& dtfim);

}  // namespace kumba
