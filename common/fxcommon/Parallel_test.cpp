#include "fxcommon/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fxcommon/testing/ThreadsSetting.h"

namespace {

// Every index is visited once, on no more threads than asked for. The
// counts change from call to call and come back, as a host's runs ask, so
// an arena kept from an earlier count must be the one of the count now
// asked for; the machine's count runs in the caller's own arena.
TEST(ForEachBand, VisitsEveryIndexOnceOnAtMostTheThreadsAsked)
{
    struct Restore {
        ~Restore() { unsetenv("FX_THREADS"); }
    } restore;
    const int cores = oneapi::tbb::info::default_concurrency();
    struct Case {
        int64_t count;
        int64_t grain;
    };
    constexpr Case kCases[] = {{1, 1}, {7, 3}, {400, 5}, {1000, 64}, {5, 10}};
    for (int threads : {2, 1, cores, 3, 2, cores}) {
        setenv("FX_THREADS", std::to_string(threads).c_str(), 1);
        for (const Case& c : kCases) {
            std::vector<int> visits(static_cast<size_t>(c.count), 0);
            std::mutex lock;
            std::set<std::thread::id> ran;
            int bands = 0;
            fxcommon::ForEachBand(c.count, c.grain, [&](int64_t begin, int64_t end) {
                {
                    const std::lock_guard<std::mutex> hold(lock);
                    ran.insert(std::this_thread::get_id());
                    ++bands;
                }
                for (int64_t i = begin; i < end; ++i)
                    ++visits[static_cast<size_t>(i)];
                // Long enough that idle workers join in.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            });
            EXPECT_EQ(visits, std::vector<int>(static_cast<size_t>(c.count), 1))
                << c.count << " by " << c.grain << " on " << threads;
            EXPECT_LE(static_cast<int>(ran.size()), std::min(threads, cores)) << c.count << " on " << threads;
            if (threads == 1)
                EXPECT_EQ(bands, 1) << "one thread runs the plain loop";
        }
    }
}

// Callers on several threads at once, each with bands that start bands of
// their own, all get every index: in the callers' own arenas (every core)
// and in one kept arena they share (a smaller count).
TEST(ForEachBand, CallersOnSeveralThreadsAndNestedCallsEachGetEveryIndex)
{
    for (int budget : {3, oneapi::tbb::info::default_concurrency()}) {
        const fxcommon::ThreadsSetting threads(budget);
        std::vector<std::thread> callers;
        for (int t = 0; t < 3; ++t)
            callers.emplace_back([budget] {
                for (int round = 0; round < 5; ++round) {
                    std::atomic<int64_t> sum{0};
                    fxcommon::ForEachBand(12, 1, [&](int64_t begin, int64_t end) {
                        for (int64_t i = begin; i < end; ++i)
                            fxcommon::ForEachBand(10, 2, [&](int64_t b, int64_t e) {
                                for (int64_t j = b; j < e; ++j)
                                    sum.fetch_add(i * 10 + j);
                            });
                    });
                    EXPECT_EQ(sum.load(), 119 * 120 / 2) << "budget " << budget;
                }
            });
        for (std::thread& caller : callers)
            caller.join();
    }
}

}  // namespace
