#include "bench/support/BenchApp.h"

#include "bench/support/BenchOptions.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

BenchApp::BenchApp(int argc, char** argv, int options, Kind kind,
                   std::initializer_list<const char*> benchmarkDefaults)
    : argc_(argc), argv_(argv)
{
    BenchOptions::read(argc_, argv_, options);
    if (kind == Widgets) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    } else {
        app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    static std::vector<std::string> defaults;
    defaults.assign(benchmarkDefaults.begin(), benchmarkDefaults.end());
    std::vector<char*> args;
    args.push_back(argv_[0]);
    for (std::string& d : defaults)
        args.push_back(d.data());
    for (int i = 1; i < argc_; ++i)
        args.push_back(argv_[i]);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        std::exit(1);
}

BenchApp::~BenchApp() = default;

int BenchApp::runBenchmarks()
{
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
