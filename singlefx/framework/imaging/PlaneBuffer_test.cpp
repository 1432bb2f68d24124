#include "PlaneBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ColorCache.h"
#include "RectHelpers.h"
#include "testing/FakeImagingHost.h"
#include "testing/TestBuffers.h"

namespace singlefx {
namespace {

using namespace singlefx::testing;

Rect MakeRect(int top, int left, int bottom, int right)
{
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

void ExpectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_TRUE(SameRect(actual, expected))
        << actual.top << "," << actual.left << "," << actual.bottom << "," << actual.right;
}

class PlaneBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFakeHost();
        context = FakeContext();
    }
    void TearDown() override
    {
        for (PlaneBuffer* b : made) {
            PlaneBuffer::Destroy(context, b);
        }
        DeleteColorCache(&context.imageToRgb);
        DeleteColorCache(&context.rgbToImage);
        EXPECT_EQ(FakeMemory().live, 0) << "host memory left behind";
    }
    PlaneBuffer* Keep(PlaneBuffer* b)
    {
        if (b != nullptr) {
            made.push_back(b);
        }
        return b;
    }
    PlaneBuffer& Make(int32_t w, int32_t h, int32_t bpp, int16_t mode, int32_t border = 0, int32_t step = 1,
                      int32_t rowBytes = 0)
    {
        PlaneBuffer* b = Keep(NewBuffer(context, w, h, bpp, border, step, mode, rowBytes));
        EXPECT_NE(b, nullptr);
        PlaneBuffer::Lock(context, *b);
        return *b;
    }
    // Caches as Prepare makes them, with the priming calls forgotten.
    void MakeCaches(int mode)
    {
        ASSERT_TRUE(CreateColorCachePair(context, mode, &context.imageToRgb, &context.rgbToImage));
        FakeColour() = FakeColourState{};
    }

    ImagingContext context;
    std::vector<PlaneBuffer*> made;
};

// ---- creation, locking, geometry -----------------------------------------

struct CreateCase {
    int32_t width, height, bytesPerPixel, border, step, rowBytes;
    int32_t expectedRowBytes;
    int32_t expectedMemory;  // pixel bytes plus their remainder modulo 4
    int32_t innerWords[2];
};

TEST_F(PlaneBufferTest, NewBufferGeometryAndMemory)
{
    const CreateCase cases[] = {
        {10, 6, 3, 2, 1, 0, 30, 180, {66, 114}},
        {5, 3, 3, 0, 1, 0, 15, 45 + 1, {0, 45}},
        {10, 6, 4, 1, 2, 0, 20, 60, {24, 36}},    // 5 x 3 buffer pixels
        {10, 6, 3, 0, 1, 40, 40, 240, {0, 180}},  // rows padded by the caller
    };
    for (const CreateCase& c : cases) {
        PlaneBuffer* b = Keep(
            NewBuffer(context, c.width, c.height, c.bytesPerPixel, c.border, c.step, plugInModeRGBColor, c.rowBytes));
        ASSERT_NE(b, nullptr);
        ExpectRect(b->rect, MakeRect(0, 0, c.height, c.width));
        ExpectRect(*b->outerRectRef, b->rect);
        ExpectRect(b->innerRect, MakeRect(c.border, c.border, c.height - c.border, c.width - c.border));
        EXPECT_EQ(b->RowBytes(), c.expectedRowBytes);
        EXPECT_EQ(FakeHandleSize(b->memory), c.expectedMemory);
        EXPECT_EQ(b->innerCorners[0], c.innerWords[0]);
        EXPECT_EQ(b->innerCorners[1], c.innerWords[1]);
        EXPECT_EQ(b->Mode(), plugInModeRGBColor);
        EXPECT_EQ(b->Data(), nullptr) << "new buffers are unlocked";
    }
}

TEST_F(PlaneBufferTest, NewBuffersStartWhereTheyAreAsked)
{
    PlaneBuffer* b = Keep(PlaneBuffer::Create(context, nullptr, 8, 4, 3, 1, 1, plugInModeRGBColor, 0, 100, 50));
    ASSERT_NE(b, nullptr);
    ExpectRect(b->rect, MakeRect(50, 100, 54, 108));
    ExpectRect(b->innerRect, MakeRect(51, 101, 53, 107));
}

TEST_F(PlaneBufferTest, LockAndUnlockOwnMemoryOnly)
{
    PlaneBuffer& b = Make(4, 4, 3, plugInModeRGBColor);
    ASSERT_NE(b.Data(), nullptr);
    PlaneBuffer::Lock(context, b);
    EXPECT_EQ(FakeHandleLocks(b.memory), 1) << "a locked buffer is not locked again";
    PlaneBuffer::Unlock(context, b);
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_EQ(FakeHandleLocks(b.memory), 0);

    // A tile buffer's cells are the host's: unlocking leaves them.
    uint8_t hostPixels[12] = {};
    void* hostData = hostPixels;
    int32_t hostRowBytes = 6;
    int16_t hostMode = plugInModeRGBColor;
    Rect hostRect = MakeRect(0, 0, 2, 2);
    PlaneBuffer tile{&hostRect, hostRect, {0, 0}, hostRect, {0, 0}, 1, &hostMode, &hostData, 3, &hostRowBytes, nullptr};
    PlaneBuffer::Unlock(context, tile);
    EXPECT_EQ(hostData, hostPixels);
}

