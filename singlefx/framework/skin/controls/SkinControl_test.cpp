/*
 * Pins down the base control's rules: which handler a code reaches, where a hit begins and ends,
 * how parents add up and when an update rectangle marks a control dirty. Most tests build controls
 * directly and call the free functions, without a dialog.
 */
#include "SkinControl.h"

#include <gtest/gtest.h>

#include "HeadlessDialogFixture.h"

namespace singlefx {
namespace {

// Different return values show which handler answered.
int32_t Answer7(SkinControl*, int32_t, int32_t, void*, int32_t) { return 7; }
int32_t Answer9(SkinControl*, int32_t, int32_t, void*, int32_t) { return 9; }

TEST(SkinControlDispatch, CodesOutsideTheTableCallNothing)
{
    ProbeControl probe(0, 0, 10, 10, kSkinActive, nullptr);
    probe.answer = 5;
    EXPECT_EQ(Dispatch(&probe, 0, 0, nullptr, 26), 0);
    EXPECT_EQ(Dispatch(&probe, 0, 0, nullptr, -1), 0);
    EXPECT_TRUE(probe.events.empty());
    EXPECT_EQ(SetHandler(&probe, 26, Answer7), 0);
    // 25 is the last valid code and 26 the first one past the table.
    EXPECT_EQ(SetHandler(&probe, 25, Answer7), 1);
    EXPECT_EQ(Dispatch(&probe, 0, 0, nullptr, 25), 7);
    EXPECT_EQ(Dispatch(nullptr, 0, 0, nullptr, 1), 0);
}

TEST(SkinControlDispatch, EmptyHandlerFallsBackToCodeTwentyThenToZero)
{
    SkinControl control({.width = 10, .height = 10, .flags = kSkinActive});
    // An explicit null gets the same fallback as an entry that was never filled.
    control.handlers[kSkinRefresh] = nullptr;
    control.handlers[kSkinOther] = Answer9;
    EXPECT_EQ(Dispatch(&control, 0, 0, nullptr, kSkinRefresh), 9);
    EXPECT_EQ(Dispatch(&control, 0, 0, nullptr, 4), 9);  // never had a handler
    control.handlers[kSkinOther] = nullptr;
    EXPECT_EQ(Dispatch(&control, 0, 0, nullptr, kSkinRefresh), 0);
    // The default table calls the virtual operations, which answer 1.
    SkinControl plain({.width = 10, .height = 10, .flags = kSkinActive});
    for (int32_t code : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 20}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Dispatch(&plain, 0, 0, nullptr, code), 1);
    }
    plain.Reset();
    // Reset empties the kSkinOther entry too, so not even the fallback is left to answer.
    EXPECT_EQ(Dispatch(&plain, 0, 0, nullptr, kSkinPaint), 0);
}

TEST(SkinControlGeometry, HitTestCountsAllFourEdges)
{
    SkinControl control({.x = 10, .y = 20, .width = 30, .height = 40, .flags = kSkinActive});
    struct Case {
        int32_t x, y, hit;
    };
    // The control spans x 10 to 40 and y 20 to 60; each miss lies one step beyond a single edge.
    const Case cases[] = {{10, 20, 1}, {40, 60, 1}, {25, 40, 1}, {9, 20, 0}, {41, 60, 0}, {10, 19, 0}, {40, 61, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(HitTest(&control, c.x, c.y), c.hit) << c.x << "," << c.y;
    MoveBy(&control, 5, -5);
    // After the move the far corner is 15 + 30 = 45 and 15 + 40 = 55.
    EXPECT_EQ(HitTest(&control, 45, 55), 1);
    EXPECT_EQ(HitTest(&control, 46, 55), 0);
}

TEST(SkinControlGeometry, RectangleWidthFollowsTheBuild)
{
    // 16 bits of every edge are kept.
    SkinControl far({.x = 65536 + 10, .width = 5, .height = 5, .flags = kSkinActive});
    // The left edge 65546 keeps only its low 16 bits, 10, and the right edge becomes 15, so 12
    // hits. The point itself is not cut down, so 65548 misses.
    EXPECT_EQ(HitTest(&far, 12, 2), 1);
    EXPECT_EQ(HitTest(&far, 65536 + 12, 2), 0);
}

TEST(SkinControlGeometry, AbsolutePositionAddsTheParents)
{
    SkinControl outer({.x = 100, .y = 50, .width = 200, .height = 200, .flags = kSkinActive});
    SkinControl inner({.x = 10, .y = 20, .width = 5, .height = 5, .flags = kSkinActive, .parent = &outer});
    EXPECT_EQ(inner.AbsoluteX(), 110);
    EXPECT_EQ(inner.AbsoluteY(), 70);
}

TEST(SkinControlInvalidate, CornerRules)
{
    // Control at absolute (110, 70) .. (130, 90) inside a parent at (100, 50).
    SkinControl parent({.x = 100, .y = 50, .width = 200, .height = 200, .flags = kSkinActive});
    SkinControl control({.x = 10, .y = 20, .width = 20, .height = 20, .flags = kSkinActive, .parent = &parent});
    struct Case {
        const char* name;
        int32_t left, top, right, bottom;
        int32_t result, dirty;
    };
    // For "covers the far corner only", both of the rectangle's corners are outside the control,
    // but the control's corner (130, 90) lies within 125 to 300 and 0 to 300. The band ends at x =
    // 118, between the control's corners at 110 and 130, so no corner falls inside either way.
    const Case cases[] = {
        {"inside", 112, 72, 128, 88, kSkinRectInside, 1},
        {"edges inside", 110, 70, 130, 90, kSkinRectInside, 1},
        {"one corner inside", 120, 80, 200, 200, 0, 1},
        {"covers the control", 0, 0, 300, 300, 0, 1},
        {"covers the far corner only", 125, 0, 300, 300, 0, 1},
        {"apart", 0, 0, 50, 50, 0, 0},
        // The test looks at corners only: a band through the middle misses.
        {"band through the middle", 115, 0, 118, 300, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the opposite of the expected mark, so the test sees it both set and cleared
        // rather than left alone.
        control.dirty = 1 - c.dirty;
        SkinRect rect = MakeSkinRect(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(Dispatch(&control, 0, 0, &rect, kSkinInvalidate), c.result);
        EXPECT_EQ(control.dirty, c.dirty);
    }
}

}  // namespace
}  // namespace singlefx
