/*
 * Registers benchmarks that time a tool or its baseline on a new window and project copy in each
 * iteration. The wider calls break down into single runs, which differ in the name, the tool flag
 * and the Log Only flag handed to the caller's preparation. Registration just stores a closure;
 * the project is looked up and copied when the benchmark runs.
 */
#include "bench/support/ToolBenchmarks.h"

#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/OpenCopy.h"
#include "tests/support/FakeWindow.h"

#include <benchmark/benchmark.h>

#include <memory>

// The pointer lives in a function-local static, so it exists at first use, whatever the order in
// which other statics are built. The project is not owned and must outlive the runs.
BenchProject*& ToolBenchmarks::project()
{
    static BenchProject* p = nullptr;
    return p;
}

void ToolBenchmarks::setProject(BenchProject& p)
{
    project() = &p;
}

void ToolBenchmarks::one(const std::string& name, const char* counter, int iterations, bool tool,
                         bool logOnly, const Prepare& prepare)
{
    const std::string counterName(counter);
    // The closure captures by value because it runs after this function has returned; the
    // counter's name is held as a string for the same reason.
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& state) {
                                     BenchProject& from = project() ? *project() : BenchProject::shared();
                                     qint64 result = 0;
                                     for (auto _ : state) {
                                         state.PauseTiming();
                                         auto w = std::make_unique<FakeWindow>();
                                         OpenCopy::into(*w, from);
                                         // Set before the preparation, which may read it from the
                                         // window.
                                         w->logOnly = logOnly;
                                         Timed timed = prepare(*w, tool, logOnly);
                                         state.ResumeTiming();
                                         result = timed();
                                         state.PauseTiming();
                                         if (!w->errors.empty())
                                             state.SkipWithError(
                                                 w->errors.front().description().toStdString().c_str());
                                         // The timed closure may hold references into the window,
                                         // so it is released first, and both go while the timer is
                                         // paused.
                                         timed = nullptr;
                                         w.reset();
                                         state.ResumeTiming();
                                     }
                                     // Each iteration overwrites the result, so the counter shows
                                     // the last iteration's figure, not a sum.
                                     state.counters[counterName] = double(result);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(BenchOptions::iterations(iterations));
}

void ToolBenchmarks::pair(const std::string& name, const char* counter, int iterations, bool logOnly,
                          const Prepare& prepare)
{
    one("Baseline" + name, counter, iterations, false, logOnly, prepare);
    one(name, counter, iterations, true, logOnly, prepare);
}

void ToolBenchmarks::logOnlyAndReal(const std::string& name, const char* counter, int iterations,
                                    const Prepare& prepare)
{
    pair(name + "LogOnly", counter, iterations, true, prepare);
    pair(name + "RealRun", counter, iterations, false, prepare);
}
