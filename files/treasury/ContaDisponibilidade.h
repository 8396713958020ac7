#pragma once

// "ContaDisponibilidade.xml": one record per cash or bank account of the entity with
// treasury movements in the period, with its bank, agency, court type and classification
// and its balances at the start and at the end of the period.

#include <QByteArray>

#include "generation/FaltaDeCodigo.h"

namespace kumba {

struct FileGenerator;
struct RunContext;

const FileGenerator& ContaDisponibilidade();

// The statement the generator runs (Windows-1252 text) for the run's reference.
QByteArray sqlContaDisponibilidade(const RunContext& run);

class GeneralQuery;
// An account the file reports without its court type (DESCON.TIPO_AL) or classification
// (CLASS_AL), on the current row of sqlContaDisponibilidade (read with the entity filter
// on): what ContaDisponibilidade logs for it.
void faltasDaConta(const GeneralQuery& q, const RelataFalta& relata);

}  // namespace kumba
