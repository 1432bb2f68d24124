#pragma once

#include <pthread.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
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
    std::vector<double> seconds(n, 0);
    std::atomic<size_t> ready{0};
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
            const auto start = std::chrono::steady_clock::now();
            for (int step = 0; step < 8'000'000; ++step)
                for (uint64_t& value : chain)
                    value = value * 0x9E3779B97F4A7C15ull + 1;
            seconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            uint64_t all = 0;
            for (const uint64_t value : chain)
                all ^= value;
            volatile uint64_t kept = all;  // no chain is dropped
            (void)kept;
        });
    for (std::thread& thread : threads)
        thread.join();
    const double fastest = n ? *std::min_element(seconds.begin(), seconds.end()) : 0;
    std::vector<double> speeds;
    for (const double s : seconds)
        speeds.push_back(s > 0 ? fastest / s : 1.0);
    return speeds;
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