TEST_F(PlaneBufferTest, CopyHasOneRowMoreAndTheSamePixels)
{
    PlaneBuffer& source = Make(7, 10, 3, plugInModeRGBColor, 2);
    FillBuffer(source, [](int c, int r, int b) { return c * 31 + r * 7 + b; });
    PlaneBuffer* copy = Keep(CopyBuffer(context, source));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Data(), nullptr) << "the copy is answered unlocked";
    EXPECT_EQ(FakeHandleSize(copy->memory), 11 * 21);
    ExpectRect(copy->rect, source.rect);
    ExpectRect(copy->innerRect, source.innerRect);
    EXPECT_EQ(copy->step, source.step);
    PlaneBuffer::Lock(context, *copy);
    EXPECT_EQ(std::memcmp(copy->Data(), source.Data(), 10 * 21), 0);
    // Own cells: changing the copy leaves the source alone.
    *copy->imageModeRef = plugInModeCMYKColor;
    copy->outerRectRef->top = 99;
    EXPECT_EQ(source.Mode(), plugInModeRGBColor);
    EXPECT_EQ(source.outerRectRef->top, 0);
}

// A copy of many rows is made in bands of rows on the render's threads:
// every band's rows arrive, on one thread and on several, and the row
// after them is cleared.
TEST_F(PlaneBufferTest, CopyOfManyRowsHasEveryRowOnEveryThreadCount)
{
    struct Restore {
        ~Restore() { unsetenv("FX_THREADS"); }
    } restore;
    PlaneBuffer& source = Make(100, 1500, 3, plugInModeRGBColor);
    FillBuffer(source, [](int c, int r, int b) { return (c * 31 + r * 7 + b * 101 + r / 200) % 256; });
    const size_t pixelBytes = size_t(source.RowBytes()) * 1500;
    for (int threads : {1, 3, 4}) {
        setenv("FX_THREADS", std::to_string(threads).c_str(), 1);
        PlaneBuffer* copy = Keep(CopyBuffer(context, source));
        ASSERT_NE(copy, nullptr);
        PlaneBuffer::Lock(context, *copy);
        EXPECT_EQ(std::memcmp(copy->Data(), source.Data(), pixelBytes), 0) << threads << " threads";
        const std::vector<uint8_t> after(copy->Data() + pixelBytes, copy->Data() + pixelBytes + source.RowBytes());
        EXPECT_EQ(after, std::vector<uint8_t>(size_t(source.RowBytes()), 0)) << threads << " threads";
        PlaneBuffer::Unlock(context, *copy);
    }
}

TEST_F(PlaneBufferTest, BufferWithoutMemoryIsReportedNotHandedOut)
{
    PlaneBuffer& source = Make(4, 4, 3, plugInModeRGBColor);
    FakeMemory().failFrom = FakeMemory().allocations;
    EXPECT_EQ(NewBuffer(context, 4, 4, 3, 0, 1, plugInModeRGBColor), nullptr);
    EXPECT_EQ(CopyBuffer(context, source), nullptr);
    EXPECT_EQ(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, source, 0), nullptr);
    // Sizes beyond what a host handle can hold are refused the same way.
    FakeMemory().failFrom = -1;
    EXPECT_EQ(NewBuffer(context, 30000, 30000, 4, 0, 1, plugInModeCMYKColor), nullptr);
    // A copy of an unlocked buffer has nothing to copy from.
    PlaneBuffer::Unlock(context, source);
    EXPECT_EQ(CopyBuffer(context, source), nullptr);
}

TEST_F(PlaneBufferTest, MoveToKeepsSizeAndInnerInset)
{
    PlaneBuffer& b = Make(10, 8, 3, plugInModeRGBColor, 2);
    PlaneBuffer::MoveTo(b, 40, 30);
    ExpectRect(b.rect, MakeRect(30, 40, 38, 50));
    ExpectRect(*b.outerRectRef, b.rect);
    ExpectRect(b.innerRect, MakeRect(32, 42, 36, 48));
}

TEST_F(PlaneBufferTest, GrowInnerRectStopsAtTheEdgeAndAnswersTheOldOne)
{
    PlaneBuffer& b = Make(10, 8, 3, plugInModeRGBColor, 2);
    const Rect old = PlaneBuffer::GrowInnerRect(b, 5, 5);
    ExpectRect(old, MakeRect(2, 2, 6, 8));
    ExpectRect(b.innerRect, b.rect);
    b.innerRect = old;
    PlaneBuffer::GrowInnerRect(b, -1, 1);
    ExpectRect(b.innerRect, MakeRect(1, 3, 7, 7));
}

