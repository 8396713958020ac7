#pragma once

// The treasury movements that are not budget execution, for the bimesters:
// "ReceitaDespesaExtraOrcamentaria.xml", the extra-budget payments and receipts summed per
// document, and "Transferencia.xml", one record per movement of a transfer between the
// entity's own accounts.

#include <QByteArray>

#include "generation/FaltaDeCodigo.h"

namespace kumba {

struct FileGenerator;
struct RunContext;

const FileGenerator& RecDespExtraOrcamentarias();
const FileGenerator& Transferencias();

// The statements the generators run (Windows-1252 text), for the period of the run.
QByteArray sqlRecDespExtraOrcamentarias(const RunContext& run);
QByteArray sqlTransferencias(const RunContext& run);

class GeneralQuery;
// A record of the extra-budget file whose kind has no court type (EXTRA.TIPO_TCE), on the
// current row of sqlRecDespExtraOrcamentarias when that row starts a record: what
// RecDespExtraOrcamentarias logs for it.
void faltaDaExtra(const GeneralQuery& q, const RelataFalta& relata);
// Walks every row of that statement (read with the entity filter on) as the generator
// makes its records, and reports what it would log.
void faltasDasExtras(GeneralQuery& q, const RelataFalta& relata);

}  // namespace kumba
