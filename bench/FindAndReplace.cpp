// bench-deps: tools_reports fixture_builder Qt6::Widgets
//
// Find and Replace on a generated project of ARBOU_BENCH_PERSONS people
// (default 100,000): Replace All under Log Only and as a real run, on
// "Citation Detail" and on "Event Date (All)", each against a baseline that
// walks the same table in the same tag order with the engine alone, reads
// the same fields, replaces with QString, turns each changed date back into
// its stored form (TextToDateValue, as the tool does for every date hit) and
// (for the real run) assigns the changed values. Baselines and tool runs are registered alternately. Every
// iteration works on a fresh copy of the project; copying and opening are
// not timed.

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/ProjectGenerator.h"
#include "tools/common/TextToDateValue.h"
#include "tools/reports/CFindAndReplace.h"
#include "values/CArboDate.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

QTemporaryDir& master()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        long people = qEnvironmentVariableIntValue("ARBOU_BENCH_PERSONS");
        if (people <= 0)
            people = 100000;
        ProjectGenerator::generate(dir.path(), people, 1);
        return true;
    }();
    (void)made;
    return dir;
}

void openCopy(FakeWindow& w)
{
    QDir from(master().path());
    for (const QString& name : from.entryList(QDir::Files))
        QFile::copy(from.filePath(name), w.dir.filePath(name));
    if (!w.openFile(w.dir.filePath(QStringLiteral("Gen_.pjc"))))
        std::abort();
}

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

const Target kCitations{"Citation Detail", "s", "S", "s.MajSource", "s.SubSource", "s.MAJSOURCE", false, "1", "2"};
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

void run(benchmark::State& state, const Target& t, bool tool, bool logOnly)
{
    qint32 hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<FakeWindow>();
        openCopy(*w);
        w->logOnly = logOnly;
        state.ResumeTiming();
        if (tool) {
            CFindAndReplace fr(*w);
            CFindAndReplace::Options options;
            options.Field = QString::fromLatin1(t.field);
            options.Replace = true;
            options.FindText = QString::fromLatin1(t.find);
            options.ReplaceText = QString::fromLatin1(t.replace);
            options.CopyToSortDate = false;
            fr.Run(options);
            hits = fr.Hits;
        } else {
            hits = engineWalk(w->Project(), w->FreeTextDateParser(), t, !logOnly);
        }
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["hits"] = hits;
}

} // namespace

#define FR_PAIR(name, target, logOnly)                                                                             \
    BENCHMARK_CAPTURE(run, Baseline##name, target, false, logOnly)->Unit(benchmark::kMillisecond)->Iterations(3); \
    BENCHMARK_CAPTURE(run, FindAndReplace##name, target, true, logOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

FR_PAIR(CitationsLogOnly, kCitations, true)
FR_PAIR(CitationsReal, kCitations, false)
FR_PAIR(EventDatesLogOnly, kEventDates, true)
FR_PAIR(EventDatesReal, kEventDates, false)

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    master();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
