#pragma once

namespace kumba {

struct FileGenerator;

// "ContaReceitaOrcamentaria.xml": the suite's revenue accounts under the court's codes,
// then the court's deduction accounts (917...) from its revenue code file. On the way it
// loads the run's mapped revenue code list and, once the file is complete, rewrites the
// deduction code list RECEITAS_9_TO.XML that the later revenue files read. Called in every
// run before any revenue file.
const FileGenerator& ContaReceita();

}  // namespace kumba
