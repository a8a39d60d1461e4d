#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class BenchProject;
class FakeWindow;

// Baseline against tool, interleaved: each round runs the baseline and the
// tool once (in the order asked), each run readied untimed and then timed
// alone; the medians and the ratios come out.
class BenchCompare
{
  public:
    // The timed part of one run; its count (records changed, rows read...).
    using Timed = std::function<qint64()>;
    // Readies one run of the tool (true) or of the baseline, untimed, and
    // gives back its timed part. What the timed part holds (a window, a copy
    // of the project) is released after the timer stops.
    using Prepare = std::function<Timed(bool tool)>;
    // The same on a fresh copy of a project, opened in a window.
    using WindowPrepare = std::function<Timed(FakeWindow& w, bool tool)>;

    enum class Order {
        BaselineFirst,
        // Baseline first in even rounds, tool first in odd ones, so that
        // neither side always runs on the warmer cache.
        Alternating,
    };

    struct Side {
        std::vector<double> ms;
        // The processor time of each run, in milliseconds: unlike the time
        // on the clock, it hardly moves with the machine's load.
        std::vector<double> cpuMs;
        qint64 count = 0; // the last run's
        double median() const;
    };

    struct Result {
        Side baseline, tool;
        std::vector<double> ratios; // tool / baseline, per round
        double ratio() const;       // of the medians
        double medianRatio() const; // the median of the rounds' ratios
        // The last round's processor-time ratio, and the median of the
        // rounds' ones.
        double cpuRatio() const;
        double medianCpuRatio() const;
    };

    struct Case {
        QString name;
        Prepare prepare;
    };

    // Called after each round of a case with both sides' milliseconds and
    // counts.
    using RoundReport = std::function<void(int round, std::size_t index, const Result& soFar)>;

    // `rounds` rounds; each runs every case (those --only selects) in turn.
    // The results follow the cases; an empty one was not selected.
    static std::vector<std::optional<Result>> run(int rounds, Order order, const std::vector<Case>& cases,
                                                  const RoundReport& report = {});
    // One case, all its rounds.
    static std::optional<Result> run(int rounds, Order order, const QString& name, const Prepare& prepare);

    // A Prepare that makes a window with a fresh copy of `project` open
    // (with the subfolders named) for every run; the window's first error,
    // if any, is printed after the run.
    static Prepare onCopies(BenchProject& project, WindowPrepare prepare, const QStringList& subfolders = {});
    static Prepare onCopies(WindowPrepare prepare);

    // One line for a result (none for a comparison not run):
    // "<name> baseline <ms> ms  <toolWord> <ms> ms  ratio <r>  (<counts>)",
    // the name padded to `width`, the ratio of the medians or (with
    // `medianRatio`) "median ratio" and the median of the rounds' ratios;
    // `counts` a printf format given the baseline's and the tool's counts
    // (two %lld).
    static void printLine(const char* name, int width, const std::optional<Result>& result,
                          const char* counts = "%lld / %lld", const char* toolWord = "tool",
                          bool medianRatio = false);

    // One comparison of `rounds` rounds in `order`, its line printed as
    // printLine prints it (nothing when --only leaves it out).
    static void runAndPrint(const char* name, int width, int rounds, Order order, const Prepare& prepare,
                            const char* counts = "%lld / %lld", const char* toolWord = "tool",
                            bool medianRatio = false);

    // The middle value (the mean of the two middle ones for an even count);
    // 0 for none.
    static double median(std::vector<double> values);
};
