// bench-deps: tools_reports fixture_builder Qt6::Widgets
//
// The Person and Source Report (Source by Person, text, no limits) on a
// generated project of --people people (default 100,000), timed
// against a baseline that walks the same records with the engine alone: the
// people of the data set in person-number order, each one's participant rows
// (with their live event rows), names and parent-child links as parent and
// as child, and each of those tags' citations with the source each cites.
// The baseline neither sorts nor writes. Tool and baseline runs are
// interleaved over the one project (the report only reads it; opening is not
// timed); the medians and their ratio are printed, each round's too, with
// the ratio of processor time beside them (it hardly moves with the load of
// the machine).
//
// bench_PersonAndSourceReport [--people=N | --project=DIR] [--rounds=N]
//
// With the variable ARBOU_BENCH_OUTPUT set, the last report is copied to the
// file it names, to compare runs byte for byte.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCompare.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tests/support/FakeWindow.h"
#include "tools/reports/CPersonAndSourceReport.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

struct Citations {
    DATA4* s;
    FIELD4 *type, *refRec, *majSource, *dsid;
    DATA4* m;
    FIELD4* refId;
    qint32 ds;
    qint32 counted = 0;
    qint64 sum = 0;

    void visit(char recordType, qint32 record)
    {
        for (int rc = d4seekDouble(s, record); rc == 0 && !d4eof(s) && f4long(refRec) == record;
             rc = d4skip(s, 1)) {
            if (d4deleted(s) || f4long(dsid) != ds || f4ptr(type)[0] != recordType)
                continue;
            if (d4seekDouble(m, f4long(majSource)) != 0)
                continue;
            ++counted;
            sum += f4long(refId);
        }
    }
};

