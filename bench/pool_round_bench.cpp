// What one round of bands on the renders' pool (fxcommon::ForEachBand)
// costs beyond its work. A round is `bands` bands of `work_us` microseconds
// of arithmetic each, on every core, followed by `gap_us` on the calling
// thread alone, as a tile's passes follow one another with the host's and the
// module's own steps between them. A single-effect plug-in's 200 x 200 tile
// takes a few rounds of a few tens of microseconds each, so this cost, paid
// every round, bounds how far such tiles scale.
//   overhead_us  wall clock per round beyond the ideal: the gap plus the
//                work of the busiest thread, ceil(bands / threads) bands
//   x_ideal      wall clock per round over that ideal
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "RunBenchmarks.h"
#include "fxcommon/Parallel.h"

namespace {

using Clock = std::chrono::steady_clock;

// Arithmetic for `us` microseconds, not a sleep: a sleeping thread would
// give its core back and hide the pool's own hand-offs.
void Work(double us)
{
    const auto until = Clock::now() + std::chrono::duration<double, std::micro>(us);
    uint32_t x = 1;
    while (Clock::now() < until)
        for (int i = 0; i < 64; ++i)
            benchmark::DoNotOptimize(x = x * 1664525u + 1013904223u);
}

void BM_PoolRound(benchmark::State& state)
{
    const int64_t bands = state.range(0);
    const double work = double(state.range(1)), gap = double(state.range(2));
    const int threads = fxcommon::ThreadBudget();
    constexpr int kRounds = 500;
    auto round = [&] {
        fxcommon::ForEachBand(bands, 1, [&](int64_t begin, int64_t end) {
            for (int64_t b = begin; b < end; ++b)
                Work(work);
        });
        Work(gap);
    };
    for (int i = 0; i < 20; ++i)
        round();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kRounds; ++i)
            round();
        const double perRound = std::chrono::duration<double>(Clock::now() - start).count() / kRounds;
        state.SetIterationTime(perRound);
        total += perRound;
    }
    const double ideal = gap + work * double((bands + threads - 1) / threads);
    const double us = 1e6 * total / double(state.iterations());
    state.counters["threads"] = threads;
    state.counters["overhead_us"] = us - ideal;
    state.counters["x_ideal"] = us / ideal;
}

}  // namespace

BENCHMARK(BM_PoolRound)
    ->ArgNames({"bands", "work_us", "gap_us"})
    ->ArgsProduct({{8, 40}, {5, 20}, {0, 20, 300}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
