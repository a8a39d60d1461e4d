// bench-deps: platform_xbase
// Compound index figures: building a tag on 1,000,000 keys against
// std::sort of the same keys (the "ratio" counter, same run), random seeks,
// and walking a table in tag order against record order.
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxCursor.h"
#include "platform/xbase/CdxFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>

namespace
{

constexpr size_t kRecords = 1000000;

std::vector<uint8_t> makeKeys(int keyLength, size_t count)
{
    std::mt19937_64 rng(42);
    std::vector<uint8_t> keys(count * size_t(keyLength));
    for (size_t i = 0; i < count; ++i) {
        uint8_t* k = keys.data() + i * size_t(keyLength);
        if (keyLength == 8) {
            CdxKey::fromDouble(double(int64_t(rng() % 2000000) - 1000000) / 8, k);
        } else {
            // Surname-like text: a few letters, blank-padded.
            const int len = 3 + int(rng() % 9);
            for (int j = 0; j < keyLength; ++j)
                k[j] = j < len ? uint8_t('A' + rng() % 26) : ' ';
        }
    }
    return keys;
}

template <int N> double sortSeconds(const std::vector<uint8_t>& keys)
{
    struct Entry {
        std::array<uint8_t, N> key;
        uint32_t recno;
    };
    std::vector<Entry> entries(keys.size() / N);
    for (size_t i = 0; i < entries.size(); ++i) {
        std::memcpy(entries[i].key.data(), keys.data() + i * N, N);
        entries[i].recno = uint32_t(i + 1);
    }
    const auto start = std::chrono::steady_clock::now();
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = std::memcmp(a.key.data(), b.key.data(), N);
        return c != 0 ? c < 0 : a.recno < b.recno;
    });
    benchmark::DoNotOptimize(entries.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <int N> void BM_BuildVsSort(benchmark::State& state)
{
    const std::vector<uint8_t> keys = makeKeys(N, kRecords);
    std::vector<uint32_t> recnos(kRecords);
    for (size_t i = 0; i < kRecords; ++i)
        recnos[i] = uint32_t(i + 1);
    QTemporaryDir dir;
    double sortTotal = 0, buildTotal = 0;
    for (auto _ : state) {
        sortTotal += sortSeconds<N>(keys);
        const auto start = std::chrono::steady_clock::now();
        auto cdx = CdxFile::create(dir.filePath("bench.cdx"));
        CdxTagSpec def;
        def.name = "K";
        def.keyLength = N;
        def.keyType = N == 8 ? CdxKey::Type::Numeric : CdxKey::Type::Character;
        CdxTag& tag = cdx->addTag(def);
        tag.build(keys.data(), recnos.data(), kRecords);
        cdx->close();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        buildTotal += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["sort_ms"] = 1000 * sortTotal / double(state.iterations());
    state.counters["build_ms"] = 1000 * buildTotal / double(state.iterations());
    state.counters["ratio"] = buildTotal / sortTotal;
}
BENCHMARK_TEMPLATE(BM_BuildVsSort, 8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_BuildVsSort, 20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RandomSeek(benchmark::State& state)
{
    const std::vector<uint8_t> keys = makeKeys(20, kRecords);
    std::vector<uint32_t> recnos(kRecords);
    for (size_t i = 0; i < kRecords; ++i)
        recnos[i] = uint32_t(i + 1);
    QTemporaryDir dir;
    auto cdx = CdxFile::create(dir.filePath("seek.cdx"));
    CdxTagSpec def;
    def.name = "K";
    def.keyLength = 20;
    CdxTag& tag = cdx->addTag(def);
    tag.build(keys.data(), recnos.data(), kRecords);
    CdxCursor cursor(tag);
    std::mt19937 rng(7);
    for (auto _ : state) {
        const size_t i = rng() % kRecords;
        const QByteArray key(reinterpret_cast<const char*>(keys.data() + i * 20), 20);
        benchmark::DoNotOptimize(cursor.seek(key));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RandomSeek);

// A table of 200,000 records walked with d4top / d4skip(1).
struct WalkTable {
    WalkTable()
    {
        code = code4initVB();
        const FIELD4INFO fields[] = {{"NAME", 'C', 20, 0, 0}, {"NUM", 'N', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
        const TAG4INFO tags[] = {{"BYNAME", "NAME", "", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        data = d4create(code, dir.filePath("walk").toLocal8Bit().constData(), fields, nullptr);
        std::mt19937 rng(3);
        for (int i = 0; i < 200000; ++i) {
            d4appendStart(data, 0);
            d4blank(data);
            char name[21];
            for (int j = 0; j < 20; ++j)
                name[j] = char('A' + rng() % 26);
            name[20] = '\0';
            f4assignN(d4field(data, "NAME"), name, 20);
            f4assignLong(d4field(data, "NUM"), i);
            d4append(data);
        }
        i4create(data, nullptr, tags);
    }
    ~WalkTable() { code4initUndo(code); }
    QTemporaryDir dir;
    CODE4* code = nullptr;
    DATA4* data = nullptr;
};

WalkTable& walkTable()
{
    static WalkTable table;
    return table;
}

void walk(benchmark::State& state, const char* tag)
{
    DATA4* data = walkTable().data;
    d4tagSelect(data, tag ? d4tag(data, tag) : nullptr);
    int64_t records = 0;
    for (auto _ : state) {
        for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
            ++records;
    }
    state.SetItemsProcessed(records);
}

void BM_WalkRecordOrder(benchmark::State& state)
{
    walk(state, nullptr);
}
void BM_WalkTagOrder(benchmark::State& state)
{
    walk(state, "BYNAME");
}
BENCHMARK(BM_WalkRecordOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkTagOrder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
