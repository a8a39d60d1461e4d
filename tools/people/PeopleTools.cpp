#include "tools/people/PeopleTools.h"

#include "tools/common/PanelHandlers.h"
#include "tools/common/ToolRegistry.h"
#include "tools/people/CAddMarriedNames.h"
#include "tools/people/CAddStandardNames.h"
#include "tools/people/CCapitalizeNames.h"
#include "tools/people/CCapitalizePlaces.h"
#include "tools/people/CChangeNameType.h"
#include "tools/people/CChangeStyle.h"
#include "tools/people/CFixNames.h"
#include "tools/people/COptimizeStyles.h"

namespace PeopleTools
{

void RegisterAll()
{
    ToolRegistry::Register(CAddMarriedNames::kFrame, &CAddMarriedNames::RunFromPanel);
    PanelHandlers::Register(QStringLiteral("cmbAMNSubField"), &CAddMarriedNames::SubFieldChanged);
    ToolRegistry::Register(CAddStandardNames::kFrame, &CAddStandardNames::RunFromPanel);
    ToolRegistry::Register(CChangeNameType::kFrame, &CChangeNameType::RunFromPanel);
    ToolRegistry::Register(CFixNames::kFrame, &CFixNames::RunFromPanel);
    ToolRegistry::Register(CCapitalizeNames::kFrame, &CCapitalizeNames::RunFromPanel);
    ToolRegistry::Register(CCapitalizePlaces::kFrame, &CCapitalizePlaces::RunFromPanel);
    ToolRegistry::Register(CChangeStyle::kPlaceFrame, &CChangeStyle::RunPlacesFromPanel);
    ToolRegistry::Register(CChangeStyle::kNameFrame, &CChangeStyle::RunNamesFromPanel);
    ToolRegistry::Register(COptimizeStyles::kFrame, &COptimizeStyles::RunFromPanel);
}

} // namespace PeopleTools
