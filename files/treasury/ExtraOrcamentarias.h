#pragma once

// The treasury movements that are not budget execution, for the bimesters:
// "ReceitaDespesaExtraOrcamentaria.xml", the extra-budget payments and receipts summed per
// document, and "Transferencia.xml", one record per movement of a transfer between the
// entity's own accounts.

#include <QByteArray>

namespace kumba {

struct FileGenerator;
struct RunContext;

const FileGenerator& RecDespExtraOrcamentarias();
const FileGenerator& Transferencias();

// The statements the generators run (Windows-1252 text), for the period of the run.
QByteArray sqlRecDespExtraOrcamentarias(const RunContext& run);
QByteArray sqlTransferencias(const RunContext& run);

}  // namespace kumba
