// bench-deps: core
// Find and Replace over notes: every match of one search text in 100,000
// memo-like texts of 200 characters through FindAndReplace.FindAll, against
// QString::indexOf finding every occurrence of the same text in the same run
// (the "ratio" counter: matcher time over indexOf time).
#include "core/FindAndReplace.h"

#include <QStringList>
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace
{

constexpr int kTexts = 100000;
constexpr int kLength = 200;
const QString kSearch = QStringLiteral("Springfield");

// Notes as a genealogy project holds them: words, dates and places, with the
// search text in about one text of ten.
const QList<QString>& memoTexts()
{
    // Built once on the first call and shared by the case-sensitive and case-insensitive runs, so
    // both search the same texts.
    static const QList<QString> texts = [] {
        const QStringList words = {
            QStringLiteral("born"),
            QStringLiteral("in"),
            QStringLiteral("the"),
            QStringLiteral("county"),
            QStringLiteral("of"),
            QStringLiteral("married"),
            QStringLiteral("died"),
            QStringLiteral("at"),
            QStringLiteral("his"),
            QStringLiteral("home"),
            QStringLiteral("farm"),
            QStringLiteral("near"),
            QStringLiteral("church"),
            QStringLiteral("buried"),
            QStringLiteral("cemetery,"),
            QStringLiteral("Ohio;"),
            QStringLiteral("John"),
            QStringLiteral("Mary"),
            QStringLiteral("Smith"),
            QStringLiteral("12 May 1850"),
            QStringLiteral("daughter"),
            QStringLiteral("son."),
            QStringLiteral("Spring"),
            QStringLiteral("M\u00fcller"),
            QStringLiteral("Sprin\u00adgfield"),
        };
        // The fixed seed makes every run draw the same texts, which keeps match counts comparable
        // between runs.
        std::mt19937 rng(42);
        QList<QString> list;
        list.reserve(kTexts);
        for (int i = 0; i < kTexts; ++i) {
            QString text;
            while (text.size() < kLength) {
                text += rng() % 10 == 0 ? kSearch : words[int(rng() % words.size())];
                text += rng() % 8 == 0 ? QStringLiteral("\r\n") : QStringLiteral(" ");
            }
            // The last word and its separator can run past 200 characters. The cut may split a
            // search text at the end, which then is no match.
            text.truncate(kLength);
            list.append(text);
        }
        return list;
    }();
    return texts;
}

template <typename Body> double seconds(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FindAllVsIndexOf(benchmark::State& state)
{
    const bool matchCase = state.range(0) != 0;
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Fetched before the timed loop, so that building the texts is in neither figure.
    const QList<QString>& texts = memoTexts();
    FindAndReplace finder;
    finder.setPattern(kSearch);
    finder.setMatchCase(matchCase);
    double matcherTotal = 0;
    double indexOfTotal = 0;
    qsizetype found = 0;
    qsizetype expected = 0;
    for (auto _ : state) {
        // Both counts start again on each pass, so "matches" is the number for one pass and not
        // the sum of five.
        found = 0;
        expected = 0;
        const double matcher = seconds([&] {
            for (const QString& text : texts)
                found += finder.FindAll(text).size();
        });
        const double indexOf = seconds([&] {
            for (const QString& text : texts) {
                // The search resumes behind the whole match, so matches never overlap: after one
                // at 10 it goes on from 21, the search text being 11 characters long.
                for (qsizetype at = text.indexOf(kSearch, 0, sensitivity); at >= 0;
                     at = text.indexOf(kSearch, at + kSearch.size(), sensitivity))
                    ++expected;
            }
        });
        // The ratio only means something when both sides found the same number of matches.
        if (found != expected)
            state.SkipWithError("the matcher and indexOf found different counts");
        matcherTotal += matcher;
        indexOfTotal += indexOf;
        // Only the matcher's time is reported as the benchmark's own; the indexOf time shows up in
        // the counters alone.
        state.SetIterationTime(matcher);
    }
    state.counters["matches"] = double(found);
    // Seconds over all passes become milliseconds a pass: 2.5 s in 5 passes gives 500.
    state.counters["matcher_ms"] = 1000 * matcherTotal / double(state.iterations());
    state.counters["indexOf_ms"] = 1000 * indexOfTotal / double(state.iterations());
    state.counters["ratio"] = matcherTotal / indexOfTotal;
}
// UseManualTime is what makes the library take the value given to SetIterationTime.
BENCHMARK(BM_FindAllVsIndexOf)
    ->ArgName("matchCase")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
