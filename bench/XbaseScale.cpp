// bench-deps: platform_xbase
// The engine at table scale, each figure beside a baseline measured in the
// same run on the same table. Table sizes come from the command line:
// `--records=50000,200000` (default 50,000, 200,000 and 800,000); tables
// are opened with other writers denied, as the program opens them, or
// shared with `--shared`; the usual
// Google Benchmark options follow (`--benchmark_repetitions=3
// --benchmark_enable_random_interleaving=true` interleaves the pairs).
// - WalkWithMemos: every field of every record, memos included, read as a
//   tool reads them (text through the binding); baseline PgdbfWalk, Debian's
//   pgdbf turning the same table and memo file into SQL.
// - WalkWithMemosTagOrder: the same reads in the order of the NAME tag;
//   baseline WalkWithMemos (target: at most 2x).
// - RandomSeek: d4seek of names the table holds, in random order (the names
//   laid out in that order before the timer), reading the record found; compare its items_per_second with the
//   rows a second of WalkWithMemos.
// - ChangeIndexedField: a character field that a tag indexes changed in
//   every record (record order), the table closed at the end; baseline
//   ChangeUnindexedField changes a field no tag holds the same way (target:
//   at most 2x). The figure is time per record.
// - BuildTag: i4create of UPPER(SURNAME) over a C(40) field with many
//   repeated surnames; baseline ReadAndSortKeys reads the same records,
//   makes the same keys and sorts them with std::sort.
// - AppendRecords: a new table of five fields without memos or indexes
//   filled with that many records and closed, as a report fills a
//   temporary table; time per record.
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
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

// Tables are opened as the program opens project tables: other writers
// denied. `--shared` opens them under access mode 0 instead.
int accessMode = 1;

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

// Reads every field of the current record as a tool reads them.
qsizetype readFields(const std::vector<FIELD4*>& fields)
{
    qsizetype chars = 0;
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
    return chars;
}

void walkWithMemos(benchmark::State& state, const char* tag)
{
    const long records = long(state.range(0));
    const QByteArray path = tableFor(records).toLocal8Bit();
    CODE4* code = code4initVB();
    code4autoOpen(code, 0);
    code4accessMode(code, accessMode);
    DATA4* d = d4open(code, path.constData());
    if (tag) {
        const QByteArray cdx = path.left(path.size() - 4);
        INDEX4* index = i4open(d, cdx.constData());
        if (!index || d4tagSelect(d, d4tag(d, tag)) != 0) {
            state.SkipWithError("tag cannot be opened");
            code4initUndo(code);
            return;
        }
    }
    std::vector<FIELD4*> fields;
    for (int j = 1; j <= d4numFields(d); ++j)
        fields.push_back(d4fieldJ(d, j));
    for (auto _ : state) {
        qsizetype chars = 0;
        long count = 0;
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
            chars += readFields(fields);
            ++count;
        }
        if (count != records)
            state.SkipWithError("walk did not see every record");
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * records);
    code4initUndo(code);
}

void WalkWithMemos(benchmark::State& state)
{
    walkWithMemos(state, nullptr);
}

void WalkWithMemosTagOrder(benchmark::State& state)
{
    walkWithMemos(state, "NAME");
}

// The names the table holds, as made for it.
std::vector<QByteArray> namesOf(long records)
{
    std::vector<QByteArray> names;
    std::mt19937 random(42);
    for (long i = 1; i <= records; ++i) {
        names.push_back("Person " + QByteArray::number(qint64(random() % 1000000)));
        random(); // surname
        if (i % 10 != 0)
            random(); // note length
    }
    return names;
}

