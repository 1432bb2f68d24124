#include "fxcommon/Parallel.h"

#include <gtest/gtest.h>

#include <chrono>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace
