#include "app/ToolOptionKeys.h"

namespace ToolOptionKeys
{

namespace
{

// Some tools keep their options under more than one folder name; each key is
// written as the settings of earlier versions have it.
const char* const kBindings[][2] = {
    {"chkLogOnly", R"(r:<file>\Logging\Log Only)"},
    // Add Married Names
    {"txtMarriedTitle(0)", R"(r:<file>\AddMarriedNames\MarriedTitle)"},
    {"chkAMNCopyDate", R"(r:<file>\AddMarriedNames\CopyDate)"},
    {"chkSurToSuf(0)", R"(r:<file>\AddMarriedNames\CopySurname)"},
    {"txtLeader(0)", R"(r:<file>\AddMarriedNames\Leader)"},
    {"txtTrailer(0)", R"(r:<file>\AddMarriedNames\Trailer)"},
    {"txtSuffixIfBlank(0)", R"(r:<file>\AddMarriedNames\SuffixIfBlank)"},
    // Add Standard Names
    {"txtStdName(0)", R"(r:<file>\Add Standard Names\Find surname)"},
    {"chkASNIgnoreNameMarr", R"(r:<file>\Add Standard Names\Ignore Name-Marr)"},
    {"txtStdName(1)", R"(r:<file>\Add Standard Names\Add standard surname)"},
    {"chkASNRetainNameStyle", R"(r:<file>\Add Standard Names\Retain Name Style)"},
    // Make P1 Male
    {"chkVariableUsage", R"(r:<file>\MakeP1Male\Filter by sentence)"},
    // Change Citations
    {"txtSourceNumber(0)", R"(r:<file>\ChangeCitations\Change Source)"},
    {"txtSourceNumber(1)", R"(r:<file>\ChangeCitations\To Source)"},
    {"txtCitationDetail", R"(r:<file>\ChangeCitations\Citation Detail)"},
    {"chkCCCDContains", R"(r:<file>\ChangeCitations\CD Contains)"},
    {"txtCCFind", R"(r:<file>\ChangeCitations\FindWhat)"},
    {"chkCCUsePattern", R"(r:<file>\ChangeCitations\Use Pattern)"},
    {"chkCCDeleteTarget", R"(r:<file>\ChangeCitations\Delete)"},
    {"chkCCPrompt", R"(r:<file>\ChangeCitations\Prompt)"},
    // Capitalize Names
    {"chkNameFields(0)", R"(r:<file>\Capitalize\Title)"},
    {"chkNameFields(1)", R"(r:<file>\Capitalize\Prefix)"},
    {"chkNameFields(2)", R"(r:<file>\Capitalize\Given)"},
    {"chkNameFields(3)", R"(r:<file>\Capitalize\PreSurname)"},
    {"chkNameFields(4)", R"(r:<file>\Capitalize\Surname)"},
    {"chkNameFields(5)", R"(r:<file>\Capitalize\Suffix)"},
    {"chkNameFields(6)", R"(r:<file>\Capitalize\OtherName)"},
    {"chkAllUpperNames", R"(r:<file>\Capitalize\Uppercase Names)"},
    // Capitalize Places
    {"chkPlaceFields(0)", R"(r:<file>\Capitalize\Addressee)"},
    {"chkPlaceFields(1)", R"(r:<file>\Capitalize\Place Detail)"},
    {"chkPlaceFields(2)", R"(r:<file>\Capitalize\City)"},
    {"chkPlaceFields(3)", R"(r:<file>\Capitalize\County)"},
    {"chkPlaceFields(4)", R"(r:<file>\Capitalize\State)"},
    {"chkPlaceFields(5)", R"(r:<file>\Capitalize\Country)"},
    {"chkPlaceFields(6)", R"(r:<file>\Capitalize\Postal Code)"},
    {"chkPlaceFields(8)", R"(r:<file>\Capitalize\Temple)"},
    {"chkAllUpperPlaces", R"(r:<file>\Capitalize\Uppercase Places)"},
    // Fix Names
    {"chkNameEdits(0)", R"(r:<file>\Fix Names\Delete Underscores)"},
    {"chkNameEdits(1)", R"(r:<file>\Fix Names\Delete Question Marks)"},
    {"chkNameEdits(2)", R"(r:<file>\Fix Names\Delete Surnames in Parentheses)"},
    {"chkNameEdits(3)", R"(r:<file>\Fix Names\Delete User Characters)"},
    {"txtBadCharacters", R"(r:<file>\Fix Names\User Characters)"},
    // Find and Replace
    {"txtFind", R"(r:<file>\FindAndReplace\FindWhat)"},
    {"txtReplace", R"(r:<file>\FindAndReplace\ReplaceWith)"},
    {"chkWholeFieldMatch", R"(r:<file>\FindAndReplace\Whole Field Match)"},
    {"chkUsePattern", R"(r:<file>\FindAndReplace\Use Pattern)"},
    {"chkMatchCase", R"(r:<file>\FindAndReplace\Match Case)"},
    {"chkWholeWord", R"(r:<file>\FindAndReplace\Whole Word Match)"},
    {"chkFRConvertDate", R"(r:<file>\FindAndReplace\ConvertDate)"},
    {"chkFRCopytoSortDate", R"(r:<file>\FindAndReplace\CopyToSortDate)"},
    // Set Reference by Name
    {"txtFiles(0)", R"(r:<file>\SetRefByName\SurnameFile)"},
    {"txtFiles(1)", R"(r:<file>\SetRefByName\GivenFile)"},
    {"txtFiller", R"(r:<file>\SetRefByName\FillerCharacter)"},
    // Set Living=N
    {"txtSLFYear", R"(r:<file>\SetLiving\MaxYear)"},
    {"chkUseParents", R"(r:<file>\SetLiving\UseParents)"},
    {"chkUseChildren", R"(r:<file>\SetLiving\UseChildren)"},
    {"chkFiveGenerations", R"(r:<file>\SetLiving\FiveGenerations)"},
    // Show DB
    {"chkSDBHTML", R"(r:<file>\ShowDB\ShowHTML)"},
    // Set Person Field
    {"chkSPFStripQuotes", R"(r:<file>\SetPersonField\StripQuotes)"},
    // Copy Custom Sentences
    {"chkCCSMove", R"(r:<file>\Copy Custom Sentences\Move Sentence)"},
    // Rename Role
    {"txtNewRoleName", R"(r:<file>\Rename Role\New Role Name)"},
    // Assign Principal Roles
    {"chkAPROpts(0)", R"(r:<file>\AssignPrincipalRoles\TwoRequired)"},
    {"chkAPROpts(1)", R"(r:<file>\AssignPrincipalRoles\Principal Only)"},
    // Add Marriages
    {"chkPromptOnAddMarriage", R"(r:<file>\Add Marriages\Prompt Before)"},
    // Show Role Usage
    {"chkSRUOptions(0)", R"(r:<file>\Show Role Usage\Include Unused Roles)"},
    {"chkSRUOptions(1)", R"(r:<file>\Show Role Usage\Include PW)"},
    // Exclude Citations by Source
    {"txtECBSSourceNumber", R"(r:<file>\ExcludeCitationsBySource\SourceNumber)"},
    {"chkECSIfOthers", R"(r:<file>\ExcludeCitationsBySource\IfOthersCited)"},
    // Delete Tags by Type
    {"chkDTTRetain(0)", R"(r:<file>\DeleteEvTags\RetainIfPrimary)"},
    {"chkDTTRetain(1)", R"(r:<file>\DeleteEventTags\RetainIfDated)"},
    {"chkDTTRetain(2)", R"(r:<file>\DeleteTags\RetainIfPlaced)"},
    {"chkDTTRetain(3)", R"(r:<file>\DeleteTags\RetainIfMemo)"},
    {"chkDTTRetain(4)", R"(r:<file>\DeleteTags\RetainIfCited)"},
    // Person and Source Report
    {"txtReportPerson", R"(r:<file>\PersonAndSource\PersonNumber)"},
    {"txtReportSource", R"(r:<file>\PersonAndSource\SourceNumber)"},
    {"txtReportRepository", R"(r:<file>\PersonAndSource\RepositoryNumber)"},
    // Set One-Citation Surety
    {"txtSuretySource", R"(r:<file>\SetOneCiteSurety\Source)"},
    {"chkOCSBlankOnly", R"(r:<file>\SetOneCiteSurety\Blank Only)"},
    // Verify Exhibit Paths
    {"chkVEPMissingOnly", R"(r:<file>\Verify Exhibit Paths\Missing Only)"},
    {"chkVEPFolderReport", R"(r:<file>\Verify Exhibit Paths\Create Folder Report)"},
    {"chkVEPIgnoreAssocFiles", R"(r:<file>\Verify Exhibit Paths\Ignore associated files)"},
    // Export Images
    {"txtFolders(0)", R"(r:<file>\Export Images\Output Folder)"},
    {"chkExpImg(0)", R"(r:<file>\Export Images\Convert Internal to External)"},
    {"chkExpImg(1)", R"(r:<file>\Export Images\Resize Image)"},
    {"chkExpImg(2)", R"(r:<file>\Export Images\Reduce Only)"},
    {"txtImgExpRes(0)", R"(r:<file>\Export Images\Resize Width)"},
    {"txtImgExpRes(1)", R"(r:<file>\Export Images\Resize Height)"},
    // Change Place Style and Change Name Style
    {"txtCSTarget(0)", R"(r:<file>\Change Place Style\TargetText)"},
    {"chkCSOptions(0)", R"(r:<file>\Change Place Style\Use Pattern Matching)"},
    {"txtCSTarget(1)", R"(r:<file>\Change Name Style\TargetText)"},
    {"chkCSOptions(1)", R"(r:<file>\Change Name Style\Use Pattern Matching)"},
    {"chkCSOptions(2)", R"(r:<file>\Change Name Style\Log Names)"},
    // Change Name, Place and Citation Parts
    {"txtMoveRules(0)", R"(r:<file>\Change Name Parts\Rules)"},
    {"chkCPMatchCase(0)", R"(r:<file>\Change Name Parts\Match Case)"},
    {"chkCPShowAllFields(0)", R"(r:<file>\Change Name Parts\Show All Fields)"},
    {"txtMoveRules(1)", R"(r:<file>\Change Place Parts\Rules)"},
    {"chkCPMatchCase(1)", R"(r:<file>\Change Place Parts\Match Case)"},
    {"chkCPShowAllFields(1)", R"(r:<file>\Change Place Parts\Show All Fields)"},
    {"txtMoveRules(2)", R"(r:<file>\Change Citation Parts\Rules)"},
    {"chkCPMatchCase(2)", R"(r:<file>\Change Citation Parts\Match Case)"},
    {"chkCCPPrompt", R"(r:<file>\Change Citation Parts\Prompt)"},
    // Adjust Birth and Death
    {"chkAuditChoosePrimary", R"(r:<file>\AuditBirthAndDeath\Choose primary)"},
    // Set Year Only Dates
    {"chkYearOnlyGroup(4)", R"(r:<file>\SetYearOnly\BirthGroup)"},
    {"chkYearOnlyGroup(5)", R"(r:<file>\SetYearOnly\DeathGroup)"},
    {"chkYearOnlyGroup(6)", R"(r:<file>\SetYearOnly\MarriageGroup)"},
    {"chkYearOnlyGroup(7)", R"(r:<file>\SetYearOnly\DivorceGroup)"},
    {"chkYearOnlyGroup(9)", R"(r:<file>\SetYearOnly\BurialGroup)"},
    {"chkYearOnlyGroup(10)", R"(r:<file>\SetYearOnly\LocationGroup)"},
    {"chkYearOnlyGroup(13)", R"(r:<file>\SetYearOnly\CustomGroup)"},
    // Select DNA Descendants
    {"txtSDDProgenitor", R"(r:<file>\SelectDNADescendants\ProgenitorID)"},
    {"txtSDDFlagValue", R"(r:<file>\SelectDNADescendants\FlagValue)"},
    // Export Data
    {"chkExportSetStylesheet", R"(r:<file>\Export\Set Stylesheet)"},
    {"chkExportOpenFile", R"(r:<file>\Export\Open output file)"},
};

} // namespace

const QList<Binding>& All()
{
    static const QList<Binding> bindings = [] {
        QList<Binding> list;
        for (const auto& binding : kBindings)
            list.append({QString::fromUtf8(binding[0]), QString::fromUtf8(binding[1])});
        return list;
    }();
    return bindings;
}

} // namespace ToolOptionKeys
