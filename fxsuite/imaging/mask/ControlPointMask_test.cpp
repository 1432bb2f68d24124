/*
 * Exercises the control-point mask engine from the bottom up: rectangle helpers, derived weights
 * and falloff table, whole renders, the single smoothing and merge steps, and the blend. Most
 * tests build small images, prefill the mask or destination with a marker value such as 7, run one
 * call and compare samples, so that both a wrong value and a write outside the rectangle show.
 * Expected numbers are either worked out by hand from the formulas or taken from a second route: a
 * slow window mean, another CPU path, a single-threaded run or the one-at-a-time arithmetic. The
 * last tests switch a setting shared by the whole process, and a guard object puts it back
 * whichever way the test ends.
 */
#include "ControlPointMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/SelectImplementation.h"
#include "imaging/pixels/testing/TestImages.h"

namespace fxsuite {

namespace {

// A 24-bit or 48-bit test image, depending on bytes, with the same value in its three planes.
// Value is a raw sample, so the same grey needs 128 at one byte and 128 * 257 = 32896 at two.
ImagePtr Rgb(int32_t bytes, int32_t width, int32_t height, uint32_t value)
{
    ImagePtr image = MakeImage(kIPMImageRGB, bytes, width, height);
    FillValue(image.get(), value);
    return image;
}

// A one-plane image for masks. Tests that check for stray writes pass a value the render is not
// expected to produce, often 7, so an untouched sample can be told from a computed one.
ImagePtr Mask(int32_t bytes, int32_t width, int32_t height, uint32_t value)
{
    ImagePtr image = MakeImage(kIPMImageSingle, bytes, width, height);
    FillValue(image.get(), value);
    return image;
}

// Takes the position in full-resolution pixels and the colour as fractions, as the record holds
// them, so tests at a reduced scale have to give larger coordinates than those of the image they
// render.
ControlPointRecord MaskPoint(int32_t x, int32_t y, float size, float opacity, double r, double g, double b)
{
    return ControlPointRecord{x, y, size, opacity, {r, g, b}};
}

// The sample that stands for full effect at this depth; it also serves as the upper limit for
// random fills.
uint32_t MaxOf(int32_t bytes) { return bytes == 1 ? 255u : 65535u; }

// Every sample of rect in plane 0 equals value.
void ExpectUniform(const IPMImage* image, const IPMRect& r, uint32_t value)
{
    // ASSERT_EQ in a void helper returns from the helper only. The first wrong sample ends this
    // scan and marks the test as failed, but the calling test carries on with its next statement.
    for (int32_t y = r.y; y < r.y + r.h; ++y)
        for (int32_t x = r.x; x < r.x + r.w; ++x)
            ASSERT_EQ(GetSample(image, x, y, 0), value) << "at " << x << "," << y;
}

// ---------------------------------------------------------------- helpers

TEST(ControlPointMaskRects, ScaleHelpersTruncateOriginsAndRoundSizesUp)
{
    // Sizes round up so that a partial block still gets a pixel: (10 + 3) / 4 = 3 and (7 + 3) / 4
    // = 2. The returned pointer is the argument itself, which lets calls be chained.
    IPMSize size{10, 7};
    EXPECT_EQ(ScaleSizeDown(&size, 4), &size);
    EXPECT_EQ(size.width, 3);
    EXPECT_EQ(size.height, 2);

    // The negative origin shows that the division truncates toward zero: -3 / 4 is 0, where
    // rounding down would give -1. The size goes the other way, from 10 x 7 to 3 x 2.
    IPMRect down{-3, 9, 10, 7};
    ScaleRectDown(&down, 4);
    EXPECT_EQ((std::vector<int32_t>{down.x, down.y, down.w, down.h}), (std::vector<int32_t>{0, 2, 3, 2}));

    // Multiplying is exact, so a negative origin needs no rounding rule here: -2 * 3 = -6.
    IPMRect up{1, -2, 3, 4};
    ScaleRectUp(&up, 3);
    EXPECT_EQ((std::vector<int32_t>{up.x, up.y, up.w, up.h}), (std::vector<int32_t>{3, -6, 9, 12}));

    IPMRect same{5, 6, 7, 8};
    ScaleRectDown(&same, 0);  // no factor: left alone rather than divided by zero
    EXPECT_EQ((std::vector<int32_t>{same.x, same.y, same.w, same.h}), (std::vector<int32_t>{5, 6, 7, 8}));
}

// The empty rectangle at (5, 5) still pulls the union out to 5 x 5, because its corner takes part
// in the minimum and maximum whatever its size. A caller that wants empty rectangles ignored has
// to test for them first.
TEST(ControlPointMaskRects, UnionCountsEmptyRectsLikeAnyOther)
{
    const IPMRect a{0, 0, 2, 2}, empty{5, 5, 0, 0}, b{-3, 1, 1, 10};
    IPMRect out;
    UnionRect(&out, &a, &empty);
    EXPECT_EQ((std::vector<int32_t>{out.x, out.y, out.w, out.h}), (std::vector<int32_t>{0, 0, 5, 5}));
    // Out is reused and must be overwritten, not extended. The columns run from -3 to 2, giving
    // width 5, and the rows from 0 to 11, giving height 11.
    UnionRect(&out, &a, &b);
    EXPECT_EQ((std::vector<int32_t>{out.x, out.y, out.w, out.h}), (std::vector<int32_t>{-3, 0, 5, 11}));
    IPMRect copy;
    CopyRect(&copy, &b);
    EXPECT_EQ(copy.h, 10);
    IPMPoint p{}, q{4, -9};
    CopyPoint(&p, &q);
    EXPECT_EQ(p.y, -9);
}

// The margin is truncated before it is applied, and clipping moves the edges rather than shifting
// the rectangle. In the first case the left edge 10 - 24 is cut to 0 while the right edge is still
// 30 + 24 = 54, so the width becomes 54 and not 68.
TEST(ControlPointMaskRects, WorkRectGrowsBy24TimesScaleAndClips)
{
    const IPMSize size{100, 100};
    struct Case {
        IPMRect rect;
        double scale;
        IPMRect expected;
    } cases[] = {
        {{10, 10, 20, 20}, 1.0, {0, 0, 54, 54}},
        {{10, 10, 20, 20}, 0.25, {4, 4, 32, 32}},    // margin 6
        {{90, 95, 10, 5}, 0.5, {78, 83, 22, 17}},    // margin 12, clipped right and below
        {{10, 10, 20, 20}, 0.04, {10, 10, 20, 20}},  // margin trunc(0.96) = 0
    };
    // Work on a copy, since the call changes its argument and the table entry is still needed for
    // comparison.
    for (const Case& c : cases) {
        IPMRect r = c.rect;
        EXPECT_EQ(ControlPointWorkRect(&r, &size, c.scale), 0);
        EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.w, r.h}),
                  (std::vector<int32_t>{c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
            << "scale " << c.scale;
    }
}

// The values 4 and -1 lie just past either end of the known models and must both give -1. Starting
// out at 99 makes sure that the -1 was really written and is not a leftover.
TEST(ControlPointMaskRects, ColourModelsMapToImageTypes)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 4}, {2, 2}, {3, 5}, {4, -1}, {-1, -1}};
    for (const auto& [model, type] : cases) {
        int32_t out = 99;
        ColourModelToImageType(model, &out);
        EXPECT_EQ(out, type) << "model " << model;
    }
    // No expectation is needed: the call passes if it returns without writing through the null
    // pointer.
    ColourModelToImageType(0, nullptr);
}

