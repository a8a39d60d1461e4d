// bench-deps: tools_events fixture_builder Qt6::Widgets
//
// Change Event Type (Death to Burial), Make P1 Male (every event, no sentence
// filter; a fifth of the couples' events get the wife first before the run,
// untimed) and
// Delete Tags by Type (every Burial event, no retention box) on a generated
// project of --people people (default 100,000), under Log Only and as real
// runs, each against a baseline that does the same reads and writes with the
// engine alone. Every iteration works on a fresh copy of the project;
// copying and opening are not timed.
//
// bench_EventTypeTools [--people=N | --project=DIR] [--iterations=N] and
// Google Benchmark's options; add --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true and compare the medians.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ProjectEdits.h"
#include "bench/support/ToolBenchmarks.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "tests/support/FakeWindow.h"
#include "tools/events/CChangeEventType.h"
#include "tools/events/CDeleteTagsByType.h"
#include "tools/events/CMakeP1Male.h"

#include <benchmark/benchmark.h>

namespace
{

qint32 typeOfGroup(CArboTagTypes& tags, qint32 group)
{
    for (qint32 i = 0; i < tags.ItemCount(); ++i) {
        const qint32 n = tags.TagNumberAt(i);
        if (n > 0 && tags.TagGroup(n) == group)
            return n;
    }
    std::abort();
}

struct Events {
    DATA4* g;
    FIELD4 *dsid, *type, *per1, *per2, *recNo;
};

Events openEvents(CArboDB& db, const char* tag)
{
    db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
    Events ev{db.GetTable(QStringLiteral("g")),       db.GetField(QStringLiteral("g.DSID")),
              db.GetField(QStringLiteral("g.EType")), db.GetField(QStringLiteral("g.Per1")),
              db.GetField(QStringLiteral("g.Per2")),  db.GetField(QStringLiteral("g.RecNo"))};
    if (tag)
        db.SelectTag(QString::fromLatin1(tag));
    return ev;
}

// Change Event Type with the engine alone: principal 1's primary rows
// looked up with their events' group (as the primary lookup does), the type
// written, each participant row's role read and rewritten when it differs,
// the primary flag written.
qint32 changeTypeBaseline(CArboDB& db, const CArboTagTypes& tags, qint32 from, qint32 to, bool write)
{
    const qint32 ds = db.DSID;
    const qint32 toGroup = tags.TagGroup(to);
    Events ev = openEvents(db, "g.BYPER1");
    db.OpenTable(QStringLiteral("E"), QStringLiteral("e"));
    DATA4* e = db.GetTable(QStringLiteral("e"));
    FIELD4* eDsid = db.GetField(QStringLiteral("e.DSID"));
    FIELD4* ePer = db.GetField(QStringLiteral("e.EPer"));
    FIELD4* role = db.GetField(QStringLiteral("e.Role"));
    FIELD4* primary = db.GetField(QStringLiteral("e.Primary"));
    db.OpenTable(QStringLiteral("E"), QStringLiteral("e2"));
    DATA4* e2 = db.GetTable(QStringLiteral("e2"));
    FIELD4* e2Per = db.GetField(QStringLiteral("e2.EPer"));
    FIELD4* e2Dsid = db.GetField(QStringLiteral("e2.DSID"));
    FIELD4* e2GNum = db.GetField(QStringLiteral("e2.GNum"));
    FIELD4* e2Primary = db.GetField(QStringLiteral("e2.Primary"));
    CArboDB::SelectTableTag(e2, QStringLiteral("EVBYPER"));
    CArboDB::SelectTableTag(e, QStringLiteral("BYGNUM"));
    db.OpenTable(QStringLiteral("G"), QStringLiteral("g2"));
    DATA4* g2 = db.GetTable(QStringLiteral("g2"));
    FIELD4* g2Type = db.GetField(QStringLiteral("g2.EType"));
    FIELD4* g2Dsid = db.GetField(QStringLiteral("g2.DSID"));
    CArboDB::SelectTableTag(g2, QStringLiteral("BYRECNO"));
    qint32 changed = 0;
    for (int rc = d4top(ev.g); rc == 0 && !d4eof(ev.g); rc = d4skip(ev.g, 1)) {
        if (d4deleted(ev.g) || f4long(ev.dsid) != ds || f4long(ev.type) != from)
            continue;
        const qint32 p1 = f4long(ev.per1);
        bool hasPrimary = false;
        for (int r = d4seekDouble(e2, p1); !hasPrimary && r == 0 && !d4eof(e2) && f4long(e2Per) == p1;
             r = d4skip(e2, 1)) {
            if (d4deleted(e2) || f4long(e2Dsid) != ds || !f4true(e2Primary))
                continue;
            const qint32 gnum = f4long(e2GNum);
            hasPrimary = d4seekDouble(g2, gnum) == 0 && !d4deleted(g2) && f4long(g2Dsid) == ds &&
                         tags.TagGroup(f4long(g2Type)) == toGroup;
        }
        ++changed;
        if (!write)
            continue;
        const qint32 number = f4long(ev.recNo);
        f4assignLong(ev.type, to);
        for (int r = d4seekDouble(e, number); r == 0; r = d4seekNextDouble(e, number)) {
            if (d4deleted(e) || f4long(eDsid) != ds)
                continue;
            const QString wanted = f4long(ePer) == p1 ? QStringLiteral("00001") : QStringLiteral("00002");
            if (CodeBase::FieldString(role).trimmed() != wanted)
                CodeBase::AssignField(role, wanted);
            if (f4long(ePer) == p1)
                CodeBase::AssignField(primary, hasPrimary ? QStringLiteral("F") : QStringLiteral("T"));
        }
        d4skip(e, 1);
    }
    db.CloseAllTables();
    return changed;
}

// Make P1 Male with the engine alone: both principals' sex read for every
// event, the female-male ones swapped.
qint32 makeP1MaleBaseline(CArboDB& db, bool write)
{
    const qint32 ds = db.DSID;
    Events ev = openEvents(db, nullptr);
    db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
    DATA4* p = db.GetTable(QStringLiteral("p"));
    FIELD4* sex = db.GetField(QStringLiteral("p.Sex"));
    db.SelectTag(QStringLiteral("p.") + db.PersonTablePerNoIndex);
    auto sexOf = [&](qint32 person) {
        return d4seekDouble(p, person) == 0 ? CodeBase::FieldString(sex) : QString();
    };
    qint32 swaps = 0;
    for (int rc = d4top(ev.g); rc == 0 && !d4eof(ev.g); rc = d4skip(ev.g, 1)) {
        if (d4deleted(ev.g) || f4long(ev.dsid) != ds)
            continue;
        const qint32 p1 = f4long(ev.per1), p2 = f4long(ev.per2);
        if (sexOf(p2) != QLatin1String("M") || sexOf(p1) != QLatin1String("F"))
            continue;
        ++swaps;
        if (write) {
            f4assignLong(ev.per1, p2);
            f4assignLong(ev.per2, p1);
        }
    }
    db.CloseAllTables();
    return swaps;
}

// Delete Tags by Type with the engine alone: for each event of the type,
// its citations and participant rows visited (and marked), the event
// marked. The exhibit and research log lookups of the tool are left out.
qint32 deleteBaseline(CArboDB& db, qint32 type, bool write)
{
    const qint32 ds = db.DSID;
    Events ev = openEvents(db, "g.BYPER1");
    db.OpenTable(QStringLiteral("E"), QStringLiteral("e"));
    DATA4* e = db.GetTable(QStringLiteral("e"));
    FIELD4* eDsid = db.GetField(QStringLiteral("e.DSID"));
    db.SelectTag(QStringLiteral("e.BYGNUM"));
    db.OpenTable(QStringLiteral("S"), QStringLiteral("s"));
    DATA4* s = db.GetTable(QStringLiteral("s"));
    FIELD4* sType = db.GetField(QStringLiteral("s.SType"));
    db.SelectTag(QStringLiteral("s.BYREC"));
    qint32 deleted = 0;
    for (int rc = d4top(ev.g); rc == 0 && !d4eof(ev.g); rc = d4skip(ev.g, 1)) {
        if (d4deleted(ev.g) || f4long(ev.dsid) != ds || f4long(ev.type) != type)
            continue;
        const qint32 number = f4long(ev.recNo);
        for (int r = d4seekDouble(s, number); r == 0; r = d4seekNextDouble(s, number))
            if (!d4deleted(s) && CodeBase::FieldString(sType) == QLatin1String("E") && write)
                d4delete(s);
        for (int r = d4seekDouble(e, number); r == 0; r = d4seekNextDouble(e, number))
            if (!d4deleted(e) && f4long(eDsid) == ds && write)
                d4delete(e);
        if (write)
            d4delete(ev.g);
        ++deleted;
    }
    db.CloseAllTables();
    return deleted;
}

enum Tool { ChangeType, MakeP1Male, DeleteTags };

ToolBenchmarks::Prepare eventTypeRun(Tool which)
{
    return [which](FakeWindow& w, bool tool, bool logOnly) -> ToolBenchmarks::Timed {
        const qint32 death = typeOfGroup(w.project.tagTypes, 5);
        const qint32 burial = typeOfGroup(w.project.tagTypes, 9);
        // Wives first in a fifth of the couples' events, for Make P1 Male to
        // put back (untimed).
        if (which == MakeP1Male)
            ProjectEdits::swapSomePrincipals(w.Project());
        return [&w, which, tool, logOnly, death, burial]() -> qint64 {
            CArboDB& db = w.Project();
            switch (which) {
            case ChangeType:
                if (tool) {
                    w.questions.answers = {IUserQuestions::OK};
                    CChangeEventType t(w);
                    t.Run({death, burial, QStringLiteral("Death"), QStringLiteral("Burial")});
                    return t.EventsChanged;
                }
                return changeTypeBaseline(db, w.project.tagTypes, death, burial, !logOnly);
            case MakeP1Male:
                if (tool) {
                    CMakeP1Male t(w);
                    t.Run({0, QStringLiteral("<All two-principal events>"), false, {}});
                    return t.Swaps;
                }
                return makeP1MaleBaseline(db, !logOnly);
            case DeleteTags:
                if (tool) {
                    w.questions.answers = {IUserQuestions::OK};
                    CDeleteTagsByType t(w);
                    t.Run({burial, QStringLiteral("Burial"), {false, false, false, false, false}});
                    return t.Deleted;
                }
                return deleteBaseline(db, burial, !logOnly);
            }
            return 0;
        };
    };
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForToolBenchmarks);
    ToolBenchmarks::logOnlyAndReal("ChangeEventType", "events", 1, eventTypeRun(ChangeType));
    ToolBenchmarks::logOnlyAndReal("MakeP1Male", "events", 1, eventTypeRun(MakeP1Male));
    ToolBenchmarks::logOnlyAndReal("DeleteTagsByType", "events", 1, eventTypeRun(DeleteTags));
    BenchProject::shared().folder();
    return app.runBenchmarks();
}
