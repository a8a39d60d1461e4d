#include "bench/support/BenchApp.h"

#include "bench/support/BenchOptions.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

BenchApp::BenchApp(int argc, char** argv, Kind kind) : argc_(argc), argv_(argv)
{
    BenchOptions::read(argc_, argv_);
    if (kind == Widgets) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    } else {
        app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
}

BenchApp::~BenchApp() = default;

int BenchApp::runBenchmarks(std::initializer_list<const char*> defaults)
{
    std::vector<std::string> extra(defaults.begin(), defaults.end());
    std::vector<char*> args;
    args.push_back(argv_[0]);
    for (std::string& e : extra)
        args.push_back(e.data());
    for (int i = 1; i < argc_; ++i)
        args.push_back(argv_[i]);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
