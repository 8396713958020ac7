// The layouts of the treasury files: cash and bank accounts, fixed assets, extra-budget records,
// transfers.

#include "records/LayoutFields.h"

namespace kumba::layout {

void addTreasuryLayouts(std::vector<SicapLayout>& layouts) { Q_UNUSED(layouts) }

}  // namespace kumba::layout
