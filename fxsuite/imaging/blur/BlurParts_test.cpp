#include "BlurParts.h"

#include <gtest/gtest.h>

#include <vector>

namespace fxsuite {
namespace {

// The grid follows the shape and the reach, whatever cores the machine
// running the test has.
TEST(TripleBoxGridTest, ChoosesByShapeAndReach)
{
    struct Case {
        int64_t width, height, reach, threads;
        PartGrid expected;
    } const cases[] = {
        // The effects' tiles: a grid beats strips of 125 columns.
        {1000, 1000, 90, 8, {4, 2}},
        {1000, 1000, 120, 8, {4, 2}},
        // The parts test's grid.
        {128, 90, 21, 4, {2, 2}},
        // Bands would be lower than twice the reach: strips.
        {1000, 1000, 600, 8, {8, 1}},
        // The largest reach: never split down, and too narrow for strips.
        {100, 4000, 49149, 8, {1, 1}},
        // Too narrow for two strips: bands.
        {70, 229, 3, 2, {1, 2}},
        {1000, 1000, 90, 1, {1, 1}},
    };
    for (const Case& c : cases) {
        const PartGrid grid = TripleBoxGrid(c.width, c.height, c.reach, c.threads, 64);
        EXPECT_EQ(grid.across, c.expected.across) << c.width << "x" << c.height << " reach " << c.reach;
        EXPECT_EQ(grid.down, c.expected.down) << c.width << "x" << c.height << " reach " << c.reach;
    }
}

// Every grid's parts cover the rectangle once, no more of them than threads.
TEST(TripleBoxGridTest, PartsCoverTheRectangleOnce)
{
    const IPMRect rects[] = {{3, 5, 300, 200}, {0, 0, 129, 3}, {7, 2, 151, 45}, {1, 1, 63, 300}, {4, 9, 640, 1}};
    for (const IPMRect& rect : rects)
        for (int64_t threads = 1; threads <= 12; ++threads)
            for (int64_t reach : {0, 3, 21, 90}) {
                const PartGrid grid = TripleBoxGrid(rect.w, rect.h, reach, threads, 64);
                const int64_t count = PartCount(rect, grid);
                ASSERT_LE(count, threads);
                std::vector<int> covered(static_cast<size_t>(rect.w) * rect.h, 0);
                for (int64_t s = 0; s < count; ++s) {
                    const IPMRect part = PartOf(rect, grid, s);
                    ASSERT_GT(part.w, 0);
                    ASSERT_GT(part.h, 0);
                    ASSERT_GE(part.x, rect.x);
                    ASSERT_GE(part.y, rect.y);
                    ASSERT_LE(part.x + part.w, rect.x + rect.w);
                    ASSERT_LE(part.y + part.h, rect.y + rect.h);
                    for (int32_t y = part.y; y < part.y + part.h; ++y)
                        for (int32_t x = part.x; x < part.x + part.w; ++x)
                            ++covered[static_cast<size_t>(y - rect.y) * rect.w + (x - rect.x)];
                }
                for (int times : covered)
                    ASSERT_EQ(times, 1) << rect.w << "x" << rect.h << " on " << threads << " threads, reach " << reach;
            }
}

}  // namespace
}  // namespace fxsuite
