// Work split over the machine's cores for renders whose bytes must not
// depend on how many threads ran them: the body gets ranges of indices and
// writes only what those indices own.
#pragma once

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace fxcommon {

// The threads a render may use: the cores this process may run on, or fewer
// when FX_THREADS asks for fewer (fxhost --threads sets it). Read on every
// call, so a host may change it between runs.
inline int ThreadBudget()
{
    const int cores = std::max(1, oneapi::tbb::info::default_concurrency());
    if (const char* text = std::getenv("FX_THREADS")) {
        char* end = nullptr;
        const long asked = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && asked >= 1)
            return static_cast<int>(std::min<long>(asked, cores));
    }
    return cores;
}

// Calls body(begin, end) over [0, count) in bands of at least `grain`
// indices on up to ThreadBudget() threads, and returns when every band is
// done. With one thread the body runs once over the whole range on the
// calling thread, so a one-thread run is the plain loop.
template <class Body>
void ForEachBand(int64_t count, int64_t grain, Body&& body)
{
    if (count <= 0)
        return;
    grain = std::max<int64_t>(grain, 1);
    const int threads = ThreadBudget();
    if (threads == 1 || count <= grain) {
        body(int64_t{0}, count);
        return;
    }
    oneapi::tbb::task_arena arena(threads);
    arena.execute([&] {
        oneapi::tbb::parallel_for(
            oneapi::tbb::blocked_range<int64_t>(0, count, grain),
            [&](const oneapi::tbb::blocked_range<int64_t>& band) { body(band.begin(), band.end()); },
            oneapi::tbb::simple_partitioner());
    });
}

}  // namespace fxcommon
