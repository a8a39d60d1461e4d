// bench-deps: app fixture_builder
//
// Opening a project in the main window (the whole load: version range, data
// set, cross index, per-project options, tag types per language, the sort-
// date list and the lists of the option frames) for the sample project and
// for a generated project of --people persons (default 100,000, with
// names, families, events, places, sources and citations); then walking
// every person, name and event of the large project through the loaders
// against the same walk done with the engine alone (the baseline).
//
// Figures that matter: OpenLarge / OpenSample (target at most 2) and
// LoaderWalk / EngineWalk (target at most 3). Both walks read the names with
// the engine.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; the
// settings and user folders go to a temporary folder.
//
// bench_ProjectOpen [--people=N | --project=DIR] and Google Benchmark's
// options; a --project folder (one that arbou_fixture generated) is opened
// in place, the benchmarks only read. Run it from `build`: it reads
// examples/sample.txt.
#include "app/Module1Main.h"
#include "app/frmMain.h"
#include "bench/EngineEventWalk.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbApi.h"
#include "projectdb/CArboDB.h"
#include "projectdb/ProjectDbHooks.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{

struct Projects {
    QTemporaryDir dir;
    QString sample;
    QString large;
    qint32 persons = 0;
};

Projects& projects()
{
    static Projects p = [] {
        Projects made;
        qputenv("HOME", made.dir.filePath(QStringLiteral("home")).toUtf8());
        qputenv("ARBOU_REGISTRY_DIR", made.dir.filePath(QStringLiteral("registry")).toUtf8());
        QDir().mkpath(made.dir.filePath(QStringLiteral("home")));

        const QString sampleText =
            QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../examples/sample.txt"));
        const ProjectDescription sample = ProjectDescription::parseFile(sampleText);
        ProjectBuilder::build(sample, made.dir.filePath(QStringLiteral("sample")));
        made.sample = ProjectBuilder::projectFile(sample, made.dir.filePath(QStringLiteral("sample")));

        // The large project only is read: a given one is opened in place.
        made.large = BenchProject::shared().projectFile();
        made.persons = qint32(BenchProject::shared().people());
        return made;
    }();
    return p;
}

// The main window, made on first use; released before the application
// object goes.
std::unique_ptr<frmMain>& mainWindow()
{
    static std::unique_ptr<frmMain> w;
    return w;
}

frmMain& window()
{
    if (!mainWindow()) {
        // The About box of the window's load is not waited for.
        Module1::Hooks().ShowModal = [](QDialog&) {};
        mainWindow() = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        mainWindow()->Form_Load();
    }
    return *mainWindow();
}

void open(benchmark::State& state, const QString& file)
{
    const double startMB = BenchMemory::residentMB();
    BenchMemory::resetPeak();
    frmMain& w = window();
    // A project that cannot open (another program holding it) says so in a
    // message box: nobody is there to close it.
    QTimer closer;
    closer.setInterval(200);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            if (auto* message = qobject_cast<QMessageBox*>(box))
                std::fprintf(stderr, "%s\n", qPrintable(message->text()));
            box->close();
        }
    });
    closer.start();
    for (auto _ : state) {
        if (!w.LoadProject(file)) {
            state.SkipWithError("the project did not open");
            break;
        }
        w.UnloadProject();
    }
    BenchMemory::report(state);
    state.counters["startMB"] = startMB;
}

void OpenSample(benchmark::State& state)
{
    open(state, projects().sample);
}

void OpenLarge(benchmark::State& state)
{
    open(state, projects().large);
}

std::unique_ptr<CArboDB> openDb()
{
    auto db = std::make_unique<CArboDB>();
    db->SetProjectFile(projects().large);
    if (!db->OpenProject())
        std::abort();
    db->DSID = 1;
    return db;
}

std::vector<FIELD4*> fieldsOf(DATA4* data, std::initializer_list<const char*> names)
{
    std::vector<FIELD4*> fields;
    for (const char* n : names)
        fields.push_back(d4field(data, n));
    return fields;
}

// Every live name row of the data set, each field read.
qint64 walkNames(CArboDB& db)
{
    DATA4* n = db.GetTable(QStringLiteral("n"));
    const std::vector<FIELD4*> fields =
        fieldsOf(n, {"NPER", "ALTYPE", "PRIMARY", "NDATE", "SRTDATE", "SURID", "GIVID", "STYLEID",
                     "SRNAMESORT", "GVNAMESORT", "SRNAMEDISP", "NNOTE"});
    FIELD4* dsid = d4field(n, "DSID");
    qint64 rows = 0;
    for (int rc = d4top(n); rc == 0; rc = d4skip(n, 1)) {
        if (d4deleted(n) || f4long(dsid) != 1)
            continue;
        for (FIELD4* f : fields)
            if (f)
                benchmark::DoNotOptimize(CodeBase::MemoString(f));
        ++rows;
    }
    return rows;
}

