// The layouts of the planning files: budget laws and their changes, multi-year plan, annual budget,
// fiscal targets.

#include "records/LayoutFields.h"

namespace kumba::layout {

void addPlanningLayouts(std::vector<SicapLayout>& layouts) { Q_UNUSED(layouts) }

}  // namespace kumba::layout
