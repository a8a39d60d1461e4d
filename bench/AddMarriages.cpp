// bench-deps: tools_events fixture_builder Qt6::Widgets
//
// Add Marriages on a generated project (one couple in ten has no marriage),
// under Log Only and as a real run, each against a baseline that walks the
// same tables with the engine alone: the person table in birth order, each
// two-parent child's father's participant rows and their events, and (for
// the real run) the same appends of one event and two participant rows per
// unmarried couple. Every iteration works on a fresh copy of the project;
// copying and opening are not timed.
//
// bench_AddMarriages [--people=N | --project=DIR] [--iterations=N]
// (default 100,000 people, 3 iterations) and Google Benchmark's options.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ToolBenchmarks.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "tests/support/FakeWindow.h"
#include "tools/events/CAddMarriages.h"
#include "values/CArboDate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdio>


namespace
{

// With ARBOU_BENCH_MD5 set, every file a run leaves (log, tables, memos,
// indexes) is listed with its MD5 on standard error, so runs of two builds
// can be compared byte for byte.
void printDigests(FakeWindow& w)
{
    if (qEnvironmentVariableIsEmpty("ARBOU_BENCH_MD5"))
        return;
    w.Project().CloseAllTables();
    const QDir dir(w.folder());
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QCryptographicHash hash(QCryptographicHash::Md5);
        hash.addData(&file);
        std::fprintf(stderr, "md5 %s %s\n", hash.result().toHex().constData(), qPrintable(name));
    }
}

qint32 marriageType(CArboTagTypes& tags)
{
    for (qint32 i = 0; i < tags.ItemCount(); ++i) {
        const qint32 n = tags.TagNumberAt(i);
        if (n > 0 && tags.TagGroup(n) == 6)
            return n;
    }
    std::abort();
}

// The walk of the tool with the engine alone; returns the couples found
// without a marriage (appended when write is set).
qint32 engineWalk(CArboDB& db, const CArboTagTypes& tags, qint32 type, bool write)
{
    const qint32 ds = db.DSID;
    db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
    DATA4* p = db.GetTable(QStringLiteral("p"));
    FIELD4* pDsid = db.GetField(QStringLiteral("p.DSID"));
    FIELD4* father = db.GetField(QStringLiteral("p.Father"));
    FIELD4* mother = db.GetField(QStringLiteral("p.Mother"));
    FIELD4* birth = db.GetField(QStringLiteral("p.PBirth"));
    db.SelectTag(QStringLiteral("p.BYBIRTH"));
    db.OpenTable(QStringLiteral("E"), QStringLiteral("e"));
    DATA4* e = db.GetTable(QStringLiteral("e"));
    FIELD4* ePer = db.GetField(QStringLiteral("e.EPer"));
    FIELD4* eGNum = db.GetField(QStringLiteral("e.GNum"));
    FIELD4* eDsid = db.GetField(QStringLiteral("e.DSID"));
    FIELD4* ePrimary = db.GetField(QStringLiteral("e.Primary"));
    FIELD4* eRole = db.GetField(QStringLiteral("e.Role"));
    CArboDB::SelectTableTag(e, QStringLiteral("EVBYPER"));
    db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
    DATA4* g = db.GetTable(QStringLiteral("g"));
    FIELD4* gRecNo = db.GetField(QStringLiteral("g.RecNo"));
    FIELD4* gDsid = db.GetField(QStringLiteral("g.DSID"));
    FIELD4* gType = db.GetField(QStringLiteral("g.EType"));
    FIELD4* gPer1 = db.GetField(QStringLiteral("g.Per1"));
    FIELD4* gPer2 = db.GetField(QStringLiteral("g.Per2"));
    CArboDB::SelectTableTag(g, QStringLiteral("BYRECNO"));
    const CArboDate dates;
    qint32 nextRecNo = d4bottom(g) == 0 ? f4long(gRecNo) : 0;
    qint32 unmarried = 0;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        if (d4deleted(p) || f4long(pDsid) != ds)
            continue;
        const qint32 f = f4long(father), m = f4long(mother);
        if (f <= 0 || m <= 0)
            continue;
        bool found = false;
        for (int r = d4seekDouble(e, f); !found && r == 0 && !d4eof(e) && f4long(ePer) == f;
             r = d4skip(e, 1)) {
            if (d4deleted(e) || f4long(eDsid) != ds)
                continue;
            const qint32 gnum = f4long(eGNum);
            for (int s = d4seekDouble(g, gnum); !found && s == 0 && !d4eof(g) && f4long(gRecNo) == gnum;
                 s = d4skip(g, 1))
                found = !d4deleted(g) && f4long(gDsid) == ds && tags.TagGroup(f4long(gType)) == 6 &&
                        ((f4long(gPer1) == f && f4long(gPer2) == m) ||
                         (f4long(gPer1) == m && f4long(gPer2) == f));
        }
        if (found)
            continue;
        ++unmarried;
        if (!write)
            continue;
        ++nextRecNo;
        d4appendStart(g, 0);
        d4blank(g);
        f4assignLong(gType, type);
        f4assignLong(gDsid, ds);
        f4assignLong(gRecNo, nextRecNo);
        f4assignLong(gPer1, f);
        f4assignLong(gPer2, m);
        CodeBase::AssignField(db.GetField(QStringLiteral("g.SrtDate")),
                              dates.BeforeDate(CodeBase::FieldString(birth)));
        d4append(g);
        for (qint32 person : {f, m}) {
            d4appendStart(e, 0);
            d4blank(e);
            f4assignLong(eDsid, ds);
            f4assignLong(ePer, person);
            f4assignLong(eGNum, nextRecNo);
            CodeBase::AssignField(ePrimary, QStringLiteral("T"));
            CodeBase::AssignField(eRole, QStringLiteral("00001"));
            d4append(e);
        }
    }
    db.CloseAllTables();
    return unmarried;
}

ToolBenchmarks::Prepare addMarriagesRun()
{
    return [](FakeWindow& w, bool tool, bool logOnly) -> ToolBenchmarks::Timed {
        const qint32 type = marriageType(w.project.tagTypes);
        return [&w, tool, logOnly, type]() -> qint64 {
            if (!tool) {
                const qint32 unmarried = engineWalk(w.Project(), w.project.tagTypes, type, !logOnly);
                printDigests(w);
                return unmarried;
            }
            w.questions.answers = {IUserQuestions::OK};
            CAddMarriages am(w);
            CAddMarriages::Options options;
            options.TagType = type;
            options.TagText = QStringLiteral("Marriage");
            am.Run(options);
            printDigests(w);
            return am.EventsAdded;
        };
    };
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForToolBenchmarks);
    ToolBenchmarks::logOnlyAndReal("AddMarriages", "couples", BenchOptions::iterations(3), addMarriagesRun());
    BenchProject::shared().folder();
    return app.runBenchmarks();
}
