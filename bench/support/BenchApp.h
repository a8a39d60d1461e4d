#pragma once

#include <QCoreApplication>

#include <initializer_list>
#include <memory>

// What every benchmark program starts with: the options read out of the
// arguments (BenchOptions), the offscreen platform unless QT_QPA_PLATFORM
// names another, the application object, and Google Benchmark's options
// from what is left (`benchmarkDefaults` before them, so that the arguments
// given win). An argument nobody knows ends the program before any project
// is generated.
class BenchApp
{
  public:
    enum Kind { Widgets, Console };

    // `options`: the BenchOptions the program reads.
    BenchApp(int argc, char** argv, int options, Kind kind = Widgets,
             std::initializer_list<const char*> benchmarkDefaults = {});
    ~BenchApp();

    // Runs the registered Google Benchmark runs; the exit code.
    int runBenchmarks();

  private:
    int argc_;
    char** argv_;
    std::unique_ptr<QCoreApplication> app_;
};
