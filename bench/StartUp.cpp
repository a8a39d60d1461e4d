// bench-deps: app
// Start-up of the main program to its shown main window, against a baseline
// that starts a bare QApplication and shows an empty window. Each iteration
// makes and ends its own application object, so both include what every Qt
// program pays. The figure that matters is MainWindow / EmptyWindow.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; the
// settings and user folders go to a temporary folder.
#include "app/Module1Main.h"
#include "app/frmMain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace
{

int g_argc = 1;
char g_name[] = "arbou";
char* g_argv[] = {g_name, nullptr};

void EmptyWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QApplication app(g_argc, g_argv);
        QWidget window;
        window.resize(500, 500);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.isVisible());
    }
}

void MainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QApplication app(g_argc, g_argv);
        std::unique_ptr<frmMain> window = Module1::StartUp(QApplication::arguments());
        if (!window) {
            state.SkipWithError("the start-up ended the program");
            break;
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->isVisible());
    }
}

BENCHMARK(EmptyWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(MainWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("ARBOU_REGISTRY_DIR", home.filePath(QStringLiteral("registry")).toUtf8());
    // The program's data folder is beside this benchmark in the build tree.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
