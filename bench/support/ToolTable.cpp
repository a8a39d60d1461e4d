/*
 * Runs a set of tools against their baselines and prints progress and a closing table. Each tool
 * gives two neighbouring cases, and the progress lines and the table find a tool and its mode
 * again from the case's position alone. The order in which cases are added and the index
 * arithmetic further down must therefore change together.
 */
#include "bench/support/ToolTable.h"

#include <cstdio>

void ToolTable::run(int rounds, const QStringList& tools, const CasePrepare& prepare, int width,
                    bool baselineCounts)
{
    // Case 2 * tool is Log Only and 2 * tool + 1 the real run. With three tools there are six
    // cases, and index 5 is the real run of tool 2.
    std::vector<BenchCompare::Case> cases;
    for (int tool = 0; tool < tools.size(); ++tool)
        for (const bool logOnly : {true, false})
            cases.push_back(
                {tools[tool] + (logOnly ? QStringLiteral(", Log Only") : QStringLiteral(", real")),
                 prepare(tool, logOnly)});
    // Converted once and kept for the whole function, since printf is given pointers into these
    // byte arrays.
    std::vector<QByteArray> names;
    for (const QString& t : tools)
        names.push_back(t.toLocal8Bit());
    const auto results =
        BenchCompare::run(rounds, BenchCompare::Order::BaselineFirst, cases,
                          [&](int round, std::size_t index, const BenchCompare::Result& soFar) {
                              const bool logOnly = index % 2 == 0;
                              for (const bool engine : {true, false}) {
                                  // The round has just ended for this case, so the last time of
                                  // each side is this round's; times are held in milliseconds and
                                  // printed in seconds.
                                  const BenchCompare::Side& side = engine ? soFar.baseline : soFar.tool;
                                  std::fprintf(stderr, "round %d %-*s %-8s %-8s %8.3f s  %lld\n", round + 1,
                                               width, names[index / 2].constData(),
                                               logOnly ? "LogOnly" : "real", engine ? "engine" : "tool",
                                               side.ms.back() / 1000, static_cast<long long>(side.count));
                              }
                          });
    if (baselineCounts)
        std::printf("%-*s %-9s %12s %12s %7s %10s %10s\n", width, "tool", "run", "engine (s)", "tool (s)",
                    "ratio", "changes", "(engine)");
    else
        std::printf("%-*s %-9s %12s %12s %7s %10s\n", width, "tool", "run", "engine (s)", "tool (s)", "ratio",
                    "changes");
    // The real run's row first, then Log Only's.
    for (std::size_t tool = 0; tool < names.size(); ++tool) {
        for (const bool logOnly : {false, true}) {
            const auto& r = results[tool * 2 + (logOnly ? 0 : 1)];
            // A case without a result gets no row.
            if (!r)
                continue;
            const double b = r->baseline.median() / 1000, t = r->tool.median() / 1000;
            // The ratio is tool over baseline, so a value below 1 means the tool was faster: 0.5 s
            // against 2 s prints 0.25. A baseline median of 0 prints 0 instead of dividing by it.
            std::printf("%-*s %-9s %12.3f %12.3f %7.2f %10lld", width, names[tool].constData(),
                        logOnly ? "Log Only" : "real", b, t, b > 0 ? t / b : 0,
                        static_cast<long long>(r->tool.count));
            if (baselineCounts)
                std::printf(" %10lld", static_cast<long long>(r->baseline.count));
            std::printf("\n");
        }
    }
}
