// bench-deps: tools_events tools_people tools_reports tools_rules tools_sources fixture_builder Qt6::Widgets
//
// Every tool on one project, each beside the same kind of baseline, so that
// the ratios compare across tools and sizes:
// - engine: a plain walk, in record order, of exactly the tables the tool
//   reads, every field of every record read (memo texts included) as the
//   tools read them;
// - pgdbf (when installed): `pgdbf [-m memo] <table>.dbf > /dev/null` for
//   each of those tables, summed per tool, timed in each round just before
//   the tool's own runs (never reused from another tool's), so that both
//   meet the same state of the machine and of its page cache;
// - the tool under Log Only (on the project itself; a Log Only run that
//   changes any file of it stops the program) and as a real run (on a fresh
//   copy of the project, made untimed). A tool that only reads runs once.
// Beside each tool run: its write calls (as the system counts them) and its
// time over the least a run making those calls can take, the plain walk
// and the calls at the cost of bare small writes measured by the same
// child just after the run (`/floor`).
// Each baseline and tool run is a child process of its own (this program
// started again), so that its peak resident memory is its own; opening the
// project is not timed. A real run must change something (the count shown:
// records changed, or files exported): one that changes nothing ends the
// program with exit code 3 once the others are measured, an error in any
// run at once with exit code 2. Runs that need a changed project (a second
// name style; wives first in some events) get it on their copy, untimed,
// under Log Only too. The tables of a tool are those it opens itself and
// through the loaders it uses.
//
// bench_AllTools [--people=N | --project=DIR] [--rounds=N] (default 1;
// medians) [--only=TEXT] (tools whose names hold TEXT; 'A|B' either);
// ARBOU_BENCH_MD5=DIR keeps each run's file MD5s and log in DIR
//
//   build/bin/arbou_fixture --people 100000 --seed 1 /work/data-bench/p100k
//   build/bin/bench_AllTools --project=/work/data-bench/p100k
//
// Copies go to TMPDIR (the size of the project each, one at a time).

#include "bench/support/BenchApp.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ExportRun.h"
#include "bench/support/ProjectEdits.h"
#include "core/Windows1252.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "tests/support/FakeWindow.h"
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
#include "tools/events/CMakeP1Male.h"
#include "tools/events/CRenameLanguage.h"
#include "tools/events/CSetSortDates.h"
#include "tools/events/CSetYearOnlyDates.h"
#include "tools/events/CShowRoleUsage.h"
#include "tools/people/CAddMarriedNames.h"
#include "tools/people/CAddStandardNames.h"
#include "tools/people/CCapitalizeNames.h"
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
#include "tools/reports/CExportDNALog.h"
#include "tools/reports/CExportExhibitLog.h"
#include "tools/reports/CExportPlaces.h"
#include "tools/reports/CExportSources.h"
#include "tools/reports/CExportStyles.h"
#include "tools/reports/CExportTagSentences.h"
#include "tools/reports/CFindAndReplace.h"
#include "tools/reports/CPersonAndSourceReport.h"
#include "tools/reports/ExportOptions.h"
#include "tools/rules/CChangeCitationParts.h"
#include "tools/rules/CChangeNameParts.h"
#include "tools/rules/CChangePlaceParts.h"
#include "tools/sources/CChangeCitations.h"
#include "tools/sources/CExcludeCitationsBySource.h"
#include "tools/sources/CExcludeCitationsByTagType.h"
#include "tools/sources/CExportImages.h"
#include "tools/sources/CMakeSourcePage.h"
#include "tools/sources/CSetOneCitationSurety.h"
#include "tools/sources/CVerifyExhibitPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// --- Options of a child run ------------------------------------------------------

struct ChildArgs {
    QString tool;   // --child=NAME
    QString mode;   // --mode=walk|log|real
    QString folder; // --folder=DIR, the project
    QString inputs; // --inputs=DIR
};

// Takes this program's own child options out of argv.
std::optional<ChildArgs> takeChildArgs(int& argc, char** argv)
{
    ChildArgs c;
    bool child = false;
    int kept = argc > 0 ? 1 : 0;
    for (int i = kept; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        const auto take = [&](const char* prefix, QString& into) {
            if (!arg.startsWith(prefix))
                return false;
            into = QString::fromLocal8Bit(arg.mid(qsizetype(qstrlen(prefix))));
            return true;
        };
        if (take("--child=", c.tool))
            child = true;
        else if (!take("--mode=", c.mode) && !take("--folder=", c.folder) && !take("--inputs=", c.inputs))
            argv[kept++] = argv[i];
    }
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
    if (!child)
        return std::nullopt;
    return c;
}

QString projectFileIn(const QString& folder)
{
    const QStringList pjc = QDir(folder).entryList({QStringLiteral("*_.pjc")}, QDir::Files, QDir::Name);
    return pjc.isEmpty() ? QString() : QDir(folder).filePath(pjc.front());
}

// --- Small lookups the tools' options need ------------------------------------------

qint32 typeOfGroup(CArboTagTypes& tags, qint32 group)
{
    for (qint32 i = 0; i < tags.ItemCount(); ++i) {
        const qint32 n = tags.TagNumberAt(i);
        if (n > 0 && tags.TagGroup(n) == group)
            return n;
    }
    std::fprintf(stderr, "no tag type of group %d\n", group);
    std::exit(2);
}

qint32 tagNumber(CArboTagTypes& tags, const QString& name)
{
    for (qint32 i = 0; i < tags.ItemCount(); ++i) {
        const qint32 n = tags.TagNumberAt(i);
        if (n > 0 && tags.TagName(n).trimmed() == name)
            return n;
    }
    std::fprintf(stderr, "no tag type %s\n", qPrintable(name));
    std::exit(2);
}

// A second name style (number 3), a copy of the data set's first name style
// and used by nothing: Change Name Style moves names to it, Optimize Styles
// deletes it.
constexpr qint32 kSecondStyle = 3;

