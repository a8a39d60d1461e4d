/*
 * Connects the people and name tools to the two lookups that reach them. A tool's runner is stored
 * in ToolRegistry under its frame number, and a reaction to one control in PanelHandlers under
 * that control's name from PeoplePanels.h. Nothing runs here: only function addresses are handed
 * over, so a tool or button without an entry here has nothing to call from this group.
 */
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
#include "tools/people/CSelectDNADescendants.h"
#include "tools/people/CSetBirthOrder.h"
#include "tools/people/CSetGroupNumber.h"
#include "tools/people/CSetLivingN.h"
#include "tools/people/CSetPersonField.h"
#include "tools/people/CSetReferenceByName.h"
#include "tools/people/PeoplePanels.h"

namespace PeopleTools
{

void RegisterAll()
{
    // The frame number is the key, so it must match the panel's frame constant and differ from
    // that of the other tools.
    ToolRegistry::Register(CAddMarriedNames::kFrame, &CAddMarriedNames::RunFromPanel);
    PanelHandlers::Register(AddMarriedNamesPanel::cmbAMNSubField, &CAddMarriedNames::SubFieldChanged);
    ToolRegistry::Register(CAddStandardNames::kFrame, &CAddStandardNames::RunFromPanel);
    ToolRegistry::Register(CChangeNameType::kFrame, &CChangeNameType::RunFromPanel);
    ToolRegistry::Register(CFixNames::kFrame, &CFixNames::RunFromPanel);
    ToolRegistry::Register(CSetBirthOrder::kFrame, &CSetBirthOrder::RunFromPanel);
    ToolRegistry::Register(CSetGroupNumber::kFrame, &CSetGroupNumber::RunFromPanel);
    ToolRegistry::Register(CSetLivingN::kFrame, &CSetLivingN::RunFromPanel);
    PanelHandlers::Register(SetLivingNPanel::chkUseChildren, &CSetLivingN::UseChildrenChanged);
    ToolRegistry::Register(CSelectDNADescendants::kFrame, &CSelectDNADescendants::RunFromPanel);
    PanelHandlers::Register(SelectDNADescendantsPanel::txtSDDFlagValue,
                            &CSelectDNADescendants::FlagValueChanged);
    // This tool has several entries on one panel: the runner under its frame, and one handler for
    // each of the four buttons in SetPersonFieldPanel::ValueButtons. A new button there needs its
    // own line here.
    ToolRegistry::Register(CSetPersonField::kFrame, &CSetPersonField::RunFromPanel);
    PanelHandlers::Register(SetPersonFieldPanel::cmdClearPersonField, &CSetPersonField::ClearClicked);
    PanelHandlers::Register(SetPersonFieldPanel::cmdSetPersonFieldToLiteral,
                            &CSetPersonField::LiteralClicked);
    PanelHandlers::Register(SetPersonFieldPanel::cmdSetPersonFieldCase(0),
                            &CSetPersonField::LowerCaseClicked);
    PanelHandlers::Register(SetPersonFieldPanel::cmdSetPersonFieldCase(1),
                            &CSetPersonField::UpperCaseClicked);
    ToolRegistry::Register(CSetReferenceByName::kFrame, &CSetReferenceByName::RunFromPanel);
    // The element number picks the code file: 0 is surnames and 1 given names, the same numbering
    // as CSetReferenceByName::TablePath.
    PanelHandlers::Register(SetReferenceByNamePanel::cmdGetFile(0), &CSetReferenceByName::ChooseSurnameFile);
    PanelHandlers::Register(SetReferenceByNamePanel::cmdGetFile(1), &CSetReferenceByName::ChooseGivenFile);
    ToolRegistry::Register(CCapitalizeNames::kFrame, &CCapitalizeNames::RunFromPanel);
    ToolRegistry::Register(CCapitalizePlaces::kFrame, &CCapitalizePlaces::RunFromPanel);
    // One class serves two frames, so each gets its own entry point, which tells places from
    // names.
    ToolRegistry::Register(CChangeStyle::kPlaceFrame, &CChangeStyle::RunPlacesFromPanel);
    ToolRegistry::Register(CChangeStyle::kNameFrame, &CChangeStyle::RunNamesFromPanel);
    ToolRegistry::Register(COptimizeStyles::kFrame, &COptimizeStyles::RunFromPanel);
}

} // namespace PeopleTools
