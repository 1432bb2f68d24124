// Work split over the machine's cores for renders whose bytes must not
// depend on how many threads ran them: the body gets ranges of indices and
// writes only what those indices own.
#pragma once

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#define FX_PARALLEL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FX_PARALLEL_TSAN 1
#endif
#endif
#ifdef FX_PARALLEL_TSAN
#include <atomic>
#include <thread>
#include <vector>
#endif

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

namespace detail {

// One arena for each thread count asked for, made on first use and kept
// until the module unloads: making an arena for every round of bands costs
// the workers a join and a leave each time, more than a tile's round of
// work. A tile's passes run many rounds, so they share one arena.
inline oneapi::tbb::task_arena& ArenaOf(int threads)
{
    static std::mutex lock;
    static std::vector<std::unique_ptr<oneapi::tbb::task_arena>> arenas;
    const std::lock_guard<std::mutex> hold(lock);
    if (arenas.size() < static_cast<size_t>(threads) + 1)
        arenas.resize(static_cast<size_t>(threads) + 1);
    std::unique_ptr<oneapi::tbb::task_arena>& arena = arenas[static_cast<size_t>(threads)];
    if (!arena)
        arena = std::make_unique<oneapi::tbb::task_arena>(threads);
    return *arena;
}

}  // namespace detail

// Calls body(begin, end) over [0, count) in bands of at most `grain`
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
#ifdef FX_PARALLEL_TSAN
    // libtbb is not built with ThreadSanitizer, which cannot see how it hands
    // tasks and their memory from thread to thread and reports its inner
    // workings as races. Under the sanitizer the same bands run on plain
    // threads it sees, so a race between two bands of ours is still found.
    std::atomic<int64_t> next{0};
    const auto take = [&] {
        for (int64_t begin; (begin = next.fetch_add(grain)) < count;)
            body(begin, std::min(count, begin + grain));
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(take);
    take();
    for (std::thread& helper : helpers)
        helper.join();
#else
    const auto run = [&] {
        oneapi::tbb::parallel_for(
            oneapi::tbb::blocked_range<int64_t>(0, count, grain),
            [&](const oneapi::tbb::blocked_range<int64_t>& band) { body(band.begin(), band.end()); },
            oneapi::tbb::simple_partitioner());
    };
    // With every core asked for, the bands run in the calling thread's own
    // arena, which the host and every module share: the workers stay in one
    // arena from the host's rounds to the module's.
    if (threads == oneapi::tbb::info::default_concurrency())
        run();
    else
        detail::ArenaOf(threads).execute(run);
#endif
}

// Brings the pool up on the calling thread. On first use the library loads
// helper libraries of its own, inside locks of its own, and a module's static
// objects reach the pool from inside the loader's lock: a program that loads
// a module on one thread while another uses the pool for the first time
// calls this before either starts, or each may wait for the other for ever.
inline void StartPool()
{
    (void)oneapi::tbb::info::default_concurrency();
#ifndef FX_PARALLEL_TSAN
    oneapi::tbb::parallel_for(0, 2, [](int) {});
#endif
}

// One static object of a module that renders with the pool: when the host
// unloads the module, its destructor waits for the pool's workers to leave,
// so none runs on in a library about to be unmapped. While another holder
// (the host, a second module) keeps the pool, the wait is skipped and the
// pool stays with that holder.
class PoolLifetime {
public:
    PoolLifetime() : handle_(oneapi::tbb::attach{}) {}
    ~PoolLifetime() { oneapi::tbb::finalize(handle_, std::nothrow); }
    PoolLifetime(const PoolLifetime&) = delete;
    PoolLifetime& operator=(const PoolLifetime&) = delete;

private:
    oneapi::tbb::task_scheduler_handle handle_;
};

}  // namespace fxcommon
