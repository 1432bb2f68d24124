#include "fxcommon/Parallel.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fxcommon/testing/ThreadsSetting.h"

namespace {

// Every index is visited once, on as many threads as asked for and no
// more. The counts change from call to call and come back, as a host's runs
// ask, so workers left out of one round must join the next that asks for
// them.
TEST(ForEachBand, VisitsEveryIndexOnceOnTheThreadsAsked)
{
    struct Restore {
        ~Restore() { unsetenv("FX_THREADS"); }
    } restore;
    const int cores = fxcommon::MachineCores();
    struct Case {
        int64_t count;
        int64_t grain;
    };
    constexpr Case kCases[] = {{1, 1}, {7, 3}, {400, 5}, {1000, 64}, {5, 10}};
    for (int threads : {2, 1, cores, 3, 2, cores}) {
        setenv("FX_THREADS", std::to_string(threads).c_str(), 1);
        const int expected = std::min(threads, cores);
        for (const Case& c : kCases) {
            const int64_t bands = (c.count + c.grain - 1) / c.grain;
            // With a band for each, every thread asked for takes part:
            // each band waits, within reason, for the others to come.
            const size_t joining = bands >= expected ? static_cast<size_t>(expected) : 1;
            std::vector<int> visits(static_cast<size_t>(c.count), 0);
            std::mutex lock;
            std::set<std::thread::id> ran;
            int bandsRun = 0;
            fxcommon::ForEachBand(c.count, c.grain, [&](int64_t begin, int64_t end) {
                {
                    const std::lock_guard<std::mutex> hold(lock);
                    ran.insert(std::this_thread::get_id());
                    ++bandsRun;
                }
                for (int64_t i = begin; i < end; ++i)
                    ++visits[static_cast<size_t>(i)];
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                for (;;) {
                    {
                        const std::lock_guard<std::mutex> hold(lock);
                        if (ran.size() >= joining)
                            break;
                    }
                    if (std::chrono::steady_clock::now() > until)
                        break;
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            });
            EXPECT_EQ(visits, std::vector<int>(static_cast<size_t>(c.count), 1))
                << c.count << " by " << c.grain << " on " << threads;
            EXPECT_LE(static_cast<int>(ran.size()), expected) << c.count << " on " << threads;
            EXPECT_GE(ran.size(), joining) << c.count << " by " << c.grain << " on " << threads;
            if (threads == 1)
                EXPECT_EQ(bandsRun, 1) << "one thread runs the plain loop";
        }
    }
}

// Callers on several threads at once, each with bands that start bands of
// their own, all get every index, with a smaller count and every core.
TEST(ForEachBand, CallersOnSeveralThreadsAndNestedCallsEachGetEveryIndex)
{
    for (int budget : {3, fxcommon::MachineCores()}) {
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

// A band that throws: the caller gets that exception once every band that
// began has ended, bands not yet begun are skipped, and the pool serves the
// next round as before.
TEST(ForEachBand, AThrowingBandReachesTheCallerAndThePoolGoesOn)
{
    const fxcommon::ThreadsSetting threads(std::max(2, fxcommon::MachineCores()));
    std::atomic<int> running{0};
    std::atomic<int> ran{0};
    bool caught = false;
    try {
        fxcommon::ForEachBand(1000, 1, [&](int64_t begin, int64_t end) {
            running.fetch_add(1);
            ran.fetch_add(1);
            if (begin <= 3 && 3 < end) {
                running.fetch_sub(1);
                throw std::runtime_error("band 3");
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            running.fetch_sub(1);
        });
    } catch (const std::runtime_error& error) {
        caught = std::string(error.what()) == "band 3";
        EXPECT_EQ(running.load(), 0) << "returned while bands still ran";
    }
    EXPECT_TRUE(caught);
    if (fxcommon::MachineCores() > 1)
        EXPECT_LT(ran.load(), 1000) << "the bands after the throw all ran";

    std::vector<int> visits(500, 0);
    fxcommon::ForEachBand(500, 7, [&](int64_t begin, int64_t end) {
        for (int64_t i = begin; i < end; ++i)
            ++visits[static_cast<size_t>(i)];
    });
    EXPECT_EQ(visits, std::vector<int>(500, 1));
}

// Many short rounds back to back, as a tile's passes run them: each round's
// bands see what the caller wrote before it, and the caller sees every
// band's writes when the round returns. The workers are still spinning from
// the last round when the next one starts, the case a lost hand-off shows in.
TEST(ForEachBand, BackToBackRoundsSeeEachOthersWrites)
{
    const fxcommon::ThreadsSetting threads(std::max(2, fxcommon::MachineCores()));
    std::vector<int64_t> cells(64, 0);
    for (int64_t round = 1; round <= 2000; ++round) {
        fxcommon::ForEachBand(64, 4, [&](int64_t begin, int64_t end) {
            for (int64_t i = begin; i < end; ++i) {
                ASSERT_EQ(cells[static_cast<size_t>(i)], (round - 1) * i) << "round " << round;
                cells[static_cast<size_t>(i)] += i;
            }
        });
        if (round % 500 == 0)  // and after a rest long enough for them to sleep
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int64_t i = 0; i < 64; ++i)
        EXPECT_EQ(cells[static_cast<size_t>(i)], 2000 * i);
}

int ThreadsOfThisProcess()
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// A module with a pool of its own, in a program that offers none, loaded,
// run and unloaded again: its workers start with its first round and are
// joined when it unloads, each time, so none runs on in unmapped code.
TEST(PoolUnload, AModuleJoinsItsWorkersWhenItUnloads)
{
    if (fxcommon::MachineCores() < 2)
        GTEST_SKIP() << "one core: a module starts no pool";
    const fxcommon::ThreadsSetting threads(fxcommon::MachineCores());
    const int before = ThreadsOfThisProcess();
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        void* module = dlopen(FX_POOL_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        const auto round = reinterpret_cast<int (*)(int64_t)>(dlsym(module, "PoolModuleRound"));
        ASSERT_NE(round, nullptr);
        EXPECT_GT(round(64), 1) << "the module's bands ran on one thread";
        EXPECT_EQ(ThreadsOfThisProcess(), before + fxcommon::MachineCores() - 1) << "the module's pool";
        EXPECT_EQ(dlclose(module), 0);
        void* still = dlopen(FX_POOL_TEST_MODULE, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(still, nullptr) << "the module stayed loaded";
        if (still)
            dlclose(still);
        EXPECT_EQ(ThreadsOfThisProcess(), before) << "workers left after the unload";
    }
}

}  // namespace