void addSecondNameStyle(CArboDB& db)
{
    db.OpenTable(QStringLiteral("ST"), QStringLiteral("st"));
    DATA4* st = db.GetTable(QStringLiteral("st"));
    const auto texts = ProjectEdits::nameStyleTexts(db, st, QStringLiteral("st"));
    if (texts.empty()) {
        std::fprintf(stderr, "no name style\n");
        std::exit(2);
    }
    d4appendStart(st, 0);
    d4blank(st);
    for (const auto& [j, text] : texts)
        CodeBase::AssignField(d4fieldJ(st, j), text);
    f4assignLong(db.GetField(QStringLiteral("st.StyleID")), kSecondStyle);
    f4assignLong(db.GetField(QStringLiteral("st.DSID")), db.DSID);
    CodeBase::AssignField(db.GetField(QStringLiteral("st.StyleName")), QStringLiteral("Second name style"));
    d4append(st);
    db.CloseAllTables();
}

// The live records of the person table whose field is not blank.
qint64 filledPersonFields(CArboDB& db, const char* field)
{
    db.OpenTable(QStringLiteral("$"), QStringLiteral("cnt"));
    DATA4* p = db.GetTable(QStringLiteral("cnt"));
    FIELD4* f = db.GetField(QStringLiteral("cnt.") + QLatin1String(field));
    d4tagSelect(p, nullptr);
    qint64 filled = 0;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1))
        if (!d4deleted(p) && !CodeBase::FieldString(f).trimmed().isEmpty())
            ++filled;
    db.CloseAllTables();
    return filled;
}

const QChar kNbsp(0x00A0);

QString ruleLine(std::initializer_list<const char*> fields)
{
    QStringList list;
    for (const char* f : fields)
        list << QString::fromLatin1(f);
    return list.join(kNbsp) + QStringLiteral("\r\n");
}

template <class Exporter> qint64 runExport(FakeWindow& w, const QString& dataText)
{
    return QFileInfo(runExportKeeping<Exporter>(w, dataText)).size();
}

qint64 findAndReplace(FakeWindow& w, const char* field, const char* find, const char* replace)
{
    CFindAndReplace fr(w);
    CFindAndReplace::Options options;
    options.Field = QString::fromLatin1(field);
    options.Replace = true;
    options.FindText = QString::fromLatin1(find);
    options.ReplaceText = QString::fromLatin1(replace);
    options.CopyToSortDate = false;
    fr.Run(options);
    return fr.Hits;
}

// --- The tools ----------------------------------------------------------------------

enum class Kind {
    Writes,   // Log Only and real
    Reads,    // one run: it changes no record
    RealOnly, // refuses Log Only
};

struct Tool {
    const char* name;
    // The tables it reads (suffixes).
    QStringList tables;
    Kind kind;
    // What its count is.
    const char* counted;
    // The timed run on the opened project (Log Only already set); the count.
    std::function<qint64(FakeWindow& w, const QString& inputs)> run;
    // Untimed changes to the copy it runs on (also under Log Only).
    std::function<void(FakeWindow& w)> prepare = {};
    // Untimed count after the run, when the tool keeps none.
    std::function<qint64(FakeWindow& w)> countAfter = {};
};