TEST_F(PlaneBufferTest, CopyRegionCopiesRowsOfPixelsBetweenPositions)
{
    PlaneBuffer& source = Make(6, 6, 3, plugInModeRGBColor);
    PlaneBuffer& destination = Make(6, 6, 3, plugInModeRGBColor);
    FillBuffer(source, [](int c, int r, int b) { return 100 + 10 * r + c + b; });
    FillBuffer(destination, [](int, int, int) { return 0; });
    PlaneBuffer::CopyRegion(destination, 3, 4, source, 1, 2, Point{2, 1}, Point{4, 4});
    // Two rows of three pixels from (1, 2) land at (3, 4).
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            const bool inside = r >= 4 && r < 6 && c >= 3 && c < 6;
            EXPECT_EQ(At(destination, c, r)[0], inside ? 100 + 10 * (r - 2) + (c - 2) : 0) << c << "," << r;
        }
    }
}

TEST_F(PlaneBufferTest, CopyRegionBetweenPixelSizesChangesNothing)
{
    PlaneBuffer& source = Make(4, 4, 3, plugInModeRGBColor);
    PlaneBuffer& destination = Make(4, 4, 4, plugInModeCMYKColor);
    FillBuffer(source, [](int, int, int) { return 200; });
    FillBuffer(destination, [](int, int, int) { return 7; });
    PlaneBuffer::CopyRegion(destination, 0, 0, source, 0, 0, Point{0, 0}, Point{4, 4});
    for (const auto& row : Channel(destination, 0)) {
        for (int v : row) {
            EXPECT_EQ(v, 7);
        }
    }
}

TEST_F(PlaneBufferTest, CopyRegionNeverWritesOutsideTheDestination)
{
    PlaneBuffer& source = Make(8, 8, 3, plugInModeRGBColor);
    PlaneBuffer& destination = Make(4, 4, 3, plugInModeRGBColor);
    FillBuffer(source, [](int, int, int) { return 9; });
    FillBuffer(destination, [](int, int, int) { return 0; });
    PlaneBuffer::CopyRegion(destination, 2, -1, source, 0, 0, Point{0, 0}, Point{8, 8});
    EXPECT_EQ(At(destination, 1, 0)[0], 0);
    EXPECT_EQ(At(destination, 2, 0)[0], 9);
    EXPECT_EQ(At(destination, 3, 3)[0], 9);
}

// ---- colour conversion --------------------------------------------------------

struct ModeCase {
    int16_t mode;
    int32_t channels;
    int32_t hostCallsPerPixel;  // to RGB and back, with distinct pixels
};

TEST_F(PlaneBufferTest, EveryModeConvertsToRgbAndBack)
{
    const ModeCase cases[] = {
        {plugInModeGrayScale, 1, 0}, {plugInModeRGBColor, 3, 0}, {plugInModeCMYKColor, 4, 1},
        {plugInModeLabColor, 3, 1},  {plugInModeHSLColor, 3, 1}, {plugInModeHSBColor, 3, 1},
        {plugInModeDuotone, 1, 1},
    };
    for (const ModeCase& m : cases) {
        SCOPED_TRACE(m.mode);
        MakeCaches(m.mode);
        PlaneBuffer& image = Make(4, 3, m.channels, m.mode);
        // Distinct pixels; CMYK without black ink, so the fake host's way back is exact.
        FillBuffer(image, [&](int c, int r, int b) {
            return m.mode == plugInModeCMYKColor && b == 3 ? 255 : 16 * (4 * r + c) + 3 * b + 1;
        });
        PlaneBuffer* rgb = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, image, 0));
        ASSERT_NE(rgb, nullptr);
        EXPECT_EQ(rgb->Data(), nullptr);
        EXPECT_EQ(rgb->Mode(), plugInModeRGBColor);
        EXPECT_EQ(rgb->bytesPerPixel, 3);
        ExpectRect(rgb->rect, image.rect);
        PlaneBuffer::Lock(context, *rgb);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                const uint8_t* s = At(image, c, r);
                int16_t components[4] = {0, 0, 0, 0};
                for (int b = 0; b < m.channels; ++b) {
                    components[b] = s[b];
                }
                // The host counts hue in degrees.
                if (HueInDegrees(m.mode)) {
                    components[0] = int16_t(HueDegreesOfLevel(s[0]));
                }
                const auto expected = FakeToRgb(int16_t(kModeColourSpaces[m.mode]), components);
                for (int b = 0; b < 3; ++b) {
                    EXPECT_EQ(At(*rgb, c, r)[b], expected[b]) << c << "," << r << " byte " << b;
                }
            }
        }
        EXPECT_EQ(FakeColour().calls, 12 * m.hostCallsPerPixel);

        PlaneBuffer& back = Make(4, 3, m.channels, m.mode);
        FillBuffer(back, [](int, int, int) { return 0; });
        ASSERT_EQ(PlaneBuffer::ConvertFromRgb(context, back, *rgb), noErr);
        EXPECT_EQ(std::memcmp(back.Data(), image.Data(), size_t(12 * m.channels)), 0);
        EXPECT_EQ(FakeColour().calls, 2 * 12 * m.hostCallsPerPixel);
        DeleteColorCache(&context.imageToRgb);
        DeleteColorCache(&context.rgbToImage);
    }
}

