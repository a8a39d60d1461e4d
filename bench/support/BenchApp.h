#pragma once

#include <QCoreApplication>

#include <initializer_list>
#include <memory>

// What every benchmark program starts with: the options read out of the
// arguments (BenchOptions), the offscreen platform unless QT_QPA_PLATFORM
// names another, and the application object; then Google Benchmark run with
// the arguments left.
class BenchApp
{
public:
    enum Kind { Widgets, Console };

    BenchApp(int argc, char** argv, Kind kind = Widgets);
    ~BenchApp();

    // Runs the registered benchmarks; `defaults` go before the arguments
    // given (so that these win). Returns the exit code.
    int runBenchmarks(std::initializer_list<const char*> defaults = {});

private:
    int argc_;
    char** argv_;
    std::unique_ptr<QCoreApplication> app_;
};
