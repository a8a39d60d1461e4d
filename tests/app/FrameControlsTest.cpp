/*
 * Checks the controls of the tool frames against tables of what they should be, without opening a
 * project. One test walks the main table and compares the frame, widget class, caption, tool tip
 * and setting key of the control found under a row's name. Another goes the opposite way, from the
 * controls that exist back to the table, so that a key bound to an unlisted control is noticed
 * too. The remaining tests pin starting states, list contents, looks and input limits. The fixture
 * builds a new set of frames for each test, so a change made in one does not reach the next.
 */
#include "app/ToolFrames.h"
#include "app/ToolOptionKeys.h"
#include "settings/windows/OptionBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <gtest/gtest.h>

namespace
{

// The sort of widget a row expects; hasKind turns it into one Qt class. Text and Memo are separate
// because the single-line and the multi-line box share no text class that one cast could cover.
// Check, Option and Button stay apart although they have a common base, since a check box in place
// of an option button must fail.
enum Kind { Check, Option, Combo, Text, Memo, List, Button, Label };

// Frame -1 is the Report Options frame, -2 the Standard Options.
struct Row {
    // Tool numbers start at 0, which leaves the negative numbers free for the two frames that
    // belong to no single tool. frameOf turns the number into the group box.
    int frame;
    // Both the key for the lookup and the object name the control must carry. A number in
    // parentheses is part of the name, not an index that is worked out. Such numbers may have
    // gaps: the place boxes go from chkPlaceFields(6) to chkPlaceFields(8).
    const char* name;
    // Decides which class is required and also how textOf finds the caption, so a wrong kind in a
    // row can fail the caption check as well.
    Kind kind;
    // The caption of a check box, option button, button or label; the label
    // in front of a list or text box ("" when it has none).
    const char* text;
    // The per-project option key, "" for none.
    const char* key;
    // The tool tip, when one is given.
    const char* tip = nullptr;
};

// The tip expected on lists of event types, name types and roles alike. The words are the same
// even where the list holds roles, so a change of the tip on one of those controls needs its own
// text in that row rather than a change here.
const char* const kChange = "Choose event type to CHANGE";

// Every option control of the tool frames with its caption or label and the
// setting it keeps.
const Row kRows[] = {
    {-2, "chkLogOnly", Check, "Log &Only (database will not be updated)", R"(r:<file>\Logging\Log Only)"},
    // Add Married Names
    {0, "cmbAMNNameTags", Combo, "&Name tag to add:", ""},
    {0, "cmbAMNStyleOption", Combo, "Name Style option:", ""},
    {0, "cmbAMNStyle", Combo, "S&tyle for new name:", ""},
    {0, "txtMarriedTitle(0)", Text, "&Prefix:", R"(r:<file>\AddMarriedNames\MarriedTitle)",
     "Leave blank, or key a title such as \"Mrs.\""},
    {0, "cmbAMNGivenNameOpts", Combo, "&Given name option:", ""},
    {0, "chkAMNCopyDate", Check, "Copy &marriage date", R"(r:<file>\AddMarriedNames\CopyDate)"},
    {0, "chkSurToSuf(0)", Check, "Copy primary &surname to", R"(r:<file>\AddMarriedNames\CopySurname)"},
    {0, "cmbAMNSubField", Combo, "", ""},
    {0, "txtLeader(0)", Text, "&Leader:", R"(r:<file>\AddMarriedNames\Leader)",
     "Leave blank, or key a leader such as \"(\" or \"-(\""},
    {0, "txtTrailer(0)", Text, "&Trailer:", R"(r:<file>\AddMarriedNames\Trailer)",
     "Leave blank, or key a trailer such as \")\""},
    {0, "txtSuffixIfBlank(0)", Text, "Suffix to assign if the woman has no &primary surname:",
     R"(r:<file>\AddMarriedNames\SuffixIfBlank)", "Leave blank, or key what you want, perhaps \"-(?)\""},
    {0, "lblAMN(4)", Label, "Suffix to assign if the woman has no &primary surname:", ""},
    // Add Standard Names
    {1, "txtStdName(0)", Text, "&Find surname:", R"(r:<file>\Add Standard Names\Find surname)"},
    {1, "chkASNIgnoreNameMarr", Check, "&Ignore Name-Marr names",
     R"(r:<file>\Add Standard Names\Ignore Name-Marr)"},
    {1, "txtStdName(1)", Text,
     "Add &standard surname:", R"(r:<file>\Add Standard Names\Add standard surname)"},
    {1, "cmbASNNameTags", Combo, "&Name tag to add:", ""},
    {1, "chkASNRetainNameStyle", Check, "&Assign Name Style from target name",
     R"(r:<file>\Add Standard Names\Retain Name Style)"},
    {1, "cmbASNStyle", Combo, "S&tyle for new name:", ""},
    // Change Event Type
    {2, "cmbCEEventTags1", Combo, "From event type:", "", kChange},
    {2, "cmbCEEventTags2", Combo, "To event type:", "", "Choose new event type"},
    {2, "lstCERoleMap", List, "Old role = new role:", ""},
    // Make P1 Male
    {3, "cmbMPMTags", Combo, "Choose an event type:", "", kChange},
    {3, "chkVariableUsage", Check, "Filter by sentence", R"(r:<file>\MakeP1Male\Filter by sentence)"},
    // Make Source Page
    {4, "cmbSourceOrder", Combo, "Choose Sort Sequence:", ""},
    {4, "optMSPSources(0)", Option, "Web sources only", ""},
    {4, "optMSPSources(1)", Option, "All sources", ""},
    // Change Citations
    {5, "txtSourceNumber(0)", Text, "&Change source #", R"(r:<file>\ChangeCitations\Change Source)"},
    {5, "txtSourceNumber(1)", Text, "&To source #", R"(r:<file>\ChangeCitations\To Source)"},
    {5, "txtCitationDetail", Memo, "w/ Citation &Detail", R"(r:<file>\ChangeCitations\Citation Detail)"},
    {5, "optHandleExistingCD(0)", Option, "&Skip citations with an existing CD", ""},
    {5, "optHandleExistingCD(1)", Option, "&Append new CD to existing CD", ""},
    {5, "optHandleExistingCD(2)", Option, "&Prepend new CD to existing CD", ""},
    {5, "chkCCCDContains", Check, "CD c&ontains:", R"(r:<file>\ChangeCitations\CD Contains)"},
    {5, "txtCCFind", Text, "", R"(r:<file>\ChangeCitations\FindWhat)"},
    {5, "chkCCUsePattern", Check, "&Use Pattern Matching", R"(r:<file>\ChangeCitations\Use Pattern)"},
    {5, "chkCCDeleteTarget", Check, "Delete target if found", R"(r:<file>\ChangeCitations\Delete)"},
    {5, "chkCCPrompt", Check, "Prompt &before each change", R"(r:<file>\ChangeCitations\Prompt)"},
    // Capitalize Names
    {6, "lbls(1)", Label, "Name parts to capitalize:", ""},
    {6, "chkNameFields(0)", Check, "&Title", R"(r:<file>\Capitalize\Title)"},
    {6, "chkNameFields(1)", Check, "&Prefix", R"(r:<file>\Capitalize\Prefix)"},
    {6, "chkNameFields(2)", Check, "&Given Name", R"(r:<file>\Capitalize\Given)"},
    {6, "chkNameFields(3)", Check, "PreSurname", R"(r:<file>\Capitalize\PreSurname)"},
    {6, "chkNameFields(4)", Check, "&Surname", R"(r:<file>\Capitalize\Surname)"},
    {6, "chkNameFields(5)", Check, "S&uffix", R"(r:<file>\Capitalize\Suffix)"},
    {6, "chkNameFields(6)", Check, "&OtherName", R"(r:<file>\Capitalize\OtherName)"},
    {6, "chkAllUpperNames", Check, "Capitalize All Uppercase Only", R"(r:<file>\Capitalize\Uppercase Names)"},
    // Capitalize Places
    {7, "chkPlaceFields(0)", Check, "Capitalize Addressee", R"(r:<file>\Capitalize\Addressee)"},
    {7, "chkPlaceFields(1)", Check, "Capitalize Place Detail", R"(r:<file>\Capitalize\Place Detail)"},
    {7, "chkPlaceFields(2)", Check, "Capitalize City", R"(r:<file>\Capitalize\City)"},
    {7, "chkPlaceFields(3)", Check, "Capitalize County", R"(r:<file>\Capitalize\County)"},
    {7, "chkPlaceFields(4)", Check, "Capitalize State", R"(r:<file>\Capitalize\State)"},
    {7, "chkPlaceFields(5)", Check, "Capitalize Country", R"(r:<file>\Capitalize\Country)"},
    {7, "chkPlaceFields(6)", Check, "Capitalize Postal Code", R"(r:<file>\Capitalize\Postal Code)"},
    {7, "chkPlaceFields(8)", Check, "Capitalize Temple", R"(r:<file>\Capitalize\Temple)"},
    {7, "chkAllUpperPlaces", Check, "Capitalize All Uppercase Only",
     R"(r:<file>\Capitalize\Uppercase Places)"},
    // Fix Names
    {8, "chkNameEdits(0)", Check, "Delete underscores", R"(r:<file>\Fix Names\Delete Underscores)", "_"},
    {8, "chkNameEdits(1)", Check, "Delete question marks", R"(r:<file>\Fix Names\Delete Question Marks)",
     "?"},
    {8, "chkNameEdits(2)", Check, "Delete surnames in parentheses",
     R"(r:<file>\Fix Names\Delete Surnames in Parentheses)"},
    {8, "chkNameEdits(3)", Check, "Delete the following characters:",
     R"(r:<file>\Fix Names\Delete User Characters)", "Enter one or more characters"},
    {8, "txtBadCharacters", Text, "", R"(r:<file>\Fix Names\User Characters)"},
    // Find and Replace
    {9, "cmbFindReplaceField", Combo, "Field to change:", ""},
    {9, "lblFR(0)", Label, "Field to change:", ""},
    {9, "txtFind", Text, "&Find what:", R"(r:<file>\FindAndReplace\FindWhat)"},
    {9, "lblFR(1)", Label, "&Find what:", ""},
    {9, "txtReplace", Text, "Replace &with:", R"(r:<file>\FindAndReplace\ReplaceWith)"},
    {9, "lblFR(2)", Label, "Replace &with:", ""},
    {9, "cmbFREventTags", Combo, "In:", ""},
    {9, "cmbFRNameTags", Combo, "", ""},
    {9, "lblFR(3)", Label, "In:", ""},
    {9, "chkWholeFieldMatch", Check, "Contents must match Find What exactly",
     R"(r:<file>\FindAndReplace\Whole Field Match)"},
    {9, "chkUsePattern", Check, "&Use Pattern Matching", R"(r:<file>\FindAndReplace\Use Pattern)"},
    {9, "chkMatchCase", Check, "&Match case", R"(r:<file>\FindAndReplace\Match Case)"},
    {9, "chkWholeWord", Check, "Find whole word &only", R"(r:<file>\FindAndReplace\Whole Word Match)"},
    {9, "chkFRConvertDate", Check, "Convert to Regular Date", R"(r:<file>\FindAndReplace\ConvertDate)"},
    {9, "chkFRCopytoSortDate", Check, "Copy to Sort Date", R"(r:<file>\FindAndReplace\CopyToSortDate)"},
    {9, "cmdFindOrReplace(1)", Button, "Find All", ""},
    {9, "cmdFindOrReplace(0)", Button, "Replace All", ""},
    // Set Reference by Name
    {10, "txtFiles(0)", Text, "Surname Code file:", R"(r:<file>\SetRefByName\SurnameFile)"},
    {10, "cmdGetFile(0)", Button, "&Choose File", ""},
    {10, "txtFiles(1)", Text, "Given Name Code file:", R"(r:<file>\SetRefByName\GivenFile)"},
    {10, "cmdGetFile(1)", Button, "C&hoose File", ""},
    {10, "txtFiller", Text, "&Fill Character:", R"(r:<file>\SetRefByName\FillerCharacter)"},
    // Set Living=N
    {11, "txtSLFYear", Text, "Set Living=N for people with BMDB event before: (YYYY)",
     R"(r:<file>\SetLiving\MaxYear)"},
    {11, "chkUseParents", Check, "Use Ancestor's Events", R"(r:<file>\SetLiving\UseParents)"},
    {11, "chkUseChildren", Check, "Use Descendant's Events", R"(r:<file>\SetLiving\UseChildren)"},
    {11, "chkFiveGenerations", Check, "Use 5 Generations Rule", R"(r:<file>\SetLiving\FiveGenerations)"},
    // Set Sort Dates (its list keeps its own state)
    {12, "lstTags", List, "", ""},
    {12, "cmdUpDown(0)", Button, "Move &Up", ""},
    {12, "cmdUpDown(1)", Button, "Move &Down", ""},
    {12, "cmdCheckAll(0)", Button, "Check &All", ""},
    {12, "cmdCheckAll(1)", Button, "Check &None", ""},
    // Set Group Number
    {13, "cmbFlagFields", Combo, "Flag to set:", ""},
    {13, "cmbGroupSize", Combo, "Minimum group size:", ""},
    // Change Name Type
    {15, "cmbCNTags1", Combo, "From name type:", "", kChange},
    {15, "cmbCNTags2", Combo, "To name type:", "", "Choose new event type"},
    {15, "optNamePrimary(0)", Option, "All Names", ""},
    {15, "optNamePrimary(1)", Option, "Primary Names Only", ""},
    {15, "optNamePrimary(2)", Option, "Non-Primary Names Only", ""},
    // Show DB
    {16, "chkSDBHTML", Check, "Show HTML", R"(r:<file>\ShowDB\ShowHTML)"},
    // Set Person Field
    {17, "cmbSPFFields", Combo, "Field to change:", ""},
    {17, "chkSPFStripQuotes", Check, "Input values are quoted", R"(r:<file>\SetPersonField\StripQuotes)"},
    {17, "cmdSetPersonFieldToLiteral", Button, "Set Field to Literal...", ""},
    {17, "cmdClearPersonField", Button, "Clear Field...", ""},
    {17, "cmdSetPersonFieldCase(0)", Button, "LowerCase Field", ""},
    {17, "cmdSetPersonFieldCase(1)", Button, "UpperCase Field", ""},
    // Export Sentences
    {18, "cmbSRLanguage", Combo, "Language:", ""},
    // Exclude Citations by Tag Type
    {19, "cmbECTags", Combo, "Tags to change:", ""},
    {19, "optIncExcCitations(0)", Option, "Exclude", ""},
    {19, "optIncExcCitations(1)", Option, "Include", ""},
    // Copy Custom Sentences
    {22, "cmbCCSSrcLang", Combo, "Copy FROM language:", ""},
    {22, "cmbCCSDstLang", Combo, "Copy TO language:", ""},
    {22, "chkCCSMove", Check, "Move sentence (delete FROM version)",
     R"(r:<file>\Copy Custom Sentences\Move Sentence)"},
    // Rename Role
    {23, "cmbRRTags", Combo, "Choose an event type:", "", kChange},
    {23, "cmbRoles", Combo, "Choose old role name:", "", kChange},
    {23, "txtNewRoleName", Text, "Type new role name:", R"(r:<file>\Rename Role\New Role Name)"},
    // Assign Principal Roles
    {24, "optARCommand(0)", Option, "Assign roles by gender", ""},
    {24, "optARCommand(1)", Option, "Assign roles by P1/P2", ""},
    {24, "chkAPROpts(0)", Check, "Two principals required", R"(r:<file>\AssignPrincipalRoles\TwoRequired)"},
    {24, "chkAPROpts(1)", Check, "Change Role=Principal only",
     R"(r:<file>\AssignPrincipalRoles\Principal Only)"},
    {24, "cmbARTags", Combo, "Choose an event type:", "", kChange},
    {24, "cmbARRole(0)", Combo, "Choose a role:", "", kChange},
    {24, "cmbARRole(1)", Combo, "Choose a role:", "", kChange},
    {24, "cmbARRole(2)", Combo, "Choose a role:", "", kChange},
    {24, "lblRole1", Label, "Choose a role:", ""},
    {24, "lblRole2", Label, "Choose a role:", ""},
    {24, "lblRole3", Label, "Choose a role:", ""},
    // Rename Language
    {25, "cmbRLLanguage", Combo, "Choose a language:", ""},
    {25, "txtRLNewLanguage", Text, "New language:", ""},
    // Add Marriages
    {26, "cmbAddMarriageTag", Combo, "Choose a marriage event type:", ""},
    {26, "lblRR(3)", Label, "Choose a marriage event type:", ""},
    {26, "chkPromptOnAddMarriage", Check, "Prompt before adding marriage",
     R"(r:<file>\Add Marriages\Prompt Before)"},
    // Show Role Usage
    {27, "chkSRUOptions(0)", Check, "Include Unused Roles",
     R"(r:<file>\Show Role Usage\Include Unused Roles)"},
    {27, "chkSRUOptions(1)", Check, "Include R=Principal, R=Witness",
     R"(r:<file>\Show Role Usage\Include PW)"},
    // Exclude Citations by Source
    {28, "txtECBSSourceNumber", Text, "&Source Number:", R"(r:<file>\ExcludeCitationsBySource\SourceNumber)"},
    {28, "optECBSIncExc(0)", Option, "&Exclude", ""},
    {28, "optECBSIncExc(1)", Option, "&Include", ""},
    {28, "chkECSIfOthers", Check, "If &Other Sources Cited",
     R"(r:<file>\ExcludeCitationsBySource\IfOthersCited)"},
    // Delete Tags by Type
    {29, "lblDTT(0)", Label, "Tags to delete:", ""},
    {29, "cmbDTTags", Combo, "", ""},
    {29, "chkDTTRetain(0)", Check, "Retain if primary", R"(r:<file>\DeleteEvTags\RetainIfPrimary)"},
    {29, "chkDTTRetain(1)", Check, "Retain if date not empty", R"(r:<file>\DeleteEventTags\RetainIfDated)"},
    {29, "chkDTTRetain(2)", Check, "Retain if place not empty", R"(r:<file>\DeleteTags\RetainIfPlaced)"},
    {29, "chkDTTRetain(3)", Check, "Retain if memo not empty", R"(r:<file>\DeleteTags\RetainIfMemo)"},
    {29, "chkDTTRetain(4)", Check, "Retain if has citation", R"(r:<file>\DeleteTags\RetainIfCited)"},
    {29, "lblDTT(1)", Label, "Events linked to exhibits or research log entries are always retained.", ""},
    // Person and Source Report
    {30, "optPSReportType(0)", Option, "&Source by Person", ""},
    {30, "optPSReportType(1)", Option, "&Person by Source", ""},
    {-1, "txtReportPerson", Text, "Person Number:", R"(r:<file>\PersonAndSource\PersonNumber)",
     "Enter a person number if you want to limit the report to a single person"},
    {-1, "txtReportSource", Text, "Source Number:", R"(r:<file>\PersonAndSource\SourceNumber)",
     "Enter a source number if you want to limit the report to a single source"},
    {-1, "txtReportRepository", Text, "Repository Number:", R"(r:<file>\PersonAndSource\RepositoryNumber)"},
    {-1, "cmbReportFormat", Combo, "&Output Format:", ""},
    // Add Events
    {32, "cmbAEEvent", Combo, "&Event Type to add:", ""},
    {32, "lblAE(0)", Label, "&Event Type to add:", ""},
    {32, "cmbAEPlaceStyle", Combo, "&Place Style for new places:", ""},
    {32, "lblAE(1)", Label, "&Place Style for new places:", ""},
    // Set One-Citation Surety
    {33, "txtSuretySource", Text, "&Source #:", R"(r:<file>\SetOneCiteSurety\Source)"},
    {33, "cmbSureties", Combo, "S&urety:", ""},
    {33, "chkOCSBlankOnly", Check, "Change All Blank Surety Only", R"(r:<file>\SetOneCiteSurety\Blank Only)"},
    // Change Role
    {35, "cmbCRTags", Combo, "Choose an event type:", "", kChange},
    {35, "cmbCRRoleName(0)", Combo, "Choose old role:", "", kChange},
    {35, "cmbCRRoleName(1)", Combo, "Choose new role:", "", kChange},
    // Verify Exhibit Paths
    {36, "chkVEPMissingOnly", Check, "&Missing exhibits only",
     R"(r:<file>\Verify Exhibit Paths\Missing Only)"},
    {36, "chkVEPFolderReport", Check, "&Create folders report",
     R"(r:<file>\Verify Exhibit Paths\Create Folder Report)"},
    {36, "chkVEPIgnoreAssocFiles", Check, "&Ignore associated files",
     R"(r:<file>\Verify Exhibit Paths\Ignore associated files)"},
    // Export Images
    {37, "txtFolders(0)", Text, "&Output Folder:", R"(r:<file>\Export Images\Output Folder)"},
    {37, "cmdGetFolder(0)", Button, "Choose &Folder...", "", "Click to change output folder"},
    {37, "cmbExpImg(0)", Combo, "&Exhibit Types:", "", "Choose exhibit type(s) to process"},
    {37, "chkExpImg(0)", Check, "&Convert Internal to External",
     R"(r:<file>\Export Images\Convert Internal to External)"},
    {37, "chkExpImg(1)", Check, "&Resize Image", R"(r:<file>\Export Images\Resize Image)"},
    {37, "chkExpImg(2)", Check, "Reduce Dimensions Only", R"(r:<file>\Export Images\Reduce Only)"},
    {37, "txtImgExpRes(0)", Text, "&Width:", R"(r:<file>\Export Images\Resize Width)",
     "Maximum width, in pixels"},
    {37, "txtImgExpRes(1)", Text, "&Height:", R"(r:<file>\Export Images\Resize Height)",
     "Maximum height, in pixels"},
    // Change Place Style
    {38, "cmbCSStyle(0)", Combo, "&Old place style:", ""},
    {38, "cmbCSStyle(1)", Combo, "&New place style:", ""},
    {38, "cmbCSFilter(0)", Combo, "&Filter option:", ""},
    {38, "cmbCSSubField(0)", Combo, "Target &subfield:", ""},
    {38, "txtCSTarget(0)", Text, "Target &text:", R"(r:<file>\Change Place Style\TargetText)"},
    {38, "chkCSOptions(0)", Check, "Use &Pattern Matching",
     R"(r:<file>\Change Place Style\Use Pattern Matching)"},
    // Change Name Style
    {39, "cmbCSStyle(2)", Combo, "&Old name style:", ""},
    {39, "cmbCSStyle(3)", Combo, "&New name style:", ""},
    {39, "cmbCNSNameTag", Combo, "Name tag to &change:", ""},
    {39, "cmbCSFilter(1)", Combo, "&Filter option:", ""},
    {39, "cmbCSSubField(1)", Combo, "Target &subfield:", ""},
    {39, "txtCSTarget(1)", Text, "&Target text:", R"(r:<file>\Change Name Style\TargetText)"},
    {39, "chkCSOptions(1)", Check, "Use &Pattern Matching",
     R"(r:<file>\Change Name Style\Use Pattern Matching)"},
    {39, "chkCSOptions(2)", Check, "Include names in Log", R"(r:<file>\Change Name Style\Log Names)"},
    // Change Name Parts
    {40, "txtMoveRules(0)", Memo, "Rules:", R"(r:<file>\Change Name Parts\Rules)"},
    {40, "chkCPMatchCase(0)", Check, "&Match case", R"(r:<file>\Change Name Parts\Match Case)"},
    {40, "chkCPShowAllFields(0)", Check, "&Show All Name Fields",
     R"(r:<file>\Change Name Parts\Show All Fields)"},
    {40, "cmdCPSetRules(0)", Button, "Set Rules...", ""},
    // Edit Exhibit Image Map
    {41, "cmdEditImageMap", Button, "Edit Image Map", ""},
    // Adjust Birth and Death
    {42, "chkAuditChoosePrimary", Check, "Choose primary if no existing primary",
     R"(r:<file>\AuditBirthAndDeath\Choose primary)"},
    // Set Year Only Dates
    {43, "chkYearOnlyGroup(4)", Check, "Birth Group", R"(r:<file>\SetYearOnly\BirthGroup)"},
    {43, "chkYearOnlyGroup(5)", Check, "Death Group", R"(r:<file>\SetYearOnly\DeathGroup)"},
    {43, "chkYearOnlyGroup(6)", Check, "Marriage Group", R"(r:<file>\SetYearOnly\MarriageGroup)"},
    {43, "chkYearOnlyGroup(7)", Check, "Divorce Group", R"(r:<file>\SetYearOnly\DivorceGroup)"},
    {43, "chkYearOnlyGroup(9)", Check, "Burial Group", R"(r:<file>\SetYearOnly\BurialGroup)"},
    {43, "chkYearOnlyGroup(10)", Check, "Address Group", R"(r:<file>\SetYearOnly\LocationGroup)"},
    {43, "chkYearOnlyGroup(13)", Check, "Other Group", R"(r:<file>\SetYearOnly\CustomGroup)"},
    // Select DNA Descendants
    {44, "txtSDDProgenitor", Text, "Progenitor ID #:", R"(r:<file>\SelectDNADescendants\ProgenitorID)",
     "Enter the Arbo ID number of the progenitor ancestor"},
    {44, "cmbSDDType", Combo, "DNA type:", "", "Choose the DNA type"},
    {44, "cmbSDDFlagFields", Combo, "Flag to set:", ""},
    {44, "txtSDDFlagValue", Text, "Flag value:", R"(r:<file>\SelectDNADescendants\FlagValue)",
     "Enter a single chanracter to be stored in the flag field if the person is selected"},
    // Export Data
    {45, "cmbExportData", Combo, "Data to export:", ""},
    {45, "cmbExportFormat", Combo, "Export format:", ""},
    {45, "chkExportSetStylesheet", Check, "Set stylesheet", R"(r:<file>\Export\Set Stylesheet)"},
    {45, "cmbExportStylesheet", Combo, "Stylesheet:", ""},
    {45, "chkExportOpenFile", Check, "Open output file", R"(r:<file>\Export\Open output file)"},
    // Change Place Parts
    {47, "txtMoveRules(1)", Memo, "Rules:", R"(r:<file>\Change Place Parts\Rules)"},
    {47, "chkCPMatchCase(1)", Check, "&Match case", R"(r:<file>\Change Place Parts\Match Case)"},
    {47, "chkCPShowAllFields(1)", Check, "&Show All Place Fields",
     R"(r:<file>\Change Place Parts\Show All Fields)"},
    {47, "cmdCPSetRules(1)", Button, "Set Rules...", ""},
    // Change Citation Parts
    {48, "txtMoveRules(2)", Memo, "Rules:", R"(r:<file>\Change Citation Parts\Rules)"},
    {48, "chkCPMatchCase(2)", Check, "&Match case", R"(r:<file>\Change Citation Parts\Match Case)"},
    {48, "chkCCPPrompt", Check, "&Prompt before each change", R"(r:<file>\Change Citation Parts\Prompt)"},
    {48, "cmdCPSetRules(2)", Button, "Set Rules...", ""},
};

// The run buttons and their captions.
const struct {
    // The number given to both RunButton and Frame. The numbers have gaps, with 14 and 20 not
    // listed, so the table is walked by entry and not by counting up.
    int frame;
    // Compared letter for letter, including the ampersand that marks the shortcut key, as in
    // "&Create Report". The buttons named Find All and Replace All on frame 9 are rows of kRows,
    // because they are looked up by name and not through RunButton.
    const char* caption;
} kRunButtons[] = {
    {0, "Add Married Names"},
    {1, "Add Standard Names"},
    {2, "Change Event Type"},
    {3, "Make P1 Male"},
    {4, "Make Source Page"},
    {5, "Change Citations"},
    {6, "Capitalize Names"},
    {7, "Capitalize"},
    {8, "Fix Names"},
    {9, "Dummy"},
    {10, "Set Reference Field"},
    {11, "Set Living=N"},
    {12, "Set Sort Dates"},
    {13, "Find Groups"},
    {15, "Change Name Type"},
    {16, "Show DB"},
    {17, "Set Field from File..."},
    {18, "Export Sentences..."},
    {19, "Exclude Citations on Selected Tags"},
    {21, "Import a Language..."},
    {22, "Copy Custom Sentences"},
    {23, "Rename Role"},
    {24, "Assign Role(s)"},
    {25, "Rename Language"},
    {26, "Add Marriages"},
    {27, "Show Role Usage"},
    {28, "Exclude Citations to Source"},
    {29, "Delete Tags"},
    {30, "&Create Report"},
    {31, "Fix Sort Dates"},
    {32, "Add Events"},
    {33, "Set Surety"},
    {34, "Set Birth Order"},
    {35, "Change Role"},
    {36, "Verify Exhibit Paths"},
    {37, "Export Images"},
    {38, "Change Place Style"},
    {39, "Change Name Style"},
    {40, "Change Name Parts"},
    {41, "Edit Exhibit Image Map"},
    {42, "Adjust Birth and Death"},
    {43, "Set Year Only Dates"},
    {44, "Select DNA Descendants"},
    {45, "Export Data..."},
    {46, "Optimize Styles"},
    {47, "Change Place Parts"},
    {48, "Change Citation Parts"},
};

// Each case relies on qobject_cast giving null for another class, which becomes false on return. A
// null control also gives false, and a class derived from the expected one passes. The test is on
// the class alone: a QLabel passes as Label whether or not it stands in front of a field.
bool hasKind(const QWidget* control, Kind kind)
{
    // The switch has no default, so a compiler that warns about unhandled enum values can point
    // here when a Kind is added.
    switch (kind) {
    case Check:
        return qobject_cast<const QCheckBox*>(control);
    case Option:
        return qobject_cast<const QRadioButton*>(control);
    case Combo:
        return qobject_cast<const QComboBox*>(control);
    case Text:
        return qobject_cast<const QLineEdit*>(control);
    case Memo:
        return qobject_cast<const QPlainTextEdit*>(control);
    case List:
        return qobject_cast<const QListWidget*>(control);
    case Button:
        return qobject_cast<const QPushButton*>(control);
    case Label:
        return qobject_cast<const QLabel*>(control);
    }
    // Reached only with a value that is none of the named kinds.
    return false;
}

// The caption the user reads on or in front of the control.
QString textOf(const QWidget* control, Kind kind)
{
    // QAbstractButton is the common base of check boxes, option buttons and push buttons, so one
    // cast serves three kinds, and their caption is their own text.
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    // A label is its own caption. It has to be handled before the search below, which looks for a
    // label that points at the control.
    if (kind == Label)
        return qobject_cast<const QLabel*>(control)->text();
    // Lists and text boxes have no caption of their own; the label in front names them as its
    // buddy, the link that also makes the label's shortcut key move the focus. The search covers
    // the labels below the control's parent at any depth and takes the first that matches. For
    // txtStdName(0) it finds the label reading "&Find surname:".
    for (const QLabel* label : control->parentWidget()->findChildren<QLabel*>()) {
        if (label->buddy() == control)
            return label->text();
    }
    // No label points at the control, and the null string compares equal to the "" of its row. A
    // label has one buddy at most: "In:" on frame 9 belongs to cmbFREventTags, so cmbFRNameTags,
    // which shares that label, is listed with "".
    return QString();
}

// Turns a row's frame number into the group box that must contain the control. The two negative
// numbers are caught first, since they stand for members of ToolFrames and are no tool numbers to
// pass to Frame.
QGroupBox* frameOf(const ToolFrames& frames, int frame)
{
    if (frame == -1)
        return frames.frmReportOptions;
    if (frame == -2)
        return frames.frmLog;
    return frames.Frame(frame);
}

// The order of the two members matters. The parent has to exist before frames is constructed with
// its address, and members are destroyed in reverse, so frames goes while its parent is still
// there. The parent is not shown, which is why the tests ask isHidden, the control's own state,
// and not isVisible, which would be false for all of them.
struct FrameControlsTest : ::testing::Test {
    QWidget parent;
    ToolFrames frames{&parent};
};

} // namespace

