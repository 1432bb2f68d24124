/*
 * Checks how a stored dialog rectangle is fitted to the present screens, how it is written to and
 * read from a configuration, and which pixels a shaped dialog frame covers. Restoring is driven by
 * a table whose rows carry the display, the monitors, the minimum and the expected rectangle. The
 * store tests work on a wxFileConfig over a temporary file that the fixture makes and deletes
 * around each test. The shape tests make artificial corner masks with RoundMask, pass them to
 * DialogShapeRects and compare the rectangles with a rule or with literal pixels.
 */
#include "DialogGeometry.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fxsuite {

namespace {

const wxSize kFullHd(1920, 1080);
const std::vector<wxRect> kOneMonitor{wxRect(0, 0, 1920, 1080)};

// Leaving out dw and dh stands for a configuration without a stored display size, in which case
// the expected rectangles are not rescaled. The state and the O sizes keep their defaults, so
// cases that need them set them afterwards.
StoredDialogGeometry Stored(int x, int y, int w, int h, std::optional<int> dw = {}, std::optional<int> dh = {})
{
    StoredDialogGeometry s;
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    s.displayWidth = dw;
    s.displayHeight = dh;
    return s;
}

// One row of the restore table. The monitors are rectangles in desktop coordinates, while primary
// is a size alone, so the primary display is taken to start at 0,0.
struct GeometryCase {
    const char* name;
    StoredDialogGeometry stored;
    wxSize primary;
    std::vector<wxRect> monitors;
    wxSize minimum;
    wxRect expected;
};

// A primary 1920 x 1200 monitor and a second one to its right, 200 pixels
// lower and 1024 high.
const std::vector<wxRect> kTwoMonitors{wxRect(0, 0, 1920, 1200), wxRect(1920, 200, 1280, 1024)};

// The default rectangle recurs in several rows: 80 % of 1920 x 1080 is 1536 x 864, and centring
// leaves (1920 - 1536) / 2 = 192 and (1080 - 864) / 2 = 108. The two-monitor desktop ends at y =
// 200 + 1024 = 1224. A dialog 1124 high moved down to 200 would end at 1324, so it loses 100 and
// becomes 1024 high; with a minimum of 1100 that is too low, and the default is expected instead.
TEST(RestoreDialogGeometryTest, Cases)
{
    // The O sizes differ from the plain 500 x 400, so the expected 900 x 700 shows which pair was
    // used.
    StoredDialogGeometry withState = Stored(100, 100, 500, 400);
    withState.state = true;
    withState.oWidth = 900;
    withState.oHeight = 700;
    // Here the plain sizes are valid, yet the default is expected: with the state set, missing O
    // sizes do not fall back to them.
    StoredDialogGeometry stateWithoutSizes = Stored(100, 100, 500, 400);
    stateWithoutSizes.state = true;

    // One case a row: the formatter would give each field of a long row a line.
    // clang-format off
    const GeometryCase cases[] = {
        {"first opening: 80 % centred", {}, kFullHd, kOneMonitor, {300, 200}, {192, 108, 1536, 864}},
        {"first opening never below the minimum", {}, {800, 600}, {{0, 0, 800, 600}}, {700, 560},
         {50, 20, 700, 560}},
        {"same display: as stored", Stored(40, 50, 600, 400, 1920, 1080), kFullHd, kOneMonitor, {300, 200},
         {40, 50, 600, 400}},
        // max(1280 / 1920, 1024 / 1200) = 0.85333
        {"both shrank: the larger ratio", Stored(300, 150, 900, 600, 1920, 1200), {1280, 1024},
         {{0, 0, 1280, 1024}}, {100, 100}, {256, 128, 768, 512}},
        // min(1920 / 1280, 1200 / 1024) = 1.171875
        {"both grew: the smaller ratio", Stored(100, 100, 512, 256, 1280, 1024), {1920, 1200},
         {{0, 0, 1920, 1200}}, {100, 100}, {117, 117, 600, 300}},
        {"one grew, one shrank: no rescaling", Stored(100, 100, 800, 600, 1600, 900), {1280, 1024},
         {{0, 0, 1280, 1024}}, {100, 100}, {100, 100, 800, 600}},
        {"raised to the minimum", Stored(10, 10, 50, 40, 1920, 1080), kFullHd, kOneMonitor, {300, 200},
         {10, 10, 300, 200}},
        {"sticking out on the right: moved back", Stored(1800, 100, 400, 300, 1920, 1080), kFullHd, kOneMonitor,
         {100, 100}, {1520, 100, 400, 300}},
        {"larger than the desktop: clamped to the primary display", Stored(-50, -50, 2500, 1500, 1920, 1080),
         kFullHd, kOneMonitor, {100, 100}, {0, 0, 1920, 1080}},
        {"monitor removed: outside every monitor is clamped into the desktop", Stored(2500, 300, 600, 400),
         kFullHd, kOneMonitor, {100, 100}, {1320, 300, 600, 400}},
        {"outside every monitor, inside the desktop: centred default", Stored(2000, 0, 600, 150), {1920, 1200},
         kTwoMonitors, {100, 100}, {192, 120, 1536, 960}},
        {"top above the second monitor: moved down", Stored(2000, 100, 800, 600), {1920, 1200}, kTwoMonitors,
         {100, 100}, {2000, 200, 800, 600}},
        {"top above the second monitor, too tall to move: shortened", Stored(2000, 100, 800, 1124), {1920, 1200},
         kTwoMonitors, {100, 100}, {2000, 200, 800, 1024}},
        {"shortening would go below the minimum: default", Stored(2000, 100, 800, 1124), {1920, 1200},
         kTwoMonitors, {100, 1100}, {192, 50, 1536, 1100}},
        {"\"DialogState\" true: the O sizes", withState, kFullHd, kOneMonitor, {100, 100}, {100, 100, 900, 700}},
        {"\"DialogState\" true without O sizes: default", stateWithoutSizes, kFullHd, kOneMonitor, {100, 100},
         {192, 108, 1536, 864}},
        // Stored display or dialog sizes of zero or less count as missing.
        {"zero display width: no rescaling", Stored(100, 100, 600, 400, 0, 1200), kFullHd, kOneMonitor,
         {100, 100}, {100, 100, 600, 400}},
        {"negative display height: no rescaling", Stored(100, 100, 600, 400, 1920, -5), kFullHd, kOneMonitor,
         {100, 100}, {100, 100, 600, 400}},
        {"zero dialog width: default", Stored(100, 100, 0, 400, 1920, 1080), kFullHd, kOneMonitor, {100, 100},
         {192, 108, 1536, 864}},
        {"negative dialog height: default", Stored(100, 100, 600, -1, 1920, 1080), kFullHd, kOneMonitor,
         {100, 100}, {192, 108, 1536, 864}},
    };
    // clang-format on
    for (const GeometryCase& c : cases) {
        // Default sizes of 0.8 are fractions of the primary display; values above one are taken as
        // pixels, as the next test checks.
        const wxRect r = RestoreDialogGeometry(c.stored, c.primary, c.monitors, c.minimum, 0.8, 0.8);
        EXPECT_EQ(r, c.expected) << c.name << ": got " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
}

TEST(RestoreDialogGeometryTest, PixelDefaultsAboveOne)
{
    // The 500 is used as it stands and centred, (1920 - 500) / 2 = 710, while 3000 is cut to the
    // display height of 1080, which leaves y at 0.
    const wxRect r = RestoreDialogGeometry({}, kFullHd, kOneMonitor, {100, 100}, 500, 3000);
    EXPECT_EQ(r, wxRect(710, 0, 500, 1080));
}

TEST(UncoveredBoundsTest, BoundingBoxOfWhatNoMonitorCovers)
{
    EXPECT_TRUE(UncoveredBounds({10, 10, 100, 100}, kOneMonitor).IsEmpty());
    // The second monitor starts at y = 200, so of the rows 100 to 699 the first hundred are
    // uncovered.
    EXPECT_EQ(UncoveredBounds({2000, 100, 800, 600}, kTwoMonitors), wxRect(2000, 100, 800, 100));
    // The rectangle spans both monitors. Left of x = 1920 the rows from 1200 are uncovered, right
    // of it those from 1224; the box around both parts runs from 1200 to 1299 over the full width
    // of 300.
    EXPECT_EQ(UncoveredBounds({1800, 1100, 300, 200}, kTwoMonitors), wxRect(1800, 1200, 300, 100));
}

class GeometryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep test programs running side by side from sharing a
        // file.
        path_ = std::filesystem::temp_directory_path() /
                ("dialog_geometry_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
        // With the local file alone in use, no system-wide configuration can add entries to what
        // the tests read.
        config_ = std::make_unique<wxFileConfig>(wxString(), wxString(), wxString(path_.string()), wxString(),
                                                 wxCONFIG_USE_LOCAL_FILE);
    }
    void TearDown() override
    {
        // The configuration has to go first: wxFileConfig writes unsaved changes when it is
        // destroyed, which would bring the file back after its removal.
        config_.reset();
        std::filesystem::remove(path_);
    }

    std::filesystem::path path_;
    std::unique_ptr<wxFileConfig> config_;
};

// The prefix goes in front of every key name. The state key is left absent if it was absent, but
// an existing one is reset to false.
TEST_F(GeometryStoreTest, WritesTheKeysAndTheStateOnlyWhenPresent)
{
    WriteDialogGeometry(*config_, "Main", wxRect(11, 22, 333, 444), {1600, 1200});
    long value = 0;
    const std::pair<const char*, long> keys[] = {{"MainDialogX", 11},        {"MainDialogY", 22},
                                                 {"MainDialogWidth", 333},   {"MainDialogHeight", 444},
                                                 {"MainDisplayWidth", 1600}, {"MainDisplayHeight", 1200}};
    for (const auto& [key, expected] : keys) {
        ASSERT_TRUE(config_->Read(key, &value)) << key;
        EXPECT_EQ(value, expected) << key;
    }
    EXPECT_FALSE(config_->HasEntry("MainDialogState"));

    config_->Write("MainDialogState", true);
    WriteDialogGeometry(*config_, "Main", wxRect(1, 2, 3, 4), {1600, 1200});
    // Starts as true, so that the false expected below must have come from the configuration.
    bool state = true;
    ASSERT_TRUE(config_->Read("MainDialogState", &state));
    EXPECT_FALSE(state);
}

// An empty prefix gives the bare key names. DialogY holds text and DialogHeight is never written;
// both have to come back as empty optionals rather than as zero.
TEST_F(GeometryStoreTest, ReadsKeysAndTakesNonIntegersAsMissing)
{
    config_->Write("DialogX", 5L);
    config_->Write("DialogY", "twelve");
    config_->Write("DialogWidth", 300L);
    config_->Write("DialogState", true);
    config_->Write("DialogOWidth", 640L);
    const StoredDialogGeometry s = ReadDialogGeometry(*config_, "");
    EXPECT_EQ(s.x, 5);
    EXPECT_FALSE(s.y.has_value());
    EXPECT_EQ(s.width, 300);
    EXPECT_FALSE(s.height.has_value());
    EXPECT_TRUE(s.state);
    EXPECT_EQ(s.oWidth, 640);
    EXPECT_FALSE(s.oHeight.has_value());
}

// The circle's centre is the corner of the square nearest the dialog's body: bottom right for the
// left mask, bottom left for the right one.
ShapeCornerMask RoundMask(int side, bool left)
{
    // Inside where the pixel lies within the quarter circle towards the
    // dialog's body: the same kind of mask the frame's pictures give.
    ShapeCornerMask mask{side, std::vector<bool>(size_t(side * side))};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Distances run from pixel centres, hence the halves. For side 11 on the left, pixel
            // 2,2 gives 8.5² + 8.5² = 144.5, above 121 and so outside, while pixel 3,3 gives 112.5
            // and is inside.
            const double dx = left ? side - x - 0.5 : x + 0.5, dy = side - y - 0.5;
            mask.inside[size_t(y * side + x)] = dx * dx + dy * dy <= double(side * side);
        }
    return mask;
}

