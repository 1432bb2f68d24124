#pragma once

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>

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

}  // namespace fxbench