// ---------------------------------------------------------------- weights and table

TEST(ControlPointMaskWeights, DeriveColourTermsInUnitsOf65536)
{
    // The colours are binary fractions, so their products with 65536 are whole numbers and the
    // integer terms can be compared exactly. The position is multiplied by the scale: 40 * 0.25 =
    // 10 and 20 * 0.25 = 5.
    const ControlPointRecord p = MaskPoint(40, 20, 0.5f, 0.75f, 0.5, 0.25, 1.0);
    const ControlPointWeights w = MakeControlPointWeights(p, 0.25, IPMSize{400, 200});
    EXPECT_EQ(w.px, 10.0f);
    EXPECT_EQ(w.py, 5.0f);
    EXPECT_EQ(w.brightness, (32768 + 16384 + 65536) / 2);
    // The sign matters: the term is green minus red, so a point redder than it is green gives a
    // negative value, here -32768.
    EXPECT_EQ(w.redGreen, 2 * (16384 - 32768));
    EXPECT_EQ(w.greenBlue, 16384 - 65536);
    EXPECT_EQ(w.opacity, 0.75f);
    // Mean working side (400 + 200) * 0.25 * 0.5 = 75.
    EXPECT_EQ(w.reach, static_cast<float>(1.536e9 / (75.0 * (0.5 * 600 + 5))));
}

// Above 0.92 (compared as a float, strictly) the distance counts less and
// less, and at size 1 not at all.
TEST(ControlPointMaskWeights, LargeSizesShrinkTheDistanceFactor)
{
    // A square image at scale 1 makes the mean side exactly 100, and the black point at the origin
    // leaves size as the one input that varies.
    const IPMSize size{100, 100};
    const auto reach = [&](float s) {
        return MakeControlPointWeights(MaskPoint(0, 0, s, 1, 0, 0, 0), 1.0, size).reach;
    };
    // The formula without the reduction for large sizes. The size is widened to double before the
    // arithmetic and the result narrowed once at the end, because the comparisons below are exact
    // and rounding in another order could change the last bit.
    const auto plain = [](float s) { return static_cast<float>(1.536e9 / (100.0 * (double{s} * 600 + 5))); };
    EXPECT_EQ(reach(0.92f), plain(0.92f));
    // The extra factor is |1 - size| * 12.5. It is about 1 at 0.92, so the two branches meet
    // without a jump, about 0.875 at 0.93, and 0 at size 1, where distance drops out altogether.
    EXPECT_EQ(reach(0.93f), static_cast<float>(double{plain(0.93f)} * std::fabs(1.0 - double{0.93f}) * 12.5));
    EXPECT_EQ(reach(1.0f), 0.0f);
}

// The index is divided by 5 as an integer, so the table is a staircase: entries 0 to 4 share one
// weight, 5 to 9 the next, which is 1000000 / 2^3 = 125000.
TEST(ControlPointMaskWeights, FalloffTableStepsEveryFiveEntries)
{
    const float* w = InitMaskTables();
    // The same address on a second call shows that the table is shared, so callers may keep the
    // pointer but must not expect a copy of their own.
    EXPECT_EQ(InitMaskTables(), w);  // built once
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(w[j], 1000000.0f);
    EXPECT_EQ(w[5], 125000.0f);
    EXPECT_EQ(w[9], 125000.0f);
    EXPECT_EQ(w[10], static_cast<float>(1000000.0 / 27));
    EXPECT_EQ(w[15], 15625.0f);
    // The last index is 19999; 19999 / 5 + 1 = 4000, and 1000000 / 4000^3 = 1.5625e-5. The weight
    // is tiny but not zero, which matters for indices that are held at the end of the table.
    EXPECT_EQ(w[kMaskFalloffEntries - 1], 1.5625e-5f);
}

// ---------------------------------------------------------------- mask values

TEST(ControlPointMaskRender, NoPointsFillsRectWithTheBaseOpacity)
{
    // The products are truncated, not rounded: 0.5 * 255 = 127.5 gives 127 and 0.5 * 65535 =
    // 32767.5 gives 32767.
    struct Case {
        int32_t bytes;
        float base;
        uint32_t expected;
    } cases[] = {{1, 0.5f, 127}, {2, 0.5f, 32767}, {1, 1.0f, 255}, {2, 1.0f, 65535}, {1, 0.0f, 0}, {2, 0.2f, 13107}};
    for (const Case& c : cases) {
        ImagePtr source = Rgb(c.bytes, 20, 10, 0);
        ImagePtr mask = Mask(c.bytes, 20, 10, 7);
        const IPMRect rect{3, 2, 13, 5};
        const IPMSize size{20, 10};
        const ControlPointRecord point = MaskPoint(0, 0, 0.5f, 1, 0, 0, 0);
        // A count with no array, and no count with an array, both fill.
        EXPECT_EQ(RenderControlPointMask(2, nullptr, c.base, 1.0, &size, &rect, source.get(), source.get(), mask.get()),
                  0);
        ExpectUniform(mask.get(), rect, c.expected);
        // Put the marker back, or the second call would pass on the values left by the first.
        FillValue(mask.get(), 7);
        EXPECT_EQ(RenderControlPointMask(0, &point, c.base, 1.0, &size, &rect, source.get(), source.get(), mask.get()),
                  0);
        ExpectUniform(mask.get(), rect, c.expected);
        // The rectangle covers columns 3 to 15 and rows 2 to 6, so these two samples touch its
        // first and last rows from outside, where an off-by-one in a row's start or length would
        // write.
        EXPECT_EQ(GetSample(mask.get(), 2, 2, 0), 7u);  // outside rect untouched
        EXPECT_EQ(GetSample(mask.get(), 16, 6, 0), 7u);
    }
}

