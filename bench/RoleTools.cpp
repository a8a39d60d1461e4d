// bench-deps: tools_events fixture_builder Qt6::Widgets
//
// Change Role and Assign Principal Roles on the most frequent event tag type of
// a generated project of --people people (default 100,000), under Log Only and
// as real runs, and Show Role Usage, each against a baseline that does the same
// seeks, walks and writes with the engine alone. Change Role gives every row of
// the Principal role (00001) the Witness role (00002); Assign Principal Roles
// by gender, two principals not required, gives male principals and those of
// unknown gender the Witness role and female ones the Principal role. Every
// iteration works on a fresh copy of the project; copying and opening are not
// timed.
//
// bench_RoleTools [--people=N | --project=DIR] [--iterations=N] and Google
// Benchmark's options; add --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true and compare the medians.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ProjectEdits.h"
#include "bench/support/ToolBenchmarks.h"
#include "loaders/CArboSentences.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "tests/support/FakeWindow.h"
#include "tools/events/CAssignPrincipalRoles.h"
#include "tools/events/CChangeRole.h"
#include "tools/events/CShowRoleUsage.h"

#include <QHash>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

// Measures three role tools against hand-written walks over the same tables. openTables gathers
// the table and field handles and selects the index tags, so the two changing baselines can go
// from a tag type to its events and from an event to its participant rows by seeks alone.
// usageBaseline opens its own tables and lets a relation join them. roleRun wraps a tool and its
// baseline in one closure, in which both return a row count, and main registers these closures
// before it starts the benchmarks.
struct Tables {
    DATA4 *g, *e, *p = nullptr;
    // The person handles stay null unless openTables is called with people set, so only a caller
    // that asked for them may use them.
    FIELD4 *gType, *gRecNo, *gDsid, *gPer1, *gPer2, *eDsid, *ePer, *eRole, *eSentence, *pDsid = nullptr,
                                                                                       *pSex = nullptr;
};

Tables openTables(CArboDB& db, bool people)
{
    Tables t;
    db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
    t.g = db.GetTable(QStringLiteral("g"));
    t.gType = db.GetField(QStringLiteral("g.EType"));
    t.gRecNo = db.GetField(QStringLiteral("g.RecNo"));
    t.gDsid = db.GetField(QStringLiteral("g.DSID"));
    t.gPer1 = db.GetField(QStringLiteral("g.Per1"));
    t.gPer2 = db.GetField(QStringLiteral("g.Per2"));
    // The seeks on g pass a tag type number, so this tag must be the selected one before a
    // baseline starts.
    db.SelectTag(QStringLiteral("g.ByEType"));
    db.OpenTable(QStringLiteral("E"), QStringLiteral("e"));
    t.e = db.GetTable(QStringLiteral("e"));
    t.eDsid = db.GetField(QStringLiteral("e.DSID"));
    t.ePer = db.GetField(QStringLiteral("e.EPer"));
    t.eRole = db.GetField(QStringLiteral("e.Role"));
    t.eSentence = db.GetField(QStringLiteral("e.WSentence"));
    // From here on a seek on e takes an event's record number and finds that event's participant
    // rows.
    db.SelectTag(QStringLiteral("e.ByGNum"));
    if (people) {
        db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
        t.p = db.GetTable(QStringLiteral("p"));
        t.pDsid = db.GetField(QStringLiteral("p.DSID"));
        t.pSex = db.GetField(QStringLiteral("p.Sex"));
        // The name of the person number tag comes from the database object, not from a literal as
        // for the other tables.
        db.SelectTag(QStringLiteral("p.") + db.PersonTablePerNoIndex);
    }
    return t;
}

// Change Role with the engine alone: the rows changed.
qint32 changeRoleBaseline(CArboDB& db, qint32 type, bool write)
{
    const Tables t = openTables(db, false);
    const qint32 ds = db.DSID;
    const QString oldID = QStringLiteral("00001"), newID = QStringLiteral("00002");
    qint32 changed = 0;
    for (int rc = d4seekDouble(t.g, type); rc == 0; rc = d4seekNextDouble(t.g, type)) {
        // Deleted rows stay in an xBase table until it is packed, and the tables can hold several
        // data sets, so each row found is tested for both.
        if (d4deleted(t.g) || f4long(t.gDsid) != ds || f4long(t.gType) != type)
            continue;
        const double event = double(f4long(t.gRecNo));
        for (int r = d4seekDouble(t.e, event); r == 0; r = d4seekNextDouble(t.e, event)) {
            if (d4deleted(t.e) || f4long(t.eDsid) != ds)
                continue;
            // Character fields are padded with blanks to their width, so the role is trimmed
            // before the exact comparison with the code.
            if (CodeBase::FieldString(t.eRole).trimmed() != oldID)
                continue;
            // Nothing here uses the person number. DoNotOptimize keeps the read from being
            // dropped, so its cost stays in the measurement.
            benchmark::DoNotOptimize(f4long(t.ePer));
            if (write)
                CodeBase::AssignField(t.eRole, newID);
            // Counted whether or not the row was written, so Log Only and a real run return the
            // same number for the same data.
            ++changed;
        }
    }
    db.CloseAllTables();
    return changed;
}

