#pragma once

#include "bench/support/BenchCompare.h"

#include <QStringList>

#include <functional>

// Several tools, each under Log Only and as a real run, against their
// baselines: every round runs each tool's baseline and then the tool, Log
// Only first, each run on its own fresh copy. Each run's line goes to
// stderr as it ends; the closing table (stdout) gives the median times in
// seconds, their ratio and the tool's count (and the baseline's, when
// asked).
class ToolTable
{
  public:
    using CasePrepare = std::function<BenchCompare::Prepare(int tool, bool logOnly)>;

    // `width` is the width of the tool column.
    static void run(int rounds, const QStringList& tools, const CasePrepare& prepare, int width,
                    bool baselineCounts = false);
};
