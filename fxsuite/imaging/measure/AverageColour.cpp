#include "AverageColour.h"

#include <algorithm>
#include <cmath>

#include "imaging/pixels/RegionReader.h"

namespace fxsuite {

namespace {

// Radii beyond this are far past any window an image can use; the cap keeps
// the window's coordinates inside 32 bits.
constexpr double kMaxRadius = 1 << 20;

template <class Sample>
void SumWindow(IPMImage* image, const IPMRect& window, int planes, int64_t sums[3])
{
    RegionReader<PlainStore, 3> reader(image, &window);
    for (int32_t j = 0; j < window.h; ++j) {
        reader.BeginRow(window.x, window.y + j);
        for (int32_t i = 0; i < window.w; ++i) {
            for (int k = 0; k < planes; ++k)
                sums[k] += reader.template Sample<Sample>(k);
            reader.Next();
        }
    }
}

int32_t ClampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int32_t ComputeAverageColour(IPMImage* image, const IPMPoint* p, double radius, double out[3])
{
    // Truncation toward zero; NaN counts as 0.
    const int64_t r =
        static_cast<int64_t>(std::trunc(std::clamp(std::isnan(radius) ? 0.0 : radius, -kMaxRadius, kMaxRadius)));
    const int64_t n = 2 * r + 1;
    int64_t sums[3] = {0, 0, 0};
    const bool twoBytes = image->bitsPerPixel == 48;
    if (n > 0 && image->width > 0 && image->height > 0) {
        // A plane the image lacks would be read past its memory.
        const int planes = std::min(image->channels, 3);
        const IPMRect window{ClampToInt32(int64_t{p->x} - r), ClampToInt32(int64_t{p->y} - r), static_cast<int32_t>(n),
                             static_cast<int32_t>(n)};
        if (twoBytes)
            SumWindow<uint16_t>(image, window, planes, sums);
        else
            SumWindow<uint8_t>(image, window, planes, sums);
    }
    const int64_t d = n * n * (twoBytes ? 65535 : 255);
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<double>(sums[k]) / static_cast<double>(d);
    return 0;
}

}  // namespace fxsuite
