#pragma once

#include <QString>

// The options every benchmark program reads before Google Benchmark's own:
//   --people=N      people of the generated project (else the variable
//                   ARBOU_BENCH_PERSONS, else the program's default); a bare
//                   number as an argument means the same;
//   --project=DIR   a folder with a project that arbou_fixture generated, used
//                   instead of generating one (else ARBOU_BENCH_PROJECT or
//                   ARBOU_BENCH_MASTER); a folder without a project gets the
//                   generated one and keeps it for the next run;
//   --rounds=N      rounds of a baseline/tool comparison (else
//                   ARBOU_BENCH_ROUNDS or ARBOU_BENCH_REPEATS, else the
//                   program's default);
//   --iterations=N  iterations of each Google Benchmark run (else the
//                   program's default);
//   --only=TEXT     only the comparisons whose names hold TEXT (else
//                   ARBOU_BENCH_ONLY; case ignored); "A|B" keeps those
//                   whose names hold A or B.
// read takes those the program reads out of argv, so that what is left goes
// to Google Benchmark (which refuses what it does not know).
class BenchOptions
{
  public:
    enum Option {
        People = 1,
        Project = 2,
        Rounds = 4,
        Iterations = 8,
        Only = 16,
        // A program of Google Benchmark runs over the generated project.
        ForToolBenchmarks = People | Project | Iterations,
        // A program of interleaved comparisons over it.
        ForComparisons = People | Project | Rounds | Only,
    };

    // `accepted`: the options the program reads (Option values or'ed).
    static void read(int& argc, char** argv, int accepted);

    // The people asked for, else `fallback`.
    static long people(long fallback = 100000);
    // Whether a number of people was asked for.
    static bool peopleGiven();
    // The folder given, or empty.
    static QString project();
    static int rounds(int fallback);
    static int iterations(int fallback);
    // Whether the comparison of that name is to run.
    static bool selected(const QString& name);

  private:
    struct Values {
        long people = 0;
        QString project;
        int rounds = 0;
        int iterations = 0;
        QString only;
    };
    static Values& values();
};