// Goes from the tables to the controls. A missing control ends the test, because the lines after
// it use the pointer; other differences are only recorded, so one run reports the mismatches of
// all rows. A control that exists but is not listed is not noticed here.
TEST_F(FrameControlsTest, EveryControlIsInItsFrameWithItsCaptionAndSetting)
{
    for (const Row& row : kRows) {
        const QString name = QString::fromUtf8(row.name);
        // Adds the control's name to any failure below, which would otherwise show only the values
        // and not the row they came from.
        SCOPED_TRACE(row.name);
        QWidget* control = frames.Control(name);
        ASSERT_NE(control, nullptr);
        // The lookup name and the object name are checked separately, since a control could be
        // found under one name and carry another.
        EXPECT_EQ(control->objectName(), name);
        EXPECT_TRUE(hasKind(control, row.kind));
        // isAncestorOf looks through all levels, so a control inside a nested group or container
        // still counts as being in its frame.
        EXPECT_TRUE(frameOf(frames, row.frame)->isAncestorOf(control)) << "frame " << row.frame;
        // The comparison includes the ampersands, so a lost or moved shortcut key fails as well:
        // "&Prefix:" is not "Prefix:". The conversion to std::string makes a failure print
        // readable text.
        EXPECT_EQ(textOf(control, row.kind).toStdString(), row.text);
        // A control without the property gives an invalid variant, which becomes an empty string.
        // A row with "" as its key therefore checks that nothing is bound, and does not skip the
        // check.
        EXPECT_EQ(control->property(Preferences::DataFieldProperty).toString().toStdString(), row.key);
        // Null means that the tip is not checked, not that there must be none. To demand an empty
        // tip a row would have to give "".
        if (row.tip) {
            EXPECT_EQ(control->toolTip().toStdString(), row.tip);
        }
    }
    for (const auto& run : kRunButtons) {
        // Asserted before the two lines that use the button, which would otherwise dereference
        // null. The last of them makes sure that the button sits in the frame of its own number
        // and not in a neighbour's.
        ASSERT_NE(frames.RunButton(run.frame), nullptr) << run.frame;
        EXPECT_EQ(frames.RunButton(run.frame)->text().toStdString(), run.caption) << run.frame;
        EXPECT_TRUE(frames.Frame(run.frame)->isAncestorOf(frames.RunButton(run.frame))) << run.frame;
    }
}

