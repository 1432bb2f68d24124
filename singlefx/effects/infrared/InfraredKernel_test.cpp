// Infrared on an area 1000 pixels wide: the Part's pixels at the centre
// and the edge, the blend's ends, and the guards: Color -30 and an area
// wide enough that 150 x D2 leaves 32 bits.
#include "InfraredKernel.h"

#include <gtest/gtest.h>

#include <climits>

#include "fxcommon/testing/ThreadsSetting.h"

namespace singlefx::infrared {
namespace {

constexpr Area kThousand{0, 0, 1000, 1000};

TEST(InfraredKernel, DistanceTermFromTheFilteredArea)
{
    struct Row {
        Area area;
        int32_t x, y, distance;
    };
    const Row rows[] = {
        {kThousand, 500, 500, 10},
        {kThousand, 1000, 500, 156},
        {kThousand, 500, 0, 156},
        {kThousand, 0, 0, 217},
        // An offset area: its own centre.
        {{200, 300, 400, 700}, 500, 300, 25},
        // 150 x D2 = 7.5e9 at the corner of an area 10000 wide.
        {{0, 0, 10000, 10000}, 0, 0, 208},
        {{0, 0, 10000, 10000}, 5000, 5000, 1},
        // Far beyond the area the term saturates.
        {{0, 0, 100, 100}, 30000, 30000, 255},
    };
    for (const Row& r : rows)
        EXPECT_EQ(InfraredMapper(r.area, 30, 50, 60).Distance(r.x, r.y), r.distance) << r.x << "," << r.y;
}

// The terms of a block are Distance's at every position: blocks across
// the centre, beside it, far out where the term saturates, at a step, of
// one row or column, an area one pixel wide, and positions outside.
TEST(InfraredKernel, BlockTermsAreTheDistanceTermsEverywhere)
{
    struct Block {
        Area area;
        int32_t left, top, columns, rows, step;
    };
    const Block blocks[] = {
        {kThousand, 300, 300, 400, 400, 1},
        {kThousand, 0, 0, 250, 180, 1},
        {kThousand, 900, 20, 300, 90, 1},
        {kThousand, -400, 700, 120, 160, 3},
        {{200, 300, 400, 700}, 250, 180, 520, 260, 2},
        {{0, 0, 3264, 2448}, 1550, 1150, 200, 200, 1},
        {{0, 0, 3264, 2448}, 3100, 2300, 300, 260, 1},
        {{0, 0, 100, 100}, 30000, 30000, 40, 40, 1},
        {{0, 0, 1, 1}, -50, -50, 100, 100, 1},
        {{0, 0, 10000, 10000}, 0, 4990, 700, 1, 1},
        {{0, 0, 10000, 10000}, 4990, 0, 1, 700, 1},
    };
    // The rows are filled in bands on the render's threads.
    for (const int threads : {1, 3}) {
        const fxcommon::ThreadsSetting setting(threads);
        for (const Block& b : blocks) {
            const InfraredMapper mapper(b.area, 30, 50, 60);
            const DistanceTerms terms(mapper, b.left, b.top, b.columns, b.rows, b.step);
            for (int32_t y = b.top - 2 * b.step; y < b.top + (b.rows + 2) * b.step; ++y)
                for (int32_t x = b.left - 2 * b.step; x < b.left + (b.columns + 2) * b.step; ++x)
                    ASSERT_EQ(terms.At(x, y), mapper.Distance(x, y))
                        << threads << " threads, " << b.left << "," << b.top << " at " << x << "," << y;
        }
    }
}

TEST(InfraredKernel, WorkedPixelsWhereSharpAndBlurredAgree)
{
    struct Row {
        int32_t centreSize, distance;
        RgbLevels in, expected;
    };
    const Row rows[] = {
        {60, 10, {200, 100, 50}, {130, 186, 0}}, {60, 156, {200, 100, 50}, {0, 0, 186}},
        {0, 10, {200, 100, 50}, {0, 0, 158}},    {0, 10, {0, 0, 0}, {214, 231, 0}},
        {0, 10, {255, 255, 255}, {0, 0, 126}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(InfraredMapper(kThousand, 30, 50, r.centreSize)(r.in, r.in, r.distance), r.expected)
            << r.centreSize << " " << r.distance;
}

TEST(InfraredKernel, BlurZeroIgnoresTheBlurAndHundredUsesItAlone)
{
    const RgbLevels sharp{200, 100, 50}, blurred{0, 0, 0};
    EXPECT_EQ(InfraredMapper(kThousand, 30, 0, 0)(sharp, blurred, 10), (RgbLevels{0, 0, 158}));
    EXPECT_EQ(InfraredMapper(kThousand, 30, 100, 0)(blurred, sharp, 10), (RgbLevels{0, 0, 158}));
    EXPECT_EQ(InfraredMapper(kThousand, 30, 100, 0)(sharp, blurred, 10), (RgbLevels{214, 231, 0}));
}

TEST(InfraredKernel, ColourMinusThirtyAndSlotEndsStayDefined)
{
    // k = 0 is taken as 1: L' = 137 gives sin(138), sin(139), sin(137 / 3).
    EXPECT_EQ(InfraredMapper(kThousand, -30, 50, 0)({200, 100, 50}, {200, 100, 50}, 10), (RgbLevels{0, 142, 228}));
    for (int32_t colour : {INT32_MIN, -31, -30, -29, INT32_MAX})
        for (int32_t blur : {INT32_MIN, -1, 101, INT32_MAX})
            for (int32_t centre : {INT32_MIN, 101, INT32_MAX}) {
                const InfraredMapper mapper(kThousand, colour, blur, centre);
                const RgbLevels o = mapper({200, 100, 50}, {30, 250, 128}, mapper.Distance(32767, -32768));
                for (int32_t v : {o.r, o.g, o.b})
                    ASSERT_TRUE(v >= 0 && v <= 255) << colour << " " << blur << " " << centre;
            }
}

}  // namespace
}  // namespace singlefx::infrared
