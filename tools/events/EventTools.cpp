/*
 * Connects the event, sentence and role tools to the main window in one call. It keeps no state of
 * its own: the tools enter themselves, or are entered here, in the tables behind ToolRegistry and
 * PanelHandlers, where a runner goes by its frame number and a panel handler by its control's
 * name.
 */
#include "tools/events/EventTools.h"

#include "tools/common/ToolRegistry.h"
#include "tools/events/CAddEvents.h"
#include "tools/events/CAddMarriages.h"
#include "tools/events/CAdjustBirthDeath.h"
#include "tools/events/CAssignPrincipalRoles.h"
#include "tools/events/CChangeEventType.h"
#include "tools/events/CChangeRole.h"
#include "tools/events/CCopyCustomSentences.h"
#include "tools/events/CDeleteTagsByType.h"
#include "tools/events/CExportSentences.h"
#include "tools/events/CFixSortDates.h"
#include "tools/events/CImportSentences.h"
#include "tools/events/CMakeP1Male.h"
#include "tools/events/CRenameLanguage.h"
#include "tools/events/CSetSortDates.h"
#include "tools/events/CSetYearOnlyDates.h"
#include "tools/events/CShowRoleUsage.h"
#include "tools/events/RoleTools.h"

namespace EventTools
{

void RegisterAll()
{
    // Two forms occur: a class that is entered here directly gives just its frame number and
    // runner, while one with its own Register function does its registration itself.
    ToolRegistry::Register(CAddMarriages::kFrame, &CAddMarriages::RunFromPanel);
    CRenameLanguage::Register();
    CCopyCustomSentences::Register();
    CExportSentences::Register();
    CImportSentences::Register();
    ToolRegistry::Register(CAddEvents::kFrame, &CAddEvents::RunFromPanel);
    ToolRegistry::Register(CAdjustBirthDeath::kFrame, &CAdjustBirthDeath::RunFromPanel);
    ToolRegistry::Register(CSetYearOnlyDates::kFrame, &CSetYearOnlyDates::RunFromPanel);
    ToolRegistry::Register(CFixSortDates::kFrame, &CFixSortDates::RunFromPanel);
    CSetSortDates::Register();
    CChangeEventType::Register();
    ToolRegistry::Register(CMakeP1Male::kFrame, &CMakeP1Male::RunFromPanel);
    ToolRegistry::Register(CDeleteTagsByType::kFrame, &CDeleteTagsByType::RunFromPanel);
    // Adds the handlers of the Rename Role panel's controls and no runner.
    RoleTools::Register();
    CChangeRole::Register();
    CAssignPrincipalRoles::Register();
    CShowRoleUsage::Register();
}

} // namespace EventTools