qint32 baseline(CArboDB& db)
{
    const qint32 ds = db.DSID;
    db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
    DATA4* p = db.GetTable(QStringLiteral("p"));
    FIELD4* perNo = db.GetField(QStringLiteral("p.Per_No"));
    FIELD4* pDsid = db.GetField(QStringLiteral("p.DSID"));
    FIELD4* pRef = db.GetField(QStringLiteral("p.Ref_ID"));
    db.SelectTag(QStringLiteral("p.Per_No"));
    db.OpenTable(QStringLiteral("E"), QStringLiteral("e"));
    DATA4* e = db.GetTable(QStringLiteral("e"));
    FIELD4* ePer = db.GetField(QStringLiteral("e.EPer"));
    FIELD4* eGNum = db.GetField(QStringLiteral("e.GNum"));
    FIELD4* eDsid = db.GetField(QStringLiteral("e.DSID"));
    CArboDB::SelectTableTag(e, QStringLiteral("EVBYPER"));
    db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
    DATA4* g = db.GetTable(QStringLiteral("g"));
    FIELD4* gDsid = db.GetField(QStringLiteral("g.DSID"));
    CArboDB::SelectTableTag(g, QStringLiteral("BYRECNO"));
    db.OpenTable(QStringLiteral("N"), QStringLiteral("n"));
    DATA4* n = db.GetTable(QStringLiteral("n"));
    FIELD4* nPer = db.GetField(QStringLiteral("n.NPer"));
    FIELD4* nRecNo = db.GetField(QStringLiteral("n.RecNo"));
    FIELD4* nDsid = db.GetField(QStringLiteral("n.DSID"));
    CArboDB::SelectTableTag(n, QStringLiteral("BYNPER"));
    db.OpenTable(QStringLiteral("F"), QStringLiteral("f"));
    DATA4* f = db.GetTable(QStringLiteral("f"));
    FIELD4* fParent = db.GetField(QStringLiteral("f.Parent"));
    FIELD4* fChild = db.GetField(QStringLiteral("f.Child"));
    FIELD4* fRecNo = db.GetField(QStringLiteral("f.RecNo"));
    FIELD4* fDsid = db.GetField(QStringLiteral("f.DSID"));
    db.OpenTable(QStringLiteral("S"), QStringLiteral("s"));
    db.OpenTable(QStringLiteral("M"), QStringLiteral("m"));
    Citations c{db.GetTable(QStringLiteral("s")),        db.GetField(QStringLiteral("s.SType")),
                db.GetField(QStringLiteral("s.RefRec")), db.GetField(QStringLiteral("s.MajSource")),
                db.GetField(QStringLiteral("s.DSID")),   db.GetTable(QStringLiteral("m")),
                db.GetField(QStringLiteral("m.Ref_ID")), ds};
    CArboDB::SelectTableTag(c.s, QStringLiteral("BYREC"));
    CArboDB::SelectTableTag(c.m, QStringLiteral("MJBYNUM"));

    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        if (d4deleted(p) || f4long(pDsid) != ds)
            continue;
        const qint32 person = f4long(perNo);
        c.sum += f4long(pRef);
        for (int r = d4seekDouble(e, person); r == 0 && !d4eof(e) && f4long(ePer) == person;
             r = d4skip(e, 1)) {
            if (d4deleted(e) || f4long(eDsid) != ds)
                continue;
            const qint32 gnum = f4long(eGNum);
            if (d4seekDouble(g, gnum) != 0 || d4deleted(g) || f4long(gDsid) != ds)
                continue;
            c.visit('E', gnum);
        }
        for (int r = d4seekDouble(n, person); r == 0 && !d4eof(n) && f4long(nPer) == person; r = d4skip(n, 1))
            if (!d4deleted(n) && f4long(nDsid) == ds)
                c.visit('N', f4long(nRecNo));
        for (auto [tag, key] : {std::pair{"BYPARENT", fParent}, std::pair{"BYCHILD", fChild}}) {
            CArboDB::SelectTableTag(f, QString::fromLatin1(tag));
            for (int r = d4seekDouble(f, person); r == 0 && !d4eof(f) && f4long(key) == person;
                 r = d4skip(f, 1))
                if (!d4deleted(f) && f4long(fDsid) == ds)
                    c.visit('F', f4long(fRecNo));
        }
    }
    db.CloseAllTables();
    return c.counted;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForComparisons);
    const int rounds = BenchOptions::rounds(5);
    const QString folder = BenchProject::shared().folder();
    FakeWindow w;
    if (!w.openFile(QDir(folder).filePath(QStringLiteral("Gen_.pjc"))))
        return 1;
    const QString report = w.dir.filePath(QStringLiteral("report.txt"));
    const BenchCompare::Prepare prepare = [&w, &report](bool isTool) -> BenchCompare::Timed {
        if (!isTool)
            return [&w]() -> qint64 { return baseline(w.Project()); };
        w.renewFactory();
        w.questions.saveNames = {report};
        auto tool = std::make_shared<CPersonAndSourceReport>(w);
        tool->SortFolder = w.dir.filePath(QStringLiteral("sort"));
        return [tool]() -> qint64 {
            if (!tool->Run({}))
                std::exit(1);
            return tool->Citations;
        };
    };
    const auto result = BenchCompare::run(rounds, BenchCompare::Order::BaselineFirst,
                                          {{QStringLiteral("Person and Source Report"), prepare}},
                                          [](int round, std::size_t, const BenchCompare::Result& r) {
                                              const double b = r.baseline.ms.back(), t = r.tool.ms.back();
                                              std::printf("round %d: baseline %9.1f ms  report %9.1f ms  "
                                                          "ratio %5.2f  (processor time ratio %5.2f)\n",
                                                          round + 1, b, t, t / b, r.cpuRatio());
                                              std::fflush(stdout);
                                          })
                            .front();
    if (!result)
        return 1;
    if (const QString keep = qEnvironmentVariable("ARBOU_BENCH_OUTPUT"); !keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(report, keep);
    }
    std::printf("Person and Source Report   baseline %9.1f ms  report %9.1f ms  median ratio %5.2f  "
                "(processor time %5.2f; citations %d / %d)\n",
                result->baseline.median(), result->tool.median(), result->medianRatio(),
                result->medianCpuRatio(), int(result->baseline.count), int(result->tool.count));
    return 0;
}
