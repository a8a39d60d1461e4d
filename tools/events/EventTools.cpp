#include "tools/events/EventTools.h"

#include "tools/common/ToolRegistry.h"
#include "tools/events/CAddMarriages.h"
#include "tools/events/CFixSortDates.h"
#include "tools/events/CSetSortDates.h"

namespace EventTools
{

void RegisterAll()
{
    ToolRegistry::Register(CAddMarriages::kFrame, &CAddMarriages::RunFromPanel);
    ToolRegistry::Register(CFixSortDates::kFrame, &CFixSortDates::RunFromPanel);
    CSetSortDates::Register();
}

} // namespace EventTools
