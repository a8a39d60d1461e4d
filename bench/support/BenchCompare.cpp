#include "bench/support/BenchCompare.h"

#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/OpenCopy.h"
#include "tests/support/FakeWindow.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

double BenchCompare::Side::median() const
{
    return BenchCompare::median(ms);
}

double BenchCompare::Result::ratio() const
{
    const double b = baseline.median();
    return b > 0 ? tool.median() / b : 0;
}

double BenchCompare::Result::medianRatio() const
{
    return BenchCompare::median(ratios);
}

namespace
{

// The processor time the process has used, in milliseconds.
double processorMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

double cpuRatioOf(const BenchCompare::Side& baseline, const BenchCompare::Side& tool, std::size_t round)
{
    const double b = baseline.cpuMs.at(round);
    return b > 0 ? tool.cpuMs.at(round) / b : 0;
}

} // namespace

double BenchCompare::Result::cpuRatio() const
{
    return tool.cpuMs.empty() ? 0 : cpuRatioOf(baseline, tool, tool.cpuMs.size() - 1);
}

double BenchCompare::Result::medianCpuRatio() const
{
    std::vector<double> each;
    for (std::size_t round = 0; round < tool.cpuMs.size(); ++round)
        each.push_back(cpuRatioOf(baseline, tool, round));
    return BenchCompare::median(each);
}

std::vector<std::optional<BenchCompare::Result>>
BenchCompare::run(int rounds, Order order, const std::vector<Case>& cases, const RoundReport& report)
{
    std::vector<std::optional<Result>> results(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (BenchOptions::selected(cases[i].name))
            results[i].emplace();
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (!results[i])
                continue;
            Result& r = *results[i];
            double ms[2] = {};
            for (int step = 0; step < 2; ++step) {
                const bool tool = order == Order::Alternating ? (round + step) % 2 == 1 : step == 1;
                Timed timed = cases[i].prepare(tool);
                QElapsedTimer timer;
                timer.start();
                const double cpu = processorMs();
                const qint64 count = timed();
                ms[tool] = double(timer.nsecsElapsed()) / 1e6;
                const double cpuMs = processorMs() - cpu;
                timed = nullptr;
                Side& side = tool ? r.tool : r.baseline;
                side.ms.push_back(ms[tool]);
                side.cpuMs.push_back(cpuMs);
                side.count = count;
            }
            r.ratios.push_back(ms[0] > 0 ? ms[1] / ms[0] : 0);
            if (report)
                report(round, i, r);
        }
    }
    return results;
}

std::optional<BenchCompare::Result> BenchCompare::run(int rounds, Order order, const QString& name,
                                                      const Prepare& prepare)
{
    return run(rounds, order, {Case{name, prepare}}).front();
}

BenchCompare::Prepare BenchCompare::onCopies(BenchProject& project, WindowPrepare prepare,
                                             const QStringList& subfolders)
{
    return [&project, prepare = std::move(prepare), subfolders](bool tool) -> Timed {
        // The window's errors are reported as it goes, after the timer.
        std::shared_ptr<FakeWindow> w(new FakeWindow, [](FakeWindow* done) {
            if (!done->errors.empty())
                std::printf("  error: %s\n", qPrintable(done->errors.front().description()));
            delete done;
        });
        OpenCopy::into(*w, project, subfolders);
        Timed timed = prepare(*w, tool);
        return [w, timed = std::move(timed)] { return timed(); };
    };
}

BenchCompare::Prepare BenchCompare::onCopies(WindowPrepare prepare)
{
    return onCopies(BenchProject::shared(), std::move(prepare));
}

double BenchCompare::median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BenchCompare::printLine(const char* name, int width, const std::optional<Result>& result,
                             const char* counts, const char* toolWord, bool medianRatio)
{
    if (!result)
        return;
    std::printf("%-*s baseline %9.1f ms  %s %9.1f ms  %s %5.2f  (", width, name, result->baseline.median(),
                toolWord, result->tool.median(), medianRatio ? "median ratio" : "ratio",
                medianRatio ? result->medianRatio() : result->ratio());
    std::printf(counts, static_cast<long long>(result->baseline.count),
                static_cast<long long>(result->tool.count));
    std::printf(")\n");
    std::fflush(stdout);
}

void BenchCompare::runAndPrint(const char* name, int width, int rounds, Order order, const Prepare& prepare,
                               const char* counts, const char* toolWord, bool medianRatio)
{
    printLine(name, width, run(rounds, order, QString::fromLatin1(name), prepare), counts, toolWord,
              medianRatio);
}
