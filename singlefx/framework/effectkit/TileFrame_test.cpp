// The tile frame: which buffers a pass sees in each image mode, what reaches
// the output, the info lines, the walk at a preview zoom, and a working
// buffer that cannot be made.
#include "TileFrame.h"

#include <gtest/gtest.h>

#include <new>

#include "EffectKitFixture.h"
#include "GrainNoise.h"
#include "SampleWalk.h"
#include "SkinLabel.h"

namespace singlefx::testing {
namespace {

// Right and bottom are exclusive: columns 1 to 3 and rows 1 to 2, six of the twenty pixels. A
// border of at least one pixel remains on every side, so a write past any edge shows up.
constexpr Rect kInner{1, 1, 3, 4};  // top, left, bottom, right inside 5 x 4

// Inverts the three channels; counts the calls and remembers the buffers.
struct InvertPass {
    int calls = 0;
    const PlaneBuffer* seenIn = nullptr;
    int32_t seenBytesPerPixel = 0;
    void operator()(PluginGlobals&, ParameterBlock&, PlaneBuffer& in, PlaneBuffer& out)
    {
        ++calls;
        seenIn = &in;
        seenBytesPerPixel = in.bytesPerPixel;
        ForEachSample(in, out, [](const uint8_t* s, uint8_t* d) {
            // All three channels are read before the first write, because input and output may be
            // the same memory, as in a preview.
            const uint8_t r = s[0], g = s[1], b = s[2];
            d[0] = uint8_t(255 - r);
            d[1] = uint8_t(255 - g);
            d[2] = uint8_t(255 - b);
        });
    }
};

bool Inside(const Rect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

class TileFrameTest : public EffectKitFixture {};

TEST_F(TileFrameTest, RgbIsProcessedInTheHostBuffersWithoutCopies)
{
    PlaneBuffer* in = Make(5, 4, 4, plugInModeRGBColor);
    PlaneBuffer* out = Make(5, 4, 4, plugInModeRGBColor);
    // The fill depends on column, row and channel, so a shifted or swapped sample is noticed.
    // Pixel (2, 1) holds 20 + 50 = 70 in its first channel and must come out as 185.
    FillBuffer(*in, [](int c, int r, int b) { return 10 * c + 50 * r + b; });
    FillBuffer(*out, [](int, int, int) { return 7; });
    UseTile(*in, *out, kInner);
    // Taken after the test's own buffers are made, so any difference later comes from the frame
    // itself.
    const int32_t allocations = FakeMemory().allocations;
    InvertPass pass;
    RunTileFrame(globals, *block, pass);
    EXPECT_EQ(pass.calls, 1);
    // UseTile copies the descriptions into the block, so the pass sees the block's buffer and not
    // the one made here. The pixels are shared, which is why the results can be read through out.
    EXPECT_EQ(pass.seenIn, &block->inBuffer);
    EXPECT_EQ(FakeMemory().allocations, allocations);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t* o = At(*out, x, y);
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(o[b], Inside(kInner, x, y) ? 255 - (10 * x + 50 * y + b) : 7) << x << "," << y;
            EXPECT_EQ(o[3], 7) << "the fourth channel is never computed";
        }
}

TEST_F(TileFrameTest, GreyTakesTheFirstChannelOfTheRgbResultInTheInnerRectOnly)
{
    record.imageMode = plugInModeGrayScale;
    PlaneBuffer* in = Make(5, 4, 1, plugInModeGrayScale);
    PlaneBuffer* out = Make(5, 4, 1, plugInModeGrayScale);
    // Pixel (2, 1) is 40 + 3 = 43 and must end as 212. The pass sees three bytes per pixel
    // although the tile has one, which shows that it worked on an RGB copy.
    FillBuffer(*in, [](int c, int r, int) { return 20 * c + 3 * r; });
    FillBuffer(*out, [](int, int, int) { return 9; });
    UseTile(*in, *out, kInner);
    InvertPass pass;
    RunTileFrame(globals, *block, pass);
    EXPECT_EQ(pass.seenBytesPerPixel, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(*out, x, y)[0], Inside(kInner, x, y) ? 255 - (20 * x + 3 * y) : 9) << x << "," << y;
    // Each buffer the fixture made counts as one live allocation, so a working buffer left behind
    // would raise the number.
    EXPECT_EQ(FakeMemory().live, int32_t(made.size())) << "working buffers are freed";
}

TEST_F(TileFrameTest, CmykGoesThroughRgbAndBackAndKeepsTheInputsExtraChannel)
{
    record.imageMode = plugInModeCMYKColor;
    PlaneBuffer* in = Make(5, 4, 5, plugInModeCMYKColor);
    PlaneBuffer* out = Make(5, 4, 5, plugInModeCMYKColor);
    FillBuffer(*in, [](int c, int r, int b) { return 30 * c + 40 * r + 11 * b; });
    FillBuffer(*out, [](int, int, int) { return 1; });
    UseTile(*in, *out, kInner);
    RunTileFrame(globals, *block, InvertPass{});

    // The same round trip by hand: to RGB, inverted, back to CMYK.
    const ImagingContext context = ImagingContextOf(globals);
    PlaneBuffer* rgb = PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, *in, 0);
    ASSERT_NE(rgb, nullptr);
    PlaneBuffer::Lock(context, *rgb);
    made.push_back(rgb);
    // Inverts in place: each byte is computed from its own old value, so the order of the fill
    // does not matter.
    FillBuffer(*rgb, [&](int c, int r, int b) { return 255 - At(*rgb, c, r)[b]; });
    PlaneBuffer* expected = CopyBuffer(context, *in);
    PlaneBuffer::Lock(context, *expected);
    made.push_back(expected);
    ASSERT_EQ(PlaneBuffer::ConvertFromRgb(context, *expected, *rgb), noErr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            for (int b = 0; b < 5; ++b) {
                // Three sources: outside the inner rectangle the output keeps its fill of 1, the
                // fifth byte comes straight from the input, and the four colour bytes come from
                // the round trip above.
                const int want = !Inside(kInner, x, y) ? 1 : b == 4 ? At(*in, x, y)[4] : At(*expected, x, y)[b];
                EXPECT_EQ(At(*out, x, y)[b], want) << x << "," << y << " byte " << b;
            }
}

// Preview at 1:3: ten image columns and seven rows are 3 x 2 samples, and a
// pass that adds one to each sample it is given must add it once.
TEST_F(TileFrameTest, PreviewWalkVisitsEachStoredSampleOnce)
{
    PlaneBuffer* buffer = Make(10, 7, 3, plugInModeRGBColor, 3);
    FillBuffer(*buffer, [](int, int, int) { return 100; });
    // The rectangle is in image pixels, not stored samples. Input and output are one buffer, so a
    // sample visited twice would read 102 and a skipped one 100.
    UseTile(*buffer, *buffer, Rect{0, 0, 7, 10});
    block->dialogOpen = 1;
    RunTileFrame(globals, *block, [](PluginGlobals&, ParameterBlock&, PlaneBuffer& in, PlaneBuffer& out) {
        ForEachSample(in, out, [](const uint8_t* s, uint8_t* d) { d[0] = uint8_t(s[0] + 1); });
    });
    EXPECT_EQ(Channel(*buffer, 0), (std::vector<std::vector<int>>{{101, 101, 101}, {101, 101, 101}}));
}

TEST_F(TileFrameTest, AWorkingBufferThatCannotBeMadeEndsTheFinalRunButNotThePreview)
{
    record.imageMode = plugInModeCMYKColor;
    // The frame needs three working buffers: RGB input, RGB output and the copy in the image's
    // mode. Failing later lets it get further, yet the output may not change, since results reach
    // it only through the last of them.
    for (int firstFailing = 0; firstFailing < 3; ++firstFailing) {
        PlaneBuffer* in = Make(5, 4, 4, plugInModeCMYKColor);
        PlaneBuffer* out = Make(5, 4, 4, plugInModeCMYKColor);
        FillBuffer(*out, [](int, int, int) { return 33; });
        UseTile(*in, *out, kInner);
        // Measured once for both calls: the throwing final run and the quiet preview must each
        // return to this level.
        const int32_t live = FakeMemory().live;
        for (int32_t dialogOpen : {0, 1}) {
            // Set again for each call, because the allocation count has moved on since the
            // previous one.
            FakeMemory().failFrom = FakeMemory().allocations + firstFailing;
            block->dialogOpen = dialogOpen;
            if (dialogOpen == 0)
                EXPECT_THROW(RunTileFrame(globals, *block, InvertPass{}), std::bad_alloc) << firstFailing;
            else
                EXPECT_NO_THROW(RunTileFrame(globals, *block, InvertPass{})) << firstFailing;
            FakeMemory().failFrom = -1;
            EXPECT_EQ(FakeMemory().live, live) << "nothing is left allocated";
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 5; ++x)
                    ASSERT_EQ(At(*out, x, y)[0], 33) << "the output is untouched";
        }
    }
}

struct InfoCase {
    int16_t width, height;
    Fixed hres, vres;
    int32_t acceleration;
    int16_t mode;
    const char* lines[4];
};

TEST_F(TileFrameTest, InfoLinesDescribeTheImage)
{
    // The second case separates the two roundings: 72.5 dpi prints as 72, but 450 / 72.5 gives
    // 6.21 inches. Its blocks are (250 / 200 + 1) * (450 / 200 + 1) = 2 * 3 = 6. The last case has
    // a mode without a name of its own, which falls back to External.
    const InfoCase cases[] = {
        {720,
         360,
         72 << 16,
         72 << 16,
         0,
         plugInModeRGBColor,
         {"Image is 720 x 360 pixel at 72 dpi. Printing at 10.00 x 5.00 inches.",
          "Virtual memory: Image is segmented into 8 blocks.", "Acceleration: Off.", "Image mode = RGB."}},
        {450,
         250,
         (72 << 16) + (1 << 15),
         300 << 16,
         1,
         plugInModeCMYKColor,
         {"Image is 450 x 250 pixel at 72 dpi. Printing at 6.21 x 0.83 inches.",
          "Virtual memory: Image is segmented into 6 blocks.", "Acceleration: On.", "Image mode = CMYK."}},
        {1,
         1,
         1 << 16,
         1 << 16,
         0,
         plugInModeGrayScale,
         {"Image is 1 x 1 pixel at 1 dpi. Printing at 1.00 x 1.00 inches.",
          "Virtual memory: Image is segmented into 1 blocks.", "Acceleration: Off.", "Image mode = Monochrome."}},
        {10,
         10,
         72 << 16,
         72 << 16,
         0,
         plugInModeLabColor,
         {"Image is 10 x 10 pixel at 72 dpi. Printing at 0.14 x 0.14 inches.",
          "Virtual memory: Image is segmented into 1 blocks.", "Acceleration: Off.", "Image mode = External."}},
    };
    for (const InfoCase& c : cases) {
        // Point takes the vertical value first, hence height before width.
        record.imageSize = Point{c.height, c.width};
        record.imageHRes = c.hres;
        record.imageVRes = c.vres;
        record.imageMode = c.mode;
        globals.accelerationFlag = c.acceleration;
        const InfoLines lines = FormatInfoLines(globals);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lines.text[i], c.lines[i]);
    }
}

