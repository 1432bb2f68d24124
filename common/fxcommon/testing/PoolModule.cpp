// A module that renders on a pool of its own: the pool's code and one round
// of bands, for the test that loads and unloads it.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

#include "fxcommon/Parallel.h"

// Runs `bands` bands of a fifth of a millisecond each and returns how many
// threads ran them.
extern "C" __attribute__((visibility("default"))) int PoolModuleRound(int64_t bands)
{
    std::mutex lock;
    std::set<std::thread::id> threads;
    fxcommon::ForEachBand(bands, 1, [&](int64_t, int64_t) {
        {
            const std::lock_guard<std::mutex> hold(lock);
            threads.insert(std::this_thread::get_id());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    return static_cast<int>(threads.size());
}
