#pragma once

#include <QtGlobal>

#include <functional>
#include <string>

class BenchProject;
class FakeWindow;

// Google Benchmark runs of a tool against its baseline, each iteration on a
// fresh copy of the project opened in a window (copying, opening and the
// preparation untimed; the window is released untimed too). Registered in
// the program's main, after BenchApp has read the options; --iterations
// overrides the iterations given. A run whose window holds an error is
// reported as failed.
class ToolBenchmarks
{
  public:
    // The timed part of one iteration; the figure of its counter.
    using Timed = std::function<qint64()>;
    // Readies an iteration of the tool (true) or the baseline on the opened
    // copy, whose Log Only is already set; gives back the timed part.
    using Prepare = std::function<Timed(FakeWindow& w, bool tool, bool logOnly)>;

    // Baseline<name>LogOnly, <name>LogOnly, Baseline<name>RealRun and
    // <name>RealRun, in that order.
    static void logOnlyAndReal(const std::string& name, const char* counter, int iterations,
                               const Prepare& prepare);
    // Baseline<name> and <name>, both with Log Only as given.
    static void pair(const std::string& name, const char* counter, int iterations, bool logOnly,
                     const Prepare& prepare);
    // One run.
    static void one(const std::string& name, const char* counter, int iterations, bool tool, bool logOnly,
                    const Prepare& prepare);

    // The project the runs copy (the shared one unless set).
    static void setProject(BenchProject& project);

  private:
    static BenchProject*& project();
};
