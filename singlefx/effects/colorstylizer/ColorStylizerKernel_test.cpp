// Color Stylizer on the worked values, and slot values no slider gives.
#include <gtest/gtest.h>

#include <climits>

#include "ColorStylizerKernel.h"

namespace singlefx::colorstylizer {
namespace {

TEST(ColorStylizerKernel, WorkedValues)
{
    // Slots 1..5: Saturation, Contrast, then blue, green and red of the colour.
    const struct {
        const char* name;
        int32_t s[5];
        Rgb in, out;
    } cases[] = {
        {"defaults on light grey", {20, 70, 100, 200, 240}, {180, 180, 180}, {255, 246, 213}},
        {"defaults on dark grey", {20, 70, 100, 200, 240}, {100, 100, 100}, {124, 110, 77}},
        {"defaults on a colour", {20, 70, 100, 200, 240}, {200, 100, 50}, {204, 163, 117}},
        {"no saturation: only the shifts differ", {0, 70, 100, 200, 240}, {200, 100, 50}, {187, 173, 140}},
        {"full weight, no contrast, black keeps", {120, 0, 0, 0, 0}, {200, 100, 50}, {200, 100, 50}},
        {"full weight, no contrast, black keeps grey", {120, 0, 0, 0, 0}, {3, 250, 128}, {3, 250, 128}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorStylizerKernel(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4])(c.in.r, c.in.g, c.in.b), c.out) << c.name;
}

// The sanitizer watches the widest products: a colour far from grey at
// the extreme saturation and contrast.
TEST(ColorStylizerKernel, ExtremeSlotsStayDefined)
{
    const int32_t extremes[] = {INT32_MIN, -1000000, -101, 0, 120, 1000000, INT32_MAX};
    const Rgb pixels[] = {{0, 255, 255}, {255, 0, 0}, {0, 0, 255}, {255, 0, 255}, {128, 128, 128}};
    for (int32_t a : extremes)
        for (int32_t b : extremes)
            for (const Rgb& p : pixels) {
                const Rgb o = ColorStylizerKernel(a, b, a, b, a)(p.r, p.g, p.b);
                for (int32_t v : {o.r, o.g, o.b})
                    ASSERT_TRUE(v >= 0 && v <= 255) << a << " " << b;
            }
}

}  // namespace
}  // namespace singlefx::colorstylizer
