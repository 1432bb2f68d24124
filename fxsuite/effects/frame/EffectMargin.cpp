/*
 * Scales a full-size border to one whole-pixel value for x and y, saturating before the narrowing
 * cast.
 */
#include "EffectMargin.h"

#include <cmath>
#include <cstdint>

namespace qvr3 {

IPMPoint ScaledMargin(double scale, double pixels)
{
    const double m = pixels * scale;
    int32_t v = 0;
    if (std::isfinite(m) && m > 0.0)
        v = m >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(m);
    return IPMPoint{v, v};
}

}  // namespace qvr3
