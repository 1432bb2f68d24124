// The pool's bands: every index once, on no more threads than the budget
// asks, whichever budget came before and however many callers run at once.
#include "fxcommon/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "fxcommon/testing/ThreadsSetting.h"

namespace fxcommon {
namespace {

// Runs `count` indices in bands of `grain` and checks each index ran once;
// returns the threads that ran them.
size_t ThreadsOfOneRun(int64_t count, int64_t grain)
{
    std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
    std::mutex lock;
    std::set<std::thread::id> threads;
    ForEachBand(count, grain, [&](int64_t begin, int64_t end) {
        EXPECT_LT(begin, end);
        EXPECT_LE(end - begin, count);
        for (int64_t i = begin; i < end; ++i)
            seen[static_cast<size_t>(i)].fetch_add(1);
        // Long enough that idle workers take bands of their own.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const std::lock_guard<std::mutex> guard(lock);
        threads.insert(std::this_thread::get_id());
    });
    for (int64_t i = 0; i < count; ++i)
        EXPECT_EQ(seen[static_cast<size_t>(i)].load(), 1) << "index " << i;
    return threads.size();
}

TEST(ForEachBand, EveryIndexOnceOnNoMoreThreadsThanTheBudget)
{
    // Budgets up and down again: a budget met before gets its own threads back.
    const struct {
        int budget;
        int64_t count, grain;
    } cases[] = {{4, 100, 3}, {2, 100, 1}, {1, 50, 7}, {3, 1, 1}, {4, 64, 64}, {2, 1000, 10}, {4, 7, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "budget " << c.budget << ", " << c.count << " by " << c.grain);
        const ThreadsSetting threads(c.budget);
        EXPECT_LE(ThreadsOfOneRun(c.count, c.grain), static_cast<size_t>(ThreadBudget()));
    }
}

TEST(ForEachBand, CallersOnSeveralThreadsAndNestedCallsEachGetEveryIndex)
{
    const ThreadsSetting threads(3);
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t)
        callers.emplace_back([] {
            for (int round = 0; round < 5; ++round) {
                std::atomic<int64_t> sum{0};
                ForEachBand(12, 1, [&](int64_t begin, int64_t end) {
                    for (int64_t i = begin; i < end; ++i)
                        ForEachBand(10, 2, [&](int64_t b, int64_t e) {
                            for (int64_t j = b; j < e; ++j)
                                sum.fetch_add(i * 10 + j);
                        });
                });
                EXPECT_EQ(sum.load(), 119 * 120 / 2);
            }
        });
    for (std::thread& caller : callers)
        caller.join();
}

}  // namespace
}  // namespace fxcommon
