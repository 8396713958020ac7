#pragma once

// The budget laws and the changes made to the budget during the year:
// "LeiOrcamentaria.xml" (reference "00": the plan, guidelines and budget laws),
// "AlteracaoLei.xml" (the laws that changed the budget or the plan in the period) and
// "DecretoAlteracaoOrcamentaria.xml" (every change of a budget line made by a decree in
// the period).

#include <QByteArray>
#include <QString>

#include "generation/FaltaDeCodigo.h"

namespace kumba {

struct FileGenerator;
struct RunContext;

const FileGenerator& LeisOrcamentarias();
const FileGenerator& AlteracoesLeis();
const FileGenerator& DecretoAlteracaoOrcamentaria();

// The statements, as the generators run them (Windows-1252 text).
QByteArray sqlLeisOrcamentarias();
QByteArray sqlAlteracoesLeis(const RunContext& run);
QByteArray sqlDecretoAlteracaoOrcamentaria(const RunContext& run);

class GeneralQuery;
// A change whose resource link has no court code (VINCODIGO.VINCULO_TCE blank), on the
// current row of sqlDecretoAlteracaoOrcamentaria: what DecretoAlteracaoOrcamentaria logs.
void faltasDoDecreto(const GeneralQuery& q, const RelataFalta& relata);

// A number of the database in the suite's own text form: no trailing zeros after the
// decimal point, and no point when nothing follows it (20.00 is "20", 12.50 is "12.5").
// The court's percentages are the digits of that form.
QByteArray numeroSemZeros(const QByteArray& texto);

}  // namespace kumba
