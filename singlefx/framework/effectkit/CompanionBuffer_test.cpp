// The companion of a pass: a blurred copy that leaves the input alone, is
// given back on every way out, and a companion that cannot be had ends the
// final run but not the preview.
#include "CompanionBuffer.h"

#include <gtest/gtest.h>

#include <new>

#include "ColorCaches.h"
#include "EffectKitFixture.h"
#include "RectHelpers.h"

namespace singlefx::testing {
namespace {

class CompanionBufferTest : public EffectKitFixture {
protected:
    // An RGB tile with a bright vertical bar in column 4 of 9.
    PlaneBuffer* Bar()
    {
        PlaneBuffer* b = Make(9, 5, 3, plugInModeRGBColor);
        FillBuffer(*b, [](int c, int, int) { return c == 4 ? 250 : 10; });
        b->innerRect = Rect{0, 0, 5, 9};
        return b;
    }
};

TEST_F(CompanionBufferTest, BlursACopyAndGivesItBack)
{
    PlaneBuffer* in = Bar();
    const int32_t live = FakeMemory().live;
    {
        CompanionBuffer companion(globals, *block, *in);
        ASSERT_TRUE(companion.Ready());
        EXPECT_EQ(Channel(*companion, 1), Channel(*in, 1)) << "a copy before the blur";
        ASSERT_TRUE(companion.BlurFrom(*in, 2.0));
        const std::vector<int> row = Channel(*companion, 0)[2];
        EXPECT_LT(row[4], 250);
        EXPECT_GT(row[3], 10);
        EXPECT_EQ(row[3], row[5]) << "symmetric about the bar";
        EXPECT_EQ(Channel(*in, 0)[2][4], 250) << "the input is not touched";
        EXPECT_GT(FakeMemory().live, live);
    }
    ReleaseRunMemory(globals);
    EXPECT_EQ(FakeMemory().live, live);
}

// A run's next tile takes the memory of the last one's companion and its
// blur where it is large enough, and finds there its own pixels, never the
// last tile's; the run's end gives it all back.
TEST_F(CompanionBufferTest, TheRunsNextTileReusesTheMemoryWithItsOwnPixels)
{
    struct Case {
        const char* name;
        int32_t width, height;
        bool reused;
    };
    const Case cases[] = {
        {"same size", 9, 5, true},
        {"smaller", 6, 3, true},
        {"larger", 12, 7, false},
    };
    for (const Case& c : cases) {
        PlaneBuffer* last = Bar();
        PlaneBuffer* next = Make(c.width, c.height, 3, plugInModeRGBColor);
        FillBuffer(*next, [](int col, int row, int b) { return 30 * row + 7 * col + b; });
        next->innerRect = Rect{1, 1, int16_t(c.height - 1), int16_t(c.width - 1)};
        const int32_t live = FakeMemory().live;
        {
            CompanionBuffer companion(globals, *block, *last);
            ASSERT_TRUE(companion.BlurFrom(*last, 20.0)) << c.name;
        }
        const int32_t before = FakeMemory().allocations;
        {
            CompanionBuffer companion(globals, *block, *next);
            ASSERT_TRUE(companion.Ready()) << c.name;
            EXPECT_EQ((*companion).Columns(), c.width) << c.name;
            EXPECT_EQ((*companion).Rows(), c.height) << c.name;
            EXPECT_TRUE(SameRect((*companion).innerRect, next->innerRect)) << c.name;
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(Channel(*companion, b), Channel(*next, b)) << c.name << " channel " << b;
            // The row past the pixels reads as in new memory.
            const uint8_t* past = (*companion).Data() + int64_t(c.height) * (*companion).RowBytes();
            for (int32_t i = 0; i < (*companion).RowBytes(); ++i)
                ASSERT_EQ(past[i], 0) << c.name << " byte " << i;
            ASSERT_TRUE(companion.BlurFrom(*next, 20.0)) << c.name;
        }
        EXPECT_EQ(FakeMemory().allocations == before, c.reused) << c.name;
        ReleaseRunMemory(globals);
        EXPECT_EQ(FakeMemory().live, live) << c.name;
    }
}

TEST_F(CompanionBufferTest, AFlatAreaStaysFlatOnTheSmallRadiusPath)
{
    PlaneBuffer* in = Make(12, 10, 3, plugInModeRGBColor);
    FillBuffer(*in, [](int, int, int b) { return 100 + 20 * b; });
    in->innerRect = Rect{0, 0, 10, 12};
    for (double radius : {0.0, 1.0, 2.0}) {
        CompanionBuffer companion(globals, *block, *in);
        ASSERT_TRUE(companion.BlurFrom(*in, radius));
        for (int b = 0; b < 3; ++b)
            for (const std::vector<int>& row : Channel(*companion, b))
                for (int v : row)
                    ASSERT_EQ(v, 100 + 20 * b) << radius;
    }
}

// Every allocation the companion and its blur make is failed in turn.
TEST_F(CompanionBufferTest, MissingMemoryEndsTheFinalRunAndLeavesThePreview)
{
    PlaneBuffer* in = Bar();
    const int32_t live = FakeMemory().live;
    int32_t needed = 0;
    {
        const int32_t before = FakeMemory().allocations;
        CompanionBuffer companion(globals, *block, *in);
        ASSERT_TRUE(companion.BlurFrom(*in, 20.0));
        needed = FakeMemory().allocations - before;
    }
    ASSERT_GE(needed, 1);
    // Each attempt starts a run, with no memory kept from another.
    ReleaseRunMemory(globals);
    for (int32_t failing = 0; failing < needed; ++failing) {
        for (int32_t dialogOpen : {0, 1}) {
            block->dialogOpen = dialogOpen;
            FakeMemory().failFrom = FakeMemory().allocations + failing;
            bool ready = true;
            const auto attempt = [&] {
                CompanionBuffer companion(globals, *block, *in);
                ready = companion.BlurFrom(*in, 20.0);
            };
            if (dialogOpen == 0) {
                EXPECT_THROW(attempt(), std::bad_alloc) << failing;
            } else {
                EXPECT_NO_THROW(attempt()) << failing;
                EXPECT_FALSE(ready) << failing;
                // The preview goes on: what its blur kept goes with the run.
                ReleaseRunMemory(globals);
            }
            FakeMemory().failFrom = -1;
            EXPECT_EQ(FakeMemory().live, live) << failing << " " << dialogOpen;
        }
    }
}

}  // namespace
}  // namespace singlefx::testing
