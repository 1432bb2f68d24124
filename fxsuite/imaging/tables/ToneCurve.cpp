/*
 * Fills and reshapes an integer lookup table indexed from -2048 to 4094. The constructor points
 * zero_ at the entry for index 0 and fills in the identity; the shaping steps then rewrite entries
 * in place, so they build on one another and their order matters. SetLinear is different in that
 * it computes from the index and discards earlier shaping. The three smoothing calls share one
 * routine and differ only in which value they keep.
 */
#include "ToneCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fxsuite {

namespace {

// Wrapping 32-bit arithmetic, as the table's integer steps are defined.
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t Mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// floor(x + 0.5) as a 32-bit integer; NaN and values outside the range give
// -2147483648, the processor's "indefinite integer", instead of undefined
// behaviour.
int32_t RoundToInt(double x)
{
    const double v = std::floor(x + 0.5);
    // Written as a negated range so that NaN, which fails both comparisons, is caught as well.
    if (!(v >= -2147483648.0 && v < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

int32_t ClampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// zero_ is computed from entries_, so entries_ has to stay declared first in the class: members
// are initialised in declaration order.
ToneCurve::ToneCurve() : entries_(new int32_t[kCount]), zero_(entries_.get() - kFirst) { Reset(); }

void ToneCurve::Reset()
{
    for (int32_t i = kFirst; i <= kLast; ++i)
        zero_[i] = i;
}

void ToneCurve::Clamp()
{
    for (int32_t i = kFirst; i <= kLast; ++i)
        zero_[i] = ClampTo(zero_[i], 0, 2047);
}

void ToneCurve::AddOffset(int32_t o)
{
    for (int32_t i = kFirst; i <= kLast; ++i)
        zero_[i] = Add(zero_[i], o);
}

void ToneCurve::ApplyGamma(int32_t g)
{
    // g is a percentage, yet 100 is not the identity: an entry of 0 becomes 50 / 2098 * 2048,
    // rounded to 49.
    const double x = g * 0.01;
    const bool wholeExponent = std::floor(x) == x;
    for (int32_t i = kFirst; i <= kLast; ++i) {
        const double b = Add(zero_[i], 50) * (1.0 / 2098);
        // pow of a negative base and a fractional exponent is NaN; its
        // conversion is written out rather than left to the compiler.
        zero_[i] = (b < 0 && !wholeExponent) ? INT32_MIN : RoundToInt(std::pow(b, x) * 2048);
    }
}

void ToneCurve::SetLinear(int32_t p, int32_t s)
{
    for (int32_t i = kFirst; i <= kLast; ++i) {
        // s is a slope in percent around p, and the 50 rounds positive quotients to nearest. With
        // p = 1024 and s = 150, index 1101 gives (11550 + 50) / 100 = 116, so the entry is 1140.
        const int32_t numerator = Add(Mul(s, Sub(i, p)), 50);
        zero_[i] = ClampTo(Add(p, numerator / 100), 0, 2048);
    }
}

void ToneCurve::ScaleAroundPivot(int32_t p, int32_t s)
{
    for (int32_t i = kFirst; i <= kLast; ++i) {
        const int32_t numerator = Add(Mul(Sub(zero_[i], p), s), 50);
        zero_[i] = ClampTo(Add(p, numerator / 100), 0, 2048);
    }
}

void ToneCurve::AddMidtoneBend(int32_t a)
{
    for (int32_t i = kFirst; i <= kLast; ++i) {
        // t is -1 at index 0, 0 at 1024 and 1 at 2048, so the full a is added in the middle.
        // Outside that span the term turns negative: index -2048 has t = -3 and gets -8 * a.
        const double t = (i - 1024) * (1.0 / 1024);
        zero_[i] = Add(zero_[i], RoundToInt((1 - t * t) * a));
    }
}

void ToneCurve::AddSCurve(int32_t a, int32_t p)
{
    // Indices are kept inside the table whatever p is.
    const int32_t lowEnd = std::min(p, kLast + 1);
    // For p of 1 or less the loop does not run, so the division by p never meets 0. With p = 1024,
    // index 512 has c = 0 and drops by the full a.
    for (int32_t i = 1; i < lowEnd; ++i) {
        const double c = (i - p * 0.5) * 2 / p;
        zero_[i] = Sub(zero_[i], RoundToInt((1 - c * c) * a));
    }
    // 64-bit because p + 1 could overflow. When p is 2047 or more the loop is empty, which keeps
    // the divisor 2048 - p above zero.
    const int64_t highStart = std::max<int64_t>(p, kFirst - 1) + 1;
    for (int64_t i = highStart; i < 2048; ++i) {
        const double c = (i - (static_cast<double>(p) + 2048) * 0.5) * 2 / (2048 - static_cast<double>(p));
        zero_[i] = Add(zero_[i], RoundToInt(a * (1 - c * c)));
    }
}

void ToneCurve::Smooth(int32_t d) { SmoothWith(d, Keep::Smoothed); }
void ToneCurve::SmoothUp(int32_t d) { SmoothWith(d, Keep::Larger); }
void ToneCurve::SmoothDown(int32_t d) { SmoothWith(d, Keep::Smaller); }

void ToneCurve::SmoothWith(int32_t d, Keep keep)
{
    const int64_t reach = std::max(d, 0);
    // The first pass goes into a separate buffer, so the second can overwrite zero_ without
    // reading entries already smoothed.
    std::vector<int32_t> sums(kCount);
    int32_t* b = sums.data() - kFirst;
    // Taps past either end reuse the edge entry; the 64-bit index keeps i + reach from
    // overflowing.
    const auto tap = [](int64_t i) { return static_cast<int32_t>(std::clamp<int64_t>(i, kFirst, kLast)); };
    for (int32_t i = kFirst; i <= kLast; ++i)
        b[i] = Add(Add(zero_[tap(i + reach)], zero_[tap(i - reach)]), zero_[i]);
    for (int32_t i = kFirst; i <= kLast; ++i) {
        // Both divisions truncate toward zero, so negative taps lie one higher.
        const int32_t lo = tap((2 * int64_t{i} + 1 - reach) / 2);
        // With i = 10, d = 4 taps 8 and 12, while d = 5 taps 8 and 13.
        const int32_t hi = tap((2 * int64_t{i} + 1 + reach) / 2);
        // Three sums of three entries make nine, hence the 9, with 4 added for rounding. A flat
        // stretch of 10 gives (90 + 4) / 9 = 10.
        const int32_t smoothed = Add(Add(Add(b[hi], b[lo]), b[i]), 4) / 9;
        switch (keep) {
        case Keep::Smoothed: zero_[i] = smoothed; break;
        case Keep::Larger: zero_[i] = std::max(zero_[i], smoothed); break;
        case Keep::Smaller: zero_[i] = std::min(zero_[i], smoothed); break;
        }
    }
}

}  // namespace fxsuite
