/*
 * Checks how sizes and rectangles pass between callers and the filter record, using a fake host
 * whose 16-bit and 32-bit fields can both be inspected. Where the choice of form matters to a
 * getter, the two forms hold different values, so the result shows which was read. Setter tests
 * fill the fields beforehand, so a write, or its absence, is visible. The 32-bit struct stays out
 * of reach of the tested code until UseBigDocument attaches it to the record, even if a test has
 * already filled it.
 */
#include "HostRects.h"

#include <gtest/gtest.h>

#include "testing/FakeHostRecord.h"

namespace fxsuite {

namespace {

using fakehost::FakeHostRecord;

// Yields a bare bool, so a failed EXPECT_TRUE does not print which edge differs.
bool Same(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
bool Same(const VRect& a, const VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The flag governs setters only: the second case has it at 0 and still expects the 32-bit values.
TEST(HostRectsTest, GettersReadTheBigDocumentFieldsWheneverTheyExist)
{
    struct Case {
        bool big;
        int32_t using32;
        IPMSize size;
        IPMRect filter;
    };
    // The 16-bit fields say 100 x 80 with filter rect (5, 6, 10, 20); the
    // 32-bit ones say 70000 x 40000 with (1000, 2000, 50000, 30000).
    const Case cases[] = {
        {false, 0, {100, 80}, {5, 6, 10, 20}},
        {true, 0, {70000, 40000}, {1000, 2000, 50000, 30000}},
        {true, 1, {70000, 40000}, {1000, 2000, 50000, 30000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "big " << c.big << " using32 " << c.using32);
        FakeHostRecord host;
        // Host points and rectangles put the vertical value first. {80, 100} is 100 wide and 80
        // high, and {6, 5, 26, 15} gives x 5, y 6, width 15 - 5 = 10, height 26 - 6 = 20.
        host.record.imageSize = Point{80, 100};
        host.record.filterRect = Rect{6, 5, 26, 15};
        host.big.imageSize32 = VPoint{40000, 70000};
        host.big.filterRect32 = VRect{2000, 1000, 32000, 51000};
        if (c.big)
            host.UseBigDocument(c.using32);
        const IPMSize size = GetHostImageSize(&host.record);
        EXPECT_EQ(size.width, c.size.width);
        EXPECT_EQ(size.height, c.size.height);
        const IPMRect r = GetHostFilterRect(&host.record);
        EXPECT_EQ(r.x, c.filter.x);
        EXPECT_EQ(r.y, c.filter.y);
        EXPECT_EQ(r.w, c.filter.w);
        EXPECT_EQ(r.h, c.filter.h);
    }
}

// Negative edges must keep their sign when widened; read as unsigned, left -20 would come back as
// 65516. The width is 7 - (-20) = 27 and the height 5 - (-10) = 15.
TEST(HostRectsTest, SixteenBitFieldsAreSignExtended)
{
    FakeHostRecord host;
    host.record.imageSize = Point{-2, -3};
    host.record.filterRect = Rect{-10, -20, 5, 7};
    const IPMSize size = GetHostImageSize(&host.record);
    EXPECT_EQ(size.width, -3);
    EXPECT_EQ(size.height, -2);
    const IPMRect r = GetHostFilterRect(&host.record);
    EXPECT_EQ(r.x, -20);
    EXPECT_EQ(r.y, -10);
    EXPECT_EQ(r.w, 27);
    EXPECT_EQ(r.h, 15);
}

TEST(HostRectsTest, SettersWriteExactlyOneFormByTheFlag)
{
    struct Case {
        bool big;
        int32_t using32;
        bool expect32;
    };
    // An attached struct with flag 0 still gets the 16-bit write, and 7 shows that any non-zero
    // flag selects the 32-bit one.
    const Case cases[] = {{false, 0, false}, {true, 0, false}, {true, 1, true}, {true, 7, true}};
    // None of the requests below produces an edge of -1, so a rectangle still equal to its mark
    // was not written.
    const Rect mark16{-1, -1, -1, -1};
    const VRect mark32{-1, -1, -1, -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "big " << c.big << " using32 " << c.using32);
        FakeHostRecord host;
        host.record.inRect = host.record.outRect = host.record.maskRect = mark16;
        host.big.inRect32 = host.big.outRect32 = host.big.maskRect32 = mark32;
        if (c.big)
            host.UseBigDocument(c.using32);
        // The three requests differ from one another, so a setter that wrote into another setter's
        // rectangle would fail the comparison.
        SetHostInRect(&host.record, IPMRect{100, 50, 200, 10});
        SetHostOutRect(&host.record, IPMRect{1, 2, 3, 4});
        SetHostMaskRect(&host.record, IPMRect{7, 8, 9, 10});
        if (c.expect32) {
            EXPECT_TRUE(Same(host.big.inRect32, VRect{50, 100, 60, 300}));
            EXPECT_TRUE(Same(host.big.outRect32, VRect{2, 1, 6, 4}));
            EXPECT_TRUE(Same(host.big.maskRect32, VRect{8, 7, 18, 16}));
            EXPECT_TRUE(Same(host.record.inRect, mark16));
            EXPECT_TRUE(Same(host.record.outRect, mark16));
            EXPECT_TRUE(Same(host.record.maskRect, mark16));
        } else {
            EXPECT_TRUE(Same(host.record.inRect, Rect{50, 100, 60, 300}));
            EXPECT_TRUE(Same(host.record.outRect, Rect{2, 1, 6, 4}));
            EXPECT_TRUE(Same(host.record.maskRect, Rect{8, 7, 18, 16}));
            EXPECT_TRUE(Same(host.big.inRect32, mark32));
            EXPECT_TRUE(Same(host.big.outRect32, mark32));
            EXPECT_TRUE(Same(host.big.maskRect32, mark32));
        }
    }
}

// An all-zero rectangle is a real request and must overwrite the old edges; a setter that skipped
// empty input would leave 1, 2, 3, 4 in place.
TEST(HostRectsTest, EmptyRectanglesEmptyAllThreeRequests)
{
    for (int32_t using32 : {0, 1}) {
        FakeHostRecord host;
        host.UseBigDocument(using32);
        host.record.inRect = host.record.outRect = host.record.maskRect = Rect{1, 2, 3, 4};
        host.big.inRect32 = host.big.outRect32 = host.big.maskRect32 = VRect{1, 2, 3, 4};
        const IPMRect none{0, 0, 0, 0};
        SetHostInRect(&host.record, none);
        SetHostOutRect(&host.record, none);
        SetHostMaskRect(&host.record, none);
        if (using32) {
            EXPECT_TRUE(Same(host.big.inRect32, VRect{0, 0, 0, 0}));
            EXPECT_TRUE(Same(host.big.outRect32, VRect{0, 0, 0, 0}));
            EXPECT_TRUE(Same(host.big.maskRect32, VRect{0, 0, 0, 0}));
        } else {
            EXPECT_TRUE(Same(host.record.inRect, Rect{0, 0, 0, 0}));
            EXPECT_TRUE(Same(host.record.outRect, Rect{0, 0, 0, 0}));
            EXPECT_TRUE(Same(host.record.maskRect, Rect{0, 0, 0, 0}));
        }
    }
}

// No big-document record is attached, so the edges are cut to 16 bits: left 40000 - 65536 =
// -25536, right 40100 - 65536 = -25436, bottom 70000 - 65536 = 4464. Left and right wrap together
// here, so their difference is still 100.
TEST(HostRectsTest, SixteenBitRequestsKeepTheLowBitsOfEachEdge)
{
    FakeHostRecord host;
    SetHostInRect(&host.record, IPMRect{40000, 0, 100, 70000});
    EXPECT_EQ(host.record.inRect.left, -25536);
    EXPECT_EQ(host.record.inRect.right, -25436);
    EXPECT_EQ(host.record.inRect.bottom, 4464);
}

TEST(HostRectsTest, BigDocumentFlagIsSetAndClearedOnlyWhereTheRecordExists)
{
    FakeHostRecord host;
    SetBigDocumentCoordinates(&host.record, true);  // no big-document record: nothing to do
    // Attached with the flag at 0, so the 1 expected below can only come from the call that
    // follows.
    host.UseBigDocument(0);
    SetBigDocumentCoordinates(&host.record, true);
    EXPECT_EQ(host.big.PluginUsing32BitCoordinates, 1);
    SetBigDocumentCoordinates(&host.record, false);
    EXPECT_EQ(host.big.PluginUsing32BitCoordinates, 0);
}

}  // namespace

}  // namespace fxsuite