TEST_F(PlaneBufferTest, GreyWidensAndComesBackAsRed)
{
    PlaneBuffer& grey = Make(2, 1, 1, plugInModeGrayScale);
    At(grey, 0, 0)[0] = 17;
    At(grey, 1, 0)[0] = 240;
    PlaneBuffer* rgb = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, grey, 0));
    ASSERT_NE(rgb, nullptr);
    PlaneBuffer::Lock(context, *rgb);
    EXPECT_EQ((std::array<int, 3>{At(*rgb, 1, 0)[0], At(*rgb, 1, 0)[1], At(*rgb, 1, 0)[2]}),
              (std::array<int, 3>{240, 240, 240}));
    At(*rgb, 0, 0)[0] = 50;
    At(*rgb, 0, 0)[1] = 60;
    ASSERT_EQ(PlaneBuffer::ConvertFromRgb(context, grey, *rgb), noErr);
    EXPECT_EQ(At(grey, 0, 0)[0], 50);
    EXPECT_EQ(FakeColour().calls, 0);
}

// A CMYK tile with few distinct colours, as real images repeat theirs.
void FillCmykTile(PlaneBuffer& tile)
{
    FillBuffer(tile, [](int c, int r, int b) { return b == 3 ? 200 : ((c / 3) * 40 + (r / 2) * 30 + b * 5) & 0xFE; });
}

int32_t DistinctPixels(const PlaneBuffer& buffer, int channels)
{
    std::set<std::vector<uint8_t>> seen;
    for (int r = 0; r < buffer.Rows(); ++r) {
        for (int c = 0; c < buffer.Columns(); ++c) {
            seen.insert(std::vector<uint8_t>(At(buffer, c, r), At(buffer, c, r) + channels));
        }
    }
    return int32_t(seen.size());
}

TEST_F(PlaneBufferTest, EachDistinctCmykColourReachesTheHostOnce)
{
    MakeCaches(plugInModeCMYKColor);
    PlaneBuffer& tile = Make(12, 8, 4, plugInModeCMYKColor);
    FillCmykTile(tile);
    const int32_t distinct = DistinctPixels(tile, 4);
    ASSERT_LT(distinct, 96);
    PlaneBuffer* first = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, tile, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FakeColour().calls, distinct);
    for (const auto& request : FakeColour().requests) {
        EXPECT_EQ(request.second, 1);
    }
    // The second time every colour comes from the cache.
    PlaneBuffer* second = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, tile, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FakeColour().calls, distinct);
    PlaneBuffer::Lock(context, *first);
    PlaneBuffer::Lock(context, *second);
    EXPECT_EQ(std::memcmp(first->Data(), second->Data(), 12 * 8 * 3), 0);
    EXPECT_FALSE(context.imageToRgb->IsLocked()) << "caches are left unlocked";

    // Back to CMYK: each distinct RGB colour once, then none.
    const int32_t distinctRgb = DistinctPixels(*first, 3);
    FakeColour() = FakeColourState{};
    ASSERT_EQ(PlaneBuffer::ConvertFromRgb(context, tile, *first), noErr);
    EXPECT_EQ(FakeColour().calls, distinctRgb);
    ASSERT_EQ(PlaneBuffer::ConvertFromRgb(context, tile, *first), noErr);
    EXPECT_EQ(FakeColour().calls, distinctRgb);
    EXPECT_FALSE(context.rgbToImage->IsLocked());
}

// The RGB-to-CMYK cache is primed under (0, 0, 1): RGB black is not in it
// and must come from the host, then from the cache.
TEST_F(PlaneBufferTest, RgbBlackGoesBackToCmykThroughTheHostOnce)
{
    MakeCaches(plugInModeCMYKColor);
    PlaneBuffer& rgb = Make(3, 1, 3, plugInModeRGBColor);
    FillBuffer(rgb, [](int c, int, int b) { return c == 1 ? 10 * (b + 1) : 0; });
    PlaneBuffer& tile = Make(3, 1, 4, plugInModeCMYKColor);
    FillBuffer(tile, [](int, int, int) { return 7; });
    ASSERT_EQ(PlaneBuffer::ConvertFromRgb(context, tile, rgb), noErr);
    // The fake host's black: full cyan, magenta and yellow, no black ink.
    for (int c : {0, 2}) {
        EXPECT_EQ((std::array<int, 4>{At(tile, c, 0)[0], At(tile, c, 0)[1], At(tile, c, 0)[2], At(tile, c, 0)[3]}),
                  (std::array<int, 4>{0, 0, 0, 255}))
            << "column " << c;
    }
    // Black once, the other colour once; the second black is a cache hit.
    EXPECT_EQ(FakeColour().calls, 2);
}