// Builds one map from the table and one from the real controls and compares them whole, so a key
// missing on either side, or sitting on another control, fails.
TEST_F(FrameControlsTest, EveryOptionKeyIsBoundToOneListedControl)
{
    // The listed keys are exactly the bound ones, each on one control.
    QHash<QString, QString> listed;
    // Rows with an empty key are left out: the first character of "" is the terminating zero. The
    // map goes from control name to key, and a name listed twice would count once, with the later
    // row's key.
    for (const Row& row : kRows) {
        if (*row.key)
            listed.insert(QString::fromUtf8(row.name), QString::fromUtf8(row.key));
    }
    QHash<QString, QString> bound;
    QSet<QString> keys;
    // The names come from the frames themselves and not from the table. That is what brings a
    // bound but unlisted control to light.
    for (const QString& name : frames.ControlNames()) {
        const QString key = frames.Control(name)->property(Preferences::DataFieldProperty).toString();
        if (key.isEmpty())
            continue;
        bound.insert(name, key);
        // Keys are compared in upper case, so two that differ only in letter case count as the
        // same: "Use Pattern" and "USE PATTERN" under one path would be reported. Two controls on
        // one key would overwrite each other's value.
        EXPECT_FALSE(keys.contains(key.toUpper())) << qPrintable(key) << " bound twice";
        keys.insert(key.toUpper());
    }
    EXPECT_EQ(bound, listed);
    // Compares only the number of keys with the list in ToolOptionKeys, not the keys themselves.
    // The fixed number below then catches a change made to all the lists alike. Adding an option
    // means a new row in kRows, a new entry in that list and a higher number here.
    EXPECT_EQ(bound.size(), ToolOptionKeys::All().size());
    // Every per-project option of the tools and Log Only.
    EXPECT_EQ(bound.size(), 113);

    // Only kinds that the binding moves carry a key.
    for (auto it = bound.cbegin(); it != bound.cend(); ++it) {
        // Cannot be null, since the name came from ControlNames and the same lookup was already
        // used in the loop above.
        QWidget* control = frames.Control(it.key());
        // Combo boxes, option buttons and lists fail here if they are given a key. In kRows too,
        // their key is "".
        EXPECT_TRUE(qobject_cast<QCheckBox*>(control) || qobject_cast<QLineEdit*>(control) ||
                    qobject_cast<QPlainTextEdit*>(control))
            << qPrintable(it.key());
        // These take the two parts of the parsed key. The test looks only at whether the parse
        // succeeds, not at what the parts contain.
        QString keyPart;
        QString valueName;
        EXPECT_TRUE(Preferences::ParseDataField(it.value(), QStringLiteral("P"), keyPart, valueName))
            << qPrintable(it.value());
    }
}