// MaskIsFull answers true exactly when rendering would fill the largest
// sample (the point, of no opacity, pulls the mask down around it).
TEST(ControlPointMaskRender, MaskIsFullAgreesWithTheRenderedMask)
{
    // The colour is close to the grey of the source, about 40 / 255, so the point gets a heavy
    // weight and its opacity of 0 clearly lowers the mask from the full base.
    const ControlPointRecord point = MaskPoint(5, 5, 0.5f, 0, 0.16, 0.16, 0.16);
    struct Case {
        int32_t bytes;
        int32_t count;
        bool withPoints;
        float base;
    } cases[] = {{1, 0, false, 1.0f},        {2, 0, false, 1.0f}, {1, 0, false, 0.999f}, {2, 0, false, 0.99999f},
                 {1, 0, false, 1.0039f},     {1, 0, false, 2.0f}, {2, 0, false, 2.0f},   {1, 1, true, 1.0f},
                 {2, 1, true, 1.0f},         {1, 2, false, 1.0f}, {1, 0, true, 1.0f},    {2, 0, false, NAN},
                 {1, 0, false, 257.0f / 255}};
    // The cases sit around the truncation: 0.999 * 255 gives 254 and is not full, while 1.0039 *
    // 255 = 255.99 still gives 255 and is. A count of 2 without an array, or an array with count
    // 0, means no points, so a full base stays full.
    for (const Case& c : cases) {
        ImagePtr source = Rgb(c.bytes, 12, 12, c.bytes == 1 ? 40 : 40 * 257);
        ImagePtr mask = Mask(c.bytes, 12, 12, 0);
        const IPMRect rect{0, 0, 12, 12};
        const IPMSize size{12, 12};
        ASSERT_EQ(RenderControlPointMask(c.count, c.withPoints ? &point : nullptr, c.base, 1.0, &size, &rect,
                                         source.get(), source.get(), mask.get()),
                  0);
        // The expected answer is read from the rendered samples instead of being listed in the
        // table. MaskIsFull therefore has to follow any change in the way the fill converts a base
        // opacity.
        bool full = true;
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 12; ++x)
                full = full && GetSample(mask.get(), x, y, 0) == MaxOf(c.bytes);
        EXPECT_EQ(MaskIsFull(c.count, c.withPoints ? &point : nullptr, c.base, c.bytes), full)
            << c.bytes << " bytes, " << c.count << " points, base " << c.base;
    }
}

// A uniform image with one point of size 1, so only colour counts. At scale
// 1/20 both smoothing radii are 0 and the mask holds the raw values:
// trunc((25 base + w opacity) / (25 + w) * max). The pixel is black; the
// point's grey level c (in units of 1/65536) sets the brightness term
// 90 * trunc(3c / 2), whose index k = s >> 15 picks the weight W[k + 1].
TEST(ControlPointMaskRender, RawValuesFollowTheWeightedMean)
{
    // With the base weighing 25 against a million, a matching point never quite reaches the
    // maximum: 1000000 / 1000025 * 65535 = 65533.4, so 65533, and in bytes 254. In the other
    // direction a point of opacity 0 over a full base leaves 25 / 1000025 * 65535 = 1.6, so 1.
    struct Case {
        std::string name;
        int32_t bytes;
        uint32_t pixel;
        double colour;
        float base, opacity;
        uint32_t expected;
    } cases[] = {
        {"MatchingPointOverBase0", 1, 128, 128.0 * 257 / 65535, 0.0f, 1.0f, 254},
        {"MatchingPointOfOpacity0OverBase1", 1, 128, 128.0 * 257 / 65535, 1.0f, 0.0f, 0},
        {"MatchingPointOverBase0In16Bits", 2, 32896, 32896.0 / 65535, 0.0f, 1.0f, 65533},
        {"MatchingPointOfOpacity0OverBase1In16Bits", 2, 32896, 32896.0 / 65535, 1.0f, 0.0f, 1},
        {"IndexBelow4WeighsAMillion", 2, 0, 934.0 / 65536, 0.0f, 1.0f, 65533},  // s = 126090, k = 3
        {"Index4Weighs125000", 2, 0, 1000.0 / 65536, 0.0f, 1.0f, 65521},        // s = 135000, k = 4
        {"HalfOpacityOverHalfBase", 2, 0, 0.0, 0.5f, 0.5f, 32767},
        {"WhiteIs65280Not65535", 1, 255, 1.0, 0.0f, 1.0f, 254},  // s = 90 * 384, k = 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size is that of the full image: 1 / 0.05 gives the factor 20, and 200 x 160 becomes
        // the 10 x 8 of the buffers.
        const IPMSize full{200, 160};
        ImagePtr source = Rgb(c.bytes, 10, 8, c.pixel);
        ImagePtr mask = Mask(c.bytes, 10, 8, 7);
        const IPMRect rect{0, 0, 10, 8};
        // A size of 1 makes the distance factor 0, so the position has no influence and the
        // samples all come out alike, which is what lets one number stand for the whole rectangle.
        const ControlPointRecord point = MaskPoint(100, 80, 1.0f, c.opacity, c.colour, c.colour, c.colour);
        ASSERT_EQ(RenderControlPointMask(1, &point, c.base, 0.05, &full, &rect, source.get(), source.get(), mask.get()),
                  0);
        ExpectUniform(mask.get(), rect, c.expected);
    }
}

// Same at scale 1, where both box passes run: a uniform mask stays uniform.
TEST(ControlPointMaskRender, FullSizeFullOpacityPointCoversAMatchingImage)
{
    for (int32_t bytes : {1, 2}) {
        const uint32_t grey = bytes == 1 ? 128 : 32896;
        ImagePtr source = Rgb(bytes, 60, 50, grey);
        ImagePtr mask = Mask(bytes, 60, 50, 7);
        // The rectangle lies inside the image with the point outside it, at (1, 1). The box
        // passes, of radius 6 and 18 at this scale, read past the rectangle's edges, so a uniform
        // result also shows that the mask was computed in the margin around it.
        const IPMRect rect{5, 7, 40, 30};
        const IPMSize size{60, 50};
        const ControlPointRecord point =
            MaskPoint(1, 1, 1.0f, 1.0f, 128.0 * 257 / 65535, 128.0 * 257 / 65535, 128.0 * 257 / 65535);
        ASSERT_EQ(RenderControlPointMask(1, &point, 0.0f, 1.0, &size, &rect, source.get(), source.get(), mask.get()),
                  0);
        ExpectUniform(mask.get(), rect, bytes == 1 ? 254 : 65533);
    }
}