TEST_F(PlaneBufferTest, ExtraBytesPerPixelAndPaddedRowsAreStepped)
{
    MakeCaches(plugInModeCMYKColor);
    // Five bytes per pixel (a transparency plane) and rows padded to 32 bytes.
    PlaneBuffer& tile = Make(5, 3, 5, plugInModeCMYKColor, 0, 1, 32);
    FillBuffer(tile, [](int c, int r, int b) { return b == 3 ? 255 : b == 4 ? 1 : 40 * r + 8 * c + b; });
    PlaneBuffer* rgb = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, tile, 20));
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->RowBytes(), 20);
    PlaneBuffer::Lock(context, *rgb);
    EXPECT_EQ(At(*rgb, 4, 2)[0], 80 + 32);
    EXPECT_EQ(At(*rgb, 4, 2)[2], 80 + 32 + 2);
}

TEST_F(PlaneBufferTest, WithoutColourServicesPixelsAreLeftUnconverted)
{
    MakeCaches(plugInModeLabColor);
    context.colorServices = nullptr;
    for (int16_t mode : {plugInModeLabColor, plugInModeCMYKColor}) {
        const int channels = kModeChannels[mode];
        PlaneBuffer& image = Make(3, 2, channels, mode);
        FillBuffer(image, [](int c, int r, int b) { return 50 + 10 * c + r + b; });
        PlaneBuffer* rgb = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, image, 0));
        ASSERT_NE(rgb, nullptr);
        PlaneBuffer::Lock(context, *rgb);
        // The new buffer receives the bytes as they are.
        EXPECT_EQ(At(*rgb, 2, 1)[0], 71);
        EXPECT_EQ(At(*rgb, 2, 1)[2], 73);
        // An existing destination keeps what it held.
        FillBuffer(*rgb, [](int, int, int) { return 1; });
        ASSERT_EQ(PlaneBuffer::ConvertFromRgb(context, image, *rgb), noErr);
        EXPECT_EQ(At(image, 2, 1)[0], 71);
    }
    // Grey needs no host.
    PlaneBuffer& grey = Make(1, 1, 1, plugInModeGrayScale);
    At(grey, 0, 0)[0] = 33;
    PlaneBuffer* rgb = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, grey, 0));
    PlaneBuffer::Lock(context, *rgb);
    EXPECT_EQ(At(*rgb, 0, 0)[2], 33);
}

TEST_F(PlaneBufferTest, ColourTheHostRefusesIsNeitherConvertedNorCached)
{
    MakeCaches(plugInModeCMYKColor);
    FakeColour().answer = -1;
    PlaneBuffer& tile = Make(2, 1, 4, plugInModeCMYKColor);
    FillBuffer(tile, [](int, int, int) { return 90; });
    PlaneBuffer* rgb = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, tile, 0));
    ASSERT_NE(rgb, nullptr);
    PlaneBuffer::Lock(context, *rgb);
    EXPECT_EQ(At(*rgb, 1, 0)[0], 90);
    EXPECT_EQ(FakeColour().calls, 2) << "a refused colour is asked again";
}

// The fake host, refusing every colour with a component of 13.
OSErr ColourServicesRefusingThirteen(ColorServicesInfo* info)
{
    for (int i = 0; i < 4; ++i) {
        if (info->colorComponents[i] == 13) {
            ++FakeColour().calls;
            return -1;
        }
    }
    return FakeColourServices(info);
}

struct CachedWalkCase {
    bool toRgb;  // CMYK to RGB into a new buffer, else RGB to CMYK into an existing one
    int32_t slots;
    bool reduced;
    bool exact = false;  // a sharpening plug-in's cache
};