TEST(DialogShapeTest, CornersBodyAndBevelsForEveryKind)
{
    for (int kind = 0; kind < 4; ++kind) {
        // The corner squares are 11 pixels wide for kinds 0 and 1, and 6 for kinds 2 and 3.
        const int c = kind < 2 ? 11 : 6;
        const ShapeCornerMask left = RoundMask(c, true), right = RoundMask(c, false);
        for (const wxSize size : {wxSize(200, 120), wxSize(357, 91), wxSize(640, 480)}) {
            const std::vector<wxRect> rects = DialogShapeRects(kind, size, left, right);
            const int w = size.x, h = size.y;
            // Pixel by pixel against the rule; the rectangles are disjoint.
            int area = 0;
            // ShapeContains cannot tell whether a pixel lies in two rectangles. The summed area
            // can: it exceeds the pixel count as soon as any overlap.
            for (const wxRect& r : rects)
                area += r.width * r.height;
            int expectedArea = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Rows below the corner squares are full, as is the stretch between them;
                    // within a square its mask decides. The right mask has its own origin, so x is
                    // shifted by w - c.
                    bool in = y >= c || (x >= c && x < w - c) || (x < c && left.At(x, y)) ||
                              (x >= w - c && right.At(x - (w - c), y));
                    if (kind < 2) {
                        // Of the 2 x 2 pixels in each bottom corner three are cut away, and the
                        // upper inner one stays.
                        if (y >= h - 2 && (x < 2 || x >= w - 2))
                            in = (y == h - 2 && (x == 1 || x == w - 2));
                    } else if (y == h - 1 && (x == 0 || x == w - 1)) {
                        in = false;
                    }
                    expectedArea += in;
                    ASSERT_EQ(ShapeContains(rects, {x, y}), in)
                        << "kind " << kind << " size " << w << "x" << h << " at " << x << "," << y;
                }
            EXPECT_EQ(area, expectedArea) << "overlapping rectangles, kind " << kind;
        }
    }
}

