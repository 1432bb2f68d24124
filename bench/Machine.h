// What a benchmark table is measured on: the cores it may use, how many are
// free, and how fast each really runs.
#pragma once

#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fxbench {

// The cores this process may run on and how many of them other work leaves
// free, so a table says what it was measured beside.
struct Machine {
    int cores = 1;
    double load = 0;  // one-minute load average when asked
    int free = 1;     // cores less that load, at least 1
};

inline Machine TheMachine()
{
    Machine m;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        m.cores = std::max(1, CPU_COUNT(&set));
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        m.load = load[0];
    m.free = std::clamp(m.cores - static_cast<int>(std::lround(m.load)), 1, m.cores);
    return m;
}

// How fast each core this process may run on works through the same
// arithmetic while every one of them does at once, as a render on all
// cores has them: each against the fastest, in the cores' order. A virtual
// machine's cores can differ by half, from moment to moment, while the
// load average inside it shows nothing. Their sum bounds what a round that
// hands out its work as cores come free can gain; a round of one part a
// core gains at most their count times the slowest.
inline std::vector<double> CoreSpeeds()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set))
                cpus.push_back(c);
    const size_t n = cpus.size();
    // Steps a second on each core, all counting for the same stretch of
    // time, so none finishes early and leaves the others alone.
    std::vector<double> rates(n, 0);
    std::atomic<size_t> ready{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpus[i], &one);
            pthread_setaffinity_np(pthread_self(), sizeof one, &one);
            ready.fetch_add(1);
            while (ready.load() < n)
                std::this_thread::yield();
            // Independent multiply chains: the core's throughput, not one
            // instruction's latency, which a busy sibling would not show.
            uint64_t chain[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            uint64_t steps = 0;
            const auto start = std::chrono::steady_clock::now();
            while (!stop.load(std::memory_order_relaxed)) {
                for (int step = 0; step < 20'000; ++step)
                    for (uint64_t& value : chain)
                        value = value * 0x9E3779B97F4A7C15ull + 1;
                steps += 20'000;
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            rates[i] = seconds > 0 ? static_cast<double>(steps) / seconds : 0;
            uint64_t all = 0;
            for (const uint64_t value : chain)
                all ^= value;
            volatile uint64_t kept = all;  // no chain is dropped
            (void)kept;
        });
    while (ready.load() < n)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.store(true);
    for (std::thread& thread : threads)
        thread.join();
    const double fastest = n ? *std::max_element(rates.begin(), rates.end()) : 0;
    std::vector<double> speeds;
    for (const double rate : rates)
        speeds.push_back(fastest > 0 ? rate / fastest : 1.0);
    return speeds;
}

// Processor time of every thread of this process: a render on the pool
// spends it on its workers too, which the calling thread's clock misses.
inline double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The threads our renders may use from here on, as fxhost --threads sets
// them; 0 for every core this process may run on. Returns the count.
inline int UseThreads(int threads)
{
    if (threads <= 0) {
        unsetenv("FX_THREADS");
        return TheMachine().cores;
    }
    setenv("FX_THREADS", std::to_string(threads).c_str(), 1);
    return std::min(threads, TheMachine().cores);
}

// The sum of the `threads` fastest speeds: what that many threads can do
// at most, against one on the fastest core.
inline double SummedSpeeds(std::vector<double> speeds, int threads)
{
    std::sort(speeds.begin(), speeds.end(), std::greater<double>());
    double sum = 0;
    for (size_t i = 0; i < speeds.size() && i < static_cast<size_t>(std::max(threads, 0)); ++i)
        sum += speeds[i];
    return sum;
}

// The speeds as a table's context shows them: "1.00 0.61 ... (sum 7.2)".
inline std::string SpeedsText(const std::vector<double>& speeds)
{
    std::string text;
    double sum = 0;
    char number[32];
    for (const double speed : speeds) {
        std::snprintf(number, sizeof number, "%s%.2f", text.empty() ? "" : " ", speed);
        text += number;
        sum += speed;
    }
    std::snprintf(number, sizeof number, " (sum %.1f)", sum);
    return text + number;
}

}  // namespace fxbench
