#include "tools/people/PeopleTools.h"

#include "tools/common/PanelHandlers.h"
#include "tools/common/ToolRegistry.h"
#include "tools/people/CAddMarriedNames.h"
#include "tools/people/CAddStandardNames.h"
#include "tools/people/CChangeNameType.h"
#include "tools/people/CFixNames.h"
#include "tools/people/CSetBirthOrder.h"
#include "tools/people/CSetGroupNumber.h"
#include "tools/people/CSetLivingN.h"

namespace PeopleTools
{

void RegisterAll()
{
    ToolRegistry::Register(CAddMarriedNames::kFrame, &CAddMarriedNames::RunFromPanel);
    PanelHandlers::Register(QStringLiteral("cmbAMNSubField"), &CAddMarriedNames::SubFieldChanged);
    ToolRegistry::Register(CAddStandardNames::kFrame, &CAddStandardNames::RunFromPanel);
    ToolRegistry::Register(CChangeNameType::kFrame, &CChangeNameType::RunFromPanel);
    ToolRegistry::Register(CFixNames::kFrame, &CFixNames::RunFromPanel);
    ToolRegistry::Register(CSetBirthOrder::kFrame, &CSetBirthOrder::RunFromPanel);
    ToolRegistry::Register(CSetGroupNumber::kFrame, &CSetGroupNumber::RunFromPanel);
    ToolRegistry::Register(CSetLivingN::kFrame, &CSetLivingN::RunFromPanel);
    PanelHandlers::Register(QStringLiteral("chkUseChildren"), &CSetLivingN::UseChildrenChanged);
}

} // namespace PeopleTools