// Colour alone separates: a point on the grey half gives the red half, far
// enough from the border not to be smoothed, only the weight of its colour
// difference s = 170 * |2 (20 - 230) * 256| + 90 * |(3 * 32896) / 2 - (270 * 256) / 2|,
// table index s / 32768 + 1 = 599.
TEST(ControlPointMaskRender, PointSelectsPixelsOfItsColour)
{
    // Half grey, half red with the border at column 60. The red half has equal green and blue, as
    // the point does, so the green-blue term is 0 and only the other two terms separate the
    // halves.
    ImagePtr source = Rgb(1, 120, 40, 128);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 60; x < 120; ++x) {
            SetSample(source.get(), x, y, 0, 230);
            SetSample(source.get(), x, y, 1, 20);
            SetSample(source.get(), x, y, 2, 20);
        }
    ImagePtr mask = Mask(1, 120, 40, 7);
    const IPMRect rect{0, 0, 120, 40};
    const IPMSize size{120, 40};
    // As a fraction of 65536 units this is 32896, while the image's byte 128 counts as 128 * 256 =
    // 32768. The small difference stays within the first table step, so the grey half still gets
    // the top weight.
    const double grey = 128.0 / 255;
    const ControlPointRecord point = MaskPoint(10, 20, 1.0f, 1.0f, grey, grey, grey);
    ASSERT_EQ(RenderControlPointMask(1, &point, 0.0f, 1.0, &size, &rect, source.get(), source.get(), mask.get()), 0);
    // Columns 10 and 30 are at least 30 pixels from the border. The two box radii add up to 6 + 18
    // = 24, so no red pixel can reach these samples, nor a grey one the sample at column 100.
    EXPECT_EQ(GetSample(mask.get(), 10, 20, 0), 254u);
    EXPECT_EQ(GetSample(mask.get(), 30, 5, 0), 254u);
    // Index 599 gives 599 / 5 + 1 = 120 and a weight of 1000000 / 120^3 = 0.579. Against the base
    // weight of 25 that is 0.579 / 25.579 * 255 = 5.77, hence 5.
    const double w = InitMaskTables()[599];
    EXPECT_EQ(GetSample(mask.get(), 100, 20, 0), static_cast<uint32_t>(w / (25 + w) * 255));
    EXPECT_EQ(GetSample(mask.get(), 100, 20, 0), 5u);
    // Across the border the mask falls off smoothly.
    EXPECT_GT(GetSample(mask.get(), 58, 20, 0), GetSample(mask.get(), 62, 20, 0));
}

// A point of size 0 counts by distance: its weight falls with every step
// away, and far from it the base opacity wins.
TEST(ControlPointMaskRender, SmallPointFallsOffWithDistance)
{
    // A black image and a black point make the colour terms 0, so what is left to lower the weight
    // is distance.
    ImagePtr source = Rgb(2, 200, 20, 0);
    ImagePtr mask = Mask(2, 200, 20, 7);
    const IPMRect rect{0, 0, 200, 20};
    const IPMSize size{200, 20};
    const ControlPointRecord point = MaskPoint(20, 10, 0.0f, 1.0f, 0, 0, 0);
    ASSERT_EQ(RenderControlPointMask(1, &point, 0.5f, 1.0, &size, &rect, source.get(), source.get(), mask.get()), 0);
    // Starting at the maximum lets the first sample pass. The comparison allows equality because
    // far from the point the truncated values can repeat once the base has taken over.
    uint32_t previous = 65535;
    for (int32_t x = 20; x < 200; x += 10) {
        const uint32_t v = GetSample(mask.get(), x, 10, 0);
        EXPECT_LE(v, previous) << "at " << x;
        previous = v;
    }
    EXPECT_GT(GetSample(mask.get(), 20, 10, 0), GetSample(mask.get(), 40, 10, 0));
    // At 179 pixels the point no longer shows, and the sample is the plain base: 0.5 * 65535 =
    // 32767.5, truncated.
    EXPECT_EQ(GetSample(mask.get(), 199, 10, 0), 32767u);
}

// Colours far outside 0..1 give falloff indices past the table's end; they
// take its last weight instead of reading beyond it.
TEST(ControlPointMaskRender, IndicesPastTheTableTakeItsLastWeight)
{
    // Green at 100 is 6553600 units. Over black the colour terms are 340 + 170 + 45 = 555 times
    // that, and shifted right by 15 this is 111000, far past the 20000 entries. The last weight,
    // 1.5625e-5 against 25, truncates to 0 even at 16 bits.
    for (int32_t bytes : {1, 2}) {
        ImagePtr source = Rgb(bytes, 30, 30, 0);
        ImagePtr mask = Mask(bytes, 30, 30, 7);
        const IPMRect rect{0, 0, 30, 30};
        const IPMSize size{30, 30};
        const ControlPointRecord point = MaskPoint(15, 15, 0.3f, 1.0f, 0.0, 100.0, 0.0);
        ASSERT_EQ(RenderControlPointMask(1, &point, 0.0f, 1.0, &size, &rect, source.get(), source.get(), mask.get()),
                  0);
        ExpectUniform(mask.get(), rect, 0);
    }
}

// The engine is given the full-resolution size and reduces it itself: at
// scale 1/4 a 160 x 120 image is worked on at 40 x 30.
TEST(ControlPointMaskRender, ReducesTheFullResolutionSizeByTheScale)
{
    ImagePtr source = Rgb(1, 40, 30, 0);
    ImagePtr mask = Mask(1, 40, 30, 7);
    const IPMRect rect{0, 0, 40, 30};
    const IPMSize full{160, 120};
    // The position is given at full resolution as well, and (80, 60) becomes (20, 15) at quarter
    // scale. Giving (20, 15) here would put the centre at (5, 3.75).
    const ControlPointRecord point = MaskPoint(80, 60, 0.0f, 1.0f, 0, 0, 0);
    ASSERT_EQ(RenderControlPointMask(1, &point, 0.0f, 0.25, &full, &rect, source.get(), source.get(), mask.get()), 0);
    // Columns 5 and 35 both lie 15 pixels from the centre, so a point placed wrongly to either
    // side would show up in one of the two comparisons.
    const uint32_t centre = GetSample(mask.get(), 20, 15, 0);
    EXPECT_GT(centre, GetSample(mask.get(), 5, 15, 0));
    EXPECT_GT(centre, GetSample(mask.get(), 35, 15, 0));
    EXPECT_EQ(GetSample(mask.get(), 19, 15, 0), GetSample(mask.get(), 21, 15, 0));  // centred on (20, 15)

    // Handing it the reduced size reduces twice: rect no longer fits.
    const IPMSize reduced{40, 30};
    EXPECT_EQ(RenderControlPointMask(1, &point, 0.0f, 0.25, &reduced, &rect, source.get(), source.get(), mask.get()),
              80);
}

