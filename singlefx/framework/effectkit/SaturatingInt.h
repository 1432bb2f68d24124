// Real results become integers only through here: truncated toward zero,
// NaN to 0, and anything beyond the integer's range (infinities included)
// to its nearer end, so no conversion is ever undefined.
#pragma once

#include <concepts>
#include <limits>

namespace singlefx {

template <std::signed_integral Int>
constexpr Int SaturatingInt(double v)
{
    using Limits = std::numeric_limits<Int>;
    if (v != v)
        return 0;
    // Both bounds are powers of two, exact in a double.
    if (v >= static_cast<double>(Limits::max()) + 1.0)
        return Limits::max();
    if (v <= static_cast<double>(Limits::min()) - 1.0)
        return Limits::min();
    return static_cast<Int>(v);
}

}  // namespace singlefx
