/*
 * Checks how PixelCursor replicates edges, and how the rectangle helpers clamp, scale, offset and
 * test points. The cursor tests share a fixture whose buffer bytes hold their own column and row,
 * so a value read through the cursor tells where it stands. The rectangle tests use plain values
 * and need no host.
 */
#include "PixelCursor.h"

#include <gtest/gtest.h>

#include "RectHelpers.h"
#include "testing/FakeImagingHost.h"
#include "testing/TestBuffers.h"

namespace singlefx {
namespace {

using namespace singlefx::testing;

class PixelCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFakeHost();
        context = FakeContext();
        // 6 x 4 pixels, each pixel's first byte its column, second its row.
        buffer = NewBuffer(context, 6, 4, 3, 0, 1, plugInModeRGBColor);
        ASSERT_NE(buffer, nullptr);
        // Init gives null addresses for a buffer without locked memory, so the tests that read
        // pixels depend on this lock.
        PlaneBuffer::Lock(context, *buffer);
        FillBuffer(*buffer, [](int c, int r, int b) { return b == 0 ? c : b == 1 ? r : 9; });
    }
    void TearDown() override
    {
        // Destroy accepts null and a buffer that is already unlocked, so this also works after a
        // failed SetUp or a test that unlocked it.
        PlaneBuffer::Destroy(context, buffer);
        EXPECT_EQ(FakeMemory().live, 0);
    }
    ImagingContext context;
    PlaneBuffer* buffer = nullptr;
};

TEST_F(PixelCursorTest, StartLeftOfTheBufferReadsTheFirstColumnUntilItArrives)
{
    PixelCursor cursor;
    PixelCursor::Init(cursor, -3, 1, *buffer);
    EXPECT_EQ(cursor.excessLeft, 3);
    std::vector<int> columns;
    // Each value is read before the step. The first three steps only count excessLeft down from 3
    // to 0, and the row byte must not change meanwhile.
    for (int x = -3; x <= 2; ++x) {
        columns.push_back(*cursor.channel0);
        EXPECT_EQ(*cursor.channel1, 1);
        cursor.StepRight();
    }
    // Positions -3..0 read column 0; the fourth step reaches column 1.
    EXPECT_EQ(columns, (std::vector<int>{0, 0, 0, 0, 1, 2}));
}

TEST_F(PixelCursorTest, LastColumnAndRowHold)
{
    PixelCursor cursor;
    PixelCursor::Init(cursor, 4, 3, *buffer);
    EXPECT_EQ(cursor.columnsLeft, 2);
    EXPECT_EQ(cursor.rowsLeft, 1);
    // Only the first StepRight moves, from column 4 to 5. Row 3 is already the last, so StepDown
    // does nothing.
    for (int i = 0; i < 4; ++i) {
        cursor.StepRight();
        cursor.StepDown();
    }
    EXPECT_EQ(*cursor.channel0, 5);
    EXPECT_EQ(*cursor.channel1, 3);
    // Beyond the right and bottom edges: clamped, excess recorded.
    PixelCursor::Init(cursor, 9, 7, *buffer);
    EXPECT_EQ(*cursor.channel0, 5);
    EXPECT_EQ(*cursor.channel1, 3);
    EXPECT_EQ(cursor.excessRight, 4);
    EXPECT_EQ(cursor.excessBottom, 4);
}

TEST_F(PixelCursorTest, StartAboveTheBufferReadsTheFirstRow)
{
    PixelCursor cursor;
    PixelCursor::Init(cursor, 2, -2, *buffer);
    std::vector<int> rows;
    // The start lies two rows above, so two steps go into excessTop and the third is the first to
    // reach row 1.
    for (int i = 0; i < 5; ++i) {
        rows.push_back(*cursor.channel1);
        cursor.StepDown();
    }
    EXPECT_EQ(rows, (std::vector<int>{0, 0, 0, 1, 2}));
}

