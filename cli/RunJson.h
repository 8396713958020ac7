#pragma once

// The JSON forms `sicapto gerar --json` and `sicapto log --json` print (schemas/
// gerar.schema.json and schemas/log.schema.json): one document on the standard output and
// nothing else there.

#include <QJsonObject>
#include <vector>

#include "generation/RunFrontEnd.h"
#include "generation/RunHistory.h"

namespace kumba::cli {

// {"anterior": null or {"arquivo", "data"}, "problemas": [...], "corrigidos": [...]}: each
// problem with its file, class, problem, correction and mark ("novo", "persiste",
// "corrigido"; null without a previous run).
QJsonObject logJson(const std::vector<LoggedProblem>& problems, const LogComparison& comparison);

// One row of the status list: its display texts ("data" dd/mm/yyyy, "tamanho" in Kb with
// a decimal comma) and, beside them, the machine values: "registros" as a number,
// "dataIso" (yyyy-mm-dd) and "bytes", the size of the file in `runFolder` (null when no
// file was written).
QJsonObject statusRowJson(const StatusRow& row, const QString& runFolder);

// The document, indented, on the standard output.
void printJson(const QJsonObject& document);

}  // namespace kumba::cli