// Reads a set of frames that nothing has touched since it was built, so these are the values a
// user meets when no stored setting replaces them. A changed default shows up here.
TEST_F(FrameControlsTest, StartingStatesOfTheNewControls)
{
    // A selection of the check boxes, with both values among them. Members of one group may start
    // differently: chkYearOnlyGroup(4) is on while (5) and (13) are off, so a value for one says
    // nothing about the others.
    const struct {
        const char* name;
        bool checked;
    } checks[] = {
        {"chkASNIgnoreNameMarr", false},
        {"chkAllUpperNames", true},
        {"chkAllUpperPlaces", true},
        {"chkWholeFieldMatch", false},
        {"chkUsePattern", false},
        {"chkMatchCase", false},
        {"chkWholeWord", false},
        {"chkUseParents", true},
        {"chkUseChildren", true},
        {"chkFiveGenerations", true},
        {"chkSDBHTML", true},
        {"chkSPFStripQuotes", true},
        {"chkCCSMove", false},
        {"chkSRUOptions(0)", false},
        {"chkSRUOptions(1)", false},
        {"chkDTTRetain(3)", true},
        {"chkDTTRetain(4)", true},
        {"chkVEPMissingOnly", false},
        {"chkCPShowAllFields(0)", false},
        {"chkCPShowAllFields(1)", false},
        {"chkCCPPrompt", false},
        {"chkAuditChoosePrimary", false},
        {"chkCCPrompt", false},
        {"chkYearOnlyGroup(4)", true},
        {"chkYearOnlyGroup(5)", false},
        {"chkYearOnlyGroup(13)", false},
    };
    // Check is given names of check boxes only; the name is printed with a failure because the
    // compared values are just true and false.
    for (const auto& c : checks)
        EXPECT_EQ(frames.Check(QString::fromUtf8(c.name))->isChecked(), c.checked) << c.name;

    // In these two groups the first choice is made from the start. The optARCommand pair below
    // starts with neither button checked, so a mode has to be picked there; checking only one of
    // the two would miss a default on the other.
    EXPECT_TRUE(frames.Option(QStringLiteral("optHandleExistingCD(0)"))->isChecked());
    EXPECT_TRUE(frames.Option(QStringLiteral("optNamePrimary(0)"))->isChecked());
    EXPECT_FALSE(frames.Option(QStringLiteral("optARCommand(0)"))->isChecked());
    EXPECT_FALSE(frames.Option(QStringLiteral("optARCommand(1)"))->isChecked());
    // The third role and its label wait for the mode by gender.
    EXPECT_TRUE(frames.Control(QStringLiteral("cmbARRole(2)"))->isHidden());
    // The label is checked separately from its list, since hiding a control does not hide the
    // label that names it.
    EXPECT_TRUE(frames.Control(QStringLiteral("lblRole3"))->isHidden());
    // This is the "In:" caption of the tag lists on frame 9, hidden until a field with such a list
    // is chosen.
    EXPECT_TRUE(frames.Control(QStringLiteral("lblFR(3)"))->isHidden());
    EXPECT_FALSE(frames.Control(QStringLiteral("txtCCFind"))->isEnabled());
    // The citation text can be typed into, unlike the rules boxes, which are multi-line boxes too
    // but read-only.
    EXPECT_FALSE(
        qobject_cast<QPlainTextEdit*>(frames.Control(QStringLiteral("txtCitationDetail")))->isReadOnly());

    // The entries are joined into one string so that a failure shows the whole list at once. The
    // order counts as well as the content: nine entries, from 2 up to 10.
    QStringList sizes;
    QComboBox* groupSize = frames.Combo(QStringLiteral("cmbGroupSize"));
    for (int i = 0; i < groupSize->count(); ++i)
        sizes << groupSize->itemText(i);
    EXPECT_EQ(sizes.join(QLatin1Char(' ')), QStringLiteral("2 3 4 5 6 7 8 9 10"));
    QComboBox* dnaType = frames.Combo(QStringLiteral("cmbSDDType"));
    // Asserted, because the next two lines read entries 0 and 1. It also rules out a third type.
    ASSERT_EQ(dnaType->count(), 2);
    EXPECT_EQ(dnaType->itemText(0), QStringLiteral("Y DNA"));
    EXPECT_EQ(dnaType->itemText(1), QStringLiteral("mtDNA"));

    // The limit holds for typing and for text set by code, which is cut to one character.
    EXPECT_EQ(frames.Line(QStringLiteral("txtFiller"))->maxLength(), 1);
    EXPECT_EQ(frames.Line(QStringLiteral("txtSDDFlagValue"))->maxLength(), 1);
    // The user cannot type a path here; the text has to be set by code.
    EXPECT_TRUE(frames.Line(QStringLiteral("txtFiles(0)"))->isReadOnly());
}