TEST_F(PixelCursorTest, BufferAwayFromTheOriginWithAStepStaysInsideItsMemory)
{
    PlaneBuffer::MoveTo(*buffer, 300, 200);
    // Changing the step leaves the row length and pixel size as they were, so the stored bytes
    // still match buffer columns and rows.
    buffer->step = 2;  // now 3 x 2 buffer pixels over 6 x 4 image pixels
    PixelCursor cursor;
    // (305 - 300) / 2 is column 2 and (203 - 200) / 2 is row 1.
    PixelCursor::Init(cursor, 305, 203, *buffer);
    EXPECT_EQ(cursor.column, 2);
    EXPECT_EQ(cursor.row, 1);
    EXPECT_EQ(cursor.columnsLeft, 1);
    EXPECT_EQ(*cursor.channel0, 2);
    EXPECT_EQ(*cursor.channel1, 1);
    EXPECT_EQ(cursor.channel0, PixelAddress(*buffer, 305, 203));
    PixelCursor::Init(cursor, 290, 190, *buffer);
    EXPECT_EQ(cursor.excessLeft, 5);
    EXPECT_EQ(cursor.excessTop, 5);
    EXPECT_EQ(cursor.channel0, buffer->Data());
}

TEST_F(PixelCursorTest, BufferWithoutLockedMemoryGivesEmptyAddresses)
{
    // Unlock empties the buffer's data cell, so Init returns before it computes any address.
    PlaneBuffer::Unlock(context, *buffer);
    PixelCursor cursor;
    PixelCursor::Init(cursor, 1, 1, *buffer);
    EXPECT_EQ(cursor.channel0, nullptr);
    EXPECT_EQ(cursor.channel2, nullptr);
}

// One point with its expected results from both clamps: cx, cy and excess for the clamp that
// leaves out the right and bottom edges, the rest for the one that includes them.
struct ClampCase {
    int32_t x, y;
    int32_t cx, cy;
    RectExcess excess;
    int32_t ix, iy;  // inclusive clamp
    RectExcess inclusiveExcess;
};

TEST(RectHelpersTest, ClampReportsTheExcessOnEachSide)
{
    // The order is top, left, bottom, right: columns 20 to 39 and rows 10 to 29 lie inside, and
    // the inclusive clamp also allows 40 and 30.
    const Rect r{10, 20, 30, 40};
    const ClampCase cases[] = {
        {25, 15, 25, 15, {}, 25, 15, {}},
        {17, 15, 20, 15, {3, 0, 0, 0}, 20, 15, {3, 0, 0, 0}},
        {40, 30, 39, 29, {0, 1, 0, 1}, 40, 30, {}},
        {45, 5, 39, 10, {0, 6, 5, 0}, 40, 10, {0, 5, 5, 0}},
    };
    for (const ClampCase& c : cases) {
        int32_t x = c.x, y = c.y;
        RectExcess e;
        ClampToRect(r, x, y, e);
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
        EXPECT_EQ((std::array<int32_t, 4>{e.left, e.right, e.top, e.bottom}),
                  (std::array<int32_t, 4>{c.excess.left, c.excess.right, c.excess.top, c.excess.bottom}));
        // The first clamp changed x and y in place, so they are restored. The excess is
        // deliberately reused: the third case expects zeros after a call that left ones, so the
        // clamp must reset every side.
        x = c.x;
        y = c.y;
        ClampToRectInclusive(r, x, y, e);
        EXPECT_EQ(x, c.ix);
        EXPECT_EQ(y, c.iy);
        EXPECT_EQ((std::array<int32_t, 4>{e.left, e.right, e.top, e.bottom}),
                  (std::array<int32_t, 4>{c.inclusiveExcess.left, c.inclusiveExcess.right, c.inclusiveExcess.top,
                                          c.inclusiveExcess.bottom}));
    }
}

TEST(RectHelpersTest, ScaleOffsetAndContain)
{
    Rect r{-7, 9, 20, 31};
    // The horizontal factor comes first: left 9 / 2 = 4, while top -7 / 4 = -1.
    ScaleDownRect(r, 2, 4);
    EXPECT_TRUE(SameRect(r, Rect{-1, 4, 5, 15}));  // truncation toward zero
    ScaleUpRect(r, 3, 2);
    EXPECT_TRUE(SameRect(r, Rect{-2, 12, 10, 45}));
    OffsetRectBy(5, -2, r);
    EXPECT_TRUE(SameRect(r, Rect{-4, 17, 8, 50}));
    // Points are given as x, then y. The left and top edges count as inside, but right edge 50
    // does so only in the inclusive test.
    EXPECT_TRUE(RectContains(r, 17, -4));
    EXPECT_FALSE(RectContains(r, 50, 0));
    EXPECT_TRUE(RectContainsInclusive(r, 50, 8));
    EXPECT_FALSE(RectContainsInclusive(r, 51, 8));
}

}  // namespace
}  // namespace singlefx
