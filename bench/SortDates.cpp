// bench-deps: tools_events fixture_builder Qt6::Widgets
//
// Set Sort Dates and Fix Sort Dates on a generated project of --people people
// (default 100,000; one event in ten without a sort date), under Log Only and
// as real runs, each against a baseline that does the same with the engine
// alone:
// - Set Sort Dates: the person table in person-number order, each person's
//   names and events (as first and as second principal) by the person tags,
//   and for a person with an undated record the parents' and the other
//   principals' births, the person sought again, and (real run) each
//   estimate written through the record-number tag;
// - Fix Sort Dates: the event table in record order and (real run) the sort
//   date written where the date is regular and the sort date empty.
// Each pair runs interleaved (tool and baseline alternate, repeated); every
// iteration works on a fresh copy of the project; copying and opening are
// not timed.
//
// bench_SortDates [--people=N | --project=DIR] [--iterations=N] and Google
// Benchmark's options (--benchmark_repetitions=5 unless given).

#include "bench/support/BenchApp.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ToolBenchmarks.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tests/support/FakeWindow.h"
#include "tools/common/CEventList.h"
#include "tools/events/CFixSortDates.h"
#include "tools/events/CSetSortDates.h"
#include "values/CArboDate.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

struct Record {
    qint32 recNo;
    qint32 other;
    bool name;
    bool needs;
};

// The engine-only walk of Set Sort Dates; the records given a sort date.
qint32 engineSetSortDates(CArboDB& db, bool write)
{
    const qint32 ds = db.DSID;
    db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
    db.OpenTable(QStringLiteral("n"), QStringLiteral("n"));
    db.OpenTable(QStringLiteral("g"), QStringLiteral("g"));
    DATA4* p = db.GetTable(QStringLiteral("p"));
    DATA4* n = db.GetTable(QStringLiteral("n"));
    DATA4* g = db.GetTable(QStringLiteral("g"));
    const auto f = [&db](const char* ref) { return db.GetField(QLatin1String(ref)); };
    FIELD4 *pDsid = f("p.DSID"), *pPerNo = f("p.Per_No"), *pBirth = f("p.PBirth"), *pFather = f("p.Father"),
           *pMother = f("p.Mother");
    FIELD4 *nDsid = f("n.DSID"), *nDate = f("n.NDate"), *nSrt = f("n.SrtDate"), *nRecNo = f("n.RecNo"),
           *nType = f("n.AlType"), *nPrimary = f("n.Primary");
    FIELD4 *gDsid = f("g.DSID"), *gPer1 = f("g.Per1"), *gPer2 = f("g.Per2"), *gDate = f("g.EDate"),
           *gSrt = f("g.SrtDate"), *gRecNo = f("g.RecNo"), *gType = f("g.EType");
    TAG4* perNo = db.GetTag(QStringLiteral("p.") + db.PersonTablePerNoIndex);
    TAG4 *byPerson = db.GetTag(QStringLiteral("n.BYNPER")), *nByRec = db.GetTag(QStringLiteral("n.BYRECNO"));
    TAG4 *byPer1 = db.GetTag(QStringLiteral("g.BYPER1")), *byPer2 = db.GetTag(QStringLiteral("g.BYPER2")),
         *gByRec = db.GetTag(QStringLiteral("g.BYRECNO"));
    d4tagSelect(p, perNo);
    const CArboDate& dates = CArboDate::Instance();
    const auto usable = [](const QString& sort) {
        const QString s = sort.trimmed();
        return !s.isEmpty() && s != CArboDate::EmptyDate && CArboDate::IsRegular(s);
    };
    const auto birth = [&](qint32 person) {
        return person != 0 && d4seekDouble(p, person) == 0
                   ? CArboDate::ToDate(CodeBase::FieldString(pBirth).trimmed())
                   : QDate(100, 1, 1);
    };
    std::vector<Record> items;
    qint32 written = 0;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        if (d4deleted(p) || f4long(pDsid) != ds)
            continue;
        const qint32 person = f4long(pPerNo);
        items.clear();
        bool undated = false;
        d4tagSelect(n, byPerson);
        for (int r = d4seekDouble(n, person); r == 0; r = d4seekNextDouble(n, person)) {
            if (d4deleted(n) || f4long(nDsid) != ds)
                continue;
            const QString sort = CodeBase::FieldString(nSrt);
            if (f4true(nPrimary) && CArboDate::IsEmpty(sort))
                continue;
            benchmark::DoNotOptimize(f4long(nType));
            const QString date = CodeBase::FieldString(nDate).trimmed();
            undated |= !usable(sort) && (date.isEmpty() || date == CArboDate::EmptyDate);
            items.push_back({qint32(f4long(nRecNo)), 0, true, !usable(sort)});
        }
        for (TAG4* tag : {byPer1, byPer2}) {
            d4tagSelect(g, tag);
            for (int r = d4seekDouble(g, person); r == 0; r = d4seekNextDouble(g, person)) {
                if (d4deleted(g) || f4long(gDsid) != ds)
                    continue;
                benchmark::DoNotOptimize(f4long(gType));
                const QString sort = CodeBase::FieldString(gSrt);
                const QString date = CodeBase::FieldString(gDate).trimmed();
                undated |= !usable(sort) && (date.isEmpty() || date == CArboDate::EmptyDate);
                const qint32 per1 = f4long(gPer1);
                items.push_back({qint32(f4long(gRecNo)), per1 == person ? qint32(f4long(gPer2)) : per1, false,
                                 !usable(sort)});
            }
        }
        if (items.size() < 2 || !undated)
            continue;
        const long walked = d4recNo(p);
        const qint32 father = f4long(pFather), mother = f4long(pMother);
        QDate floor = std::max(birth(father), birth(mother)).addYears(12);
        d4tagSelect(n, nByRec);
        d4tagSelect(g, gByRec);
        for (const Record& item : items) {
            if (!item.needs)
                continue;
            floor = std::max(floor, birth(item.other)).addDays(1);
            const QString value = dates.ArboValue(QStringLiteral("3"), floor, floor);
            ++written;
            if (!write)
                continue;
            DATA4* data = item.name ? n : g;
            if (d4seekDouble(data, item.recNo) == 0)
                CodeBase::AssignField(item.name ? nSrt : gSrt, value);
        }
        int found = d4seekDouble(p, person);
        while (found == 0 && d4recNo(p) != walked)
            found = d4seekNextDouble(p, person);
    }
    db.CloseAllTables();
    return written;
}

