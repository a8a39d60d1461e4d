/*
 * Builds the flat list of nodes from which a tool tree can be filled, and answers two small
 * questions around it. Nodes gives each node with the key of its parent, so the hierarchy lies in
 * the keys and not in nesting. CommandLineAddsShowDatabase yields the flag that Nodes takes to add
 * one further tool, and HelpPage turns a node's key into a file name. Nothing here keeps state, so
 * the functions can be called in any order.
 */
#include "app/ToolTree.h"

#include "tools/events/EventPanels.h"
#include "tools/people/PeoplePanels.h"
#include "tools/reports/ReportPanels.h"
#include "tools/rules/RulesPanels.h"
#include "tools/sources/SourcePanels.h"

#include <QStringList>

namespace ToolTree
{

// A parent stands before its children, so a caller can add the nodes in one pass and find the
// parent already there. Keys must stay unique, because children name their parent by key: "x" is a
// child of "c" and itself the parent of "exccitbytype".
QList<ToolTreeNode> Nodes(bool withShowDatabase)
{
    // The frame numbers come from the panels' own constants, so a renumbered panel needs no change
    // here. A class that serves several tools has one constant for each: PartsPanel gives
    // NameFrame, PlaceFrame and CitationFrame to three different nodes.
    QList<ToolTreeNode> nodes = {
        {"m", "", "Functions", -1},
        {"p", "m", "People", -1},
        {"setbirthorder", "p", "Set Birth Order", SetBirthOrderPanel::Frame},
        {"setliving", "p", "Set Living=N", SetLivingNPanel::Frame},
        {"setpersonfield", "p", "Set Person Field", SetPersonFieldPanel::Frame},
        {"setrefbyname", "p", "Set Reference by Name", SetReferenceByNamePanel::Frame},
        {"adjustbirthdeath", "p", "Adjust Birth and Death", AdjustBirthDeathPanel::Frame},
        {"selectdnadescendants", "p", "Select DNA Descendants", SelectDNADescendantsPanel::Frame},
        {"n", "m", "Names", -1},
        {"addmarriednames", "n", "Add Married Names", AddMarriedNamesPanel::Frame},
        {"addstandardnames", "n", "Add Standard Names", AddStandardNamesPanel::Frame},
        {"changenametype", "n", "Change Name Type", ChangeNameTypePanel::Frame},
        {"chgnamestyle", "n", "Change Name Style", ChangeStylePanel::NameFrame},
        {"changenameparts", "n", "Change Name Parts", PartsPanel::NameFrame},
        {"capitalizenames", "n", "Capitalize Names", CapitalizeNamesPanel::Frame},
        {"fixnames", "n", "Fix Names", FixNamesPanel::Frame},
        {"e", "m", "Events", -1},
        {"addevents", "e", "Add Events", AddEventsPanel::Frame},
        {"addmarriages", "e", "Add Marriages", AddMarriagesPanel::Frame},
        {"changeevents", "e", "Change Event Type", ChangeEventTypePanel::Frame},
        {"fixsortdates", "e", "Fix Sort Dates", FixSortDatesPanel::Frame},
        {"makep1male", "e", "Make P1 Male", MakeP1MalePanel::Frame},
        {"yearonlydates", "e", "Set Year Only Dates", SetYearOnlyDatesPanel::Frame},
        {"de", "m", "Tags", -1},
        {"sortdates", "de", "Set Sort Dates", SetSortDatesPanel::Frame},
        {"deltagbytype", "de", "Delete Tags by Type", DeleteTagsByTypePanel::Frame},
        {"pl", "m", "Places", -1},
        {"chgplacestyle", "pl", "Change Place Style", ChangeStylePanel::PlaceFrame},
        {"changeplaceparts", "pl", "Change Place Parts", PartsPanel::PlaceFrame},
        {"st", "m", "Styles", -1},
        {"optimizestyles", "st", "Optimize Styles", OptimizeStylesPanel::Frame},
        {"ss", "m", "Sources", -1},
        {"sourcepage", "ss", "Make Source Page", MakeSourcePagePanel::Frame},
        {"c", "m", "Citations", -1},
        {"changecitationparts", "c", "Change Citation Parts", PartsPanel::CitationFrame},
        {"set1citesurety", "c", "Set One-Citation Surety", SetOneCitationSuretyPanel::Frame},
        {"x", "c", "Exclude Citations", -1},
        {"exccitbytype", "x", "... by Tag Type", ExcludeCitationsByTagTypePanel::Frame},
        {"exccitbysrc", "x", "... by Source", ExcludeCitationsBySourcePanel::Frame},
        {"exh", "m", "Exhibits", -1},
        {"exportimages", "exh", "Export Images", ExportImagesPanel::Frame},
        {"verifyexhibitpaths", "exh", "Verify Exhibit Paths", VerifyExhibitPathsPanel::Frame},
        {"editimagemap", "exh", "Edit Image Map", EditExhibitImageMapPanel::Frame},
        {"s", "m", "Sentences", -1},
        {"sentcopy", "s", "Copy Custom Sentences", CopyCustomSentencesPanel::Frame},
        {"r", "m", "Roles", -1},
        {"prinrole", "r", "Assign Principal Role", AssignPrincipalRolesPanel::Frame},
        {"changerole", "r", "Change Role", ChangeRolePanel::Frame},
        {"showroleusage", "r", "Show Role Usage", ShowRoleUsagePanel::Frame},
        {"reps", "m", "Reports", -1},
        {"personandsource", "reps", "Person and Source", PersonAndSourceReportPanel::Frame},
        {"o", "m", "Other", -1},
        {"findandreplace", "o", "Find And Replace", FindAndReplacePanel::Frame},
        {"exportdata", "o", "Export Data", ExportDataPanel::Frame},
    };
    // Appended after the fixed list, the node becomes the last child of "o", whose own node is
    // already in place.
    if (withShowDatabase)
        nodes.append({"showdatabase", "o", "Show Database", ShowDBPanel::Frame});
    return nodes;
}

bool CommandLineAddsShowDatabase(const QStringList& arguments)
{
    // The whole command line is searched, the program's own name aside, as
    // the original read it from one string.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // A match inside a longer argument counts, so "/quietmix" gives True while "QuietMix" does
        // not. An empty list, or one with the program name alone, never enters the loop and gives
        // False.
        if (arguments.at(i).contains(ShowDatabaseWord, Qt::CaseSensitive))
            return true;
    }
    return false;
}

QString HelpPage(const QString& key)
{
    // Works on a copy, as the key itself is left unchanged. Each "$" goes, wherever it stands:
    // "fix$names" gives "fixnames.htm", and a key without one, such as "setliving", gives
    // "setliving.htm".
    QString page = key;
    page.remove(QLatin1Char('$'));
    return page + QStringLiteral(".htm");
}

} // namespace ToolTree