// A conversion through a cache gives, pixel by pixel in row order, what
// Lookup, or else the host and Insert, give on a twin cache. The caches are
// small, so that they fill, empty and write over used slots while the walk
// goes on; pixels repeat their left neighbour often, and the host refuses
// some colours. (An insertion that empties the table stores its entry where
// it found a free slot before the emptying, where a lookup may not reach it:
// a repeat of that pixel asks the host again.)
TEST_F(PlaneBufferTest, CachedConversionAnswersAsLookupAndTheHostDo)
{
    const CachedWalkCase cases[] = {{true, 31, false},       {false, 31, false},      {true, 211, false},
                                    {false, 211, false},     {true, 31, true},        {false, 31, true},
                                    {true, 31, false, true}, {false, 31, false, true}};
    context.colorServices = ColourServicesRefusingThirteen;
    const uint8_t bytes[] = {0, 1, 2, 3, 13, 128, 129, 254, 255};
    for (const CachedWalkCase& c : cases) {
        SCOPED_TRACE(std::string(c.toRgb ? "to RGB" : "from RGB") + " slots " + std::to_string(c.slots) +
                     (c.reduced ? " reduced" : "") + (c.exact ? " exact" : ""));
        const int32_t keySize = c.toRgb ? 4 : 3;
        const int32_t valueSize = 7 - keySize;
        const int16_t sourceMode = c.toRgb ? plugInModeCMYKColor : plugInModeRGBColor;
        const int16_t resultMode = c.toRgb ? plugInModeRGBColor : plugInModeCMYKColor;
        ColorCache walked(context.memory, c.slots, ColorCache::kProbeCount, 7, keySize, c.exact);
        ColorCache twin(context.memory, c.slots, ColorCache::kProbeCount, 7, keySize, c.exact);
        walked.SetReducedPrecision(c.reduced);
        twin.SetReducedPrecision(c.reduced);
        walked.Unlock();
        (c.toRgb ? context.imageToRgb : context.rgbToImage) = &walked;

        PlaneBuffer& source = Make(40, 30, keySize, sourceMode);
        std::mt19937 random(76);
        FillBuffer(source, [&](int col, int row, int b) {
            const uint8_t* left = col > 0 ? At(source, col - 1, row) : nullptr;
            return left != nullptr && random() % 3 == 0 ? left[b] : bytes[random() % sizeof(bytes)];
        });
        // What the twin says; an unconverted pixel keeps the destination's
        // bytes, or takes the source's in a new buffer.
        PlaneBuffer& expected = Make(40, 30, valueSize, resultMode);
        FillBuffer(expected, [](int col, int row, int b) { return 7 * col + row + b; });
        int emptyings = 0, refusals = 0;
        for (int32_t row = 0; row < 30; ++row) {
            for (int32_t col = 0; col < 40; ++col) {
                const uint8_t* s = At(source, col, row);
                uint8_t* d = At(expected, col, row);
                uint8_t value[4] = {};
                if (const uint8_t* hit = twin.Lookup(s)) {
                    std::memcpy(d, hit, static_cast<size_t>(valueSize));
                } else if (HostConvertColor(context, s, value, sourceMode, resultMode) == valueSize) {
                    const int32_t countBefore = twin.Count();
                    const bool stored = twin.Insert(s, value) == 1;
                    if (stored && !c.exact && twin.Count() <= countBefore) {
                        ++emptyings;
                    }
                    std::memcpy(d, value, static_cast<size_t>(valueSize));
                } else {
                    ++refusals;
                    for (int32_t b = 0; c.toRgb && b < valueSize; ++b) {
                        d[b] = s[b];
                    }
                }
            }
        }
        PlaneBuffer* result = nullptr;
        if (c.toRgb) {
            result = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, source, 0));
            ASSERT_NE(result, nullptr);
            PlaneBuffer::Lock(context, *result);
        } else {
            result = &Make(40, 30, valueSize, resultMode);
            FillBuffer(*result, [](int col, int row, int b) { return 7 * col + row + b; });
            ASSERT_EQ(PlaneBuffer::ConvertFromRgb(context, *result, source), noErr);
        }
        for (int32_t row = 0; row < 30; ++row) {
            for (int32_t col = 0; col < 40; ++col) {
                ASSERT_EQ(std::memcmp(At(*result, col, row), At(expected, col, row), static_cast<size_t>(valueSize)), 0)
                    << "pixel " << col << "," << row;
            }
        }
        // The walk met what it must get right.
        EXPECT_GT(refusals, 0);
        if (!c.exact)
            EXPECT_GT(emptyings, 0);
        context.imageToRgb = nullptr;
        context.rgbToImage = nullptr;
    }
}

