// bench-deps: app fixture_builder
//
// Closing a project in the main window, which saves the option frames' lists
// and the tag order into the settings file: the sample project (17 tag types
// a data set) beside the sample with 800 more tag types. "First" closes
// start from an empty settings folder, so every list is written anew;
// "Later" closes find the lists saved by the close before. Then one list of
// 800 items saved as the program saves it (one change of the settings file)
// beside the same state written a value at a time, as each value used to be
// (one rewrite of the settings file each).
//
// Figures that matter: CloseTags800 minus CloseSample, first and later
// (target at most a second); ListSave800 / ListSave800ValueByValue.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; the
// settings and user folders go to a temporary folder. Run it from `build`:
// it reads examples/sample.txt.
#include "app/Module1Main.h"
#include "app/frmMain.h"
#include "bench/support/BenchApp.h"
#include "projectdb/ProjectDbHooks.h"
#include "settings/Preferences.h"
#include "settings/WinRegistry.h"
#include "settings/windows/OptionBinding.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int kExtraTagTypes = 800;

struct Projects {
    QTemporaryDir dir;
    QString sample;
    QString tags800;
    QString registry;
};

Projects& projects()
{
    static Projects p = [] {
        Projects made;
        qputenv("HOME", made.dir.filePath(QStringLiteral("home")).toUtf8());
        made.registry = made.dir.filePath(QStringLiteral("registry"));
        qputenv("ARBOU_REGISTRY_DIR", made.registry.toUtf8());
        QDir().mkpath(made.dir.filePath(QStringLiteral("home")));

        const QString sampleFile =
            QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../examples/sample.txt"));
        QFile file(sampleFile);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        const QString sampleText = QString::fromUtf8(file.readAll());
        const ProjectDescription sample = ProjectDescription::parse(sampleText);
        ProjectBuilder::build(sample, made.dir.filePath(QStringLiteral("sample")));
        made.sample = ProjectBuilder::projectFile(sample, made.dir.filePath(QStringLiteral("sample")));

        // Event tag types of the groups the lists show, in the first data set.
        QString extra = QStringLiteral("\n[t]\n");
        const int groups[] = {4, 5, 6, 7, 8, 9, 10};
        for (int i = 0; i < kExtraTagTypes; ++i)
            extra += QStringLiteral("ETypeName=Custom %1 | Admin=%2\n")
                         .arg(i, 3, 10, QLatin1Char('0'))
                         .arg(groups[i % 7]);
        const ProjectDescription tags = ProjectDescription::parse(sampleText + extra);
        ProjectBuilder::build(tags, made.dir.filePath(QStringLiteral("tags800")));
        made.tags800 = ProjectBuilder::projectFile(tags, made.dir.filePath(QStringLiteral("tags800")));
        return made;
    }();
    return p;
}

std::unique_ptr<frmMain>& mainWindow()
{
    static std::unique_ptr<frmMain> w;
    return w;
}

frmMain& window()
{
    if (!mainWindow()) {
        Module1::Hooks().ShowModal = [](QDialog&) {};
        mainWindow() = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        mainWindow()->Form_Load();
    }
    return *mainWindow();
}

void close(benchmark::State& state, const QString& project, bool first)
{
    frmMain& w = window();
    qint64 settingsBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (first)
            QDir(projects().registry).removeRecursively();
        if (!w.LoadProject(project)) {
            state.SkipWithError("the project did not open");
            break;
        }
        state.ResumeTiming();
        w.UnloadProject();
        state.PauseTiming();
        settingsBytes = QFileInfo(projects().registry + QStringLiteral("/registry-hkcu.txt")).size();
        state.ResumeTiming();
    }
    state.counters["settingsKB"] = double(settingsBytes) / 1024.0;
}

void CloseSampleFirst(benchmark::State& state)
{
    close(state, projects().sample, true);
}

void CloseTags800First(benchmark::State& state)
{
    close(state, projects().tags800, true);
}

void CloseSampleLater(benchmark::State& state)
{
    close(state, projects().sample, false);
}

void CloseTags800Later(benchmark::State& state)
{
    close(state, projects().tags800, false);
}

const QString kListKey = QStringLiteral("Software\\Pellmoor\\Arbo Utility\\File Preferences\\Bench");

// 800 items, a different one selected each time, so every save changes the
// file and a fresh settings folder holds nothing yet.
std::unique_ptr<QListWidget> list800(int selected)
{
    auto list = std::make_unique<QListWidget>();
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < kExtraTagTypes; ++i)
        list->addItem(QStringLiteral("Custom %1").arg(i, 3, 10, QLatin1Char('0')));
    list->item(selected % kExtraTagTypes)->setSelected(true);
    return list;
}

void ListSave800(benchmark::State& state)
{
    QDir(projects().registry).removeRecursively();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto list = list800(n++);
        state.ResumeTiming();
        Preferences::SaveListState(kListKey, QStringLiteral("Tags"), list.get());
    }
}

// The state as it was written before it became one change.
void ListSave800ValueByValue(benchmark::State& state)
{
    QDir(projects().registry).removeRecursively();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto list = list800(n++);
        state.ResumeTiming();
        WinRegistry registry;
        registry.CreateKey(WinRegistry::HKEY_CURRENT_USER, kListKey + QStringLiteral("\\Tags"),
                           WinRegistry::KEY_ALL_ACCESS, false);
        registry.SaveValue(QStringLiteral("Count"), qint32(list->count()));
        for (int i = 0; i < list->count(); ++i)
            registry.SaveValue(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                               list->item(i)->text() + (list->item(i)->isSelected()
                                                            ? QStringLiteral("|1|0")
                                                            : QStringLiteral("|0|0")));
    }
}

} // namespace

BENCHMARK(CloseSampleFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(CloseTags800First)->Unit(benchmark::kMillisecond);
BENCHMARK(CloseSampleLater)->Unit(benchmark::kMillisecond);
BENCHMARK(CloseTags800Later)->Unit(benchmark::kMillisecond);
BENCHMARK(ListSave800)->Unit(benchmark::kMillisecond);
BENCHMARK(ListSave800ValueByValue)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 0);
    projects();
    ProjectDbHooks::AskDataSet() = [](const QList<Arbo_Utilities::DataSetChoice>& sets) {
        return sets.front().Number;
    };
    const int result = app.runBenchmarks();
    mainWindow().reset();
    return result;
}