QStringList tables(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const QString kNames = QStringLiteral("$ N NPV ND");

const std::vector<Tool>& allTools()
{
    static const std::vector<Tool> list = {
        // People, names and styles.
        {"Add Married Names", tables("G T $ N NPV ND"), Kind::Writes, "names added",
         [](FakeWindow& w, const QString&) -> qint64 {
             CAddMarriedNames t(w);
             CAddMarriedNames::Options o;
             o.TagType = tagNumber(w.project.tagTypes, QStringLiteral("Name-Marr"));
             o.TagText = QStringLiteral("Name-Marr");
             o.StyleOption = 1;
             t.Run(o);
             return t.NamesAdded;
         }},
        {"Add Standard Names", tables("$ N NPV ND"), Kind::Writes, "names added",
         [](FakeWindow& w, const QString&) -> qint64 {
             CAddStandardNames t(w);
             CAddStandardNames::Options o;
             o.TargetSurname = QStringLiteral("Hartley");
             o.StandardSurname = QStringLiteral("Hartly");
             o.TagType = tagNumber(w.project.tagTypes, QStringLiteral("Name-Var"));
             o.TagText = QStringLiteral("Name-Var");
             t.Run(o);
             return t.StandardNamesAdded;
         }},
        {"Change Name Type", tables("N NPV ND"), Kind::Writes, "names changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CChangeNameType t(w);
             CChangeNameType::Options o;
             o.FromType = tagNumber(w.project.tagTypes, QStringLiteral("Name-Var"));
             o.FromText = QStringLiteral("Name-Var");
             o.ToType = tagNumber(w.project.tagTypes, QStringLiteral("Name-Marr"));
             o.ToText = QStringLiteral("Name-Marr");
             o.Names = CChangeNameType::NonPrimaryOnly;
             o.NamesText = QStringLiteral("Non-Primary Names Only");
             t.Run(o);
             return t.TagsChanged;
         }},
        {"Fix Names", tables("$ N NPV ND"), Kind::Writes, "names changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CFixNames t(w);
             CFixNames::Options o;
             o.DeleteUnderscores = o.DeleteQuestionMarks = false;
             o.DeleteUserCharacters = true;
             o.UserCharacters = QStringLiteral("y");
             t.Run(o);
             return t.NamesChanged;
         }},
        {"Capitalize Names", tables("$ N NPV ND"), Kind::Writes, "names changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CCapitalizeNames t(w);
             t.Run(CCapitalizeNames::Options{});
             return t.NamesChanged;
         }},
        {"Set Living=N", tables("$ E G F"), Kind::Writes, "flags set",
         [](FakeWindow& w, const QString&) -> qint64 {
             CSetLivingN t(w);
             CSetLivingN::Options o;
             o.Year = 1900;
             t.Run(o);
             return t.FlagsSet;
         }},
        {"Set Group Number",
         tables("E G T F $"),
         Kind::RealOnly,
         "people grouped",
         [](FakeWindow& w, const QString&) -> qint64 {
             return CSetGroupNumber(w).Run({QStringLiteral("Proved"), QStringLiteral("Proved"), 2}) ? 1 : 0;
         },
         {},
         [](FakeWindow& w) { return filledPersonFields(w.Project(), "Proved"); }},
        {"Select DNA Descendants", tables("$ F"), Kind::Reads, "people listed",
         [](FakeWindow& w, const QString& inputs) -> qint64 {
             CSelectDNADescendants t(w);
             CSelectDNADescendants::Options o;
             QFile file(inputs + QStringLiteral("/progenitor.txt"));
             file.open(QIODevice::ReadOnly);
             o.Progenitor = file.readAll().trimmed().toInt();
             t.Run(o);
             return t.People;
         }},
        {"Set Birth Order", tables("$ E G"), Kind::Writes, "people changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CSetBirthOrder t(w);
             t.Run();
             return t.Changes;
         }},
        {"Change Name Style", tables("ST $ N NPV ND"), Kind::Writes, "names changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CChangeStyle t(w);
             CChangeStyle::Options o;
             o.Records = CChangeStyle::Names;
             o.OldStyle = 2;
             o.OldText = QStringLiteral("Standard name");
             o.NewStyle = kSecondStyle;
             o.NewText = QStringLiteral("Second name style");
             o.TagType = tagNumber(w.project.tagTypes, QStringLiteral("Name-Var"));
             o.TagText = QStringLiteral("Name-Var");
             o.Test = CChangeStyle::NoFilter;
             o.FilterText = QStringLiteral("(none)");
             t.Run(o);
             return t.StylesChanged;
         },
         [](FakeWindow& w) { addSecondNameStyle(w.Project()); }},
        {"Optimize Styles", tables("ST N P"), Kind::Writes, "styles removed",
         [](FakeWindow& w, const QString&) -> qint64 {
             COptimizeStyles t(w);
             t.Run();
             return t.Removed;
         },
         [](FakeWindow& w) { addSecondNameStyle(w.Project()); }},
        {"Set Reference by Name", tables("$ N NPV ND"), Kind::Writes, "references set",
         [](FakeWindow& w, const QString& inputs) -> qint64 {
             CSetReferenceByName t(w);
             CSetReferenceByName::Options o;
             o.SurnameFile = inputs + QStringLiteral("/surnames.txt");
             o.GivenFile = inputs + QStringLiteral("/givens.txt");
             t.Run(o);
             return t.Changed;
         }},
        {"Set Person Field", tables("$"), Kind::Writes, "fields set",
         [](FakeWindow& w, const QString& inputs) -> qint64 {
             CSetPersonField t(w);
             t.RunFromFile(*w.personFields.Find(QStringLiteral("Reference")),
                           inputs + QStringLiteral("/data.txt"), true);
             return t.FieldsUpdated;
         }},
        // Events, roles and sentences.
        {"Add Marriages", tables("$ E G S"), Kind::Writes, "events added",
         [](FakeWindow& w, const QString&) -> qint64 {
             CAddMarriages t(w);
             CAddMarriages::Options o;
             o.TagType = typeOfGroup(w.project.tagTypes, 6);
             o.TagText = w.project.tagTypes.TagName(o.TagType).trimmed();
             t.Run(o);
             return t.EventsAdded;
         }},
        {"Add Events", tables("$ E G S M P PPV PD"), Kind::Writes, "events added",
         [](FakeWindow& w, const QString& inputs) -> qint64 {
             w.questions.openNames = {inputs + QStringLiteral("/events.txt")};
             CAddEvents t(w);
             t.Run({tagNumber(w.project.tagTypes, QStringLiteral("Birth")), QStringLiteral("Birth"), 1,
                    QStringLiteral("Standard")});
             return t.EventsAdded;
         }},
        {"Adjust Birth and Death", tables("$ E G"), Kind::Writes, "dates changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CAdjustBirthDeath t(w);
             t.Run({});
             return t.TotalChanges;
         }},
        {"Fix Sort Dates", tables("G"), Kind::Writes, "sort dates fixed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CFixSortDates t(w);
             t.Run();
             return t.SortDatesFixed;
         }},
        {"Set Year Only Dates", tables("G $"), Kind::Writes, "dates changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CSetYearOnlyDates t(w);
             CSetYearOnlyDates::Options o;
             o.Groups[4] = true;
             t.Run(o);
             return t.DatesModified;
         }},
        {"Set Sort Dates", tables("$ N G"), Kind::Writes, "sort dates set",
         [](FakeWindow& w, const QString&) -> qint64 {
             CSetSortDates t(w);
             t.Run();
             return t.TagsChanged;
         }},
        {"Delete Tags by Type", tables("G E S I L"), Kind::Writes, "events deleted",
         [](FakeWindow& w, const QString&) -> qint64 {
             CDeleteTagsByType t(w);
             const qint32 burial = typeOfGroup(w.project.tagTypes, 9);
             t.Run({burial, QStringLiteral("Burial"), {false, false, false, false, false}});
             return t.Deleted;
         }},
        {"Change Event Type", tables("G E T"), Kind::Writes, "events changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CChangeEventType t(w);
             t.Run({typeOfGroup(w.project.tagTypes, 5), typeOfGroup(w.project.tagTypes, 9),
                    QStringLiteral("Death"), QStringLiteral("Burial")});
             return t.EventsChanged;
         }},
        {"Make P1 Male", tables("G $ T S E"), Kind::Writes, "events swapped",
         [](FakeWindow& w, const QString&) -> qint64 {
             CMakeP1Male t(w);
             t.Run({0, QStringLiteral("<All two-principal events>"), false, {}});
             return t.Swaps;
         },
         [](FakeWindow& w) { ProjectEdits::swapSomePrincipals(w.Project()); }},
        {"Change Role", tables("G E"), Kind::Writes, "roles changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             const qint32 type = ProjectEdits::mostFrequentEventType(w.Project());
             CArboTagTypes& types = w.DefaultLanguageTagTypes();
             CChangeRole t(w);
             if (!t.Run({type, types.TagName(type), types.RoleName(type, QStringLiteral("00001")),
                         types.RoleName(type, QStringLiteral("00002"))}))
                 return 0;
             return t.RolesChanged;
         }},
        {"Assign Principal Roles", tables("G E $"), Kind::Writes, "roles changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             const qint32 type = ProjectEdits::mostFrequentEventType(w.Project());
             CArboTagTypes& types = w.DefaultLanguageTagTypes();
             const auto role = [&](const char* id) { return types.RoleName(type, QString::fromLatin1(id)); };
             CAssignPrincipalRoles t(w);
             CAssignPrincipalRoles::Options o;
             o.TagType = type;
             o.TagName = types.TagName(type);
             o.AssignBy = CAssignPrincipalRoles::ByGender;
             o.TwoPrincipalsRequired = false;
             o.RoleNames = {role("00002"), role("00001"), role("00002")};
             o.RoleLabels = {QStringLiteral("Role for males:"), QStringLiteral("Role for females:"),
                             QStringLiteral("Role for gender unknown:")};
             if (!t.Run(o))
                 return 0;
             return t.RolesChanged;
         }},
        {"Show Role Usage", tables("E G T"), Kind::Reads, "rows counted",
         [](FakeWindow& w, const QString&) -> qint64 {
             CShowRoleUsage t(w);
             t.Run({});
             return t.RowsCounted;
         }},
        {"Rename Language", tables("T E N"), Kind::Writes, "memos changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CRenameLanguage t(w);
             t.Run({QStringLiteral("FRENCH"), QStringLiteral("DUTCH")});
             return t.Changed;
         }},
        {"Copy Custom Sentences", tables("E N"), Kind::Writes, "memos changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CCopyCustomSentences t(w);
             t.Run({QStringLiteral("FRENCH"), QStringLiteral("GERMAN"), false});
             return t.Changed;
         }},
        {"Export Sentences", tables("T"), Kind::Reads, "tag types written",
         [](FakeWindow& w, const QString&) -> qint64 {
             CExportSentences t(w);
             t.Run({QDir(w.folder()).filePath(QStringLiteral("sentences.txt")), QString()});
             return t.TagTypesWritten;
         }},
        // Sources, citations and exhibits.
        {"Exclude Citations by Source", tables("S M"), Kind::Writes, "citations changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CExcludeCitationsBySource t(w);
             CExcludeCitationsBySource::Options o;
             o.SourceNumber = QStringLiteral("1");
             t.Run(o);
             return t.Changed;
         }},
        {"Exclude Citations by Tag Type", tables("S G"), Kind::Writes, "citations changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CExcludeCitationsByTagType t(w);
             t.Run({tagNumber(w.project.tagTypes, QStringLiteral("Birth")), QStringLiteral("Birth"), true});
             return t.Changed;
         }},
        // The context of each changed citation reads its tag, names and relationships.
        {"Change Citations", tables("S M G E F N NPV ND"), Kind::Writes, "citations changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CChangeCitations t(w);
             CChangeCitations::Options o;
             o.FromSource = QStringLiteral("1");
             o.ToSource = QStringLiteral("2");
             o.CitationDetail = QStringLiteral("moved");
             o.Existing = CChangeCitations::AppendToExisting;
             t.Run(o);
             return t.Changed;
         }},
        {"Make Source Page", tables("M W R"), Kind::Reads, "rows written",
         [](FakeWindow& w, const QString&) -> qint64 {
             CMakeSourcePage t(w);
             CMakeSourcePage::Options o;
             o.AllSources = true;
             t.WritePage(o, QDir(w.folder()).filePath(QStringLiteral("sources.htm")));
             return t.Rows;
         }},
        {"Set One-Citation Surety", tables("S M G E F N NPV ND"), Kind::Writes, "citations changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CSetOneCitationSurety t(w);
             CSetOneCitationSurety::Options o;
             o.SourceNumber = QStringLiteral("1");
             o.BlankOnly = false;
             t.Run(o);
             return t.Changed;
         }},
        {"Verify Exhibit Paths", tables("I E G M P PPV PD"), Kind::Reads, "files found",
         [](FakeWindow& w, const QString&) -> qint64 {
             CVerifyExhibitPaths t(w);
             CVerifyExhibitPaths::Options o;
             o.FolderReport = true;
             t.Run(o);
             return t.Found;
         }},
        {"Export Images", tables("I E G S M"), Kind::Writes, "images exported",
         [](FakeWindow& w, const QString&) -> qint64 {
             const QString out = QDir(w.folder()).filePath(QStringLiteral("images"));
             QDir().mkpath(out);
             w.questions.answers = {IUserQuestions::ButtonYesToAll};
             CExportImages t(w);
             CExportImages::Options o;
             o.OutputFolder = out;
             o.ExhibitTypes = 2;
             o.ExhibitTypesText = QStringLiteral("External Only");
             if (!t.Run(o))
                 return 0;
             return t.Exported;
         }},
        // Rules.
        {"Change Name Parts", tables("$ N NPV ND"), Kind::Writes, "names changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CChangeNameParts t(w);
             t.Run({ruleLine({"If Surname", "like", "\"^[AB]\""}) +
                        ruleLine({"Change OtherName", "set to", "\"X\""}),
                    false, true});
             return t.NamesChanged;
         }},
        {"Change Place Parts", tables("P PPV PD"), Kind::Writes, "places changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CChangePlaceParts t(w);
             t.Run({ruleLine({"If City", "like", "\"^(Zanesville|York)$\""}) +
                        ruleLine({"Change County", "append", "\" Co.\""}),
                    false, true});
             return t.PlacesChanged;
         }},
        {"Change Citation Parts", tables("S M G E F N NPV ND"), Kind::Writes, "citations changed",
         [](FakeWindow& w, const QString&) -> qint64 {
             CChangeCitationParts t(w);
             CChangeCitationParts::Options o;
             o.Rules = ruleLine({"If Source Number", "equal to", "\"1\""}) +
                       ruleLine({"Change P1 Surety", "set to", "\"2\""}) +
                       ruleLine({"And Change Detail", "append", "\", seen\""});
             t.Run(o);
             return t.CitationsChanged;
         }},
        // Reports, exports and find and replace.
        {"Find and Replace, citation detail", tables("S"), Kind::Writes, "hits",
         [](FakeWindow& w, const QString&) -> qint64 {
             return findAndReplace(w, "Citation Detail", "1", "2");
         }},
        {"Find and Replace, event dates", tables("G"), Kind::Writes, "hits",
         [](FakeWindow& w, const QString&) -> qint64 {
             return findAndReplace(w, "Event Date (All)", "18", "19");
         }},
        {"Export Data, Places", tables("P PPV PD ST"), Kind::Reads, "bytes written",
         [](FakeWindow& w, const QString&) -> qint64 {
             return runExport<CExportPlaces>(w, QStringLiteral("Places"));
         }},
        {"Export Data, Sources", tables("M S R W U"), Kind::Reads, "bytes written",
         [](FakeWindow& w, const QString&) -> qint64 {
             return runExport<CExportSources>(w, QStringLiteral("Sources"));
         }},
        {"Export Data, DNA Log", tables("DNA $ N NPV ND"), Kind::Reads, "bytes written",
         [](FakeWindow& w, const QString&) -> qint64 {
             return runExport<CExportDNALog>(w, QStringLiteral("DNA Log"));
         }},
        {"Export Data, Exhibit Log", tables("I $ N NPV ND E G P PPV PD S M ST"), Kind::Reads, "bytes written",
         [](FakeWindow& w, const QString&) -> qint64 {
             return runExport<CExportExhibitLog>(w, QStringLiteral("Exhibit Log"));
         }},
        {"Export Data, Sentences", tables("T"), Kind::Reads, "bytes written",
         [](FakeWindow& w, const QString&) -> qint64 {
             return runExport<CExportTagSentences>(w, QStringLiteral("Sentences"));
         }},
        {"Export Data, Styles", tables("ST"), Kind::Reads, "bytes written",
         [](FakeWindow& w, const QString&) -> qint64 {
             return runExport<CExportStyles>(w, QStringLiteral("Styles"));
         }},
        {"Person and Source Report", tables("$ E G N F S M"), Kind::Reads, "citations",
         [](FakeWindow& w, const QString&) -> qint64 {
             w.questions.saveNames = {QDir(w.folder()).filePath(QStringLiteral("report.txt"))};
             CPersonAndSourceReport t(w);
             t.SortFolder = QDir(w.folder()).filePath(QStringLiteral("sort"));
             if (!t.Run({}))
                 return 0;
             return t.Citations;
         }},
    };
    return list;
}

