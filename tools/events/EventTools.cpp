#include "tools/events/EventTools.h"

#include "tools/common/ToolRegistry.h"
#include "tools/events/CAddMarriages.h"

namespace EventTools
{

void RegisterAll()
{
    ToolRegistry::Register(CAddMarriages::kFrame, &CAddMarriages::RunFromPanel);
}

} // namespace EventTools
