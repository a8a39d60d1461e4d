// bench-deps: tools_sources fixture_builder Qt6::Widgets
//
// Exclude Citations by Source (every citation of the source; the generated
// project cites one source per tag, so "If Other Sources Cited" would change
// nothing) and Set One-Citation Surety (all citations, not only blank ones)
// for the source that about a tenth of the citations cite, on a generated
// project of --people people (default 100,000), under Log Only and as real
// runs. Each is timed against a baseline that does the same with the engine
// alone: it walks the citation table, and for the surety seeks each cited
// tag's citations by the "ByRec" index and the cited tag by its record
// number; real baselines write the same fields. Tool and baseline runs are interleaved, each on a
// fresh copy of the project (copying and opening not timed); the medians and
// their ratio are printed.
//
// bench_CitationTools [--people=N | --project=DIR] [--rounds=N] (default 5)
// [--only=TEXT]

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCompare.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ProjectEdits.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tests/support/FakeWindow.h"
#include "tools/sources/CExcludeCitationsBySource.h"
#include "tools/sources/CSetOneCitationSurety.h"

#include <cstdio>
#include <vector>

namespace
{

struct Citations {
    DATA4* walk;
    DATA4* seek;
    FIELD4 *dsid, *maj, *type, *rec, *exclude;
    FIELD4 *sDsid, *sMaj, *sType, *sRec;
    FIELD4* sure[5];
};

Citations openCitations(CArboDB& db)
{
    Citations c{};
    db.OpenTable(QStringLiteral("S"), QStringLiteral("s"));
    db.OpenTable(QStringLiteral("S"), QStringLiteral("s2"));
    c.walk = db.GetTable(QStringLiteral("s"));
    c.seek = db.GetTable(QStringLiteral("s2"));
    d4tagSelect(c.walk, nullptr);
    CArboDB::SelectTableTag(c.seek, QStringLiteral("ByRec"));
    auto f = [&db](const char* name) { return db.GetField(QString::fromLatin1(name)); };
    c.dsid = f("s.DSID");
    c.maj = f("s.MajSource");
    c.type = f("s.SType");
    c.rec = f("s.RefRec");
    c.exclude = f("s.Exclude");
    c.sDsid = f("s2.DSID");
    c.sMaj = f("s2.MajSource");
    c.sType = f("s2.SType");
    c.sRec = f("s2.RefRec");
    const char* sure[5] = {"s.SNSure", "s.SSSure", "s.SDSure", "s.SPSure", "s.SFSure"};
    for (int i = 0; i < 5; ++i)
        c.sure[i] = f(sure[i]);
    return c;
}

// Calls visit(source) for each live citation of the data set on the tag.
template <class Visit>
void tagCitations(const Citations& c, qint32 ds, const QString& type, qint32 rec, Visit visit)
{
    for (int r = d4seekDouble(c.seek, rec); r == 0 && !d4eof(c.seek) && f4long(c.sRec) == rec;
         r = d4skip(c.seek, 1))
        if (!d4deleted(c.seek) && f4long(c.sDsid) == ds && CodeBase::FieldString(c.sType) == type)
            visit(f4long(c.sMaj));
}

qint32 baselineExclude(CArboDB& db, qint32 source, bool write)
{
    const qint32 ds = db.DSID;
    const Citations c = openCitations(db);
    qint32 changed = 0;
    for (int rc = d4top(c.walk); rc == 0 && !d4eof(c.walk); rc = d4skip(c.walk, 1)) {
        if (d4deleted(c.walk) || f4long(c.dsid) != ds || f4long(c.maj) != source || f4true(c.exclude))
            continue;
        ++changed;
        if (write)
            CodeBase::AssignField(c.exclude, QStringLiteral("T"));
    }
    db.CloseAllTables();
    return changed;
}

qint32 baselineSurety(CArboDB& db, qint32 source, bool write)
{
    const qint32 ds = db.DSID;
    const Citations c = openCitations(db);
    struct Tag {
        DATA4* data;
        FIELD4* recNo;
        std::vector<FIELD4*> sure;
    };
    auto tag = [&db](const char* suffix, std::initializer_list<const char*> sure) {
        const QString alias = QString::fromLatin1(suffix).toLower();
        db.OpenTable(QString::fromLatin1(suffix), alias);
        Tag t{db.GetTable(alias), db.GetField(alias + QStringLiteral(".RecNo")), {}};
        for (const char* s : sure)
            t.sure.push_back(db.GetField(alias + QStringLiteral(".") + QString::fromLatin1(s)));
        CArboDB::SelectTableTag(t.data, QStringLiteral("ByRecNo"));
        return t;
    };
    const Tag g = tag("G", {"ENSure", "ESSure", "EDSure", "EPSure", "EFSure"});
    const Tag f = tag("F", {"PSure", "FSure"});
    const Tag n = tag("N", {"NSure", "DSure", "FSure"});
    qint32 changed = 0;
    for (int rc = d4top(c.walk); rc == 0 && !d4eof(c.walk); rc = d4skip(c.walk, 1)) {
        if (d4deleted(c.walk) || f4long(c.dsid) != ds || f4long(c.maj) != source)
            continue;
        const QString type = CodeBase::FieldString(c.type);
        const qint32 rec = f4long(c.rec);
        qint32 count = 0;
        tagCitations(c, ds, type, rec, [&](qint32) { ++count; });
        if (count != 1)
            continue;
        const Tag* t = type == QLatin1String("E") ? &g : type == QLatin1String("F") ? &f : &n;
        if (d4seekDouble(t->data, rec) != 0 || d4deleted(t->data))
            continue;
        ++changed;
        if (!write)
            continue;
        CodeBase::AssignField(c.sure[0], QStringLiteral("1"));
        for (FIELD4* s : t->sure)
            CodeBase::AssignField(s, QStringLiteral("1"));
    }
    db.CloseAllTables();
    return changed;
}

qint32 runExclude(FakeWindow& w, bool logOnly)
{
    w.logOnly = logOnly;
    w.questions.answers = {IUserQuestions::OK};
    CExcludeCitationsBySource tool(w);
    CExcludeCitationsBySource::Options o;
    o.SourceNumber = QStringLiteral("1");
    // The generated project cites one source per tag: limited to tags that
    // cite others too, the run would change nothing.
    o.IfOthersCited = false;
    tool.Run(o);
    return tool.Changed;
}

qint32 runSurety(FakeWindow& w, bool logOnly)
{
    w.logOnly = logOnly;
    CSetOneCitationSurety tool(w);
    CSetOneCitationSurety::Options o;
    o.SourceNumber = QStringLiteral("1");
    o.BlankOnly = false;
    tool.Run(o);
    return tool.Changed;
}

// Rounds of baseline then tool, each on a fresh copy; prints the medians in
// milliseconds and their ratio.
template <class Baseline, class Tool> void compare(const char* name, int rounds, Baseline baseline, Tool tool)
{
    BenchCompare::runAndPrint(
        name, 36, rounds, BenchCompare::Order::BaselineFirst,
        BenchCompare::onCopies([baseline, tool](FakeWindow& w, bool isTool) -> BenchCompare::Timed {
            const qint32 source = ProjectEdits::firstSource(w.Project());
            return [&w, baseline, tool, isTool, source]() -> qint64 {
                return isTool ? tool(w) : baseline(w, source);
            };
        }),
        "changed %lld / %lld");
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForComparisons);
    const int rounds = BenchOptions::rounds(5);
    BenchProject::shared().folder();
    for (bool logOnly : {true, false}) {
        compare(
            logOnly ? "Exclude by Source, Log Only" : "Exclude by Source, real", rounds,
            [logOnly](FakeWindow& w, qint32 s) { return baselineExclude(w.Project(), s, !logOnly); },
            [logOnly](FakeWindow& w) { return runExclude(w, logOnly); });
        compare(
            logOnly ? "Set One-Citation Surety, Log Only" : "Set One-Citation Surety, real", rounds,
            [logOnly](FakeWindow& w, qint32 s) { return baselineSurety(w.Project(), s, !logOnly); },
            [logOnly](FakeWindow& w) { return runSurety(w, logOnly); });
    }
    return 0;
}