// Source pixels with an extra byte in padded rows, two colours, so that
// after their first pixels the cache's memo answers every pixel. The second colour is
// what a walk that stepped by the channels would read from the first one's
// extra byte onwards. Each pixel gets its own colour's conversion, the extra
// bytes and the padding of an existing destination stay as they were, and
// the host sees each colour once.
TEST_F(PlaneBufferTest, RememberedColoursStepOverExtraBytesAndRowPadding)
{
    constexpr uint8_t kExtra = 90;
    const uint8_t first[4] = {200, 100, 50, 255};
    const uint8_t second[4] = {kExtra, 200, 100, 50};
    // The second colour fills row 0 and every other pixel of row 2.
    auto colourAt = [&](int col, int row) { return row == 0 || (row == 2 && col % 2 == 1) ? second : first; };
    constexpr int32_t kColumns = 12, kRows = 4;
    for (bool toRgb : {true, false}) {
        SCOPED_TRACE(toRgb ? "to RGB" : "from RGB");
        MakeCaches(plugInModeCMYKColor);
        const int32_t sourceChannels = toRgb ? 4 : 3;
        PlaneBuffer& source =
            Make(kColumns, kRows, sourceChannels + 1, toRgb ? plugInModeCMYKColor : plugInModeRGBColor, 0, 1, 64);
        FillBuffer(source,
                   [&](int col, int row, int b) { return b < sourceChannels ? colourAt(col, row)[b] : kExtra; });
        PlaneBuffer* result = nullptr;
        if (toRgb) {
            // Packed rows: the last pixel ends the new buffer's memory.
            result = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, source, 0));
            ASSERT_NE(result, nullptr);
            PlaneBuffer::Lock(context, *result);
        } else {
            result = &Make(kColumns, kRows, 5, plugInModeCMYKColor, 0, 1, 64);
            std::memset(result->Data(), 0x5A, static_cast<size_t>(result->RowBytes()) * kRows);
            FillBuffer(*result, [](int, int, int b) { return b == 4 ? 0xA5 : 0; });
            ASSERT_EQ(PlaneBuffer::ConvertFromRgb(context, *result, source), noErr);
        }
        for (int32_t row = 0; row < kRows; ++row) {
            for (int32_t col = 0; col < kColumns; ++col) {
                const uint8_t* c = colourAt(col, row);
                const uint8_t* p = At(*result, col, row);
                const std::vector<int> got(p, p + (toRgb ? 3 : 5));
                const std::vector<int> want =
                    toRgb ? std::vector<int>{c[0] * c[3] / 255, c[1] * c[3] / 255, c[2] * c[3] / 255}
                          : std::vector<int>{c[0], c[1], c[2], 255, 0xA5};
                ASSERT_EQ(got, want) << "pixel " << col << "," << row;
            }
            for (int32_t b = kColumns * 5; !toRgb && b < result->RowBytes(); ++b) {
                ASSERT_EQ(At(*result, 0, row)[b], 0x5A) << "padding byte " << b << " of row " << row;
            }
        }
        EXPECT_EQ(FakeColour().calls, 2);
        DeleteColorCache(&context.imageToRgb);
        DeleteColorCache(&context.rgbToImage);
    }
}

TEST_F(PlaneBufferTest, CachesWithoutTablesConvertEveryPixelThroughTheHost)
{
    FakeMemory().failAbove = 4096;  // the cache objects, not their tables
    MakeCaches(plugInModeCMYKColor);
    FakeMemory().failAbove = -1;
    ASSERT_FALSE(context.imageToRgb->HasTable());
    // Two rows of four colours, the second row repeating the first.
    PlaneBuffer& tile = Make(4, 2, 4, plugInModeCMYKColor);
    FillBuffer(tile, [](int c, int, int b) { return b == 3 ? 255 : 70 + 2 * c; });
    PlaneBuffer* rgb = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, tile, 0));
    ASSERT_NE(rgb, nullptr);
    PlaneBuffer::Lock(context, *rgb);
    EXPECT_EQ(At(*rgb, 3, 1)[1], 76);
    EXPECT_EQ(FakeColour().calls, 8);
    // A run of one colour is converted once even so.
    FakeColour() = FakeColourState{};
    FillBuffer(tile, [](int, int, int b) { return b == 3 ? 255 : 77; });
    PlaneBuffer::Destroy(context, PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, tile, 0));
    EXPECT_EQ(FakeColour().calls, 1);
}

TEST_F(PlaneBufferTest, ConvertingIntoAnUnlockedBufferIsRefused)
{
    PlaneBuffer& rgb = Make(2, 2, 3, plugInModeRGBColor);
    PlaneBuffer& grey = Make(2, 2, 1, plugInModeGrayScale);
    PlaneBuffer::Unlock(context, grey);
    EXPECT_EQ(PlaneBuffer::ConvertFromRgb(context, grey, rgb), memFullErr);
}

TEST_F(PlaneBufferTest, SharpeningFastPathsSkipCacheAndHost)
{
    context.sharpening = true;
    MakeCaches(plugInModeCMYKColor);
    EXPECT_TRUE(context.imageToRgb->Exact());
    EXPECT_TRUE(context.rgbToImage->Exact());
    PlaneBuffer& tile = Make(3, 2, 4, plugInModeCMYKColor);
    FillBuffer(tile, [](int c, int r, int b) { return 10 * (b + 1) + c + 5 * r; });
    context.acceleration = 1;
    PlaneBuffer* rgb = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, tile, 0));
    ASSERT_NE(rgb, nullptr);
    PlaneBuffer::Lock(context, *rgb);
    // Cyan, magenta and black stand for red, green and blue.
    EXPECT_EQ(At(*rgb, 2, 1)[0], 10 + 7);
    EXPECT_EQ(At(*rgb, 2, 1)[1], 20 + 7);
    EXPECT_EQ(At(*rgb, 2, 1)[2], 40 + 7);
    // An effect that changes nothing passes yellow through untouched.
    FillBuffer(*rgb, [](int, int, int b) { return 100 + b; });
    ASSERT_EQ(PlaneBuffer::ConvertFromRgb(context, tile, *rgb), noErr);
    EXPECT_EQ((std::array<int, 4>{At(tile, 1, 1)[0], At(tile, 1, 1)[1], At(tile, 1, 1)[2], At(tile, 1, 1)[3]}),
              (std::array<int, 4>{100, 101, 30 + 6, 102}));
    EXPECT_EQ(FakeColour().calls, 0);

    // The scan flag speeds up only the way to RGB.
    context.acceleration = 0;
    context.scanning = 1;
    PlaneBuffer* scanned = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, tile, 0));
    ASSERT_NE(scanned, nullptr);
    EXPECT_EQ(FakeColour().calls, 0);
    ASSERT_EQ(PlaneBuffer::ConvertFromRgb(context, tile, *rgb), noErr);
    EXPECT_GT(FakeColour().calls, 0);
}