const Tool* findTool(const QString& name)
{
    for (const Tool& t : allTools())
        if (QString::fromLatin1(t.name) == name)
            return &t;
    return nullptr;
}

// --- The baseline walk ----------------------------------------------------------------

// Every record of each table in record order, every field read as the tools
// read them (texts decoded, memos loaded); the records read.
qint64 plainWalk(CArboDB& db, const QStringList& suffixes)
{
    qint64 records = 0, sink = 0;
    int n = 0;
    for (const QString& suffix : suffixes) {
        const QString alias = QStringLiteral("walk%1").arg(++n);
        db.OpenTable(suffix, alias);
        DATA4* t = db.GetTable(alias);
        d4tagSelect(t, nullptr);
        std::vector<FIELD4*> fields;
        for (int j = 1; j <= d4numFields(t); ++j)
            fields.push_back(d4fieldJ(t, j));
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            if (d4deleted(t))
                continue;
            ++records;
            for (FIELD4* f : fields) {
                switch (f4type(f)) {
                case 'M':
                    sink += CodeBase::MemoString(f).size();
                    break;
                case 'C':
                case 'D':
                    sink += CodeBase::FieldString(f).size();
                    break;
                case 'L':
                    sink += f4true(f);
                    break;
                case 'N':
                case 'F':
                case 'B':
                    sink += qint64(f4double(f));
                    break;
                default:
                    sink += f4long(f);
                    break;
                }
            }
        }
    }
    db.CloseAllTables();
    if (sink == 42)
        std::fprintf(stderr, " ");
    return records;
}

