// bench-deps: platform_xbase
// Walking a 1,000,000-record table in record order reading one numeric and
// one character field per record, against reading the same file's bytes
// sequentially. The figure that matters is Walk / ReadFileBytes.
#include "platform/xbase/XbApi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr long kRecords = 1000000;

const QString& tablePath()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("walk.dbf"));
        CODE4* code = code4initVB();
        const FIELD4INFO fields[] = {{"NUM", 'N', 10, 0, 0}, {"NAME", 'C', 30, 0, 0}, {nullptr, 0, 0, 0, 0}};
        DATA4* d = d4create(code, path.toLocal8Bit().constData(), fields, nullptr);
        FIELD4* num = d4field(d, "NUM");
        FIELD4* name = d4field(d, "NAME");
        for (long i = 1; i <= kRecords; ++i) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assignLong(num, i);
            f4assignN(name, "Some Person Name", 16);
            d4append(d);
        }
        code4initUndo(code);
    }
    return path;
}

void ReadFileBytes(benchmark::State& state)
{
    const QString path = tablePath();
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        long sum = 0;
        qint64 n = 0;
        while ((n = file.read(buffer.data(), qint64(buffer.size()))) > 0) {
            for (qint64 i = 0; i < n; i += 41)
                sum += buffer[size_t(i)];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ReadFileBytes)->Unit(benchmark::kMillisecond);

void Walk(benchmark::State& state)
{
    const QString path = tablePath();
    CODE4* code = code4initVB();
    DATA4* d = d4open(code, path.toLocal8Bit().constData());
    FIELD4* num = d4field(d, "NUM");
    FIELD4* name = d4field(d, "NAME");
    for (auto _ : state) {
        long sum = 0;
        long count = 0;
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
            sum += f4long(num);
            sum += f4ptr(name)[0];
            ++count;
        }
        if (count != kRecords)
            state.SkipWithError("walk did not see every record");
        benchmark::DoNotOptimize(sum);
    }
    code4initUndo(code);
}
BENCHMARK(Walk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
