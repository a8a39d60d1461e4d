/*
 * Holds the table that ties option controls to the keys of their saved settings, and hands it out
 * as a list. The table names each control through the constants of its tool's panel, so a misspelt
 * constant fails to compile instead of losing a setting. All converts the table into Binding
 * objects on its first call and returns that same list afterwards. Nothing here reads or writes a
 * setting or touches a widget; a caller has to find the control by its name and apply the key.
 */
#include "app/ToolOptionKeys.h"

#include "app/ToolFrames.h"
#include "tools/events/EventPanels.h"
#include "tools/people/PeoplePanels.h"
#include "tools/reports/ReportPanels.h"
#include "tools/rules/RulesPanels.h"
#include "tools/sources/SourcePanels.h"

namespace ToolOptionKeys
{

namespace
{

// Some tools keep their options under more than one folder name; each key is
// written as the settings of earlier versions have it.
struct Row {
    // The name under which the control is registered in ToolFrames, including the element number
    // for numbered controls, in the form "chkNameEdits(2)". The panel constant is converted to
    // this text when the table is built. The key beside it stays a plain pointer, which is sound
    // because it points to a string literal that lives as long as the program.
    QString control;
    const char* key;
};

const Row kBindings[] = {
    {StandardOptionsPanel::chkLogOnly, R"(r:<file>\Logging\Log Only)"},
    // Add Married Names
    {AddMarriedNamesPanel::txtMarriedTitle(0), R"(r:<file>\AddMarriedNames\MarriedTitle)"},
    {AddMarriedNamesPanel::chkAMNCopyDate, R"(r:<file>\AddMarriedNames\CopyDate)"},
    {AddMarriedNamesPanel::chkSurToSuf(0), R"(r:<file>\AddMarriedNames\CopySurname)"},
    {AddMarriedNamesPanel::txtLeader(0), R"(r:<file>\AddMarriedNames\Leader)"},
    {AddMarriedNamesPanel::txtTrailer(0), R"(r:<file>\AddMarriedNames\Trailer)"},
    {AddMarriedNamesPanel::txtSuffixIfBlank(0), R"(r:<file>\AddMarriedNames\SuffixIfBlank)"},
    // Add Standard Names
    {AddStandardNamesPanel::txtStdName(0), R"(r:<file>\Add Standard Names\Find surname)"},
    {AddStandardNamesPanel::chkASNIgnoreNameMarr, R"(r:<file>\Add Standard Names\Ignore Name-Marr)"},
    {AddStandardNamesPanel::txtStdName(1), R"(r:<file>\Add Standard Names\Add standard surname)"},
    {AddStandardNamesPanel::chkASNRetainNameStyle, R"(r:<file>\Add Standard Names\Retain Name Style)"},
    // Make P1 Male
    {MakeP1MalePanel::chkVariableUsage, R"(r:<file>\MakeP1Male\Filter by sentence)"},
    // Change Citations
    {ChangeCitationsPanel::txtSourceNumber(0), R"(r:<file>\ChangeCitations\Change Source)"},
    {ChangeCitationsPanel::txtSourceNumber(1), R"(r:<file>\ChangeCitations\To Source)"},
    {ChangeCitationsPanel::txtCitationDetail, R"(r:<file>\ChangeCitations\Citation Detail)"},
    {ChangeCitationsPanel::chkCCCDContains, R"(r:<file>\ChangeCitations\CD Contains)"},
    {ChangeCitationsPanel::txtCCFind, R"(r:<file>\ChangeCitations\FindWhat)"},
    {ChangeCitationsPanel::chkCCUsePattern, R"(r:<file>\ChangeCitations\Use Pattern)"},
    {ChangeCitationsPanel::chkCCDeleteTarget, R"(r:<file>\ChangeCitations\Delete)"},
    {ChangeCitationsPanel::chkCCPrompt, R"(r:<file>\ChangeCitations\Prompt)"},
    // Capitalize Names
    {CapitalizeNamesPanel::chkNameFields(0), R"(r:<file>\Capitalize\Title)"},
    {CapitalizeNamesPanel::chkNameFields(1), R"(r:<file>\Capitalize\Prefix)"},
    {CapitalizeNamesPanel::chkNameFields(2), R"(r:<file>\Capitalize\Given)"},
    {CapitalizeNamesPanel::chkNameFields(3), R"(r:<file>\Capitalize\PreSurname)"},
    {CapitalizeNamesPanel::chkNameFields(4), R"(r:<file>\Capitalize\Surname)"},
    {CapitalizeNamesPanel::chkNameFields(5), R"(r:<file>\Capitalize\Suffix)"},
    {CapitalizeNamesPanel::chkNameFields(6), R"(r:<file>\Capitalize\OtherName)"},
    {CapitalizeNamesPanel::chkAllUpperNames, R"(r:<file>\Capitalize\Uppercase Names)"},
    // Capitalize Places
    {CapitalizePlacesPanel::chkPlaceFields(0), R"(r:<file>\Capitalize\Addressee)"},
    {CapitalizePlacesPanel::chkPlaceFields(1), R"(r:<file>\Capitalize\Place Detail)"},
    {CapitalizePlacesPanel::chkPlaceFields(2), R"(r:<file>\Capitalize\City)"},
    {CapitalizePlacesPanel::chkPlaceFields(3), R"(r:<file>\Capitalize\County)"},
    {CapitalizePlacesPanel::chkPlaceFields(4), R"(r:<file>\Capitalize\State)"},
    {CapitalizePlacesPanel::chkPlaceFields(5), R"(r:<file>\Capitalize\Country)"},
    {CapitalizePlacesPanel::chkPlaceFields(6), R"(r:<file>\Capitalize\Postal Code)"},
    {CapitalizePlacesPanel::chkPlaceFields(8), R"(r:<file>\Capitalize\Temple)"},
    {CapitalizePlacesPanel::chkAllUpperPlaces, R"(r:<file>\Capitalize\Uppercase Places)"},
    // Fix Names
    {FixNamesPanel::chkNameEdits(0), R"(r:<file>\Fix Names\Delete Underscores)"},
    {FixNamesPanel::chkNameEdits(1), R"(r:<file>\Fix Names\Delete Question Marks)"},
    {FixNamesPanel::chkNameEdits(2), R"(r:<file>\Fix Names\Delete Surnames in Parentheses)"},
    {FixNamesPanel::chkNameEdits(3), R"(r:<file>\Fix Names\Delete User Characters)"},
    {FixNamesPanel::txtBadCharacters, R"(r:<file>\Fix Names\User Characters)"},
    // Find and Replace
    {FindAndReplacePanel::txtFind, R"(r:<file>\FindAndReplace\FindWhat)"},
    {FindAndReplacePanel::txtReplace, R"(r:<file>\FindAndReplace\ReplaceWith)"},
    {FindAndReplacePanel::chkWholeFieldMatch, R"(r:<file>\FindAndReplace\Whole Field Match)"},
    {FindAndReplacePanel::chkUsePattern, R"(r:<file>\FindAndReplace\Use Pattern)"},
    {FindAndReplacePanel::chkMatchCase, R"(r:<file>\FindAndReplace\Match Case)"},
    {FindAndReplacePanel::chkWholeWord, R"(r:<file>\FindAndReplace\Whole Word Match)"},
    {FindAndReplacePanel::chkFRConvertDate, R"(r:<file>\FindAndReplace\ConvertDate)"},
    {FindAndReplacePanel::chkFRCopytoSortDate, R"(r:<file>\FindAndReplace\CopyToSortDate)"},
    // Set Reference by Name
    {SetReferenceByNamePanel::txtFiles(0), R"(r:<file>\SetRefByName\SurnameFile)"},
    {SetReferenceByNamePanel::txtFiles(1), R"(r:<file>\SetRefByName\GivenFile)"},
    {SetReferenceByNamePanel::txtFiller, R"(r:<file>\SetRefByName\FillerCharacter)"},
    // Set Living=N
    {SetLivingNPanel::txtSLFYear, R"(r:<file>\SetLiving\MaxYear)"},
    {SetLivingNPanel::chkUseParents, R"(r:<file>\SetLiving\UseParents)"},
    {SetLivingNPanel::chkUseChildren, R"(r:<file>\SetLiving\UseChildren)"},
    {SetLivingNPanel::chkFiveGenerations, R"(r:<file>\SetLiving\FiveGenerations)"},
    // Show DB
    {ShowDBPanel::chkSDBHTML, R"(r:<file>\ShowDB\ShowHTML)"},
    // Set Person Field
    {SetPersonFieldPanel::chkSPFStripQuotes, R"(r:<file>\SetPersonField\StripQuotes)"},
    // Copy Custom Sentences
    {CopyCustomSentencesPanel::chkCCSMove, R"(r:<file>\Copy Custom Sentences\Move Sentence)"},
    // Rename Role
    {RenameRolePanel::txtNewRoleName, R"(r:<file>\Rename Role\New Role Name)"},
    // Assign Principal Roles
    {AssignPrincipalRolesPanel::chkAPROpts(0), R"(r:<file>\AssignPrincipalRoles\TwoRequired)"},
    {AssignPrincipalRolesPanel::chkAPROpts(1), R"(r:<file>\AssignPrincipalRoles\Principal Only)"},
    // Add Marriages
    {AddMarriagesPanel::chkPromptOnAddMarriage, R"(r:<file>\Add Marriages\Prompt Before)"},
    // Show Role Usage
    {ShowRoleUsagePanel::chkSRUOptions(0), R"(r:<file>\Show Role Usage\Include Unused Roles)"},
    {ShowRoleUsagePanel::chkSRUOptions(1), R"(r:<file>\Show Role Usage\Include PW)"},
    // Exclude Citations by Source
    {ExcludeCitationsBySourcePanel::txtECBSSourceNumber, R"(r:<file>\ExcludeCitationsBySource\SourceNumber)"},
    {ExcludeCitationsBySourcePanel::chkECSIfOthers, R"(r:<file>\ExcludeCitationsBySource\IfOthersCited)"},
    // Delete Tags by Type
    {DeleteTagsByTypePanel::chkDTTRetain(0), R"(r:<file>\DeleteEvTags\RetainIfPrimary)"},
    {DeleteTagsByTypePanel::chkDTTRetain(1), R"(r:<file>\DeleteEventTags\RetainIfDated)"},
    {DeleteTagsByTypePanel::chkDTTRetain(2), R"(r:<file>\DeleteTags\RetainIfPlaced)"},
    {DeleteTagsByTypePanel::chkDTTRetain(3), R"(r:<file>\DeleteTags\RetainIfMemo)"},
    {DeleteTagsByTypePanel::chkDTTRetain(4), R"(r:<file>\DeleteTags\RetainIfCited)"},
    // Person and Source Report
    {ReportOptionsPanel::txtReportPerson, R"(r:<file>\PersonAndSource\PersonNumber)"},
    {ReportOptionsPanel::txtReportSource, R"(r:<file>\PersonAndSource\SourceNumber)"},
    {ReportOptionsPanel::txtReportRepository, R"(r:<file>\PersonAndSource\RepositoryNumber)"},
    // Set One-Citation Surety
    {SetOneCitationSuretyPanel::txtSuretySource, R"(r:<file>\SetOneCiteSurety\Source)"},
    {SetOneCitationSuretyPanel::chkOCSBlankOnly, R"(r:<file>\SetOneCiteSurety\Blank Only)"},
    // Verify Exhibit Paths
    {VerifyExhibitPathsPanel::chkVEPMissingOnly, R"(r:<file>\Verify Exhibit Paths\Missing Only)"},
    {VerifyExhibitPathsPanel::chkVEPFolderReport, R"(r:<file>\Verify Exhibit Paths\Create Folder Report)"},
    {VerifyExhibitPathsPanel::chkVEPIgnoreAssocFiles,
     R"(r:<file>\Verify Exhibit Paths\Ignore associated files)"},
    // Export Images
    {ExportImagesPanel::txtFolders(0), R"(r:<file>\Export Images\Output Folder)"},
    {ExportImagesPanel::chkExpImg(0), R"(r:<file>\Export Images\Convert Internal to External)"},
    {ExportImagesPanel::chkExpImg(1), R"(r:<file>\Export Images\Resize Image)"},
    {ExportImagesPanel::chkExpImg(2), R"(r:<file>\Export Images\Reduce Only)"},
    {ExportImagesPanel::txtImgExpRes(0), R"(r:<file>\Export Images\Resize Width)"},
    {ExportImagesPanel::txtImgExpRes(1), R"(r:<file>\Export Images\Resize Height)"},
    // Change Place Style and Change Name Style
    {ChangeStylePanel::txtCSTarget(0), R"(r:<file>\Change Place Style\TargetText)"},
    {ChangeStylePanel::chkCSOptions(0), R"(r:<file>\Change Place Style\Use Pattern Matching)"},
    {ChangeStylePanel::txtCSTarget(1), R"(r:<file>\Change Name Style\TargetText)"},
    {ChangeStylePanel::chkCSOptions(1), R"(r:<file>\Change Name Style\Use Pattern Matching)"},
    {ChangeStylePanel::chkCSOptions(2), R"(r:<file>\Change Name Style\Log Names)"},
    // Change Name, Place and Citation Parts
    {PartsPanel::txtMoveRules(0), R"(r:<file>\Change Name Parts\Rules)"},
    {PartsPanel::chkCPMatchCase(0), R"(r:<file>\Change Name Parts\Match Case)"},
    {PartsPanel::chkCPShowAllFields(0), R"(r:<file>\Change Name Parts\Show All Fields)"},
    {PartsPanel::txtMoveRules(1), R"(r:<file>\Change Place Parts\Rules)"},
    {PartsPanel::chkCPMatchCase(1), R"(r:<file>\Change Place Parts\Match Case)"},
    {PartsPanel::chkCPShowAllFields(1), R"(r:<file>\Change Place Parts\Show All Fields)"},
    {PartsPanel::txtMoveRules(2), R"(r:<file>\Change Citation Parts\Rules)"},
    {PartsPanel::chkCPMatchCase(2), R"(r:<file>\Change Citation Parts\Match Case)"},
    {PartsPanel::chkCCPPrompt, R"(r:<file>\Change Citation Parts\Prompt)"},
    // Adjust Birth and Death
    {AdjustBirthDeathPanel::chkAuditChoosePrimary, R"(r:<file>\AuditBirthAndDeath\Choose primary)"},
    // Set Year Only Dates
    {SetYearOnlyDatesPanel::chkYearOnlyGroup(4), R"(r:<file>\SetYearOnly\BirthGroup)"},
    {SetYearOnlyDatesPanel::chkYearOnlyGroup(5), R"(r:<file>\SetYearOnly\DeathGroup)"},
    {SetYearOnlyDatesPanel::chkYearOnlyGroup(6), R"(r:<file>\SetYearOnly\MarriageGroup)"},
    {SetYearOnlyDatesPanel::chkYearOnlyGroup(7), R"(r:<file>\SetYearOnly\DivorceGroup)"},
    {SetYearOnlyDatesPanel::chkYearOnlyGroup(9), R"(r:<file>\SetYearOnly\BurialGroup)"},
    {SetYearOnlyDatesPanel::chkYearOnlyGroup(10), R"(r:<file>\SetYearOnly\LocationGroup)"},
    {SetYearOnlyDatesPanel::chkYearOnlyGroup(13), R"(r:<file>\SetYearOnly\CustomGroup)"},
    // Select DNA Descendants
    {SelectDNADescendantsPanel::txtSDDProgenitor, R"(r:<file>\SelectDNADescendants\ProgenitorID)"},
    {SelectDNADescendantsPanel::txtSDDFlagValue, R"(r:<file>\SelectDNADescendants\FlagValue)"},
    // Export Data
    {ExportDataPanel::chkExportSetStylesheet, R"(r:<file>\Export\Set Stylesheet)"},
    {ExportDataPanel::chkExportOpenFile, R"(r:<file>\Export\Open output file)"},
};

} // namespace

// Gives callers the bindings in the order of the table. The first call must not come from the
// initializer of a global object in another source file: the table is itself filled during program
// start, and C++ does not fix the order between source files. From main onwards a call is fine. A
// new option needs only a new row in the table, since nothing here depends on the number of rows.
const QList<Binding>& All()
{
    // The lambda runs once, when control first passes this line, and C++ makes other threads wait
    // until it has finished. The list is const from then on, so callers can read it at the same
    // time without a lock. Building it on demand also means that a program run that never asks for
    // the bindings does not pay for the conversion.
    static const QList<Binding> bindings = [] {
        QList<Binding> list;
        for (const auto& binding : kBindings)
            list.append({binding.control, QString::fromUtf8(binding.key)});
        // Returning the local list by value costs no copy of the entries, as it is moved or built
        // in place in the static variable.
        return list;
    }();
    // The result refers to the static list, so it stays valid until the program ends and callers
    // may keep the reference. They must not use it in the destructors of other global objects,
    // which may run after the list is gone.
    return bindings;
}

} // namespace ToolOptionKeys