// The rectangle ends exactly at the lower right corner, so the margin of 24 has to be clipped
// there while it still extends to the left and above. The corner sample must have been written,
// and the sample diagonally before the rectangle's origin must not.
TEST(ControlPointMaskRender, RectAtTheImageEdgeIsClippedAndComputed)
{
    ImagePtr source = MakeImage(kIPMImageRGB, 1, 50, 40);
    FillRandom(source.get(), 3, 255);
    ImagePtr mask = Mask(1, 50, 40, 7);
    const IPMRect rect{30, 25, 20, 15};
    const IPMSize size{50, 40};
    const ControlPointRecord point = MaskPoint(45, 35, 0.2f, 1.0f, 0.5, 0.5, 0.5);
    EXPECT_EQ(RenderControlPointMask(1, &point, 0.3f, 1.0, &size, &rect, source.get(), source.get(), mask.get()), 0);
    EXPECT_NE(GetSample(mask.get(), 49, 39, 0), 7u);
    EXPECT_EQ(GetSample(mask.get(), 29, 24, 0), 7u);
}

// Depths have to agree before anything is written. Count 0 is tried too, because the fill without
// points does not need the source at all and still must refuse a wrong one.
TEST(ControlPointMaskRender, RefusesMismatchedDepthsWithoutWriting)
{
    ImagePtr source8 = Rgb(1, 10, 10, 0), source16 = Rgb(2, 10, 10, 0);
    // Four planes of one byte give 32 bits per pixel, a depth that is not supported although its
    // sample size matches the mask's.
    ImagePtr cmyk = MakeImage(kIPMImageCMYK, 1, 10, 10);
    ImagePtr mask8 = Mask(1, 10, 10, 7), mask16 = Mask(2, 10, 10, 7);
    const IPMRect rect{0, 0, 10, 10};
    const IPMSize size{10, 10};
    const ControlPointRecord point = MaskPoint(5, 5, 0.5f, 1.0f, 0, 0, 0);
    for (int32_t count : {0, 1}) {
        EXPECT_EQ(
            RenderControlPointMask(count, &point, 0.5f, 1.0, &size, &rect, source8.get(), source16.get(), mask8.get()),
            83);
        EXPECT_EQ(RenderControlPointMask(count, &point, 0.5f, 1.0, &size, &rect, cmyk.get(), cmyk.get(), mask8.get()),
                  83);
        EXPECT_EQ(
            RenderControlPointMask(count, &point, 0.5f, 1.0, &size, &rect, source8.get(), source8.get(), mask16.get()),
            83);
        ExpectUniform(mask8.get(), rect, 7);
        ExpectUniform(mask16.get(), rect, 7);
    }
    // A scale outside (0, 1] is refused too.
    EXPECT_EQ(RenderControlPointMask(1, &point, 0.5f, 0.0, &size, &rect, source8.get(), source8.get(), mask8.get()),
              80);
    ExpectUniform(mask8.get(), rect, 7);
}

// ---------------------------------------------------------------- steps

// The merge takes differences up to the knee whole and larger ones by
// trunc(d^0.7 k + c), toward the smoothed value.
TEST(ControlPointMaskSteps, MergeStepsIn8And16Bits)
{
    // The order is smoothed, then mask. The sign of the difference decides the direction: 0 over 4
    // takes a step of 3 down to 1, and 0 over 255 ends at 255 - 47 = 208. The step is the same
    // both ways, as 65535 - 11717 = 53818 shows at 16 bits.
    struct Case {
        int32_t bytes;
        uint32_t smoothed, mask, expected;
    } cases[] = {
        {1, 3, 0, 3},     {1, 4, 0, 3},      {1, 0, 4, 1},         {1, 10, 0, 5},        {1, 50, 0, 15},
        {1, 100, 0, 25},  {1, 255, 0, 47},   {1, 0, 255, 208},     {1, 120, 120, 120},   {2, 655, 0, 655},
        {2, 656, 0, 655}, {2, 1000, 0, 813}, {2, 65535, 0, 11717}, {2, 0, 65535, 53818}, {2, 3, 0, 3},
    };
    for (const Case& c : cases) {
        ImagePtr smoothed = Mask(c.bytes, 3, 2, c.smoothed);
        ImagePtr mask = Mask(c.bytes, 3, 2, c.mask);
        const IPMRect rect{0, 0, 3, 2};
        ASSERT_EQ(MergeSmoothedMask(smoothed.get(), &rect, mask.get()), 0);
        ExpectUniform(mask.get(), rect, c.expected);
    }
}

// Mean of the clamped (2r + 1)^2 window of the original samples.
uint32_t WindowMean(const IPMImage* image, int32_t x, int32_t y, int32_t r)
{
    // Positions are clamped to the image, not to the rectangle being smoothed. Samples outside the
    // rectangle therefore count with their own values, and repetition starts only at the image's
    // edge.
    int64_t sum = 0;
    for (int32_t j = y - r; j <= y + r; ++j)
        for (int32_t i = x - r; i <= x + r; ++i)
            sum += GetSample(image, std::clamp(i, 0, image->width - 1), std::clamp(j, 0, image->height - 1), 0);
    // The sum is multiplied by the reciprocal and then truncated, which need not equal an integer
    // division: in double arithmetic 49 * (1.0 / 49) is just below 1 and truncates to 0. Replacing
    // it by sum / (n * n) could change expected values by one.
    const int32_t n = 2 * r + 1;
    return static_cast<uint32_t>(static_cast<double>(sum) * (1.0 / (n * n)));
}

// Two single samples make each window easy to count. At (1, 0) the repeated top row counts the 90
// twice, 180 / 9 = 20; at (1, 1) no edge is involved and it counts once, 90 / 9 = 10.
TEST(ControlPointMaskSteps, BoxPassAveragesWindowsWithEdgesRepeated)
{
    ImagePtr image = Mask(1, 5, 5, 0);
    SetSample(image.get(), 0, 0, 0, 90);
    SetSample(image.get(), 3, 3, 0, 180);
    const IPMRect all{0, 0, 5, 5};
    ASSERT_EQ(BoxSmoothPass(image.get(), &all, 1, 1.0), 0);
    EXPECT_EQ(GetSample(image.get(), 0, 0, 0), 40u);  // the corner counts four times
    EXPECT_EQ(GetSample(image.get(), 1, 0, 0), 20u);
    EXPECT_EQ(GetSample(image.get(), 1, 1, 0), 10u);
    EXPECT_EQ(GetSample(image.get(), 4, 4, 0), 20u);
    EXPECT_EQ(GetSample(image.get(), 2, 2, 0), 20u);
    EXPECT_EQ(GetSample(image.get(), 4, 0, 0), 0u);
}

