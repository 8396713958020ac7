// The revenue parameters the demo leaves to the user: the health fund has no default
// organ/unit yet, so a run for it stops until one is chosen among the units of its budget.

#include "demo/DemoData.h"

namespace kumba::demo {

void fillRevenueParameters(DemoContext& context) {
    context.exec("UPDATE TABEMPRESA SET CODLO_TCE = NULL WHERE EMPRESA = 3");
}

}  // namespace kumba::demo
