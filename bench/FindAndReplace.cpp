// bench-deps: tools_reports fixture_builder Qt6::Widgets
//
// Find and Replace on a generated project of --people people (default
// 100,000): Replace All under Log Only and as a real run, on
// "Citation Detail" and on "Event Date (All)", each against a baseline that
// walks the same table in the same tag order with the engine alone, reads
// the same fields, replaces with QString, turns each changed date back into
// its stored form (TextToDateValue, as the tool does for every date hit) and
// (for the real run) assigns the changed values. Baselines and tool runs
// are registered alternately. Every iteration works on a fresh copy of the
// project; copying and opening are not timed.
//
// bench_FindAndReplace [--people=N | --project=DIR] [--iterations=N]
// (default 3) and Google Benchmark's options.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ToolBenchmarks.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tests/support/FakeWindow.h"
#include "tools/common/TextToDateValue.h"
#include "tools/reports/CFindAndReplace.h"
#include "values/CArboDate.h"

#include <benchmark/benchmark.h>

namespace
{

struct Target {
    const char* field;
    const char* alias;
    const char* suffix;
    const char* key;
    const char* content;
    const char* tag;
    bool date;
    const char* find;
    const char* replace;
};

const Target kCitations{
    "Citation Detail", "s", "S", "s.MajSource", "s.SubSource", "s.MAJSOURCE", false, "1", "2"};
const Target kEventDates{"Event Date (All)", "g", "G", "g.Per1", "g.EDate", "g.BYPER1", true, "18", "19"};

qint32 engineWalk(CArboDB& db, CDateParser& parser, const Target& t, bool write)
{
    const QString alias = QString::fromLatin1(t.alias);
    db.OpenTable(QString::fromLatin1(t.suffix), alias);
    DATA4* data = db.GetTable(alias);
    FIELD4* key = db.GetField(QString::fromLatin1(t.key));
    FIELD4* content = db.GetField(QString::fromLatin1(t.content));
    FIELD4* dsid = db.GetField(alias + QStringLiteral(".DSID"));
    db.SelectTag(QString::fromLatin1(t.tag));
    const CArboDate dates;
    const qint32 width = qint32(f4len_v(content));
    const QString find = QString::fromLatin1(t.find), replace = QString::fromLatin1(t.replace);
    qint32 hits = 0;
    qint64 keys = 0;
    for (int rc = d4top(data); rc == 0 && !d4eof(data); rc = d4skip(data, 1)) {
        if (d4deleted(data) || f4long(dsid) != db.DSID)
            continue;
        keys += f4long(key);
        const QString old = CodeBase::MemoString(content).trimmed();
        QString working = old;
        if (t.date)
            working = old.startsWith(QLatin1Char('1')) ? dates.FormatDate(old) : old.mid(1);
        QString changed = working;
        changed.replace(find, replace, Qt::CaseInsensitive);
        if (changed == working)
            continue;
        ++hits;
        const QString stored = t.date ? TextToDateValue(parser, changed.trimmed()).left(width) : changed;
        if (write)
            CodeBase::AssignField(content, stored);
    }
    db.CloseAllTables();
    benchmark::DoNotOptimize(keys);
    return hits;
}

ToolBenchmarks::Prepare replaceRun(const Target& t)
{
    return [&t](FakeWindow& w, bool tool, bool logOnly) -> ToolBenchmarks::Timed {
        return [&w, &t, tool, logOnly]() -> qint64 {
            if (!tool)
                return engineWalk(w.Project(), w.FreeTextDateParser(), t, !logOnly);
            CFindAndReplace fr(w);
            CFindAndReplace::Options options;
            options.Field = QString::fromLatin1(t.field);
            options.Replace = true;
            options.FindText = QString::fromLatin1(t.find);
            options.ReplaceText = QString::fromLatin1(t.replace);
            options.CopyToSortDate = false;
            fr.Run(options);
            return fr.Hits;
        };
    };
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForToolBenchmarks);
    ToolBenchmarks::logOnlyAndReal("FindAndReplaceCitations", "hits", 3, replaceRun(kCitations));
    ToolBenchmarks::logOnlyAndReal("FindAndReplaceEventDates", "hits", 3, replaceRun(kEventDates));
    BenchProject::shared().folder();
    return app.runBenchmarks();
}