// An amount of 0.5 becomes q = 512. The mean around the centre is 9000 / 9 = 1000, so the centre
// becomes (512 * 1000 + 512 * 9000) / 1024 = 5000, and a neighbour that held 0 becomes half the
// mean.
TEST(ControlPointMaskSteps, BoxPassAmountMixesMeanAndOldValue)
{
    ImagePtr image = Mask(2, 5, 5, 0);
    SetSample(image.get(), 2, 2, 0, 9000);
    const IPMRect all{0, 0, 5, 5};
    ASSERT_EQ(BoxSmoothPass(image.get(), &all, 1, 0.5), 0);
    EXPECT_EQ(GetSample(image.get(), 2, 2, 0), (512u * 1000 + 512u * 9000) / 1024);
    EXPECT_EQ(GetSample(image.get(), 1, 1, 0), 500u);
}

// Working in place must give what a pass over an untouched copy gives, at
// the image's edges and for a rect inside it.
TEST(ControlPointMaskSteps, BoxPassInPlaceMatchesAPassOverACopy)
{
    for (int32_t bytes : {1, 2}) {
        // The last rect reaches past the image: only its part inside is smoothed.
        for (const IPMRect rect :
             {IPMRect{0, 0, 23, 17}, IPMRect{4, 3, 11, 9}, IPMRect{15, 0, 8, 5}, IPMRect{15, 10, 20, 20}}) {
            // Radius 0 has a window of one sample, so the pass must leave the image as it was.
            // Radius 6 spans 13 samples, more than the shorter rectangles, so its windows reach
            // past both of their sides.
            for (int32_t r : {0, 1, 2, 6}) {
                // The original is kept apart because the pass overwrites its input. The expected
                // means must come from samples as they were before any of them was smoothed.
                ImagePtr original = MakeImage(kIPMImageSingle, bytes, 23, 17);
                FillRandom(original.get(), 11 + r, MaxOf(bytes));
                ImagePtr image = MakeImage(kIPMImageSingle, bytes, 23, 17);
                const IPMRect all{0, 0, 23, 17};
                ASSERT_EQ(CopyImageRegion(original.get(), image.get(), &all, kPlane0), 0);
                ASSERT_EQ(BoxSmoothPass(image.get(), &rect, r, 1.0), 0);
                for (int32_t y = 0; y < 17; ++y)
                    for (int32_t x = 0; x < 23; ++x) {
                        // No clipping is needed for the rectangle that leaves the image, since the
                        // loops visit only positions inside it. Outside the rectangle the sample
                        // must still equal the original.
                        const bool inside = x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
                        const uint32_t expected =
                            inside ? WindowMean(original.get(), x, y, r) : GetSample(original.get(), x, y, 0);
                        ASSERT_EQ(GetSample(image.get(), x, y, 0), expected)
                            << bytes << "-byte, radius " << r << ", rect at " << rect.x << "," << rect.y << ", sample "
                            << x << "," << y;
                    }
            }
        }
    }
}

// ---------------------------------------------------------------- blend

TEST(ControlPointMaskBlend, MixesSourceAndEffectByTheMask)
{
    // The mask's ends must give the source or the effect exactly, and the middle rows check
    // truncation: (255 - 64) * 255 / 255 = 191. With all samples at 65535 the product is
    // 4294836225, which no longer fits a signed 32-bit integer.
    struct Case {
        int32_t bytes;
        uint32_t mask, source, effect, expected;
    } cases[] = {
        {1, 0, 10, 200, 10},         {1, 255, 10, 200, 200},          {1, 128, 0, 255, 128},
        {1, 64, 255, 0, 191},        {2, 0, 1000, 60000, 1000},       {2, 65535, 1000, 60000, 60000},
        {2, 32768, 0, 65535, 32768}, {2, 65535, 65535, 65535, 65535},
    };
    for (const Case& c : cases) {
        ImagePtr source = Rgb(c.bytes, 4, 3, c.source);
        ImagePtr effect = Rgb(c.bytes, 4, 3, c.effect);
        ImagePtr mask = Mask(c.bytes, 4, 3, c.mask);
        ImagePtr destination = Rgb(c.bytes, 4, 3, 1);
        const IPMRect rect{1, 0, 3, 2};
        ASSERT_EQ(BlendByMask(&rect, source.get(), effect.get(), mask.get(), destination.get()), 0);
        for (int32_t k = 0; k < 3; ++k) {
            for (int32_t y = 0; y < 2; ++y)
                for (int32_t x = 1; x < 4; ++x)
                    EXPECT_EQ(GetSample(destination.get(), x, y, k), c.expected);
            // One sample left of the rectangle and one below it keep the marker 1; this is checked
            // in all three planes because the planes are blended separately by the definition of
            // the result.
            EXPECT_EQ(GetSample(destination.get(), 0, 0, k), 1u);
            EXPECT_EQ(GetSample(destination.get(), 1, 2, k), 1u);
        }
    }
}

// The final rendering blends into the effect image itself.
TEST(ControlPointMaskBlend, BlendsInPlaceIntoTheEffect)
{
    ImagePtr source = MakeImage(kIPMImageRGB, 2, 300, 4);
    ImagePtr effect = MakeImage(kIPMImageRGB, 2, 300, 4);
    ImagePtr mask = MakeImage(kIPMImageSingle, 2, 300, 4);
    ImagePtr expected = MakeImage(kIPMImageRGB, 2, 300, 4);
    FillRandom(source.get(), 1, 65535);
    FillRandom(effect.get(), 2, 65535);
    FillRandom(mask.get(), 3, 65535);
    const IPMRect rect{0, 0, 300, 4};
    // This call has to come first: the next one overwrites the effect, which is an input to both.
    // Random samples make the three inputs differ nearly everywhere, so reading an already blended
    // value would be likely to show.
    ASSERT_EQ(BlendByMask(&rect, source.get(), effect.get(), mask.get(), expected.get()), 0);
    ASSERT_EQ(BlendByMask(&rect, source.get(), effect.get(), mask.get(), effect.get()), 0);
    EXPECT_TRUE(SameSamples(effect.get(), expected.get(), rect, 3));
}

