#pragma once

// The demo's data contributors, run in the order of the table in DemoInstallation.cpp.
// Each fills the tables of one family of files.

#include "demo/DemoInstallation.h"

namespace kumba::demo {

void fillEntities(DemoContext& context);
void fillJournal(DemoContext& context);
void fillRunChecks(DemoContext& context);

}  // namespace kumba::demo