// Names the bevel pixels one by one, independently of the rule in the previous test. At 300 x 200
// the right corner loses 299,199, 298,199 and 299,198 but keeps 298,198.
TEST(DialogShapeTest, BothBottomBevelsOfAKindZeroFrame)
{
    const ShapeCornerMask left = RoundMask(11, true), right = RoundMask(11, false);
    for (const wxSize size : {wxSize(300, 200), wxSize(517, 333)}) {
        const std::vector<wxRect> rects = DialogShapeRects(0, size, left, right);
        const int w = size.x, h = size.y;
        for (const auto& [x, y, in] : std::vector<std::tuple<int, int, bool>>{{0, h - 1, false},
                                                                              {1, h - 1, false},
                                                                              {2, h - 1, true},
                                                                              {0, h - 2, false},
                                                                              {1, h - 2, true},
                                                                              {0, h - 3, true},
                                                                              {w - 1, h - 1, false},
                                                                              {w - 2, h - 1, false},
                                                                              {w - 3, h - 1, true},
                                                                              {w - 1, h - 2, false},
                                                                              {w - 2, h - 2, true},
                                                                              {w - 1, h - 3, true}})
            EXPECT_EQ(ShapeContains(rects, {x, y}), in) << w << "x" << h << " at " << x << "," << y;
    }
}

}  // namespace

}  // namespace fxsuite
