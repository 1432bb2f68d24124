// trunc((c / 2047)^e x 2047) of a working value c, held below 2^20: by pow,
// and the same integer by a cheaper route that goes to pow only where its
// approximation cannot settle the integer.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace qvr3 {

inline constexpr int32_t kPowerScale = 2047;  // the working range's top
inline constexpr int32_t kPowerBound = 1 << 20;

// With a negative exponent a dark value's power grows without bound (a zero
// one is infinite); anything that large ends at the output clamp anyway.
inline int32_t PowChannelPower(int32_t c, double e)
{
    constexpr double kBound = kPowerBound;
    const double v = std::pow(c / 2047.0, e) * 2047.0;
    // pow of a base in 0..1 is never NaN, so this catches every overflow.
    return v < kBound ? static_cast<int32_t>(v) : static_cast<int32_t>(kBound);
}

// ln(c / 2047) of every working value, the base as PowChannelPower divides
// it.
struct ChannelPowerTables {
    double log[kPowerScale + 1];
};

inline const ChannelPowerTables& TheChannelPowerTables()
{
    static const ChannelPowerTables tables = [] {
        ChannelPowerTables t{};
        // ln 0 stands as 0, as ln 1 is: the approximation is then 2047
        // exactly, an integer the slack never settles, so both go the exact
        // way.
        t.log[0] = 0;
        for (int32_t c = 1; c <= kPowerScale; ++c)
            t.log[c] = std::log(c / 2047.0);
        return t;
    }();
    return tables;
}

// The coefficients of exp(r)'s series from r^12 down to r; its 1 is added last.
inline constexpr double kExpSeries[12] = {
    1.0 / 39916800 / 12, 1.0 / 39916800, 1.0 / 3628800, 1.0 / 362880, 1.0 / 40320, 1.0 / 5040,
    1.0 / 720,           1.0 / 120,      1.0 / 24,      1.0 / 6,      0.5,         1.0};
inline constexpr double kLn2 = 0.6931471805599453;
inline constexpr double kInverseLn2 = 1.4426950408889634;
// Adding 1.5 x 2^52 rounds to an integer, left in the low bits.
inline constexpr double kRoundingShift = 0x1.8p52;

// (c / 2047)^e x 2047 by exp(e ln(c / 2047)) for c in 1..2046, with y =
// e ln(c / 2047) held to [-8, 6.25]: past those the power is below 2047 e^-8
// = 0.69 or beyond the clamp (ln(2^20 / 2047) = 6.2387) either way. Then
// y = q ln 2 + r with |r| <= ln 2 / 2, and exp(r) by its Taylor series to
// r^12. No branch and one table: products, sums and bit moves, which
// vectorise without gathers but one.
//
// Error, relative to the power of the held y, where |y| <= 8:
//  - the logarithm's table within 2 ulps and the product e x ln once: below
//    8 x (2^-51 + 2^-53) = 4.5e-15 in y, the same relative in exp(y);
//  - r: q ln 2 with |q| <= 12, the constant's rounding and the product's,
//    the difference's: below 2.1e-15;
//  - the series: its remainder 0.347^13 / 13! x e^0.347 < 2.5e-16 against
//    exp(r) >= 0.7: 3.6e-16; its 12 constants and 24 roundings on terms
//    that sum at most twice the result: below 5.6e-15; 2^q is exact; the
//    product with 2047 once;
//  - pow itself within 1 ulp, its product with 2047 once: 3.3e-16.
// Below 1.4e-14 in all: 1.5e-8 for a power up to 2047 e^6.25 = 1.06e6.
inline double ApproxChannelPower(const ChannelPowerTables& t, int32_t c, double e)
{
    double y = e * t.log[c];
    y = y < -8.0 ? -8.0 : y;
    y = y > 6.25 ? 6.25 : y;
    const double shifted = y * kInverseLn2 + kRoundingShift;
    const double r = y - (shifted - kRoundingShift) * kLn2;
    double p = kExpSeries[0];
    for (int j = 1; j < 12; ++j)
        p = kExpSeries[j] + r * p;
    p = 1.0 + r * p;
    // q, -12..9, plus 1023 into the exponent field.
    const double scale = std::bit_cast<double>((std::bit_cast<uint64_t>(shifted) + 1023) << 52);
    return p * scale * 2047.0;
}

// The slack the approximation is trusted to: 64 times the bound above.
inline constexpr double kChannelPowerSlack = 0x1p-20;

// The integer when the approximation v settles it: no integer lies within
// the slack of v, or all of that is past the clamp; -1 otherwise. v is at
// least 0.69 and the slack far below, so truncation does as floor.
inline int32_t SettledChannelPower(double v, double slack)
{
    if (v - slack >= kPowerBound)
        return kPowerBound;
    const auto low = static_cast<int32_t>(v - slack);
    return low == static_cast<int32_t>(v + slack) ? low : -1;
}

// PowChannelPower's integer for every c and e. Tests plant a smaller slack.
inline int32_t FastChannelPower(int32_t c, double e, double slack = kChannelPowerSlack)
{
    if (c < 0 || c > kPowerScale || !std::isfinite(e))
        return PowChannelPower(c, e);
    // pow(+0, e) is 0, 1 or infinity by the sign of e; pow(1, e) is 1.
    if (c == 0)
        return e > 0 ? 0 : (e == 0 ? kPowerScale : kPowerBound);
    if (c == kPowerScale)
        return kPowerScale;
    const int32_t settled = SettledChannelPower(ApproxChannelPower(TheChannelPowerTables(), c, e), slack);
    return settled >= 0 ? settled : PowChannelPower(c, e);
}

}  // namespace qvr3
