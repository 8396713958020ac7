#pragma once

// "BemAtivoImobilizado.xml": one record per movement of a fixed asset in the year
// (acquisition, revaluation or depreciation, disposal), from the asset-management tables.

#include <QByteArray>

namespace kumba {

struct FileGenerator;
struct RunContext;

const FileGenerator& BemAtivoImobilizado();

// The statement the generator runs (Windows-1252 text), for the period of the run.
QByteArray sqlBemAtivoImobilizado(const RunContext& run);

}  // namespace kumba
