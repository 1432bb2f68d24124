// The benchmark programs' main, for those that set things up before their
// benchmarks run.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

// The body of BENCHMARK_MAIN, for programs that do something first.
inline int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The same for a program whose yardstick (memcpy) runs on one thread: ours
// does too (FX_THREADS=1), and the context says so for every row.
inline int RunBenchmarksOnOneThread(int argc, char** argv)
{
    setenv("FX_THREADS", "1", 1);
    benchmark::AddCustomContext("fx_threads", "1");
    benchmark::AddCustomContext("yardstick_threads", "1");
    return RunBenchmarks(argc, argv);
}
