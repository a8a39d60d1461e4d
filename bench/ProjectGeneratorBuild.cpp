// bench-deps: fixture_builder
// Building a generated structure-8 project of N people (names, families,
// events, places, sources, citations, with every production index), against
// a baseline in the same run: the same number of event records appended one
// by one through the engine (d4appendStart, field assigns, d4append), which
// is how the records would go in without the bulk table writer.
//
// bench_ProjectGeneratorBuild [--people=N] and Google Benchmark's options:
// with --people both at N people, else the project at 10,000 and 100,000
// and the baseline at 10,000.
#include "bench/support/BenchApp.h"
#include "bench/support/BenchOptions.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/XbApi.h"
#include "tests/support/ProjectGenerator.h"
#include "tests/support/ProjectSchema.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

void BM_GenerateProject(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const auto counts = ProjectGenerator::generate(dir.path(), long(state.range(0)), 1);
        state.counters["events"] = double(counts.events);
        state.counters["records"] = double(counts.people + counts.names * 5 + counts.events +
                                           counts.participants + counts.families + counts.citations);
    }
}

// The baseline: as many event rows as a generated project of N people has
// (about 6.4 a person), appended through the engine record by record.
void BM_EngineAppendEvents(benchmark::State& state)
{
    const long events = long(state.range(0)) * 64 / 10;
    SchemaTable schema;
    for (const SchemaTable& t : ProjectSchema::Tables(8, true))
        if (t.suffix == QLatin1String("g"))
            schema = t;
    for (auto _ : state) {
        QTemporaryDir dir;
        CODE4* code = code4initVB();
        CdxEngine::install(*code);
        code4autoOpen(code, 0);
        std::vector<QByteArray> names;
        std::vector<FIELD4INFO> info;
        names.reserve(schema.fields.size());
        for (const SchemaField& f : schema.fields) {
            names.push_back(f.name.toLatin1());
            info.push_back({names.back().constData(), short(f.type), (unsigned short)(f.length),
                            (unsigned short)(f.decimals), 0});
        }
        info.push_back({nullptr, 0, 0, 0, 0});
        DATA4* data = d4create(code, QFile::encodeName(dir.filePath(QStringLiteral("Bg.dbf"))).constData(),
                               info.data(), nullptr);
        FIELD4* type = d4field(data, "ETYPE");
        FIELD4* per1 = d4field(data, "PER1");
        FIELD4* date = d4field(data, "EDATE");
        FIELD4* recNo = d4field(data, "RECNO");
        for (long i = 1; i <= events; ++i) {
            d4appendStart(data, 0);
            d4blank(data);
            f4assignLong(type, 7);
            f4assignLong(per1, i / 6 + 1);
            f4assignN(date, "118500312030000000000", 21);
            f4assignLong(recNo, i);
            d4append(data);
        }
        d4close(data);
        code4initUndo(code);
    }
    state.counters["events"] = double(events);
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::People, BenchApp::Console);
    auto* generate = benchmark::RegisterBenchmark("BM_GenerateProject", BM_GenerateProject);
    auto* append = benchmark::RegisterBenchmark("BM_EngineAppendEvents", BM_EngineAppendEvents);
    if (BenchOptions::peopleGiven()) {
        generate->Arg(BenchOptions::people());
        append->Arg(BenchOptions::people());
    } else {
        generate->Arg(10000)->Arg(100000);
        append->Arg(10000);
    }
    for (auto* b : {generate, append})
        b->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    return app.runBenchmarks();
}
