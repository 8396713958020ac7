// The layouts of the accounting files: revenue and expense balances, accounting movements.

#include "records/LayoutFields.h"

namespace kumba::layout {

void addAccountingLayouts(std::vector<SicapLayout>& layouts) { Q_UNUSED(layouts) }

}  // namespace kumba::layout
