// The layouts of the execution files: creditors, liquidations and their vouchers, payments.

#include "records/LayoutFields.h"

namespace kumba::layout {

void addExecutionLayouts(std::vector<SicapLayout>& layouts) { Q_UNUSED(layouts) }

}  // namespace kumba::layout
