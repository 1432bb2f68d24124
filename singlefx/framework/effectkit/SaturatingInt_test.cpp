// The one conversion from real results to integers.
#include "SaturatingInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace singlefx {
namespace {

// Feeds the conversion a table of 32-bit cases, then a few 64-bit ones, covering truncation, NaN,
// infinities and values on both sides of each bound.
TEST(SaturatingInt, TruncatesInRangeAndSaturatesEverythingElse)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // 2147483647.9 lies below the upper bound of 2147483648.0, so the cast truncates it to kMax,
    // while 2147483648.0 itself must saturate.
    const struct {
        double in;
        int32_t out;
    } cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {999.9999, 999},
        {7.75, 7},
        {std::nan(""), 0},
        {-std::nan(""), 0},
        {kInf, kMax},
        {-kInf, kMin},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {-2147483648.9, kMin},
        {-2147483649.0, kMin},
        {1e300, kMax},
        {-1e300, kMin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaturatingInt<int32_t>(c.in), c.out) << c.in;

    EXPECT_EQ(SaturatingInt<int64_t>(kInf), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(SaturatingInt<int64_t>(-kInf), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(SaturatingInt<int64_t>(9.3e18), std::numeric_limits<int64_t>::max());
    // Beyond 32 bits yet exact in a double, so a detour through int32_t would show here.
    EXPECT_EQ(SaturatingInt<int64_t>(-4294967296.5), -4294967296);
    EXPECT_EQ(SaturatingInt<int64_t>(std::nan("")), 0);
    // Fails the build, not the run, if constant evaluation stops working.
    static_assert(SaturatingInt<int32_t>(-1.5) == -1);
}

}  // namespace
}  // namespace singlefx
