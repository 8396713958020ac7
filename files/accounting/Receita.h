#pragma once

namespace kumba {

struct FileGenerator;

// "Receita.xml": the revenue realised in each month of the year by the chosen entity, one
// record per court revenue code at each of the ten levels, with the deductions of the
// education fund for a municipality (entity of type "1"). Called for the bimesters, after
// the revenue accounts.
const FileGenerator& Receita();

}  // namespace kumba
