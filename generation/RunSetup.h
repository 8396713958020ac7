#pragma once

// The first steps of a run, before anything is touched: the user's choices checked, the
// run context computed (reference, year, entity, period) and the output folder checked;
// then the module settings written (TCETOPARAM.INI). A choice that cannot be used refuses
// the run with the message that says why.

#include <QString>

#include "base/Result.h"
#include "generation/RunContext.h"

namespace kumba {

class DatabaseSession;
class RunFrontEnd;

// What the user chose.
struct RunInputs {
    // The reference: its code ("03") or its list item ("03 - BIMESTRE"); the first two
    // characters count.
    QString referencia;
    // The entity number ("3"), or its list item ("00003 - PREFEITURA ..."): the number in
    // the first five characters, without leading zeros.
    QString entidade;
    // The output folder as typed; the run's subfolder is created inside it.
    QString caminho;
};

// Why a run did not generate: an input it cannot use, or a gate.
enum class Refusal {
    None,
    NoReference,
    BadReference,
    BadEntity,
    NoFolder,
    MissingFolder,
    UnwritableFolder,
    Gate,
};

// A run refused by its inputs, with the message shown as "Atenção" with a warning icon.
struct RunRefusal {
    Refusal kind = Refusal::None;
    QString message;
};

// Checks the inputs and computes the run context (its Caminho still the folder typed). A
// database of another year than ZEFRA.INI's is shown to the front end as a warning; the
// run goes on.
Expected<RunContext, RunRefusal> prepareRun(DatabaseSession& session, const RunInputs& inputs,
                                            RunFrontEnd& frontEnd);

// Writes the module settings of a run that passed its checks: the folder, and the
// entity's position in the entity list.
void writeModuleSettings(DatabaseSession& session, const RunContext& context);

}  // namespace kumba