// The engine-only walk of Fix Sort Dates; the events fixed.
qint32 engineFixSortDates(CArboDB& db, bool write)
{
    const qint32 ds = db.DSID;
    db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
    DATA4* g = db.GetTable(QStringLiteral("g"));
    FIELD4* dsid = db.GetField(QStringLiteral("g.DSID"));
    FIELD4* date = db.GetField(QStringLiteral("g.EDate"));
    FIELD4* sort = db.GetField(QStringLiteral("g.SrtDate"));
    d4tagSelect(g, nullptr);
    qint32 fixed = 0;
    for (int rc = d4top(g); rc == 0 && !d4eof(g); rc = d4skip(g, 1)) {
        if (d4deleted(g) || f4long(dsid) != ds)
            continue;
        const QString value = CodeBase::FieldString(date);
        if (!CArboDate::IsRegular(value) || CArboDate::IsEmpty(value) ||
            !CArboDate::IsEmpty(CodeBase::FieldString(sort)))
            continue;
        if (write)
            CodeBase::AssignField(sort, value);
        ++fixed;
    }
    db.CloseAllTables();
    return fixed;
}

enum Tool { SetSortDates, FixSortDates };

ToolBenchmarks::Prepare sortDatesRun(Tool which)
{
    return [which](FakeWindow& w, bool tool, bool logOnly) -> ToolBenchmarks::Timed {
        return [&w, which, tool, logOnly]() -> qint64 {
            if (which == SetSortDates) {
                if (tool) {
                    CSetSortDates t(w);
                    t.Run();
                    return t.TagsChanged;
                }
                return engineSetSortDates(w.Project(), !logOnly);
            }
            if (tool) {
                CFixSortDates t(w);
                t.Run();
                return t.SortDatesFixed;
            }
            return engineFixSortDates(w.Project(), !logOnly);
        };
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Tool and baseline alternate, repeated, so that both see the same
    // machine load; the medians are compared.
    BenchApp app(argc, argv, BenchOptions::ForToolBenchmarks, BenchApp::Widgets,
                 {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=5"});
    ToolBenchmarks::logOnlyAndReal("SetSortDates", "changes", 1, sortDatesRun(SetSortDates));
    ToolBenchmarks::logOnlyAndReal("FixSortDates", "changes", 1, sortDatesRun(FixSortDates));
    BenchProject::shared().folder();
    return app.runBenchmarks();
}
