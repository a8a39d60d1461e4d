#include "app/ToolTree.h"

#include <QStringList>

namespace ToolTree
{

QList<ToolTreeNode> Nodes(bool withShowDatabase)
{
    QList<ToolTreeNode> nodes = {
        {"m", "", "Functions", -1},
        {"p", "m", "People", -1},
        {"setbirthorder", "p", "Set Birth Order", 34},
        {"setliving", "p", "Set Living=N", 11},
        {"setpersonfield", "p", "Set Person Field", 17},
        {"setrefbyname", "p", "Set Reference by Name", 10},
        {"adjustbirthdeath", "p", "Adjust Birth and Death", 42},
        {"selectdnadescendants", "p", "Select DNA Descendants", 44},
        {"n", "m", "Names", -1},
        {"addmarriednames", "n", "Add Married Names", 0},
        {"addstandardnames", "n", "Add Standard Names", 1},
        {"changenametype", "n", "Change Name Type", 15},
        {"chgnamestyle", "n", "Change Name Style", 39},
        {"changenameparts", "n", "Change Name Parts", 40},
        {"capitalizenames", "n", "Capitalize Names", 6},
        {"fixnames", "n", "Fix Names", 8},
        {"e", "m", "Events", -1},
        {"addevents", "e", "Add Events", 32},
        {"addmarriages", "e", "Add Marriages", 26},
        {"changeevents", "e", "Change Event Type", 2},
        {"fixsortdates", "e", "Fix Sort Dates", 31},
        {"makep1male", "e", "Make P1 Male", 3},
        {"yearonlydates", "e", "Set Year Only Dates", 43},
        {"de", "m", "Tags", -1},
        {"sortdates", "de", "Set Sort Dates", 12},
        {"deltagbytype", "de", "Delete Tags by Type", 29},
        {"pl", "m", "Places", -1},
        {"chgplacestyle", "pl", "Change Place Style", 38},
        {"changeplaceparts", "pl", "Change Place Parts", 47},
        {"st", "m", "Styles", -1},
        {"optimizestyles", "st", "Optimize Styles", 46},
        {"ss", "m", "Sources", -1},
        {"sourcepage", "ss", "Make Source Page", 4},
        {"c", "m", "Citations", -1},
        {"changecitationparts", "c", "Change Citation Parts", 48},
        {"set1citesurety", "c", "Set One-Citation Surety", 33},
        {"x", "c", "Exclude Citations", -1},
        {"exccitbytype", "x", "... by Tag Type", 19},
        {"exccitbysrc", "x", "... by Source", 28},
        {"exh", "m", "Exhibits", -1},
        {"exportimages", "exh", "Export Images", 37},
        {"verifyexhibitpaths", "exh", "Verify Exhibit Paths", 36},
        {"editimagemap", "exh", "Edit Image Map", 41},
        {"s", "m", "Sentences", -1},
        {"sentcopy", "s", "Copy Custom Sentences", 22},
        {"r", "m", "Roles", -1},
        {"prinrole", "r", "Assign Principal Role", 24},
        {"changerole", "r", "Change Role", 35},
        {"showroleusage", "r", "Show Role Usage", 27},
        {"reps", "m", "Reports", -1},
        {"personandsource", "reps", "Person and Source", 30},
        {"o", "m", "Other", -1},
        {"findandreplace", "o", "Find And Replace", 9},
        {"exportdata", "o", "Export Data", 45},
    };
    if (withShowDatabase)
        nodes.append({"showdatabase", "o", "Show Database", 16});
    return nodes;
}

bool CommandLineAddsShowDatabase(const QStringList& arguments)
{
    // The whole command line is searched, the program's own name aside, as
    // the original read it from one string.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).contains(ShowDatabaseWord, Qt::CaseSensitive))
            return true;
    }
    return false;
}

QString HelpPage(const QString& key)
{
    QString page = key;
    page.remove(QLatin1Char('$'));
    return page + QStringLiteral(".htm");
}

} // namespace ToolTree
