#pragma once

#include <QByteArray>

#include "generation/FaltaDeCodigo.h"

namespace kumba {

struct FileGenerator;

// "ContaReceitaOrcamentaria.xml": the suite's revenue accounts under the court's codes,
// then the court's deduction accounts (917...) from its revenue code file. On the way it
// loads the run's mapped revenue code list and, once the file is complete, rewrites the
// deduction code list RECEITAS_9_TO.XML that the later revenue files read. Called in every
// run before any revenue file.
const FileGenerator& ContaReceita();

class GeneralQuery;
// The statement of the suite's accounts (read without the entity filter), and a revenue
// account with no court code (its mapped code blank) on its current row: what
// ContaReceita logs for it.
QByteArray sqlContaReceita(const QByteArray& entidade);
void faltasDaContaReceita(const GeneralQuery& q, const RelataFalta& relata);

}  // namespace kumba