// --- A child run ------------------------------------------------------------------------

// What one small write call costs here and now, in milliseconds: record
// writes in place in a written file, each followed by a line appended to
// another, as a real run makes them (the best of three rounds, in TMPDIR).
double writeCallMs()
{
    QTemporaryDir dir;
    const QByteArray table = QFile::encodeName(dir.filePath(QStringLiteral("table")));
    const QByteArray log = QFile::encodeName(dir.filePath(QStringLiteral("log")));
    const int t = ::open(table.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    const int l = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    constexpr qint64 kRecords = 1 << 16;
    constexpr qint64 kLength = 64;
    constexpr int kPairs = 100000;
    const QByteArray zeros(kRecords * kLength, '\0');
    bool ok = t >= 0 && l >= 0 && ::write(t, zeros.constData(), size_t(zeros.size())) == zeros.size();
    std::vector<double> rounds;
    const char record[kLength] = {'x'};
    for (int r = 0; r < 3 && ok; ++r) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kPairs && ok; ++i)
            ok = ::pwrite(t, record, kLength, off_t((i % kRecords) * kLength)) == kLength &&
                 ::write(l, record, kLength) == kLength;
        rounds.push_back(double(timer.nsecsElapsed()) / 1e6 / (2.0 * kPairs));
    }
    if (t >= 0)
        ::close(t);
    if (l >= 0)
        ::close(l);
    return ok ? *std::min_element(rounds.begin(), rounds.end()) : 0;
}

