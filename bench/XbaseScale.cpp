// bench-deps: platform_xbase
// The engine at table scale (50,000, 200,000 and 800,000 records), each
// figure beside a baseline measured in the same run on the same table:
// - WalkWithMemos: every field of every record, memos included, read as a
//   tool reads them (text through the binding); baseline PgdbfWalk, Debian's
//   pgdbf turning the same table and memo file into SQL.
// - ChangeIndexedField: a character field that a tag indexes changed in
//   2,000 records spread over the table; the figure is time per record and
//   should not grow with the table.
// - BuildTag: i4create of UPPER(SURNAME) over a C(40) field with many
//   repeated surnames; baseline ReadAndSortKeys reads the same records,
//   makes the same keys and sorts them with std::sort.
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbApi.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>

namespace
{

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

const char* const kSurnames[] = {"Smith",    "Johnson",  "Brown",   "Taylor",    "Miller", "Wilson", "Moore",
                                 "Anderson", "Thomas",   "Jackson", "White",     "Harris", "Martin", "Garcia",
                                 "Martinez", "Robinson", "Clark",   "Rodriguez", "Lewis",  "Lee"};

// A Visual FoxPro table with memos and a production index over NAME.
const QString& tableFor(long records)
{
    static std::map<long, QString> made;
    QString& path = made[records];
    if (!path.isEmpty())
        return path;
    path = folder().filePath(QStringLiteral("t%1.dbf").arg(records));
    CODE4* code = code4initVB();
    code4safety(code, 0);
    const FIELD4INFO fields[] = {
        {"ID", 'I', 4, 0, 0},      {"NAME", 'C', 30, 0, 0}, {"SURNAME", 'C', 40, 0, 0},
        {"PLACE", 'C', 50, 0, 0},  {"BORN", 'D', 8, 0, 0},  {"LIVING", 'L', 1, 0, 0},
        {"AMOUNT", 'N', 12, 2, 0}, {"NOTE", 'M', 4, 0, 0},  {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d = d4create(code, path.toLocal8Bit().constData(), fields, tags);
    std::mt19937 random(42);
    for (long i = 1; i <= records; ++i) {
        d4appendStart(d, 0);
        d4blank(d);
        f4assignLong(d4field(d, "ID"), i);
        const QByteArray name = "Person " + QByteArray::number(qint64(random() % 1000000));
        f4assignN(d4field(d, "NAME"), name.constData(), unsigned(name.size()));
        const char* surname = kSurnames[random() % 20];
        f4assignN(d4field(d, "SURNAME"), surname, unsigned(strlen(surname)));
        f4assignN(d4field(d, "PLACE"), "Springfield, Clark County, Ohio", 31);
        f4assignN(d4field(d, "BORN"), "18500312", 8);
        f4assignCharVB(d4field(d, "LIVING"), i % 3 ? 'F' : 'T');
        f4assignDouble(d4field(d, "AMOUNT"), double(i) / 7);
        if (i % 10 != 0) {
            QByteArray note(50 + int(random() % 151), 'x');
            for (int k = 0; k < note.size(); k += 7)
                note[k] = char(k % 2 ? 0xE9 : ' ');
            f4memoAssignN(d4field(d, "NOTE"), note.constData(), unsigned(note.size()));
        }
        d4append(d);
    }
    code4initUndo(code);
    return path;
}

void WalkWithMemos(benchmark::State& state)
{
    const long records = long(state.range(0));
    const QByteArray path = tableFor(records).toLocal8Bit();
    CODE4* code = code4initVB();
    code4autoOpen(code, 0);
    DATA4* d = d4open(code, path.constData());
    std::vector<FIELD4*> fields;
    for (int j = 1; j <= d4numFields(d); ++j)
        fields.push_back(d4fieldJ(d, j));
    for (auto _ : state) {
        qsizetype chars = 0;
        long count = 0;
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
            for (FIELD4* f : fields) {
                switch (f4type(f)) {
                case 'M':
                    chars += CodeBase::MemoString(f).size();
                    break;
                case 'I':
                case 'N':
                    chars += f4long(f);
                    break;
                case 'L':
                    chars += f4true(f);
                    break;
                default:
                    chars += CodeBase::FieldString(f).size();
                }
            }
            ++count;
        }
        if (count != records)
            state.SkipWithError("walk did not see every record");
        benchmark::DoNotOptimize(chars);
    }
    code4initUndo(code);
}

void PgdbfWalk(benchmark::State& state)
{
    const long records = long(state.range(0));
    const QString path = tableFor(records);
    const QString memo = path.left(path.size() - 4) + QStringLiteral(".fpt");
    if (QStandardPaths::findExecutable(QStringLiteral("pgdbf")).isEmpty()) {
        state.SkipWithError("pgdbf is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess pgdbf;
        pgdbf.setStandardOutputFile(QProcess::nullDevice());
        pgdbf.start(QStringLiteral("pgdbf"), {QStringLiteral("-P"), QStringLiteral("-m"), memo, path});
        if (!pgdbf.waitForFinished(600000) || pgdbf.exitCode() != 0)
            state.SkipWithError("pgdbf failed");
    }
}

void ChangeIndexedField(benchmark::State& state)
{
    const long records = long(state.range(0));
    const QByteArray path = tableFor(records).toLocal8Bit();
    constexpr int kChanges = 2000;
    CODE4* code = code4initVB();
    DATA4* d = d4open(code, path.constData());
    FIELD4* name = d4field(d, "NAME");
    std::mt19937 random(7);
    long round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kChanges; ++i) {
            d4go(d, long(random() % records) + 1);
            const QByteArray value =
                "Changed " + QByteArray::number(qint64(round)) + "-" + QByteArray::number(i);
            f4assignN(name, value.constData(), unsigned(value.size()));
        }
        if (d4flush(d) != 0)
            state.SkipWithError("write failed");
    }
    state.counters["us_per_record"] = benchmark::Counter(
        double(state.iterations()) * kChanges, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    code4initUndo(code);
}

void BuildTag(benchmark::State& state)
{
    const long records = long(state.range(0));
    const QByteArray path = tableFor(records).toLocal8Bit();
    CODE4* code = code4initVB();
    code4autoOpen(code, 0);
    code4safety(code, 0);
    DATA4* d = d4open(code, path.constData());
    const QByteArray index = folder().filePath(QStringLiteral("built%1").arg(records)).toLocal8Bit();
    const TAG4INFO tags[] = {{"SURNAME", "UPPER(SURNAME)", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    for (auto _ : state) {
        INDEX4* built = i4create(d, index.constData(), tags);
        if (!built)
            state.SkipWithError("i4create failed");
        state.PauseTiming();
        i4close(built);
        QFile::remove(QString::fromLocal8Bit(index) + QStringLiteral(".cdx"));
        state.ResumeTiming();
    }
    code4initUndo(code);
}

void ReadAndSortKeys(benchmark::State& state)
{
    const long records = long(state.range(0));
    const QByteArray path = tableFor(records).toLocal8Bit();
    CODE4* code = code4initVB();
    code4autoOpen(code, 0);
    DATA4* d = d4open(code, path.constData());
    FIELD4* surname = d4field(d, "SURNAME");
    for (auto _ : state) {
        std::vector<std::pair<std::array<char, 40>, long>> keys;
        keys.reserve(size_t(records));
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
            std::array<char, 40> key;
            const char* p = f4ptr(surname);
            for (int i = 0; i < 40; ++i)
                key[size_t(i)] = char(std::toupper(static_cast<unsigned char>(p[i])));
            keys.emplace_back(key, d4recNo(d));
        }
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    code4initUndo(code);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(50000)->Arg(200000)->Arg(800000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(WalkWithMemos)->Apply(sizes);
BENCHMARK(PgdbfWalk)->Apply(sizes)->UseRealTime();
BENCHMARK(ChangeIndexedField)->Apply(sizes);
BENCHMARK(BuildTag)->Apply(sizes);
BENCHMARK(ReadAndSortKeys)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
