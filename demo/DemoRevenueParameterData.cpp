// The revenue parameters as the demo leaves them to the user: the health fund has no
// default organ/unit yet, so a run for it stops until one is chosen among the units of its
// budget; of the deductions, two are related in the court's form (its ten levels, with
// dots), the IPVA one was typed in the suite's longer mask, which the court's list does not
// know, and the ITR one is not related yet.

#include "demo/DemoData.h"

namespace kumba::demo {

void fillRevenueParameters(DemoContext& context) {
    context.exec("UPDATE TABEMPRESA SET CODLO_TCE = NULL WHERE EMPRESA = 3");
    // The revenue files read a code by its leading digits: the shorter form reports the
    // same amounts.
    context.exec(
        "UPDATE RECORC_DEDUCOES SET COD_TCE = SUBSTRING(COD_TCE FROM 1 FOR 22) WHERE "
        "CODRE_REF IN ('9510.01.00.00.00.00.00.00', '9510.02.00.00.00.00.00.00')");
}

}  // namespace kumba::demo
