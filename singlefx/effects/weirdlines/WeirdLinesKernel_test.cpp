// Weird Lines: line values of blurred greys, the shift they give the sharp
// pixel under Contrast, the zero divisor at 145 lines, and slot ends.
#include "WeirdLinesKernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace singlefx::weirdlines {
namespace {

TEST(WeirdLinesKernel, LineValuesOfBlurredGreys)
{
    struct Row {
        int32_t lines, grey, value;
    };
    const Row rows[] = {
        {30, 0, 128},
        {30, 1, 165},
        {30, 4, 216},
        {30, 10, 44},
        {30, 100, 85},
        {30, 90, 217},
        {30, 3, 214},
        // Beyond 145 the divisor is negative and the sine runs the other way.
        {146, 1, 151},
        {200, 1, 57},
        {200, 10, 99},
        {144, 1, 105},
        {0, 50, 39},
        {255, 255, 99},
        // 145 lines: the divisor is exactly 0, and no line is drawn.
        {145, 0, 128},
        {145, 1, 128},
        {145, 255, 128},
    };
    for (const Row& r : rows)
        EXPECT_EQ(LineValue(r.lines, r.grey), r.value) << r.lines << " lines, grey " << r.grey;
    // A tile's table gives each grey its own value.
    for (int32_t lines : {0, 30, 144, 145, 146, 255, INT32_MIN, INT32_MAX}) {
        const LineValues table(lines);
        for (int32_t grey = 0; grey < 256; ++grey)
            ASSERT_EQ(table(grey), LineValue(lines, grey)) << lines << " lines, grey " << grey;
    }
    EXPECT_EQ(LineGrey({100, 50, 0}), 50);
    EXPECT_EQ(LineGrey({255, 255, 254}), 254);
}

TEST(WeirdLinesKernel, ContrastLimitsTheShift)
{
    struct Row {
        int32_t contrast;
        RgbLevels t;
        int32_t value;
        RgbLevels expected;
    };
    const Row rows[] = {
        {60, {100, 150, 200}, 217, {115, 165, 215}},
        {100, {250, 5, 128}, 214, {255, 29, 152}},
        {100, {250, 5, 128}, 44, {226, 0, 104}},
        {11, {250, 5, 128}, 214, {250, 5, 128}},
        {0, {250, 5, 128}, 44, {250, 5, 128}},
        // Bounds that cross (Contrast below 0) take the upper one.
        {-12, {100, 100, 100}, 200, {97, 97, 97}},
        {INT32_MAX, {100, 100, 100}, 38, {0, 0, 0}},
        {INT32_MIN, {100, 100, 100}, 128, {0, 0, 0}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(LineShift(r.contrast)(r.t, r.value), r.expected) << r.contrast << " " << r.value;
}

TEST(WeirdLinesKernel, EveryNumberOfLinesGivesALevel)
{
    for (int32_t lines : {INT32_MIN, -1, 144, 145, 146, 256, INT32_MAX})
        for (int32_t grey = 0; grey <= 255; grey += 51) {
            const int32_t v = LineValue(lines, grey);
            ASSERT_TRUE(v >= 38 && v <= 218) << lines << " " << grey;
        }
}

}  // namespace
}  // namespace singlefx::weirdlines
