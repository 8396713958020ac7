#pragma once

// The order table of the file generators: every SICAP file of a remittance, in the order
// the court expects, with the references each runs for. The fronts hand it to the run
// (GenerationRun) and to the check before a run (conferir).

#include "generation/FileGenerator.h"

namespace kumba {

const GeneratorTable& generatorTable();

}  // namespace kumba