TEST_F(TileFrameTest, InfoLabelsChangeOnlyWhileTheDialogIsOpen)
{
    std::unique_ptr<SkinLabel> labels[4];
    for (int i = 0; i < 4; ++i) {
        labels[i] = std::make_unique<SkinLabel>(
            SkinLabelSetup{.place = {.x = 28, .y = 361 + 13 * i, .width = 100, .height = 14, .flags = 3u},
                           .face = {.typeface = "Arial", .weight = 400, .caption = ""}});
        // The block gets bare pointers while the array keeps ownership, so no tile may run with
        // this block once the labels are gone.
        block->infoLabels[i] = labels[i].get();
    }
    PlaneBuffer* buffer = Make(4, 4, 3, plugInModeRGBColor);
    UseTile(*buffer, *buffer, Rect{0, 0, 4, 4});
    // The captions start empty, so an empty third label after this run shows that nothing was
    // written with the dialog closed.
    block->dialogOpen = 0;
    RunTileFrame(globals, *block, InvertPass{});
    EXPECT_STREQ(labels[2]->Text(), "");
    block->dialogOpen = 1;
    RunTileFrame(globals, *block, InvertPass{});
    EXPECT_STREQ(labels[0]->Text(), "Image is 720 x 360 pixel at 72 dpi. Printing at 10.00 x 5.00 inches.");
    EXPECT_STREQ(labels[2]->Text(), "Acceleration: Off.");
    EXPECT_STREQ(labels[3]->Text(), "Image mode = RGB.");
}