// Assign Principal Roles by gender with the engine alone: the rows changed.
qint32 assignBaseline(CArboDB& db, qint32 type, bool write)
{
    const Tables t = openTables(db, true);
    const qint32 ds = db.DSID;
    // Indexed by sex: 0 for male, 1 for female, 2 for anything else. The order must match
    // RoleNames in roleRun, or tool and baseline would assign different roles.
    const QString ids[3] = {QStringLiteral("00002"), QStringLiteral("00001"), QStringLiteral("00002")};
    qint32 changed = 0;
    for (int rc = d4seekDouble(t.g, type); rc == 0; rc = d4seekNextDouble(t.g, type)) {
        if (d4deleted(t.g) || f4long(t.gDsid) != ds || f4long(t.gType) != type)
            continue;
        const qint32 p1 = qint32(f4long(t.gPer1)), p2 = qint32(f4long(t.gPer2));
        const double event = double(f4long(t.gRecNo));
        for (int r = d4seekDouble(t.e, event); r == 0; r = d4seekNextDouble(t.e, event)) {
            if (d4deleted(t.e) || f4long(t.eDsid) != ds)
                continue;
            const qint32 per = qint32(f4long(t.ePer));
            // A person number may occur in several data sets. The loop passes over deleted and
            // foreign rows and ends with prc 0 on the right person, or nonzero if there is none.
            int prc = d4seekDouble(t.p, per);
            while (prc == 0 && (d4deleted(t.p) || f4long(t.pDsid) != ds))
                prc = d4seekNextDouble(t.p, per);
            // Only the event's own principals go on. With Per1 12 and Per2 0, a row for person 12
            // passes and one for 15 is skipped; a row for person 0 would equal Per2, and the test
            // for per <= 0 keeps it out.
            if (prc != 0 || per <= 0 || (per != p1 && per != p2))
                continue;
            const QString sex = CodeBase::FieldString(t.pSex).toUpper();
            const QString& id = ids[sex == QLatin1String("M") ? 0 : sex == QLatin1String("F") ? 1 : 2];
            // A row that already has its role is neither written nor counted: a man with 00002 is
            // passed over, a man with 00001 is changed.
            if (CodeBase::FieldString(t.eRole).trimmed() == id)
                continue;
            // The sentence memo is read only for its cost, and only for rows that change.
            benchmark::DoNotOptimize(CodeBase::MemoString(t.eSentence));
            if (write)
                CodeBase::AssignField(t.eRole, id);
            ++changed;
        }
    }
    db.CloseAllTables();
    return changed;
}

// Show Role Usage with the engine alone: the sentence memos' role codes,
// then every participant row with its event and tag type, counted by key.
qint32 usageBaseline(CArboDB& db)
{
    const qint32 ds = db.DSID;
    QHash<QString, qint32> counts;
    db.OpenTable(QStringLiteral("T"), QStringLiteral("tt"));
    DATA4* tt = db.GetTable(QStringLiteral("tt"));
    FIELD4* ttDsid = db.GetField(QStringLiteral("tt.DSID"));
    FIELD4* ttName = db.GetField(QStringLiteral("tt.ETypeName"));
    FIELD4* ttSentence = db.GetField(QStringLiteral("tt.TSentence"));
    db.SelectTag(QStringLiteral("tt.EvtByNam"));
    for (int rc = d4top(tt); rc == 0 && !d4eof(tt); rc = d4skip(tt, 1)) {
        if (d4deleted(tt) || f4long(ttDsid) != ds)
            continue;
        CArboSentences sentences;
        sentences.LoadSentences(CodeBase::MemoString(ttSentence), QString(), QString());
        const QString name = CodeBase::FieldString(ttName).trimmed();
        // Enters each role a sentence defines with a count of zero, so roles no participant has
        // are listed too. This must come before the counting below, since insert replaces an
        // existing value.
        for (const QString& code : sentences.GetRoleNames())
            counts.insert(name + QLatin1Char('.') + code, 0);
    }
    db.CloseAllTables();

    db.OpenTable(QStringLiteral("E"), QStringLiteral("e"));
    DATA4* e = db.GetTable(QStringLiteral("e"));
    FIELD4* eDsid = db.GetField(QStringLiteral("e.DSID"));
    FIELD4* eRole = db.GetField(QStringLiteral("e.Role"));
    // The relations form a chain: e leads to its event in g, and g to its tag type in t. Each
    // expression names a field of the table before it, so the tables are opened in this order.
    db.OpenRelatedTable(QStringLiteral("G"), QStringLiteral("g"), QStringLiteral("ByRecNo=e.GNum"), 108, 105);
    db.OpenRelatedTable(QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("EvtByNum=g.EType"), 108,
                        105);
    FIELD4* tName = db.GetField(QStringLiteral("t.ETypeName"));
    FIELD4* tNumber = db.GetField(QStringLiteral("t.ETypeNum"));
    RELATE4* top = db.MakeRelations();
    relate4querySet(top, ".NOT. DELETED()");
    qint32 rows = 0;
    for (int rc = relate4top(top); rc == 0; rc = relate4skip(top, 1)) {
        if (d4deleted(e) || f4long(eDsid) != ds)
            continue;
        ++rows;
        benchmark::DoNotOptimize(f4long(tNumber));
        // A role found on a row but in no sentence has no entry yet; operator[] creates it at zero
        // before the increment.
        ++counts[CodeBase::FieldString(tName).trimmed() + QLatin1Char('.') +
                 CodeBase::FieldString(eRole).trimmed()];
    }
    db.CloseAllTables();
    return rows;
}

