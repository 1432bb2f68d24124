// The sharpening arithmetic apart from the tile: the print size a run
// starts with, the edge level of a histogram, the scan's counting on
// small buffers, the parameter stage with its info lines, and the unsharp
// step of one pixel.
#include "SharpeningParameters.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>

#include "EffectKitFixture.h"

namespace singlefx::sharpening {
namespace {

constexpr int32_t Dpi(int32_t pixelsPerInch) { return pixelsPerInch << 16; }

TEST(SharpeningPrintSize, FromImageSizeAndResolutionCappedAt157)
{
    struct Case {
        int32_t width, height, hres, vres;
        PrintSize expected;
    };
    const Case cases[] = {
        {3000, 2000, Dpi(300), Dpi(300), {100, 66}},
        {3000, 2000, Dpi(72), Dpi(72), {157, 157}},
        {1, 1, Dpi(300), Dpi(300), {0, 0}},
        {720, 360, Dpi(72), Dpi(72), {100, 50}},
        // A resolution of 0, or below it, gives no usable quotient.
        {3000, 2000, 0, 0, {157, 157}},
        {3000, 2000, -Dpi(300), Dpi(300), {157, 66}},
        {3000, 0, Dpi(300), Dpi(300), {100, 157}},
    };
    for (const Case& c : cases) {
        const PrintSize size = StartingPrintSize(c.width, c.height, c.hres, c.vres);
        EXPECT_EQ(size.width, c.expected.width) << c.width << "x" << c.height << " at " << c.hres;
        EXPECT_EQ(size.height, c.expected.height) << c.width << "x" << c.height << " at " << c.vres;
    }
}

using Histogram = std::array<int32_t, kHistogramBins>;

TEST(SharpeningEdgeLevel, CountsDownFromBin254UntilAThousandFiftiethOfThePixels)
{
    struct Case {
        const char* what;
        int64_t width, height;
        std::initializer_list<std::pair<int, int32_t>> bins;
        int32_t expected;
    };
    const Case cases[] = {
        {"threshold 2000 reached at bin 99", 2100, 1000, {{100, 1500}, {99, 800}}, 98},
        {"reached exactly", 2100, 1000, {{100, 2000}, {3, 50}}, 99},
        {"bin 255 takes no part", 2100, 1000, {{255, 100000}, {40, 2000}}, 39},
        {"under 1050 pixels", 30, 30, {{0, 900}}, 254},
        {"flat image", 2100, 1000, {{0, 2100000}}, -1},
        // A one-pixel-wide image counts nothing at all.
        {"too few counts", 1, 1100, {}, -1},
        {"too few counts in the bins", 2100, 1000, {{200, 1000}, {1, 999}}, -1},
    };
    for (const Case& c : cases) {
        Histogram h{};
        for (const auto& [bin, count] : c.bins)
            h[size_t(bin)] = count;
        EXPECT_EQ(EdgeLevelOf(h, c.width, c.height), c.expected) << c.what;
    }
}

class SharpeningScan : public testing::EffectKitFixture {
protected:
    void SetUp() override
    {
        EffectKitFixture::SetUp();
        globals.sharpening = true;
    }
    Histogram Count(PlaneBuffer& buffer, Rect tile, bool scanning = true)
    {
        Histogram h{};
        if (buffer.Mode() == plugInModeRGBColor) {
            CountEdges(buffer, tile, h);
            return h;
        }
        globals.autoscanActive = scanning ? 1 : 0;
        const ImagingContext context = ImagingContextOf(globals);
        PlaneBuffer* rgb = PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, buffer, 0);
        EXPECT_NE(rgb, nullptr);
        PlaneBuffer::Lock(context, *rgb);
        CountEdges(*rgb, tile, h);
        PlaneBuffer::Destroy(context, rgb);
        return h;
    }
};

// Rows of sums, each pixel's channels given: a pair's level is the
// difference of the sums over 3.
TEST_F(SharpeningScan, CountsNeighbourPairsOfEachRowLastColumnNeverReached)
{
    PlaneBuffer* rgb = Make(4, 2, 3, plugInModeRGBColor);
    const uint8_t rows[2][4][3] = {{{0, 0, 0}, {30, 30, 30}, {30, 30, 33}, {255, 255, 255}},
                                   {{10, 20, 30}, {10, 20, 30}, {0, 0, 0}, {0, 0, 0}}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(testing::At(*rgb, x, y), rows[y][x], 3);
    const Histogram h = Count(*rgb, Rect{0, 0, 2, 4});
    // Row 0: (0,0) self 0, (0,1) 90/3 = 30, (1,2) 3/3 = 1; column 3 unread.
    // Row 1: self 0, equal 0, 60/3 = 20.
    Histogram expected{};
    expected[0] = 3;
    expected[30] = 1;
    expected[1] = 1;
    expected[20] = 1;
    EXPECT_EQ(h, expected);

    // A tile of one column counts nothing; one of two counts only its self pair.
    EXPECT_EQ(Count(*rgb, Rect{0, 0, 2, 1}), Histogram{});
    Histogram two{};
    two[0] = 2;
    EXPECT_EQ(Count(*rgb, Rect{0, 2, 2, 4}), two);
}

// On a preview buffer a pair is two samples a step apart; a position past
// the buffer's last column reads that column again.
TEST_F(SharpeningScan, StepsOverSamplesAndClampsPastTheLastColumn)
{
    PlaneBuffer* rgb = Make(6, 2, 3, plugInModeRGBColor, 2);
    const uint8_t sums[3][3] = {{0, 0, 0}, {10, 10, 10}, {30, 30, 30}};
    for (int x = 0; x < 3; ++x)
        std::memcpy(testing::At(*rgb, x, 0), sums[x], 3);
    // x = 0, 2, 4, 6: columns 0, 1, 2 and 2 again.
    Histogram expected{};
    expected[0] = 2;
    expected[10] = 1;
    expected[20] = 1;
    EXPECT_EQ(Count(*rgb, Rect{0, 0, 2, 8}), expected);
}

TEST_F(SharpeningScan, GreyIsCountedAsThreeEqualChannelsAndCmykByCyanMagentaBlack)
{
    PlaneBuffer* grey = Make(3, 1, 1, plugInModeGrayScale);
    const uint8_t levels[3] = {10, 100, 250};
    for (int x = 0; x < 3; ++x)
        testing::At(*grey, x, 0)[0] = levels[x];
    Histogram expectedGrey{};
    expectedGrey[0] = 1;
    expectedGrey[90] = 1;  // 3 x 90 / 3
    EXPECT_EQ(Count(*grey, Rect{0, 0, 1, 3}), expectedGrey);

    // Yellow takes no part: only the pair's cyan, magenta and black differ.
    PlaneBuffer* cmyk = Make(3, 1, 4, plugInModeCMYKColor);
    const uint8_t inks[3][4] = {{0, 0, 255, 0}, {30, 30, 0, 30}, {0, 0, 0, 0}};
    for (int x = 0; x < 3; ++x)
        std::memcpy(testing::At(*cmyk, x, 0), inks[x], 4);
    Histogram expectedCmyk{};
    expectedCmyk[0] = 1;
    expectedCmyk[30] = 1;
    EXPECT_EQ(Count(*cmyk, Rect{0, 0, 1, 3}), expectedCmyk);
}

StageInput Input(std::array<int32_t, 6> slots, int32_t printWidth, int32_t printHeight, int32_t width, int32_t height,
                 int32_t edgeLevel, int16_t mode = plugInModeRGBColor)
{
    StageInput in{};
    for (int k = 0; k < 6; ++k)
        in.slots[k] = slots[size_t(k)];
    in.printWidth = printWidth;
    in.printHeight = printHeight;
    in.imageWidth = width;
    in.imageHeight = height;
    in.mode = mode;
    in.edgeLevel = edgeLevel;
    in.acceleration = 1;
    return in;
}

const Variant& V(const char* name) { return FindVariant(name); }

TEST(SharpeningStage, InkjetWorkedExample)
{
    const Stage s = RunStage(V("edgefx1"), Input({2, 1, 2, 4, 2, 1}, 100, 66, 3000, 2000, 40));
    EXPECT_EQ(s.wmm, 254);
    EXPECT_EQ(s.hmm, 167);
    EXPECT_NEAR(s.mmpp, 0.0840833, 1e-7);
    EXPECT_NEAR(s.dpi, 302.08, 0.005);
    EXPECT_EQ(s.B, 185);
    EXPECT_NEAR(s.C, 1.24876, 1e-5);
    EXPECT_DOUBLE_EQ(s.E, 1.625);
    EXPECT_NEAR(s.R, 1.79950, 1e-5);
    EXPECT_EQ(s.F, 181);
    EXPECT_EQ(s.G1, 280);
    EXPECT_EQ(s.G, 93);
    EXPECT_EQ(s.lines[0], "Real Resolution Index: 123, sharpening radius = 0.151 = 1.7995 pixels");
    EXPECT_EQ(s.lines[1], "Image will be printed at 93% of optimal size - optimal sharpness");
    EXPECT_EQ(s.lines[2], "Size = 3000x2000 pixels, 302.08 dpi, color mode = RGB, Acceleration: On");
    EXPECT_EQ(s.lines[3], "No Warnings.");
    EXPECT_NEAR(BlurRadius(s.R, false, 4), 1.7995, 1e-4);
    EXPECT_NEAR(BlurRadius(s.R, true, 2), 0.89975, 1e-4);
}

// An image already sharp (edge level above 200, radius under 0.6), printed
// at 100 dpi so that no other warning holds.
TEST(SharpeningStage, AlreadySharpByProfile)
{
    struct Case {
        int32_t profile;
        double R;
        int64_t F;
        const char* warning;
    };
    const Case cases[] = {
        {2, 1.0, 1, "Warning: Image already sharp enough!"},
        {1, 0.8, 0, "No Warnings."},
        {3, 1.15, 1, "Warning: Image already sharp enough!"},
    };
    for (const char* plugin : {"edgefx1", "edgefx3", "edgefx4"})
        for (const Case& c : cases) {
            const Stage s = RunStage(V(plugin), Input({c.profile, 1, 2, 150, 2, 1}, 100, 100, 1000, 1000, 250));
            EXPECT_DOUBLE_EQ(s.R, c.R) << plugin << " profile " << c.profile;
            EXPECT_EQ(s.F, c.F) << plugin << " profile " << c.profile;
            EXPECT_EQ(s.lines[3], c.warning) << plugin << " profile " << c.profile;
        }
}

TEST(SharpeningStage, CmykScalesTheEdgeLevelForTheCallOnly)
{
    const Stage rgb = RunStage(V("edgefx1"), Input({2, 1, 2, 4, 2, 1}, 100, 66, 3000, 2000, 40));
    const Stage cmyk = RunStage(V("edgefx1"), Input({2, 1, 2, 4, 2, 1}, 100, 66, 3000, 2000, 40, plugInModeCMYKColor));
    EXPECT_EQ(rgb.Ed, 40);
    EXPECT_EQ(cmyk.Ed, 52);
    EXPECT_DOUBLE_EQ(cmyk.E, 1.25);
    EXPECT_NE(cmyk.lines[2].find("color mode = CMYK"), std::string::npos);
    EXPECT_NE(RunStage(V("edgefx1"), Input({2, 1, 2, 4, 2, 1}, 100, 66, 3000, 2000, 40, plugInModeGrayScale))
                  .lines[2]
                  .find("color mode = Monochrome, Acceleration: On"),
              std::string::npos);
}

TEST(SharpeningStage, EyeDistanceWidensTheRadiusAndLowersTheNeededResolution)
{
    struct Case {
        int32_t distance;
        int64_t B;
        double factor;
    };
    const Case cases[] = {{1, 185, 1.0}, {2, 142, 1.3}, {3, 92, 2.0}, {4, 102, 1.8}, {5, 30, 6.0}, {9, 185, 1.0}};
    const double C = RunStage(V("edgefx1"), Input({2, 1, 2, 4, 2, 1}, 100, 66, 3000, 2000, 40)).C;
    for (const Case& c : cases) {
        const Stage s = RunStage(V("edgefx1"), Input({2, c.distance, 2, 4, 2, 1}, 100, 66, 3000, 2000, 40));
        EXPECT_EQ(s.B, c.B) << c.distance;
        EXPECT_NEAR(s.C, C * c.factor, 1e-9) << c.distance;
    }
}

TEST(SharpeningStage, VerdictsAndWarnings)
{
    // A print width of 0: no width in the millimetres per pixel, G = 0.
    const Stage zero = RunStage(V("edgefx1"), Input({2, 1, 2, 4, 2, 1}, 0, 66, 3000, 2000, 40));
    EXPECT_EQ(zero.wmm, 0);
    EXPECT_DOUBLE_EQ(zero.mmpp, 167.0 / 2000 * 0.5);
    EXPECT_EQ(zero.G, 0);
    EXPECT_EQ(zero.lines[1], "Image will be printed at 0% of optimal size - optimal sharpness");

    // A small image on a large print: too few dots and blurry.
    const Stage blurry = RunStage(V("edgefx1"), Input({2, 1, 2, 4, 2, 1}, 157, 157, 300, 300, 40));
    EXPECT_EQ(blurry.lines[1].substr(blurry.lines[1].size() - 20), "print will be blurry");
    EXPECT_EQ(blurry.lines[3], "Warning: Image has insufficient dpi! WARNING: Print will appear blurry! ");

    // A large image on a small print: far more dots than needed.
    const Stage fine = RunStage(V("edgefx3"), Input({2, 1, 2, 2, 2, 1}, 10, 10, 3000, 3000, 40));
    EXPECT_EQ(fine.lines[3], "Warning: Extremely high dpi! ");
}

TEST(SharpeningStage, OffsetAndInternetLines)
{
    // Offset: no scan, radius at least 0.2 before the profile.
    const Stage offset = RunStage(V("edgefx2"), Input({1, 1, 2, 150, 2, 1}, 157, 157, 30, 30, 0));
    EXPECT_DOUBLE_EQ(offset.R, 0.2 * 0.8);
    EXPECT_EQ(offset.F, 122);
    EXPECT_EQ(offset.lines[0].substr(0, 27), "Real Resolution Index: ---,");
    EXPECT_EQ(offset.lines[1], "No printing information available without autoscan.");
    EXPECT_EQ(RunStage(V("edgefx2"), Input({3, 1, 2, 150, 2, 1}, 100, 66, 3000, 2000, 0)).F, 288);
    // The image quality and source weigh the radius, not the resolution.
    const Stage plain = RunStage(V("edgefx2"), Input({2, 1, 2, 150, 2, 3}, 100, 66, 3000, 2000, 0));
    const Stage scanned = RunStage(V("edgefx2"), Input({2, 1, 2, 150, 0, 7}, 100, 66, 3000, 2000, 0));
    EXPECT_EQ(plain.B, scanned.B);
    EXPECT_NEAR(scanned.C / plain.C, 1.37 * 1.42 / 0.98, 1e-9);

    const Stage internet = RunStage(V("edgefx5"), Input({2, 1, 2, 4, 2, 1}, 100, 66, 3000, 2000, 40));
    EXPECT_DOUBLE_EQ(internet.R, 0.8125);
    EXPECT_EQ(internet.F, 260);
    EXPECT_EQ(internet.lines[1], " --- ");
    EXPECT_EQ(internet.lines[2], "Size = 3000x2000 pixels, 72.00 dpi, color mode = RGB, Acceleration: On");
    EXPECT_EQ(internet.lines[3], " --- ");
    const Stage sharp = RunStage(V("edgefx5"), Input({2, 1, 2, 4, 2, 1}, 100, 66, 3000, 2000, 254));
    EXPECT_EQ(sharp.F, 1);
    EXPECT_EQ(sharp.lines[3], "Warning: Image already sharp enough!");
}

// Slots from keys and settings files may hold any value: indexes outside a
// table weigh 1.0 and every result stays finite.
TEST(SharpeningStage, AnySlotValueGivesFiniteResults)
{
    const int32_t extremes[] = {INT32_MIN, -41, -40, -1, 0, 8, 351, INT32_MAX};
    for (const Variant& v : kVariants)
        for (int32_t value : extremes)
            for (int k = 0; k < 6; ++k) {
                std::array<int32_t, 6> slots = {2, 1, 2, 4, 2, 1};
                slots[size_t(k)] = value;
                for (int32_t print : {INT32_MIN, 0, INT32_MAX}) {
                    const Stage s = RunStage(v, Input(slots, print, 66, 3000, 2000, INT32_MAX));
                    ASSERT_TRUE(std::isfinite(s.R) && s.R > 0) << v.deliverable << " slot " << k + 1 << " = " << value;
                    ASSERT_TRUE(std::isfinite(s.dpi)) << v.deliverable;
                    ASSERT_FALSE(s.lines[3].empty()) << v.deliverable;
                }
            }
    // The inkjet's printer 8 is past its table: factor 1.0, B = 260 / fb.
    EXPECT_EQ(RunStage(V("edgefx1"), Input({2, 1, 2, 8, 2, 1}, 100, 66, 3000, 2000, 40)).B, 260);
}

TEST(SharpeningUnsharp, ProfileStepsRoundDarkeningDown)
{
    struct Case {
        int32_t profile, J, S;
    };
    const Case cases[] = {
        {1, -1, -2}, {2, -1, -2}, {3, -1, -1}, {1, 1, 0},   {2, 1, 0},   {3, 1, 0},     {1, 3, 1},    {1, 4, 2},
        {2, 7, 3},   {2, 8, 4},   {2, -8, -5}, {1, -8, -6}, {3, -8, -4}, {0, -16, -10}, {9, 100, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileStep(c.profile, c.J), c.S) << "profile " << c.profile << " J " << c.J;
}

TEST(SharpeningUnsharp, WorkedPixels)
{
    struct Case {
        int64_t F;
        int32_t profile;
        RgbLevels s, b, expected;
    };
    const Case cases[] = {
        // L = 20 >> 2 = 5; J = 15, 5, 5.
        {181, 2, {100, 100, 100}, {90, 100, 100}, {112, 103, 103}},
        // L = -20 >> 2 = -5; J = -15, -5, -5: darkening weighs more.
        {181, 2, {90, 100, 100}, {100, 100, 100}, {72, 93, 93}},
        // One level darker than the blur moves two down, one lighter one up.
        {100, 2, {100, 100, 100}, {101, 101, 101}, {98, 98, 98}},
        {100, 2, {101, 101, 101}, {100, 100, 100}, {102, 102, 102}},
        // No amount, no change; clamped at both ends.
        {0, 2, {17, 200, 93}, {250, 0, 4}, {17, 200, 93}},
        // J = 312, -188, 62 with profile 3: S = 156, -94, 31.
        {288, 3, {250, 5, 128}, {0, 255, 128}, {255, 0, 217}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnsharpPixel(c.F, c.profile, c.s, c.b), c.expected) << c.F << " " << c.s.r;
}

// The pass reads its steps from a table made for the amount and profile:
// every pair of source and blurred levels, with the other channels moving
// along and all three alike (the widest high-pass), gives UnsharpPixel.
TEST(SharpeningUnsharp, TableGivesThePixelsOwnStep)
{
    for (int32_t profile : {0, 1, 2, 3, 9}) {
        for (int64_t F : {int64_t{0}, int64_t{1}, int64_t{57}, int64_t{181}, int64_t{288}, int64_t{-40}}) {
            const UnsharpTable table(F, profile);
            int wrong = 0;
            for (int32_t x = 0; x < 256; ++x) {
                for (int32_t y = 0; y < 256; ++y) {
                    const RgbLevels s{x, 255 - x, (x * 7) % 256}, b{y, y / 2, 255 - y};
                    wrong += !(table(s, b) == UnsharpPixel(F, profile, s, b));
                    const RgbLevels same{x, x, x}, blurred{y, y, y};
                    wrong += !(table(same, blurred) == UnsharpPixel(F, profile, same, blurred));
                }
            }
            EXPECT_EQ(wrong, 0) << "profile " << profile << " F " << F;
        }
    }
}

}  // namespace
}  // namespace singlefx::sharpening
