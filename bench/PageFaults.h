// Minor page faults of the benchmark process, reported beside a timing: a
// row whose time goes mostly to first touches of freshly allocated memory
// shows it, on whichever side it happens.
#pragma once

#include "Plane.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace bench_support {

// The programs' allocator settings, made before any benchmark runs in a
// program that includes this header (directly or through Reference.h).
inline const bool kHeapKept = (keepFreedHeapMemory(), true);

inline long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Counts from construction; report() sets the "minflt" counter to the faults
// per iteration. Construct it right before the timed loop.
class FaultCount {
public:
    FaultCount() : start_(minorFaults()) {}
    void report(benchmark::State& state) const
    {
        state.counters["minflt"] =
            benchmark::Counter(static_cast<double>(minorFaults() - start_), benchmark::Counter::kAvgIterations);
    }

private:
    long start_;
};

// Runs work once untimed, so that its output and temporaries are touched,
// then in the timed loop, with the faults per run.
template <class Work>
void warmedLoop(benchmark::State& state, Work&& work)
{
    work();
    const FaultCount faults;
    for (auto _ : state)
        work();
    faults.report(state);
}

} // namespace bench_support
