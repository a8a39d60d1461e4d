// bench-deps: settings_windows
//
// The log window showing a large log: a 20 MB log (about what Set Sort Dates
// writes on 50,000 people) and a 164 MB report (the Person and Source Report
// on 1,000,000 people), each loaded into a new window and drawn, against the
// least any viewer must do in the same run: reading the file into memory.
// Beside them, the text box the window used before (the whole text laid
// into a plain-text editor) for the 20 MB log, and Find going from the top
// of the 20 MB log to a text on its last line.
//
// Figures that matter: Show20MB (target under 2 s) and ReadFile20MB;
// Show164MB's peakMB - startMB against fileMB (a small multiple); the
// window's time against PlainTextEdit20MB.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "bench/support/BenchApp.h"
#include "bench/support/BenchMemory.h"
#include "core/Windows1252.h"
#include "settings/windows/Log.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

struct Logs {
    QTemporaryDir dir;
    QString log20;
    QString report164;
};

QString writeLog(const QString& path, qint64 bytes, bool report)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray chunk;
    qint64 written = 0;
    for (qint64 i = 0; written < bytes; ++i) {
        chunk += report ? "Person " + QByteArray::number(i) + "  Hartley, John Samuel  b. 1850  Source " +
                              QByteArray::number(i % 9973) + " \"Ohio County Marriages 1800-1900\" p. 12\r\n"
                        : "Person " + QByteArray::number(i) + " Hartley, John: sort date of Birth event " +
                              QByteArray::number(3 * i) + " set to 1850-03-12\r\n";
        if (chunk.size() > (1 << 20) || written + chunk.size() >= bytes) {
            file.write(chunk);
            written += chunk.size();
            chunk.clear();
        }
    }
    file.write("*ERROR* the last line\r\n");
    return path;
}

Logs& logs()
{
    static Logs l = [] {
        Logs made;
        made.log20 = writeLog(made.dir.filePath(QStringLiteral("sortdates.log")), 20 * 1000 * 1024, false);
        made.report164 = writeLog(made.dir.filePath(QStringLiteral("report.txt")), 164LL * 1000 * 1000, true);
        return made;
    }();
    return l;
}

void report(benchmark::State& state, const QString& path, double startMB)
{
    BenchMemory::report(state);
    state.counters["startMB"] = startMB;
    state.counters["fileMB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}

void readFile(benchmark::State& state, const QString& path)
{
    const double startMB = BenchMemory::residentMB();
    BenchMemory::resetPeak();
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        benchmark::DoNotOptimize(file.readAll().size());
    }
    report(state, path, startMB);
}

void show(benchmark::State& state, const QString& path)
{
    const double startMB = BenchMemory::residentMB();
    BenchMemory::resetPeak();
    for (auto _ : state) {
        Log window;
        window.resize(800, 500);
        window.LoadFile(path, 1);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.Text1->text().lineCount());
    }
    report(state, path, startMB);
}

void ReadFile20MB(benchmark::State& state)
{
    readFile(state, logs().log20);
}

void Show20MB(benchmark::State& state)
{
    show(state, logs().log20);
}

// The former text box: the whole text decoded and laid into the editor.
void PlainTextEdit20MB(benchmark::State& state)
{
    const double startMB = BenchMemory::residentMB();
    BenchMemory::resetPeak();
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.resize(800, 500);
        QFile file(logs().log20);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        QString text = Windows1252::decode(file.readAll());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        edit.setPlainText(text);
        edit.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(edit.blockCount());
    }
    report(state, logs().log20, startMB);
}

void Find20MB(benchmark::State& state)
{
    Log window;
    window.resize(800, 500);
    window.LoadFile(logs().log20, 1);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.Text1->setCaret({});
        window.itmFind->trigger();
        window.txtFind->setText(QStringLiteral("*error* the last"));
        window.itmFindNext->trigger();
        if (window.Text1->caret().line != window.Text1->text().lineCount() - 2)
            state.SkipWithError("the last line was not found");
    }
    state.counters["lines"] = double(window.Text1->text().lineCount());
}

void ReadFile164MB(benchmark::State& state)
{
    readFile(state, logs().report164);
}

void Show164MB(benchmark::State& state)
{
    show(state, logs().report164);
}

} // namespace

BENCHMARK(ReadFile20MB)->Unit(benchmark::kMillisecond);
BENCHMARK(Show20MB)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTextEdit20MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Find20MB)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFile164MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Show164MB)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 0);
    logs();
    return app.runBenchmarks();
}