void RandomSeek(benchmark::State& state)
{
    const long records = long(state.range(0));
    const QByteArray path = tableFor(records).toLocal8Bit();
    const std::vector<QByteArray> names = namesOf(records);
    CODE4* code = code4initVB();
    code4autoOpen(code, 0);
    code4accessMode(code, accessMode);
    DATA4* d = d4open(code, path.constData());
    INDEX4* index = i4open(d, path.left(path.size() - 4).constData());
    if (!index || d4tagSelect(d, d4tag(d, "NAME")) != 0) {
        state.SkipWithError("tag cannot be opened");
        code4initUndo(code);
        return;
    }
    FIELD4* id = d4field(d, "ID");
    // The names to seek, in the order they are sought, laid out one after
    // another before the timer starts: the loop reads them in sequence, so
    // that it times the seeks rather than its own random reads of a list of
    // names scattered over the heap.
    constexpr size_t kStride = 32;
    constexpr size_t kSeeks = size_t(1) << 18;
    std::vector<char> keys(kSeeks * kStride, '\0');
    std::mt19937 random(11);
    for (size_t k = 0; k < kSeeks; ++k) {
        const QByteArray& name = names[size_t(random() % names.size())];
        std::memcpy(keys.data() + k * kStride, name.constData(),
                    size_t(std::min<qsizetype>(name.size(), kStride - 1)));
    }
    long found = 0;
    size_t next = 0;
    for (auto _ : state) {
        if (d4seek(d, keys.data() + next * kStride) == 0)
            found += f4long(id) > 0;
        next = (next + 1) % kSeeks;
    }
    if (found == 0)
        state.SkipWithError("no name was found");
    state.SetItemsProcessed(int64_t(state.iterations()));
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

// Every record's `field` changed in record order, the table closed at the
// end (the close is timed: it writes what is left).
void changeField(benchmark::State& state, const char* field)
{
    const long records = long(state.range(0));
    // A copy of the table, so that the other benchmarks find their names.
    const QString original = tableFor(records);
    const QString copy = folder().filePath(QStringLiteral("changed%1.dbf").arg(records));
    if (!QFile::exists(copy)) {
        for (const char* ext : {".dbf", ".fpt", ".cdx"})
            QFile::copy(original.left(original.size() - 4) + QLatin1String(ext),
                        copy.left(copy.size() - 4) + QLatin1String(ext));
    }
    const QByteArray path = copy.toLocal8Bit();
    // Every round writes values no earlier round (or repetition) wrote.
    static long round = 0;
    for (auto _ : state) {
        ++round;
        CODE4* code = code4initVB();
        code4accessMode(code, accessMode);
        DATA4* d = d4open(code, path.constData());
        FIELD4* target = d4field(d, field);
        long i = 0;
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
            const QByteArray value =
                "Changed " + QByteArray::number(qint64(round)) + "-" + QByteArray::number(qint64(++i));
            f4assignN(target, value.constData(), unsigned(value.size()));
        }
        if (i != records || d4close(d) != 0)
            state.SkipWithError("write failed");
        code4initUndo(code);
    }
    state.counters["us_per_record"] =
        benchmark::Counter(double(state.iterations()) * double(records) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ChangeIndexedField(benchmark::State& state)
{
    changeField(state, "NAME");
}

void ChangeUnindexedField(benchmark::State& state)
{
    changeField(state, "PLACE");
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
    code4accessMode(code, accessMode);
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

void AppendRecords(benchmark::State& state)
{
    const long records = long(state.range(0));
    const QByteArray path = folder().filePath(QStringLiteral("appended%1.dbf").arg(records)).toLocal8Bit();
    const FIELD4INFO fields[] = {{"ID", 'N', 10, 0, 0},  {"NAME", 'C', 40, 0, 0},  {"PLACE", 'C', 50, 0, 0},
                                 {"BORN", 'D', 8, 0, 0}, {"LIVING", 'L', 1, 0, 0}, {nullptr, 0, 0, 0, 0}};
    for (auto _ : state) {
        CODE4* code = code4initVB();
        code4safety(code, 0);
        code4accessMode(code, accessMode);
        DATA4* d = d4create(code, path.constData(), fields, nullptr);
        FIELD4* id = d4field(d, "ID");
        FIELD4* name = d4field(d, "NAME");
        FIELD4* place = d4field(d, "PLACE");
        FIELD4* born = d4field(d, "BORN");
        FIELD4* living = d4field(d, "LIVING");
        int rc = 0;
        for (long i = 1; i <= records && rc == 0; ++i) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assignLong(id, i);
            f4assignN(name, "Person of the report", 20);
            f4assignN(place, "Springfield, Clark County, Ohio", 31);
            f4assignN(born, "18500312", 8);
            f4assignCharVB(living, i % 3 ? 'F' : 'T');
            rc = d4append(d);
        }
        if (rc != 0 || d4close(d) != 0)
            state.SkipWithError("append failed");
        code4initUndo(code);
    }
    state.counters["us_per_record"] =
        benchmark::Counter(double(state.iterations()) * double(records) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<long>& recordCounts()
{
    static std::vector<long> counts{50000, 200000, 800000};
    return counts;
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (long n : recordCounts())
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

void registerAll()
{
    BENCHMARK(WalkWithMemos)->Apply(sizes);
    BENCHMARK(WalkWithMemosTagOrder)->Apply(sizes);
    BENCHMARK(RandomSeek)->Apply([](benchmark::internal::Benchmark* b) {
        for (long n : recordCounts())
            b->Arg(n);
    });
    BENCHMARK(PgdbfWalk)->Apply(sizes)->UseRealTime();
    BENCHMARK(ChangeUnindexedField)->Apply(sizes);
    BENCHMARK(ChangeIndexedField)->Apply(sizes);
    BENCHMARK(BuildTag)->Apply(sizes);
    BENCHMARK(ReadAndSortKeys)->Apply(sizes);
    BENCHMARK(AppendRecords)->Apply(sizes);
}

} // namespace

int main(int argc, char** argv)
{
    // --records=N[,N...] chooses the table sizes; the rest goes to Google Benchmark.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--shared") {
            accessMode = 0;
        } else if (arg.rfind("--records=", 0) == 0) {
            recordCounts().clear();
            for (const QByteArray& n : QByteArray::fromStdString(arg.substr(10)).split(','))
                recordCounts().push_back(n.toLong());
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
