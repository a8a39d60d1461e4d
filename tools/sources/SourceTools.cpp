#include "tools/sources/SourceTools.h"

#include "tools/common/ToolRegistry.h"
#include "tools/sources/CVerifyExhibitPaths.h"

namespace SourceTools
{

void RegisterAll()
{
    ToolRegistry::Register(CVerifyExhibitPaths::kFrame, &CVerifyExhibitPaths::RunFromPanel);
}

} // namespace SourceTools
