// The figure a benchmark row reports, steadier than the mean.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The middle value of a benchmark's per-iteration figures; the mean of the
// two middle ones for an even count, 0 for none.
inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    if (n == 0)
        return 0;
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