// Time per person of each part of a walk (persons, names, events), in
// microseconds, beside the whole.
class PhaseClock
{
  public:
    void start() { m_clock.start(); }
    void lap(double& phase)
    {
        phase += double(m_clock.nsecsElapsed()) / 1000.0;
        m_clock.start();
    }
    static void report(benchmark::State& state, double persons, double names, double events)
    {
        const double people = double(projects().persons) * double(state.iterations());
        state.counters["personsUs"] = persons / people;
        state.counters["namesUs"] = names / people;
        state.counters["eventsUs"] = events / people;
    }

  private:
    QElapsedTimer m_clock;
};

void EngineWalk(benchmark::State& state)
{
    const double startMB = BenchMemory::residentMB();
    BenchMemory::resetPeak();
    auto db = openDb();
    db->OpenTable(QStringLiteral("$"), QStringLiteral("w"));
    db->OpenTable(QStringLiteral("N"), QStringLiteral("n"));
    db->OpenTable(QStringLiteral("E"), QStringLiteral("e"));
    db->OpenTable(QStringLiteral("G"), QStringLiteral("g"));
    DATA4* person = db->GetTable(QStringLiteral("w"));
    const std::vector<FIELD4*> personFields =
        fieldsOf(person, {"PER_NO", "REF_ID", "FATHER", "MOTHER", "LAST_EDIT", "REFERENCE", "SPOULAST",
                          "SCBUFF", "PBIRTH", "PDEATH", "SEX", "LIVING", "BIRTHORDER", "MULTIBIRTH",
                          "ADOPTED", "ANCE_INT", "DESC_INT"});
    FIELD4* personDsid = d4field(person, "DSID");
    CArboDB::SelectTableTag(person, db->PersonTablePerNoIndex);
    EngineEventWalk events(*db);
    qint64 rows = 0;
    PhaseClock clock;
    double personsUs = 0, namesUs = 0, eventsUs = 0;
    for (auto _ : state) {
        clock.start();
        for (int rc = d4top(person); rc == 0; rc = d4skip(person, 1)) {
            if (d4deleted(person) || f4long(personDsid) != 1)
                continue;
            for (FIELD4* f : personFields)
                benchmark::DoNotOptimize(CodeBase::FieldString(f));
            ++rows;
        }
        clock.lap(personsUs);
        rows += walkNames(*db);
        clock.lap(namesUs);
        rows += events.walk(projects().persons);
        clock.lap(eventsUs);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    PhaseClock::report(state, personsUs, namesUs, eventsUs);
    BenchMemory::report(state);
    state.counters["startMB"] = startMB;
}

void LoaderWalk(benchmark::State& state)
{
    const double startMB = BenchMemory::residentMB();
    BenchMemory::resetPeak();
    auto db = openDb();
    CArboPersonLoader persons;
    persons.OpenTable(*db);
    CArboEventLoader events;
    events.OpenTable(*db);
    db->OpenTable(QStringLiteral("N"), QStringLiteral("n"));
    qint64 rows = 0;
    PhaseClock clock;
    double personsUs = 0, namesUs = 0, eventsUs = 0;
    for (auto _ : state) {
        clock.start();
        persons.GoToTop();
        while (persons.GetNextPerson())
            ++rows;
        clock.lap(personsUs);
        rows += walkNames(*db);
        clock.lap(namesUs);
        for (qint32 p = 1; p <= projects().persons; ++p) {
            events.GoToTop(QStringLiteral("EvByPer"), p);
            while (events.GetNextEvent())
                ++rows;
        }
        clock.lap(eventsUs);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    PhaseClock::report(state, personsUs, namesUs, eventsUs);
    BenchMemory::report(state);
    state.counters["startMB"] = startMB;
}

} // namespace

BENCHMARK(OpenSample)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(LoaderWalk)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::People | BenchOptions::Project);
    projects();
    // A project with two data sets opens on the first; nothing asks.
    ProjectDbHooks::AskDataSet() = [](const QList<Arbo_Utilities::DataSetChoice>& sets) {
        return sets.front().Number;
    };
    const int result = app.runBenchmarks();
    mainWindow().reset();
    return result;
}
