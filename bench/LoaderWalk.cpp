// bench-deps: loaders fixture_builder Qt6::Core
//
// Walking every person, and every person's events, through the loaders
// against the same walks done with the engine alone (the baseline), on a
// built project of --people persons (default 20,000), each with a birth
// event and its participant row.
//
// bench_LoaderWalk [--people=N] and Google Benchmark's options.

#include "bench/EngineEventWalk.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchOptions.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// Compares walking people and their events through the loader classes with the same walks on the
// engine. A generated project is built once, kept in a temporary folder for the life of the
// process, and shared by all four benchmarks. Each benchmark opens its own database through
// openDb, does its setup outside the timed loop, and repeats the full walk once per iteration. The
// counters give the rows met per walk, so an engine and loader pair can be checked for equal work.
struct Project {
    QTemporaryDir dir;
    QString file;
    qint32 persons = 0;
};

// Builds the project on the first call and returns the same object afterwards. The rows are tied
// by number: for i = 3 the text gives a man with reference R3, an event with Per1=3, and a
// participant row with EPer=3 and GNum=3. This relies on people and events being numbered from 1
// in the order written.
Project& project()
{
    static Project p = [] {
        Project made;
        made.persons = qint32(BenchOptions::people(20000));
        QString text = QStringLiteral("prefix: Bench\nversion: 8.0\n[$]\n");
        for (qint32 i = 1; i <= made.persons; ++i)
            text += QStringLiteral("Sex=%1 | PBirth=1850 | Reference=R%2\n")
                        .arg(i % 2 ? QLatin1Char('M') : QLatin1Char('F'))
                        .arg(i);
        text += QStringLiteral("[g]\n");
        for (qint32 i = 1; i <= made.persons; ++i)
            text += QStringLiteral("EType=Birth | Per1=%1 | SrtDate=1850 | EDate=1850\n").arg(i);
        text += QStringLiteral("[e]\n");
        for (qint32 i = 1; i <= made.persons; ++i)
            text += QStringLiteral("EPer=%1 | GNum=%1 | Primary=T\n").arg(i);
        const ProjectDescription d = ProjectDescription::parse(text);
        ProjectBuilder::build(d, made.dir.path());
        made.file = ProjectBuilder::projectFile(d, made.dir.path());
        return made;
    }();
    return p;
}

std::unique_ptr<CArboDB> openDb()
{
    auto db = std::make_unique<CArboDB>();
    db->SetProjectFile(project().file);
    // Without an open project no figure would mean anything, so the process stops here.
    if (!db->OpenProject())
        std::abort();
    // The data set is chosen after opening; the engine walk over people tests for the same number
    // 1.
    db->DSID = 1;
    return db;
}

void EngineWalkPersons(benchmark::State& state)
{
    auto db = openDb();
    db->OpenTable(QStringLiteral("$"), QStringLiteral("w"));
    DATA4* data = db->GetTable(QStringLiteral("w"));
    // Every listed field is read as text for each person, so the baseline also pays for fetching a
    // full record and not just for moving through the index. The field pointers are looked up
    // once, outside the timed loop.
    const char* names[] = {"PER_NO",     "REF_ID",     "FATHER",  "MOTHER",   "LAST_EDIT", "REFERENCE",
                           "SPOULAST",   "SCBUFF",     "PBIRTH",  "PDEATH",   "SEX",       "LIVING",
                           "BIRTHORDER", "MULTIBIRTH", "ADOPTED", "ANCE_INT", "DESC_INT"};
    std::vector<FIELD4*> fields;
    for (const char* n : names)
        fields.push_back(d4field(data, n));
    FIELD4* dsid = d4field(data, "DSID");
    CArboDB::SelectTableTag(data, db->PersonTablePerNoIndex);
    qint64 people = 0;
    for (auto _ : state) {
        for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
            if (d4deleted(data) || f4long(dsid) != 1)
                continue;
            for (FIELD4* f : fields)
                benchmark::DoNotOptimize(CodeBase::FieldString(f));
            ++people;
        }
    }
    // The total covers all iterations, so it is divided back to one walk: 60,000 people over 3
    // iterations are reported as 20,000.
    state.counters["persons"] = double(people) / double(state.iterations());
}

void LoaderWalkPersons(benchmark::State& state)
{
    auto db = openDb();
    CArboPersonLoader persons;
    persons.OpenTable(*db);
    qint64 people = 0;
    for (auto _ : state) {
        // Each iteration has to go back to the top, since the previous one ran until GetNextPerson
        // found no more.
        persons.GoToTop();
        while (persons.GetNextPerson())
            ++people;
    }
    state.counters["persons"] = double(people) / double(state.iterations());
}

void EngineWalkEvents(benchmark::State& state)
{
    auto db = openDb();
    db->OpenTable(QStringLiteral("E"), QStringLiteral("e"));
    db->OpenTable(QStringLiteral("G"), QStringLiteral("g"));
    EngineEventWalk walk(*db);
    const qint32 persons = project().persons;
    qint64 rows = 0;
    for (auto _ : state)
        rows += walk.walk(persons);
    state.counters["rows"] = double(rows) / double(state.iterations());
}

void LoaderWalkEvents(benchmark::State& state)
{
    auto db = openDb();
    CArboEventLoader events;
    events.OpenTable(*db);
    const qint32 persons = project().persons;
    qint64 rows = 0;
    for (auto _ : state) {
        // Goes by person number from 1 to the number built, with a fresh positioning on EvByPer
        // for each, so the cost of the seek is part of the figure.
        for (qint32 p = 1; p <= persons; ++p) {
            events.GoToTop(QStringLiteral("EvByPer"), p);
            while (events.GetNextEvent())
                ++rows;
        }
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}

} // namespace

BENCHMARK(EngineWalkPersons)->Unit(benchmark::kMillisecond);
BENCHMARK(LoaderWalkPersons)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineWalkEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(LoaderWalkEvents)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::People, BenchApp::Console);
    // Builds the project before the first benchmark. It has to follow the creation of app, which
    // is given the command line that sets the number of people.
    project();
    return app.runBenchmarks();
}