// The write calls (write, pwrite and the like) this process has made so far,
// as the system counts them; -1 where it does not say.
qint64 writeCalls()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("syscw:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// With ARBOU_BENCH_MD5=DIR, each run leaves in DIR the MD5 of every file of
// the project it ran on (<tool>-<mode>.md5) and its log (<tool>-<mode>.log),
// so that two builds' runs can be compared byte for byte (the log's lines
// with times aside).
void keepFingerprint(const QString& keep, const Tool& tool, const QString& mode, const QString& folder,
                     const QString& logFolder)
{
    QDir().mkpath(keep);
    const QString stem = QDir(keep).filePath(
        QString::fromLatin1(tool.name).replace(QLatin1Char('/'), QLatin1Char('_')) + QLatin1Char('-') + mode);
    QFile list(stem + QStringLiteral(".md5"));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    for (const QString& name : files) {
        QFile f(QDir(folder).filePath(name));
        QCryptographicHash hash(QCryptographicHash::Md5);
        if (f.open(QIODevice::ReadOnly))
            hash.addData(&f);
        list.write(hash.result().toHex() + "  " + name.toUtf8() + '\n');
    }
    QFile::remove(stem + QStringLiteral(".log"));
    QFile::copy(QDir(logFolder).filePath(QStringLiteral("run.log")), stem + QStringLiteral(".log"));
}

int runChild(const ChildArgs& c)
{
    const Tool* tool = findTool(c.tool);
    if (!tool) {
        std::fprintf(stderr, "no tool %s\n", qPrintable(c.tool));
        return 2;
    }
    FakeWindow w;
    if (!w.openFile(projectFileIn(c.folder))) {
        std::fprintf(stderr, "cannot open the project in %s\n", qPrintable(c.folder));
        return 2;
    }
    w.logOnly = c.mode == QLatin1String("log");
    // The peak measured is the tool's own, not the test window's copy of its log.
    w.keepLogText = false;
    w.questions.answers = {IUserQuestions::OK};
    if (c.mode != QLatin1String("walk") && tool->prepare) {
        tool->prepare(w);
        w.renewFactory();
    }
    const qint64 writesBefore = writeCalls();
    QElapsedTimer timer;
    timer.start();
    qint64 count =
        c.mode == QLatin1String("walk") ? plainWalk(w.Project(), tool->tables) : tool->run(w, c.inputs);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const qint64 writes = writeCalls() - writesBefore;
    // Measured by the same process on the same cores, just after the run.
    const double writeMs = c.mode == QLatin1String("walk") ? 0 : writeCallMs();
    if (!w.errors.empty()) {
        std::fprintf(stderr, "%s (%s): %s\n", tool->name, qPrintable(c.mode),
                     qPrintable(w.errors.front().description()));
        return 2;
    }
    if (c.mode != QLatin1String("walk") && tool->countAfter)
        count = tool->countAfter(w);
    if (const QString keep = qEnvironmentVariable("ARBOU_BENCH_MD5");
        !keep.isEmpty() && c.mode != QLatin1String("walk"))
        keepFingerprint(keep, *tool, c.mode, c.folder, w.folder());
    std::printf("result %.3f %lld %lld %.6f\n", ms, static_cast<long long>(count),
                static_cast<long long>(writes), writeMs);
    std::fflush(stdout);
    return 0;
}

// --- The parent -----------------------------------------------------------------------------

struct Outcome {
    double ms = 0;
    qint64 count = 0;
    qint64 writes = 0;  // write calls of the timed run
    double writeMs = 0; // what one write call cost the child
    double peakMB = 0;
};

// Runs argv (argv[0] a path) with standard output read back (or thrown
// away); the time on the clock from start to end, and the peak resident
// memory of the child.
bool spawn(const QStringList& args, bool captureOutput, QByteArray& output, double& ms, double& peakMB)
{
    int pipeFds[2] = {-1, -1};
    if (captureOutput && ::pipe(pipeFds) != 0)
        return false;
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (captureOutput) {
            ::dup2(pipeFds[1], 1);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
        } else {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (captureOutput) {
        ::close(pipeFds[1]);
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, qsizetype(n));
        ::close(pipeFds[0]);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    ms = double(timer.nsecsElapsed()) / 1e6;
    peakMB = double(usage.ru_maxrss) / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QString self()
{
    // The running program itself, even when a build has replaced its file.
    return QStringLiteral("/proc/self/exe");
}

Outcome runChildProcess(const Tool& tool, const QString& mode, const QString& folder, const QString& inputs)
{
    QByteArray output;
    double wall = 0, peak = 0;
    const bool ok = spawn({self(), QStringLiteral("--child=") + QString::fromLatin1(tool.name),
                           QStringLiteral("--mode=") + mode, QStringLiteral("--folder=") + folder,
                           QStringLiteral("--inputs=") + inputs},
                          true, output, wall, peak);
    Outcome o;
    o.peakMB = peak;
    const qsizetype at = output.lastIndexOf("result ");
    if (!ok || at < 0)
        // Up to main, so that the copies and inputs are removed on the way.
        throw std::runtime_error(std::string(tool.name) + " (" + mode.toStdString() + ") failed");
    const QList<QByteArray> fields = output.mid(at).trimmed().split(' ');
    o.ms = fields.value(1).toDouble();
    o.count = fields.value(2).toLongLong();
    o.writes = fields.value(3).toLongLong();
    o.writeMs = fields.value(4).toDouble();
    return o;
}

// Files of a folder (and its subfolders) with their sizes and times, to see
// that a Log Only run changed nothing.
QStringList fileStates(const QString& folder)
{
    QStringList states;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name))
        states << f.fileName() + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ') +
                      QString::number(f.lastModified().toMSecsSinceEpoch());
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& s : fileStates(dir.filePath(sub)))
            states << sub + QLatin1Char('/') + s;
    return states;
}

