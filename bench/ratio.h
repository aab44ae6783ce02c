// Measures a subject and its reference in the same loop and reports subject time / reference
// time as the counter "ratio", so that the figure means the same on any machine. The counter
// "subject_ns" is the subject's time per item, for a loop doing `items` of them.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace bench {

template <typename Subject, typename Reference>
void MeasureAgainst(benchmark::State& state, Subject&& subject, Reference&& reference,
                    int64_t items = 1) {
    using Clock = std::chrono::steady_clock;
    double subjectNs = 0, referenceNs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        subject();
        benchmark::ClobberMemory();
        const auto middle = Clock::now();
        reference();
        benchmark::ClobberMemory();
        const auto end = Clock::now();
        subjectNs += std::chrono::duration<double, std::nano>(middle - start).count();
        referenceNs += std::chrono::duration<double, std::nano>(end - middle).count();
    }
    state.counters["ratio"] = referenceNs > 0 ? subjectNs / referenceNs : 0;
    const double count = static_cast<double>(state.iterations()) * static_cast<double>(items);
    state.counters["subject_ns"] = count > 0 ? subjectNs / count : 0;
    // The subject's own time per iteration, for the figures that have a budget in milliseconds.
    if (state.iterations() > 0)
        state.counters["subject_ms"] = subjectNs / 1e6 / static_cast<double>(state.iterations());
}

}  // namespace bench