// The indexes 0 to 2 are the rules boxes of frames 40, 47 and 48. The test checks that they look
// like something to read rather than a field to fill in, and the last lines check that this look
// has not spread to an ordinary memo.
TEST_F(FrameControlsTest, RulesBoxesAreReadOnlyFixedPitchOnTheButtonFace)
{
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The name is put together from the index: for 1 it becomes "txtMoveRules(1)". The cast
        // also gives null if the control is of another class, so the assertion after it covers
        // both a missing and a wrong control.
        auto* box = qobject_cast<QPlainTextEdit*>(frames.Control(QStringLiteral("txtMoveRules(%1)").arg(i)));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isReadOnly());
        const QPalette& palette = box->palette();
        // The background of the text area must be the colour of a button face.
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::Base),
                  palette.color(QPalette::Active, QPalette::Button));
        // Needed beside the check above: under a palette where both colours are the same anyway,
        // that one would pass without the box having been changed. This one demands a difference
        // from the application's default background.
        EXPECT_NE(palette.color(QPalette::Active, QPalette::Base),
                  QPalette().color(QPalette::Active, QPalette::Base));
        // QFontInfo describes the font that is really used after matching, while the font itself
        // would only repeat what was asked for. On a system without the wanted family the two
        // differ, so the message prints the family in use followed by the families requested.
        EXPECT_TRUE(QFontInfo(box->font()).fixedPitch())
            << qPrintable(QFontInfo(box->font()).family() + " " + box->font().families().join(","));
        // The bar is there even when the rules fit, so the width left for the text does not change
        // with their number.
        EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    // The editable memo keeps the look of a text box.
    auto* detail = qobject_cast<QPlainTextEdit*>(frames.Control(QStringLiteral("txtCitationDetail")));
    // Compared with the default palette, which shows that the colour was set on the rules boxes
    // themselves and not on all multi-line boxes.
    EXPECT_EQ(detail->palette().color(QPalette::Active, QPalette::Base),
              QPalette().color(QPalette::Active, QPalette::Base));
}

// The text is entered with insert, which goes through the validator and the length limit as typing
// does. setText would skip the validator and prove nothing about letters.
TEST_F(FrameControlsTest, SourceNumberOfExcludeBySourceTakesNineDigitsOnly)
{
    QLineEdit* box = frames.Line(QStringLiteral("txtECBSSourceNumber"));
    EXPECT_EQ(box->maxLength(), 9);
    box->setFocus();
    // An insert that breaks the rule is refused as a whole and not stripped to its digits: "12a"
    // leaves the box empty, not with "12".
    box->insert(QStringLiteral("12a"));
    EXPECT_EQ(box->text(), QString());
    box->insert(QStringLiteral("12"));
    // A refused insert leaves what was there before, so "12" stays.
    box->insert(QStringLiteral("x"));
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    // Too many digits are cut and not refused, unlike letters. Two are in the box and eleven
    // arrive, but only seven more fit into nine, so "3456789" is taken and the last four are
    // dropped. The largest entry, 999999999, still fits into a 32-bit integer.
    box->insert(QStringLiteral("34567890123"));
    EXPECT_EQ(box->text(), QStringLiteral("123456789"));
}