// Each call breaks one agreement in turn: the destination's depth, the effect's depth, the mask's
// sample size, and a layout of four planes.
TEST(ControlPointMaskBlend, RefusesMismatchedDepthsWithoutWriting)
{
    ImagePtr rgb8 = Rgb(1, 4, 4, 9), rgb16 = Rgb(2, 4, 4, 9), cmyk = MakeImage(kIPMImageCMYK, 1, 4, 4);
    ImagePtr mask8 = Mask(1, 4, 4, 100), mask16 = Mask(2, 4, 4, 100);
    ImagePtr destination = Rgb(1, 4, 4, 5);
    FillValue(cmyk.get(), 5);
    const IPMRect rect{0, 0, 4, 4};
    EXPECT_EQ(BlendByMask(&rect, rgb8.get(), rgb8.get(), mask8.get(), rgb16.get()), 83);
    EXPECT_EQ(BlendByMask(&rect, rgb8.get(), rgb16.get(), mask8.get(), destination.get()), 83);
    EXPECT_EQ(BlendByMask(&rect, rgb8.get(), rgb8.get(), mask16.get(), destination.get()), 83);
    EXPECT_EQ(BlendByMask(&rect, cmyk.get(), cmyk.get(), mask8.get(), cmyk.get()), 83);
    // The temporary image lives until the end of the full expression, so the pointer taken from it
    // stays valid during the comparison. Inputs of 9 against a destination of 5 would make a blend
    // visible.
    EXPECT_TRUE(SameSamples(destination.get(), Rgb(1, 4, 4, 5).get(), rect, 3));
    EXPECT_TRUE(SameSamples(rgb16.get(), Rgb(2, 4, 4, 9).get(), rect, 3));
    EXPECT_TRUE(SameSamples(cmyk.get(), Rgb(1, 4, 4, 5).get(), rect, 3));
}

// ---------------------------------------------------------------- paths and threads

std::vector<ControlPointRecord> SeveralPoints()
{
    // A mix that takes different branches: sizes 0 and 1, one above 0.92 where distance is
    // reduced, opacities from 0 to 1, and one point to the left of the image, which is allowed and
    // still has a weight.
    return {MaskPoint(10, 12, 0.1f, 1.0f, 0.8, 0.2, 0.1), MaskPoint(70, 40, 0.4f, 0.2f, 0.1, 0.5, 0.9),
            MaskPoint(40, 5, 0.95f, 0.7f, 0.5, 0.5, 0.5), MaskPoint(-20, 90, 0.0f, 1.0f, 0.3, 0.3, 0.1),
            MaskPoint(55, 30, 1.0f, 0.0f, 0.9, 0.9, 0.9)};
}

// The portable path comes first in the list and serves as the reference for the others. SSE and
// AltiVec belong to different processor families, so the calls must also succeed for a kind the
// running machine does not have.
TEST(ControlPointMaskPaths, EveryCpuPathGivesTheSameBytes)
{
    const std::vector<ControlPointRecord> points = SeveralPoints();
    for (int32_t bytes : {1, 2}) {
        ImagePtr source = MakeImage(kIPMImageRGB, bytes, 97, 61);
        ImagePtr effect = MakeImage(kIPMImageRGB, bytes, 97, 61);
        FillRandom(source.get(), 5, MaxOf(bytes));
        FillRandom(effect.get(), 6, MaxOf(bytes));
        const IPMRect rect{3, 5, 90, 50};
        // At scale 0.5 the factor is 2, and 194 x 122 becomes the 97 x 61 of the buffers. The
        // rectangle is smaller still, so the margin is clipped on its sides by the image.
        const IPMSize full{194, 122};
        std::vector<ImagePtr> masks, blends;
        for (int32_t kind : {kImplPortable, kImplSSE, kImplSSE2, kImplAltiVec}) {
            masks.push_back(Mask(bytes, 97, 61, 0));
            blends.push_back(Rgb(bytes, 97, 61, 0));
            ASSERT_EQ(RenderControlPointMaskOnPath(kind, static_cast<int32_t>(points.size()), points.data(), 0.3f, 0.5,
                                                   &full, &rect, source.get(), effect.get(), masks.back().get()),
                      0);
            // The blend uses the mask its own path has just made. If a mask comparison fails
            // below, a failing blend comparison may be only a consequence of it.
            ASSERT_EQ(
                BlendByMaskOnPath(kind, &rect, source.get(), effect.get(), masks.back().get(), blends.back().get()), 0);
        }
        for (size_t i = 1; i < masks.size(); ++i) {
            EXPECT_TRUE(SameSamples(masks[0].get(), masks[i].get(), rect, 1)) << bytes << "-byte mask, path " << i;
            EXPECT_TRUE(SameSamples(blends[0].get(), blends[i].get(), rect, 3)) << bytes << "-byte blend, path " << i;
        }
    }
}

// Eight threads compute the mask of one image at once, each into its own
// mask, the first of them building the shared tables.
TEST(ControlPointMaskThreads, EightThreadsAtOnceGiveIdenticalMasks)
{
    const std::vector<ControlPointRecord> points = SeveralPoints();
    ImagePtr source = MakeImage(kIPMImageRGB, 1, 96, 64);
    FillRandom(source.get(), 17, 255);
    const IPMRect rect{0, 0, 96, 64};
    const IPMSize full{96, 64};
    constexpr int kThreads = 8;
    // The masks and results are complete before the first thread starts and do not grow
    // afterwards, so the references the threads hold stay valid. The threads write to separate
    // elements and only read the source and the points.
    std::vector<ImagePtr> masks;
    for (int i = 0; i < kThreads; ++i)
        masks.push_back(Mask(1, 96, 64, 0));
    std::vector<int32_t> results(kThreads, -1);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while earlier threads are already
    // running; by reference, two threads could end up writing the same mask.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // Later rounds overwrite both the mask and the result, so what is compared in the end
            // is the state after the third round.
            for (int round = 0; round < 3; ++round)
                results[i] = RenderControlPointMask(static_cast<int32_t>(points.size()), points.data(), 0.25f, 1.0,
                                                    &full, &rect, source.get(), source.get(), masks[i].get());
        });
    for (std::thread& t : threads)
        t.join();

    // The reference is rendered after the threads have finished. Computed before them, it would
    // build the falloff table first and take that work out of the concurrent part.
    ImagePtr alone = Mask(1, 96, 64, 0);
    ASSERT_EQ(RenderControlPointMask(static_cast<int32_t>(points.size()), points.data(), 0.25f, 1.0, &full, &rect,
                                     source.get(), source.get(), alone.get()),
              0);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(results[i], 0);
        EXPECT_TRUE(SameSamples(masks[i].get(), alone.get(), rect, 1)) << "thread " << i;
    }
}

}  // namespace