// A constant seed makes two runs comparable: equal grain then means that the sequence was
// restarted.
uint32_t SameSeed() { return 77; }

// The grain of a final run is seeded at the tile on the filter rectangle's
// top-left corner only, so the next tile continues the sequence instead of
// repeating it; a new run starts it again.
TEST_F(TileFrameTest, GrainIsSeededOncePerFinalRun)
{
    SetGrainSeedSource(SameSeed);
    // Eight columns by four rows, covered by two tiles of 4 x 4. Only the left one shares the
    // rectangle's top-left corner.
    record.filterRect = Rect{0, 0, 4, 8};
    auto grain = [](PluginGlobals&, ParameterBlock&, PlaneBuffer& in, PlaneBuffer& out) {
        GrainParams params{0, 0, 30};
        AddGrainNoise(params, in, out, 0, 0);
    };
    auto tile = [&](Rect inner) {
        PlaneBuffer* in = Make(8, 4, 3, plugInModeRGBColor);
        PlaneBuffer* out = Make(8, 4, 3, plugInModeRGBColor);
        // A flat input, so differences between the tiles' results come from the grain and not from
        // the picture.
        FillBuffer(*in, [](int, int, int) { return 128; });
        UseTile(*in, *out, inner);
        RunTileFrame(globals, *block, grain);
        std::vector<int> reds;
        for (int y = inner.top; y < inner.bottom; ++y)
            for (int x = inner.left; x < inner.right; ++x)
                reds.push_back(At(*out, x, y)[0]);
        return reds;
    };
    // The order matters. The first tile sits on the corner and seeds; the second starts at column
    // 4 and goes on with the sequence; the third is on the corner again and must repeat the first.
    // The dialog has to stay closed, since with it open every call would seed.
    const std::vector<int> first = tile(Rect{0, 0, 4, 4});
    const std::vector<int> second = tile(Rect{0, 4, 4, 8});
    const std::vector<int> nextRun = tile(Rect{0, 0, 4, 4});
    // The seed source outlives this test, so it is put back before the checks.
    SetGrainSeedSource(nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, nextRun);
}

}  // namespace
}  // namespace singlefx::testing
