/*
 * Checks the tile walk at two levels. The first tests drive FirstTile and NextTile directly
 * through Walk, comparing tiles and requests with hand-worked tables and with general properties
 * such as full coverage. The later ones use a fixture with its own record and block, and run
 * BeginTiling, AdvanceTile and EndTiling as a caller would. Progress calls land in a shared static
 * log that must be cleared between runs. Rectangles are written top, left, bottom, right
 * throughout.
 */
#include "Tiling.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ParameterBlock.h"
#include "PluginGlobals.h"
#include "testing/FakeHost.h"

namespace singlefx {
namespace {

struct Step {
    Rect tile;
    Rect request;
};

// Collects the first tile and then one step for each true answer from NextTile. The defaults match
// SetTileDefaults, so the expected tables can assume 200, 200 and 100.
std::vector<Step> Walk(Rect filter, int32_t w = 200, int32_t h = 200, int32_t m = 100)
{
    std::vector<Step> steps;
    Rect request{}, tile{};
    FirstTile(filter, request, tile, w, h, m);
    steps.push_back({tile, request});
    while (NextTile(filter, request, tile, w, h, m)) {
        steps.push_back({tile, request});
        // Stops a walk that fails to reach the end, so that a broken NextTile shows up as a failed
        // comparison instead of a hang.
        if (steps.size() > 100000)
            break;
    }
    return steps;
}

::testing::AssertionResult SameRect(const Rect& got, const Rect& want)
{
    if (got == want)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.top << "," << got.left << "," << got.bottom << ","
                                         << got.right << ") want (" << want.top << "," << want.left << ","
                                         << want.bottom << "," << want.right << ")";
}

// The name becomes part of the generated test name, so it must be unique and made of characters
// that GoogleTest accepts there.
struct WalkCase {
    const char* name;
    Rect filter;
    std::vector<Step> expected;
};

class TileWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(TileWalk, GivesTheExpectedTilesAndRequests)
{
    const WalkCase& c = GetParam();
    const std::vector<Step> got = Walk(c.filter);
    // Must be fatal, because the loop below indexes the expected list by the size of the actual
    // one.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(SameRect(got[i].tile, c.expected[i].tile)) << "tile " << i;
        EXPECT_TRUE(SameRect(got[i].request, c.expected[i].request)) << "request " << i;
    }
}

// The cases sit around the cut at 300. For 301 wide, the first tile takes 200 and asks for 300;
// the second starts at 200, asks from 100, and since 100 + 200 + 200 is not below 301 it runs to
// the edge. A height of 0 still walks the columns, because the row check looks at the right edge
// before the bottom one.
INSTANTIATE_TEST_SUITE_P(Cases, TileWalk,
                         ::testing::Values(
                             // Up to w + m pixels stay one tile, with no margin to ask for.
                             WalkCase{"OneTile300", {0, 0, 300, 300}, {{{0, 0, 300, 300}, {0, 0, 300, 300}}}},
                             WalkCase{"TwoTiles301Wide",
                                      {0, 0, 300, 301},
                                      {{{0, 0, 300, 200}, {0, 0, 300, 300}}, {{0, 200, 300, 301}, {0, 100, 300, 301}}}},
                             WalkCase{"Remainder250",
                                      {0, 0, 100, 450},
                                      {{{0, 0, 100, 200}, {0, 0, 100, 300}}, {{0, 200, 100, 450}, {0, 100, 100, 450}}}},
                             // The cut depends on the width of the rectangle, not on its right edge.
                             WalkCase{
                                 "OffsetRectangle",
                                 {10, 250, 60, 700},
                                 {{{10, 250, 60, 450}, {10, 250, 60, 550}}, {{10, 450, 60, 700}, {10, 350, 60, 700}}}},
                             WalkCase{"TwoRows",
                                      {0, 0, 301, 100},
                                      {{{0, 0, 200, 100}, {0, 0, 300, 100}}, {{200, 0, 301, 100}, {100, 0, 301, 100}}}},
                             WalkCase{"ZeroHeightAsksForEmptyRequests",
                                      {0, 0, 0, 500},
                                      {{{0, 0, 0, 200}, {0, 0, 0, 300}}, {{0, 200, 0, 500}, {0, 100, 0, 500}}}},
                             WalkCase{"ZeroWidth", {5, 5, 5, 5}, {{{5, 5, 5, 5}, {5, 5, 5, 5}}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every pixel of the rectangle lies in exactly one tile, tiles are 200 or a
// remainder of 101..300, and each request is its tile grown by the margin,
// clipped to the rectangle.
TEST(TileWalkProperties, TilesPartitionTheRectangleAndRequestsAddTheMargin)
{
    // Chosen to mix offsets and remainders: 301 splits into 200 and 101, 601 into 200, 200 and
    // 201, and 599 into 200, 200 and 199. A height of 17 stays one short row.
    const Rect filters[] = {
        {0, 0, 1000, 1000}, {3, 7, 901, 1234}, {0, 0, 17, 2000}, {100, 100, 401, 401}, {0, 0, 601, 599}};
    for (const Rect& f : filters) {
        const int32_t width = f.right - f.left, height = f.bottom - f.top;
        // One counter per pixel, indexed relative to the rectangle's own corner, so a gap shows as
        // 0 and an overlap as 2 or more.
        std::vector<int> covered(size_t(width) * height, 0);
        for (const Step& s : Walk(f)) {
            const int32_t tw = s.tile.right - s.tile.left, th = s.tile.bottom - s.tile.top;
            // A cut is made when more than 300 remain, so at least 101 are left afterwards. The
            // last alternative covers a rectangle too small to be cut, such as the one 17 high.
            EXPECT_TRUE(tw == 200 || (tw > 100 && tw <= 300) || tw == width) << tw;
            EXPECT_TRUE(th == 200 || (th > 100 && th <= 300) || th == height) << th;
            // The explicit int is needed because one argument is a 16-bit coordinate and the other
            // an int after the arithmetic, which would defeat template deduction.
            const Rect grown{int16_t(std::max<int>(f.top, s.tile.top - 100)),
                             int16_t(std::max<int>(f.left, s.tile.left - 100)),
                             int16_t(std::min<int>(f.bottom, s.tile.bottom + 100)),
                             int16_t(std::min<int>(f.right, s.tile.right + 100))};
            EXPECT_TRUE(SameRect(s.request, grown));
            // An inner tile needs 200 plus a margin on both sides. A last tile of up to 300 has a
            // margin on its near side alone, so it also stays within 400.
            EXPECT_LE(s.request.right - s.request.left, 400);
            EXPECT_LE(s.request.bottom - s.request.top, 400);
            for (int32_t y = s.tile.top; y < s.tile.bottom; ++y)
                for (int32_t x = s.tile.left; x < s.tile.right; ++x)
                    ++covered[size_t(y - f.top) * width + (x - f.left)];
        }
        for (int n : covered)
            ASSERT_EQ(n, 1);
    }
}

TEST(TileWalkProperties, InnerTileRequestsFourHundredSquare)
{
    // An inner tile is the case where the margin is added on all four sides with no clipping.
    // Index 5 starts the second row.
    const std::vector<Step> steps = Walk({0, 0, 1000, 1000});
    // Second row, second column of a 1000 x 1000 rectangle (five tiles a row): tile [200,400) both ways.
    const Step& inner = steps[6];
    EXPECT_TRUE(SameRect(inner.tile, {200, 200, 400, 400}));
    EXPECT_TRUE(SameRect(inner.request, {100, 100, 500, 500}));
}

// AdvanceTile describes the buffers even when the answer is false, so it relies on the rectangles
// keeping the last tile.
TEST(TileWalkProperties, NextTileAfterTheLastLeavesBothRectanglesAlone)
{
    const Rect filter{0, 0, 450, 450};
    Rect request{}, tile{};
    FirstTile(filter, request, tile, 200, 200, 100);
    while (NextTile(filter, request, tile, 200, 200, 100)) {
    }
    const Rect lastTile = tile, lastRequest = request;
    EXPECT_FALSE(NextTile(filter, request, tile, 200, 200, 100));
    EXPECT_TRUE(SameRect(tile, lastTile));
    EXPECT_TRUE(SameRect(request, lastRequest));
}

// The host-side fields of the walk, on a record of our own.
class TilingOnRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Zeroing has to come before the fields below are filled in, as it would wipe the callback
        // and the record pointer.
        std::memset(&record, 0, sizeof record);
        std::memset(&globals, 0, sizeof globals);
        record.planes = 4;
        // The callback is a plain function pointer, so the lambda cannot capture the fixture; it
        // reaches the log through a static function instead.
        record.progressProc = [](int32_t done, int32_t total) { Log().emplace_back(done, total); };
        globals.record = &record;
        SetTileDefaults(block);
        Log().clear();
    }
    // The log outlives a single test, which is why SetUp clears it.
    static std::vector<std::pair<int32_t, int32_t>>& Log()
    {
        static std::vector<std::pair<int32_t, int32_t>> log;
        return log;
    }
    FilterRecord record;
    HeldParameterBlock block;
    PluginGlobals globals;
};

TEST_F(TilingOnRecord, BeginSetsPlanesPaddingRatesAndBuffers)
{
    // Both sides exceed 300, so the first tile is 200 x 200 with a margin to the right and below,
    // giving a 300 x 300 request.
    record.filterRect = {0, 0, 500, 301};
    // Nonzero starting values make the zeroing in BeginTiling visible, since SetUp has already
    // cleared the record.
    record.maskRect = {1, 2, 3, 4};
    record.inputRate = record.maskRate = 1 << 16;
    BeginTiling(globals, block);
    EXPECT_EQ(record.inLoPlane, 0);
    EXPECT_EQ(record.inHiPlane, 3);
    EXPECT_EQ(record.outLoPlane, 0);
    EXPECT_EQ(record.outHiPlane, 3);
    EXPECT_EQ(record.inputPadding, 255);
    EXPECT_EQ(record.outputPadding, 255);
    EXPECT_EQ(record.maskPadding, 255);
    EXPECT_TRUE(SameRect(record.maskRect, {0, 0, 0, 0}));
    EXPECT_EQ(record.inputRate, 0);
    EXPECT_EQ(record.maskRate, 0);
    EXPECT_TRUE(SameRect(record.outRect, {0, 0, 300, 300}));
    EXPECT_TRUE(SameRect(record.inRect, record.outRect));
    EXPECT_TRUE(SameRect(block.outBuffer.innerRect, {0, 0, 200, 200}));
    EXPECT_TRUE(SameRect(block.inBuffer.innerRect, {0, 0, 200, 200}));
    EXPECT_EQ(block.inBuffer.bytesPerPixel, 4);
    EXPECT_EQ(block.outBuffer.step, 1);
    EXPECT_EQ(block.inBuffer.dataRef, &record.inData);
    EXPECT_EQ(block.outBuffer.rowBytesRef, &record.outRowBytes);
    // The product follows the 300 x 300 request, not the 200 x 200 tile inside it.
    EXPECT_EQ(block.outBuffer.rectCorners[1], 300 * 300);
}

// Progress after each tile: R * top + height * right of B * R, starting
// with 1 of 100; after the last tile done equals total.
TEST_F(TilingOnRecord, ProgressFollowsTheTilesAndEndsAtTheTotal)
{
    // The last two entries of a case are equal: one comes from setting up the final tile, the
    // other from the report after EndTiling. In the third case the second row starts at 200 and is
    // 250 high, so its first tile reports 60200 + 50000 and its second 60200 + 75250 = 135450.
    struct Case {
        Rect filter;
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    const Case cases[] = {
        {{0, 0, 300, 300}, {{1, 100}, {90000, 90000}, {90000, 90000}}},
        {{0, 0, 250, 450}, {{1, 100}, {250 * 200, 112500}, {250 * 450, 112500}, {250 * 450, 112500}}},
        {{0, 0, 450, 301},
         {{1, 100},
          {200 * 200, 135450},
          {200 * 301, 135450},
          {301 * 200 + 250 * 200, 135450},
          {301 * 200 + 250 * 301, 135450},
          {301 * 200 + 250 * 301, 135450}}},
    };
    for (const Case& c : cases) {
        // The cases share one log, so it is emptied before each walk.
        Log().clear();
        record.filterRect = c.filter;
        BeginTiling(globals, block);
        // BeginTiling reports the first tile itself, so the loop reports the tiles after it and
        // skips the call that returns false.
        while (AdvanceTile(globals, block))
            ReportTileProgress(globals, block);
        EndTiling(globals);
        ReportTileProgress(globals, block);
        EXPECT_EQ(Log(), c.expected);
    }
}

TEST_F(TilingOnRecord, EndEmptiesEveryRectangleAndPlaneRange)
{
    record.filterRect = {0, 0, 100, 100};
    BeginTiling(globals, block);
    // BeginTiling has just emptied the mask rectangle, so it is filled again to show that
    // EndTiling empties it too.
    record.maskRect = {0, 0, 5, 5};
    // A 100 x 100 rectangle is a single tile, so the first advance already ends the walk.
    EXPECT_FALSE(AdvanceTile(globals, block));
    EndTiling(globals);
    EXPECT_TRUE(SameRect(record.inRect, {0, 0, 0, 0}));
    EXPECT_TRUE(SameRect(record.outRect, {0, 0, 0, 0}));
    EXPECT_TRUE(SameRect(record.maskRect, {0, 0, 0, 0}));
    EXPECT_EQ(record.inHiPlane, 0);
    EXPECT_EQ(record.outHiPlane, 0);
}

// A block kept by a host may carry any geometry; a zero tile would never end.
TEST_F(TilingOnRecord, UnusableGeometryFallsBackToTheDefaults)
{
    // Each row breaks one limit: zero width, zero height, negative margin, and a width above
    // 32767. The other values are valid, which shows that a single bad one is enough.
    const int32_t bad[][3] = {{0, 200, 100}, {200, 0, 100}, {200, 200, -1}, {40000, 200, 100}};
    for (const auto& g : bad) {
        block.tileWidth = g[0];
        block.tileHeight = g[1];
        block.tileMargin = g[2];
        record.filterRect = {0, 0, 450, 450};
        BeginTiling(globals, block);
        // The block itself is corrected, not a copy, so later steps see the same defaults. With
        // these, 450 is cut and the first request is 200 + 100 on both sides.
        EXPECT_EQ(block.tileWidth, 200);
        EXPECT_EQ(block.tileHeight, 200);
        EXPECT_EQ(block.tileMargin, 100);
        EXPECT_TRUE(SameRect(record.outRect, {0, 0, 300, 300}));
    }
}

}  // namespace
}  // namespace singlefx