void copyTree(const QDir& from, const QDir& to)
{
    QDir().mkpath(to.path());
    for (const QString& name : from.entryList(QDir::Files)) {
        if (!QFile::copy(from.filePath(name), to.filePath(name)))
            throw std::runtime_error("cannot copy " + from.filePath(name).toStdString() + " to " +
                                     to.path().toStdString() + " (disk full?)");
        // On the disk before the run starts: a run that writes would
        // otherwise wait for the writeback of the whole copy.
        QFile copy(to.filePath(name));
        if (copy.open(QIODevice::ReadOnly))
            ::fsync(copy.handle());
    }
    for (const QString& name : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        copyTree(QDir(from.filePath(name)), QDir(to.filePath(name)));
}

// The .dbf (and .fpt) file of a table suffix in the project folder.
QString tableFile(const QString& folder, const QString& suffix, const char* extension)
{
    const QString prefix = QFileInfo(projectFileIn(folder)).fileName().chopped(5);
    const QString wanted = (prefix + suffix + QLatin1String(extension)).toLower();
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (name.toLower() == wanted)
            return QDir(folder).filePath(name);
    return {};
}

QString pgdbfPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("pgdbf"));
}

// pgdbf of one table, in milliseconds (0 without pgdbf).
double pgdbfMs(const QString& folder, const QString& suffix)
{
    const QString pgdbf = pgdbfPath();
    double ms = 0;
    if (!pgdbf.isEmpty()) {
        const QString dbf = tableFile(folder, suffix, ".dbf");
        const QString fpt = tableFile(folder, suffix, ".fpt");
        QStringList args{pgdbf};
        if (!fpt.isEmpty())
            args << QStringLiteral("-m") << fpt;
        args << dbf;
        QByteArray unused;
        double peak = 0;
        if (dbf.isEmpty() || !spawn(args, false, unused, ms, peak)) {
            std::fprintf(stderr, "pgdbf failed on %s\n", qPrintable(suffix));
            ms = 0;
        }
    }
    return ms;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// --- Inputs of the tools that read files ----------------------------------------------

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Windows1252::encode(text)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

void writeInputs(const QString& folder, const QString& inputs)
{
    CArboDB db;
    db.SetProjectFile(projectFileIn(folder));
    if (!db.OpenProject()) {
        std::fprintf(stderr, "cannot open the project in %s\n", qPrintable(folder));
        std::exit(2);
    }
    // Set Person Field: every person's reference from a file.
    db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
    DATA4* p = db.GetTable(QStringLiteral("p"));
    FIELD4* perNo = db.GetField(QStringLiteral("p.Per_No"));
    FIELD4* refId = db.GetField(QStringLiteral("p.Ref_ID"));
    d4tagSelect(p, nullptr);
    FIELD4* sex = db.GetField(QStringLiteral("p.Sex"));
    FIELD4* father = db.GetField(QStringLiteral("p.Father"));
    QString data;
    qint32 highestRef = 0;
    QHash<qint32, qint32> sons;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        if (d4deleted(p))
            continue;
        if (CodeBase::FieldString(sex) == QLatin1String("M") && f4long(father) > 0)
            ++sons[qint32(f4long(father))];
        highestRef = std::max<qint32>(highestRef, qint32(f4long(refId)));
        data += QString::number(f4long(refId)) + QStringLiteral("\tr") + QString::number(f4long(perNo)) +
                QStringLiteral("\r\n");
    }
    // Select DNA Descendants: the line of a founder (no father) with the
    // most sons (its reference ID).
    qint32 progenitor = 0, progenitorRef = 0;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        const qint32 person = qint32(f4long(perNo));
        if (!d4deleted(p) && f4long(father) <= 0 && sons.value(person) > sons.value(progenitor)) {
            progenitor = person;
            progenitorRef = qint32(f4long(refId));
        }
    }
    db.CloseAllTables();
    writeFile(inputs + QStringLiteral("/data.txt"), data);
    writeFile(inputs + QStringLiteral("/progenitor.txt"), QString::number(progenitorRef));
    // Set Reference by Name: codes of the generator's surnames and given
    // names, and made-up ones.
    const char* const surnames[] = {"ABBOTT",  "BAKER",   "BRANDT", "CARTER", "DAWSON", "EBERLY",  "FISCHER",
                                    "GARRETT", "HARTLEY", "INGRAM", "JANSEN", "KELLER", "LAMBERT", "MOSER",
                                    "NOVAK",   "OLSEN",   "PRICE",  "QUINN",  "REITER", "SCHULTZ", "TANNER",
                                    "WALKER",  "YODER",   "ZIMMER", "MILLER", "PARKER", "WEBER",   "YOUNG"};
    const char* const givens[] = {"JOHN", "WILLIAM", "JAMES", "GEORGE", "MARY", "ANNA", "ELIZABETH", "SARAH"};
    const auto codes = [](const auto& names, int madeUp) {
        QString text;
        int i = 0;
        for (const char* n : names)
            text += QString::number(++i) + QLatin1Char('\t') + QLatin1String(n) + QStringLiteral("\r\n");
        for (int k = 0; k < madeUp; ++k)
            text += QString::number(++i % 9999) + QStringLiteral("\tKEY%1\r\n").arg(k);
        return text;
    };
    writeFile(inputs + QStringLiteral("/surnames.txt"), codes(surnames, 2000));
    writeFile(inputs + QStringLiteral("/givens.txt"), codes(givens, 1000));
    // Add Events: 10,000 births of three people each (by reference ID) at
    // 500 new places, citing source 1.
    QRandomGenerator random(7);
    const int maxRef = std::max(1, int(highestRef * 8 / 10));
    QString events;
    for (int i = 0; i < 10000; ++i)
        events +=
            QStringLiteral("%1=Child||%2||%3\t%4 Mar 18%5\t\t$!&$!&Newtown %6$!&$!&Ohio$!&USA$!&$!&$!&$!&"
                           "$!&\tFrom the file\t1\t2\tp. %7\r\n")
                .arg(1 + random.bounded(maxRef))
                .arg(1 + random.bounded(maxRef))
                .arg(1 + random.bounded(maxRef))
                .arg(1 + random.bounded(28))
                .arg(10 + random.bounded(90))
                .arg(random.bounded(500))
                .arg(i);
    writeFile(inputs + QStringLiteral("/events.txt"), events);
}