enum Tool { ChangeRole, AssignRoles, ShowUsage };

// Works in two stages: the outer closure looks up the tag type and the names, and the inner one it
// returns does only the run to be measured.
ToolBenchmarks::Prepare roleRun(Tool which)
{
    return [which](FakeWindow& w, bool tool, bool logOnly) -> ToolBenchmarks::Timed {
        CArboDB& db = w.Project();
        const qint32 type = ProjectEdits::mostFrequentEventType(db);
        CArboTagTypes& types = w.DefaultLanguageTagTypes();
        const QString tagName = types.TagName(type);
        const auto roleName = [&types, type](const char* id) {
            return types.RoleName(type, QString::fromLatin1(id));
        };
        // The window and the database are held by reference, also through roleName, so the window
        // must outlive this closure. logOnly reaches only the baselines, inverted into their write
        // flag; the tools are given just the window and their options.
        return [&w, &db, which, tool, logOnly, type, tagName, roleName]() -> qint64 {
            switch (which) {
            case ChangeRole:
                if (tool) {
                    CChangeRole t(w);
                    if (!t.Run({type, tagName, roleName("00001"), roleName("00002")})) {
                        std::fprintf(stderr, "Change Role refused %d %s: %s -> %s\n", type,
                                     qPrintable(tagName), qPrintable(roleName("00001")),
                                     qPrintable(roleName("00002")));
                        // A refused run would have done no work and given a meaningless time, so
                        // the whole benchmark stops.
                        std::abort();
                    }
                    return t.RolesChanged;
                }
                return changeRoleBaseline(db, type, !logOnly);
            case AssignRoles:
                if (tool) {
                    CAssignPrincipalRoles t(w);
                    CAssignPrincipalRoles::Options o;
                    o.TagType = type;
                    o.TagName = tagName;
                    o.AssignBy = CAssignPrincipalRoles::ByGender;
                    o.TwoPrincipalsRequired = false;
                    o.RoleNames = {roleName("00002"), roleName("00001"), roleName("00002")};
                    o.RoleLabels = {QStringLiteral("Role for males:"), QStringLiteral("Role for females:"),
                                    QStringLiteral("Role for gender unknown:")};
                    if (!t.Run(o))
                        std::abort();
                    return t.RolesChanged;
                }
                return assignBaseline(db, type, !logOnly);
            case ShowUsage:
                if (tool) {
                    CShowRoleUsage t(w);
                    t.Run({});
                    return t.RowsCounted;
                }
                return usageBaseline(db);
            }
            // Reached only if which holds none of the three values; each case above returns.
            return 0;
        };
    };
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForToolBenchmarks);
    ToolBenchmarks::logOnlyAndReal("ChangeRole", "rows", 1, roleRun(ChangeRole));
    ToolBenchmarks::logOnlyAndReal("AssignPrincipalRoles", "rows", 1, roleRun(AssignRoles));
    // Show Role Usage writes nothing: one pair.
    ToolBenchmarks::pair("ShowRoleUsage", "rows", 1, true, roleRun(ShowUsage));
    // Called for its effect alone, before the benchmarks start; the result is not used.
    BenchProject::shared().folder();
    return app.runBenchmarks();
}
