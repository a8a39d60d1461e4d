#pragma once

#include <benchmark/benchmark.h>

// Resident memory of the running program, read from /proc/self/status, so
// that a benchmark can report the peak of its own run beside its time.
class BenchMemory
{
  public:
    // Resident set now, and the highest since the start or the last
    // resetPeak(), in megabytes; 0 where the system does not say.
    static double residentMB();
    static double peakMB();
    // Starts a new peak from the resident set now (Linux clear_refs); the
    // peak read afterwards is this phase's. False when the system refuses.
    static bool resetPeak();
    // Counters "rssMB" (resident at the end of the run) and "peakMB" (the
    // peak since the last resetPeak()).
    static void report(benchmark::State& state);
};
