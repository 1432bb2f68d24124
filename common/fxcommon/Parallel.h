// Work split over the machine's cores for renders whose bytes must not
// depend on how many threads ran them: the body gets ranges of indices and
// writes only what those indices own.
#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>

#include "fxcommon/WorkerPool.h"

namespace fxcommon {

// The threads an FX_THREADS text asks for: 0 when it asks for none that
// can be had (not a whole number, below 1, or unset).
inline long ThreadsAsked(const char* text)
{
    if (!text)
        return 0;
    char* end = nullptr;
    errno = 0;
    const long asked = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && asked >= 1 ? asked : 0;
}

// The threads a render may use: the cores this process may run on, or fewer
// when FX_THREADS asks for fewer (fxhost --threads sets it). Read on every
// call, so a host may change it between runs.
inline int ThreadBudget()
{
    const int cores = MachineCores();
    if (const long asked = ThreadsAsked(std::getenv("FX_THREADS")); asked >= 1)
        return static_cast<int>(std::min<long>(asked, cores));
    return cores;
}

// A grain for ForEachBand of at most `most` indices, and at least `least`,
// that gives each thread about four bands of `count`: with a band or two a
// thread, a round waits for whichever thread started last. The bands of a
// render never change its bytes, so the grain may follow the threads.
inline int64_t BalancedGrain(int64_t count, int64_t most, int64_t least = 1)
{
    const int64_t bands = 4 * int64_t{ThreadBudget()};
    return std::clamp((count + bands - 1) / bands, std::min(least, most), most);
}

// Calls body(begin, end) over [0, count) in bands of at most `grain`
// indices on up to ThreadBudget() threads, and returns when every band is
// done. With one thread the body runs once over the whole range on the
// calling thread, so a one-thread run is the plain loop. A band that throws
// stops the bands not yet begun, and the first exception is thrown here.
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
    if ((count - 1) / grain + 1 > kMaxPoolBands)
        grain = (count - 1) / kMaxPoolBands + 1;

    struct Round {
        Round(Body* b, int64_t c, int64_t g) : body(b), count(c), grain(g) {}
        Body* body;
        int64_t count;
        int64_t grain;
        std::atomic<bool> failed{false};
        std::mutex lock;
        std::exception_ptr error;
    } round(&body, count, grain);
    const FxPoolBand band = [](void* context, int64_t index) {
        Round& r = *static_cast<Round*>(context);
        if (r.failed.load(std::memory_order_relaxed))
            return;
        try {
            const int64_t begin = index * r.grain;
            (*r.body)(begin, std::min(r.count, begin + r.grain));
        } catch (...) {
            const std::lock_guard<std::mutex> hold(r.lock);
            if (!r.error)
                r.error = std::current_exception();
            r.failed.store(true, std::memory_order_relaxed);
        }
    };
    ProcessPool().run((count - 1) / grain + 1, threads, band, &round);
    if (round.error)
        std::rethrow_exception(round.error);
}

// Brings the pool up on the calling thread, before a program starts other
// threads that use it, so its workers are there from the first round.
inline void StartPool()
{
    ForEachBand(2, 1, [](int64_t, int64_t) {});
}

}  // namespace fxcommon