// Qt's standard paths want a private runtime folder; a child without one
// would say so at every start.
void ensureRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString path = QDir::tempPath() + QStringLiteral("/bench-runtime-") + QString::number(::getuid());
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
}

int runParent()
{
    const int rounds = BenchOptions::rounds(1);
    const QString folder = BenchProject::shared().folder();
    QTemporaryDir inputs;
    writeInputs(folder, inputs.path());
    const bool havePgdbf = !pgdbfPath().isEmpty();
    std::printf("project %s (%ld people), %d round(s), pgdbf %s\n", qPrintable(folder),
                BenchProject::shared().people(), rounds, havePgdbf ? "beside" : "not installed");
    std::printf("%-34s %-9s %9s %9s %9s %9s %7s %7s %8s %10s %6s %7s %12s\n", "tool", "run", "tool s",
                "engine s", "pgdbf s", "peak MB", "/engine", "/pgdbf", "walk MB", "writes", "us/wr", "/floor",
                "changes");
    std::fflush(stdout);
    int failures = 0;
    for (const Tool& tool : allTools()) {
        if (!BenchOptions::selected(QString::fromLatin1(tool.name)))
            continue;
        std::vector<double> pgMs, walkMs, logMs, realMs;
        Outcome walk, log, real;
        const bool hasLogOnly = tool.kind != Kind::RealOnly;
        const bool hasReal = tool.kind != Kind::Reads;
        for (int r = 0; r < rounds; ++r) {
            double pgRound = 0;
            for (const QString& t : tool.tables)
                pgRound += pgdbfMs(folder, t);
            pgMs.push_back(pgRound);
            walk = runChildProcess(tool, QStringLiteral("walk"), folder, inputs.path());
            walkMs.push_back(walk.ms);
            if (hasLogOnly) {
                // The run that only reads, or Log Only: on the project itself
                // unless it needs a changed copy.
                const QString mode = hasReal ? QStringLiteral("log") : QStringLiteral("read");
                if (tool.prepare) {
                    QTemporaryDir copy;
                    copyTree(QDir(folder), QDir(copy.path()));
                    log = runChildProcess(tool, QStringLiteral("log"), copy.path(), inputs.path());
                } else {
                    const QStringList before = fileStates(folder);
                    log = runChildProcess(tool, mode, folder, inputs.path());
                    if (fileStates(folder) != before) {
                        std::fprintf(stderr, "%s: the %s run changed the project's files\n", tool.name,
                                     qPrintable(mode));
                        return 2;
                    }
                }
                logMs.push_back(log.ms);
            }
            if (hasReal) {
                QTemporaryDir copy;
                copyTree(QDir(folder), QDir(copy.path()));
                real = runChildProcess(tool, QStringLiteral("real"), copy.path(), inputs.path());
                realMs.push_back(real.ms);
                if (real.count == 0) {
                    std::fprintf(stderr, "%s: the real run changed nothing\n", tool.name);
                    ++failures;
                }
            }
        }
        const double w = median(walkMs);
        const double pg = median(pgMs);
        const auto row = [&](const char* run, double ms, const Outcome& o) {
            // The least a run that makes these write calls can take: the
            // plain walk of its tables and the calls at their bare cost.
            const double floor = w + double(std::max<qint64>(o.writes, 0)) * o.writeMs;
            std::printf("%-34s %-9s %9.3f %9.3f %9.3f %9.0f %7.2f %7.2f %8.0f %10lld %6.2f %7.2f %12lld %s\n",
                        tool.name, run, ms / 1000, w / 1000, pg / 1000, o.peakMB, w > 0 ? ms / w : 0,
                        pg > 0 ? ms / pg : 0, walk.peakMB, static_cast<long long>(o.writes), o.writeMs * 1000,
                        floor > 0 ? ms / floor : 0, static_cast<long long>(o.count), tool.counted);
            std::fflush(stdout);
        };
        if (hasLogOnly)
            row(hasReal ? "Log Only" : "reads", median(logMs), log);
        if (hasReal)
            row("real", median(realMs), real);
        std::printf("%-34s tables %s\n", "", qPrintable(tool.tables.join(QLatin1Char(' '))));
    }
    if (failures > 0) {
        std::fprintf(stderr, "%d real run(s) changed nothing\n", failures);
        return 3;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    ensureRuntimeFolder();
    if (const std::optional<ChildArgs> child = takeChildArgs(argc, argv)) {
        BenchApp app(argc, argv, 0);
        return runChild(*child);
    }
    BenchApp app(argc, argv, BenchOptions::ForComparisons);
    try {
        return runParent();
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