namespace {

// The choice of arithmetic holds for the whole process, so a test that changes it would affect
// those after it. A destructor also runs when an ASSERT returns early. It selects the wide form
// wherever the processor has it, rather than a remembered earlier setting.
struct RestoreMaskForm {
    ~RestoreMaskForm() { SetWideMaskArithmetic(WideMaskArithmeticAvailable()); }
};

// The eight-lane form against one pixel at a time, on rows that end in a
// partial group of eight: points near and far, of every size, and colours
// so far off that their table index passes the end or the sum leaves the
// 64-bit range.
TEST(ControlPointMaskPaths, WideArithmeticGivesTheSameBytes)
{
    // Without the units SetWideMaskArithmetic(true) returns false and there is nothing to compare,
    // so the test is skipped before any setting is changed.
    if (!WideMaskArithmeticAvailable())
        GTEST_SKIP() << "the processor lacks the wide units";
    RestoreMaskForm restore;
    std::vector<ControlPointRecord> points = SeveralPoints();
    // The additions go beyond SeveralPoints one limit at a time: a table index past the end,
    // colours whose scaled value no 64-bit integer can hold, and a position a million pixels away.
    // The cases with count 5 leave them out.
    points.push_back(MaskPoint(30, 30, 0.3f, 1.0f, 0.0, 100.0, 0.0));
    points.push_back(MaskPoint(50, 20, 0.6f, 0.5f, 1e300, -1e300, 0.2));
    points.push_back(MaskPoint(1000000, -1000000, 0.05f, 0.9f, 0.4, 0.6, 0.5));
    const struct {
        size_t count;
        double scale;
        float base;
    } cases[] = {{1, 1.0, 0.0f}, {5, 0.5, 0.3f}, {points.size(), 1.0, 0.8f}, {points.size(), 0.25, 1.0f}};
    for (int32_t bytes : {1, 2})
        for (const auto& c : cases) {
            ImagePtr source = MakeImage(kIPMImageRGB, bytes, 97, 61);
            FillRandom(source.get(), 17, MaxOf(bytes));
            // A width of 93 is eleven groups of eight and five pixels over, so each row also ends
            // in a partial group.
            const IPMRect rect{3, 5, 93, 50};
            // Dividing by the scale gives full sizes that reduce to 97 x 61 again; at 0.25 these
            // are 388 and 244. Otherwise the rectangle might not fit and the render would answer
            // 80.
            const IPMSize full{static_cast<int32_t>(97 / c.scale), static_cast<int32_t>(61 / c.scale)};
            ImagePtr masks[2] = {Mask(bytes, 97, 61, 0), Mask(bytes, 97, 61, 0)};
            // The index doubles as the setting: masks[0] is made one pixel at a time and masks[1]
            // in eight lanes. The inputs are the same, so a difference can come only from the
            // arithmetic.
            for (int wide : {0, 1}) {
                ASSERT_TRUE(SetWideMaskArithmetic(wide == 1));
                ASSERT_EQ(RenderControlPointMask(static_cast<int32_t>(c.count), points.data(), c.base, c.scale, &full,
                                                 &rect, source.get(), source.get(), masks[wide].get()),
                          0);
            }
            EXPECT_TRUE(SameSamples(masks[0].get(), masks[1].get(), rect, 1))
                << bytes << "-byte mask, " << c.count << " points, scale " << c.scale;
        }
}

// At a scale this small neither box pass has a radius, so the mask holds
// the raw weighted means and every weight shows. The points reach small and
// large table indices within 32 bits; a colour so far off that the sum
// passes 2^32 and its low bits start again near 0 for about half the
// pixels; opacities above 1 and below 0 that take the mean past either end.
TEST(ControlPointMaskPaths, WideArithmeticGivesTheSameRawValues)
{
    if (!WideMaskArithmeticAvailable())
        GTEST_SKIP() << "the processor lacks the wide units";
    RestoreMaskForm restore;
    constexpr double kScale = 0.05;
    // 555 g units past 2^32 by 18 million: 170 |g - b| + 340 |g - r| +
    // 90 |r + g + b| / 2 over a black pixel, less up to 36 million for others.
    const double wrapGreen = 7771294.0 / 65536;
    std::vector<ControlPointRecord> points = {
        MaskPoint(200, 300, 0.1f, 1.0f, 0.8, 0.2, 0.1),      MaskPoint(1400, 100, 0.5f, 0.0f, 0.1, 0.5, 0.9),
        MaskPoint(800, 500, 0.95f, 3.0f, 0.5, 0.5, 0.5),     MaskPoint(-400, 200, 0.0f, 1.0f, 0.3, 0.3, 0.1),
        MaskPoint(600, 20, 1.0f, 0.6f, 0.0, wrapGreen, 0.0), MaskPoint(1000, 400, 0.3f, -2.0f, 0.9, 0.1, 0.6)};
    for (int32_t bytes : {1, 2}) {
        ImagePtr source = MakeImage(kIPMImageRGB, bytes, 83, 29);
        FillRandom(source.get(), 23, MaxOf(bytes));
        const IPMRect rect{0, 0, 83, 29};
        // The factor at this scale is 20, which brings 1660 x 580 to exactly 83 x 29. A row of 83
        // is ten groups of eight and three pixels over.
        const IPMSize full{1660, 580};
        ImagePtr masks[2] = {Mask(bytes, 83, 29, 0), Mask(bytes, 83, 29, 0)};
        for (int wide : {0, 1}) {
            ASSERT_TRUE(SetWideMaskArithmetic(wide == 1));
            ASSERT_EQ(RenderControlPointMask(static_cast<int32_t>(points.size()), points.data(), 0.4f, kScale, &full,
                                             &rect, source.get(), source.get(), masks[wide].get()),
                      0);
        }
        EXPECT_TRUE(SameSamples(masks[0].get(), masks[1].get(), rect, 1)) << bytes << "-byte mask";
        // The means reach both ends.
        uint32_t lowest = MaxOf(bytes), highest = 0;
        for (int32_t y = 0; y < rect.h; ++y)
            for (int32_t x = 0; x < rect.w; ++x) {
                // Looking at the first mask is enough, since the comparison above requires the
                // second to hold the same samples.
                lowest = std::min(lowest, GetSample(masks[0].get(), x, y, 0));
                highest = std::max(highest, GetSample(masks[0].get(), x, y, 0));
            }
        // These two checks guard the test itself: if points or seed change so that the means no
        // longer leave 0..1, the limits at both ends would go untested although the two forms
        // still agreed.
        EXPECT_EQ(lowest, 0u);
        EXPECT_EQ(highest, MaxOf(bytes));
    }
}

}  // namespace
}  // namespace fxsuite