TEST_F(PlaneBufferTest, NearbyCmykColoursShareOneHostConversion)
{
    MakeCaches(plugInModeCMYKColor);
    PlaneBuffer& tile = Make(2, 1, 4, plugInModeCMYKColor);
    const uint8_t first[4] = {10, 20, 30, 255};
    const uint8_t near[4] = {11, 20, 30, 255};
    std::memcpy(At(tile, 0, 0), first, 4);
    std::memcpy(At(tile, 1, 0), near, 4);
    PlaneBuffer* rgb = Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, tile, 0));
    ASSERT_NE(rgb, nullptr);
    PlaneBuffer::Lock(context, *rgb);
    EXPECT_EQ(FakeColour().calls, 1);
    EXPECT_EQ(At(*rgb, 1, 0)[0], 10);
    // Acceleration does not bypass the host for a general plug-in.
    context.acceleration = 1;
    PlaneBuffer& other = Make(1, 1, 4, plugInModeCMYKColor);
    const uint8_t third[4] = {100, 100, 100, 255};
    std::memcpy(At(other, 0, 0), third, 4);
    Keep(PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, other, 0));
    EXPECT_EQ(FakeColour().calls, 2);
}

TEST_F(PlaneBufferTest, HostRequestCarriesSpacesAndComponents)
{
    const uint8_t lab[3] = {200, 128, 5};
    uint8_t rgb[3] = {};
    EXPECT_EQ(HostConvertColor(context, lab, rgb, plugInModeLabColor, plugInModeRGBColor), 3);
    const ColorServicesInfo& info = FakeColour().last;
    EXPECT_EQ(info.infoSize, int32_t(sizeof(ColorServicesInfo)));
    EXPECT_EQ(info.selector, plugIncolorServicesConvertColor);
    EXPECT_EQ(info.sourceSpace, plugIncolorServicesLabSpace);
    EXPECT_EQ(info.resultSpace, plugIncolorServicesRGBSpace);
    EXPECT_EQ(info.colorComponents[0], 200);
    EXPECT_EQ(info.colorComponents[2], 5);
    EXPECT_EQ(info.colorComponents[3], 0);
    EXPECT_EQ(info.reservedSourceSpaceInfo, nullptr);
    EXPECT_EQ(rgb[0], 200 ^ 0x22);
    // Modes without a colour space never reach the host.
    EXPECT_EQ(HostConvertColor(context, lab, rgb, plugInModeIndexedColor, plugInModeRGBColor), 0);
    EXPECT_EQ(HostConvertColor(context, lab, rgb, 42, plugInModeRGBColor), 0);
    EXPECT_EQ(FakeColour().calls, 1);
}

// HSL and HSB hold hue as a level of the full turn, the host's colour
// services count degrees: the request carries degrees, the answer comes
// back as a level, and every level but the full turn survives the trip.
TEST_F(PlaneBufferTest, HueGoesToTheHostInDegreesAndComesBackAsALevel)
{
    for (const int mode : {plugInModeHSLColor, plugInModeHSBColor}) {
        const uint8_t hsl[3] = {128, 20, 30};
        uint8_t rgb[3] = {};
        EXPECT_EQ(HostConvertColor(context, hsl, rgb, mode, plugInModeRGBColor), 3);
        EXPECT_EQ(FakeColour().last.colorComponents[0], 181) << mode;
        EXPECT_EQ(FakeColour().last.colorComponents[1], 20) << mode;
        const uint8_t full[3] = {255, 0, 0};
        EXPECT_EQ(HostConvertColor(context, full, rgb, mode, plugInModeRGBColor), 3);
        EXPECT_EQ(FakeColour().last.colorComponents[0], 360) << mode;
    }
    struct Case {
        int32_t degrees;
        int level;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{180, 128}, Case{359, 254}, Case{360, 0}, Case{-1, 254}})
        EXPECT_EQ(HueLevelOfDegrees(c.degrees), c.level) << c.degrees;
    for (int level = 0; level < 255; ++level)
        ASSERT_EQ(HueLevelOfDegrees(HueDegreesOfLevel(uint8_t(level))), level);
}

}  // namespace
}  // namespace singlefx
