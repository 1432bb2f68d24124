/*
 * Tests the kernel dispatcher by running small pixel functors over generated images and comparing
 * the output samples. The usual path builds a source and a destination, wraps them with a
 * rectangle in a ProcessRequest, calls DispatchKernel on an implementation path and checks both
 * the return code and the written planes. Expected values come from an independent restatement of
 * the pixel formula, from another path or functor form, or from a one-thread run. Destinations are
 * pre-filled from a fixed seed or value where a test must see what stayed untouched. The stop-test
 * and counting helpers keep their state in statics, which have to be reset before a run that reads
 * them.
 */
#include "EffectKernel.h"

#include "fxcommon/StandardRandom.h"
#include "fxcommon/testing/ThreadsSetting.h"
#include "imaging/pixels/testing/TestImages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace qvr3 {
namespace {

// Mixes the channels so a plane mix-up or a wrong pixel shows.
struct MixPixel {
    // Inputs and outputs are working-range values, and the results deliberately overshoot: o[0]
    // can fall to -300 and o[1] can reach 3070, so clamping is exercised too. For e = (1000, 400,
    // 800) the results are 1000 + 100 - 300 = 800, 600 - 200 = 400 and 2047 - 800 + 125 = 1372.
    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        o[0] = e0 + (e1 >> 2) - 300;
        o[1] = (e1 * 3) / 2 - e2 / 4;
        o[2] = 2047 - e2 + (e0 >> 3);
    }
    // Computes the stored samples a kernel should write for one pixel, restating the conversion
    // and clamp here so the kernel is not checked against its own code. An 8-bit input is shifted
    // up by 3 and a 16-bit one down by 5, which gives at most 2040 and 2047.
    void Expect(const uint32_t in[3], int bytes, uint32_t out[3]) const
    {
        int32_t e[3], o[3];
        for (int k = 0; k < 3; ++k)
            e[k] = bytes == 1 ? int32_t(in[k]) << 3 : int32_t(in[k]) >> 5;
        (*this)(e[0], e[1], e[2], o);
        // Clamping has to come before the shift back and the cast to unsigned. For black 8-bit
        // input o is (-300, 0, 2047), which clamps to (0, 0, 2047) and is stored as (0, 0, 255).
        for (int k = 0; k < 3; ++k) {
            const int32_t c = o[k] < 0 ? 0 : (o[k] > 2047 ? 2047 : o[k]);
            out[k] = bytes == 1 ? uint32_t(c >> 3) : uint32_t(c << 5);
        }
    }
};

// The same pixel, taking whole chunks as an effect's vector form does.
struct MixChunkPixel : MixPixel {
    // Takes the first n samples of three chunk arrays. Handing them to the plain MixPixel keeps
    // the arithmetic identical to the pixel loop, so a difference in output points at how chunks
    // are filled, cut or stored.
    template <class Sample>
    void Rows(const Sample (*in)[kKernelChunk], Sample (*out)[kKernelChunk], int n) const
    {
        TurnPixels(MixPixel{}, in, out, n);
    }
};

// The same pixel again, reading each plane's samples where the kernel
// points: in place in the source tile or in its chunk buffer.
struct MixInPlacePixel : MixPixel {
    // Here the input is one pointer per plane instead of a block of arrays, so the planes need not
    // lie next to each other and nothing may be assumed about the distance between them.
    template <class Sample>
    void RowsFrom(const Sample* const* in, Sample (*out)[kKernelChunk], int n) const
    {
        TurnPixels(MixPixel{}, in, out, n);
    }
};

// Ignores its input, so a test can choose the exact working value that reaches the clamp,
// including values outside 0 to 2047.
struct ConstantPixel {
    int32_t value;
    void operator()(int32_t, int32_t, int32_t, int32_t o[3]) const { o[0] = o[1] = o[2] = value; }
};

// Passes the working values through unchanged, which leaves only the loss from converting samples
// in and out.
struct EchoPixel {
    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        o[0] = e0;
        o[1] = e1;
        o[2] = e2;
    }
};

// The order matters to tests that index their results: the portable path comes first and serves as
// the reference for the other two.
constexpr int32_t kPaths[] = {kImplPortable, kImplSSE, kImplSSE2};

ProcessRequest Request(IPMImage* source, IPMImage* destination, IPMRect rect)
{
    return ProcessRequest{source, destination, rect, 1.0, kProcessModeTile, 0};
}

// An image of two tiles, one above the other, split at row split. (Row
// requests are served by one tile, so tiles side by side are not read.)
struct TwoTileImage {
    // Stays null if creation fails, so tests check it before calling Get or Fill, which both
    // dereference it.
    IPMImage* image = nullptr;
    ~TwoTileImage() { FreeImage(image); }
    TwoTileImage(int32_t bytes, int32_t width, int32_t height, int32_t split)
    {
        IPMRect rects[2] = {{0, 0, width, split}, {0, split, width, height - split}};
        int32_t rows[2], planes[2];
        void* raw[2];
        uint8_t external[2] = {0, 0};
        for (int t = 0; t < 2; ++t) {
            // Rounds each row up to a multiple of 16 bytes. A width of 90 gives 96 bytes at one
            // byte per sample and 192 at two, so the stride differs from the row's own length and
            // code that confuses them reads wrong samples.
            rows[t] = (rects[t].w * bytes + 15) / 16 * 16;
            planes[t] = rows[t] * rects[t].h;
            // Each tile has its own block holding three planes one after another, so the two tiles
            // are not contiguous and running off the end of the first does not lead into the
            // second.
            raw[t] = std::malloc(size_t(planes[t]) * 3 + 16);
        }
        image = CreateImage(2, width, height, kIPMImageRGB, bytes, rects, rows, planes, raw, external);
    }
    // Reads a stored sample by image coordinates without going through the kernel. There is no
    // range check, so callers clamp x and y to the image first.
    uint32_t Get(int32_t x, int32_t y, int32_t k) const
    {
        // The first tile starts at row 0, so its height is also the seam. With a split at 4, row 3
        // is the last row of tile 0 and row 4 becomes row 0 of tile 1, because the tile's own top
        // is subtracted below.
        const int t = y < image->rects[0].h ? 0 : 1;
        const uint8_t* p = image->data[t] + int64_t(y - image->rects[t].y) * image->rowStride[t] +
                           int64_t(x) * BytesPerSample(image) + int64_t(k) * image->planeStride[t];
        if (BytesPerSample(image) == 1)
            return *p;
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    // Fills all three planes of both tiles, row padding included, from one running generator. The
    // limit applies to each byte, not to each sample: at 16 bits a maxValue of 255 still gives
    // samples over the full range.
    void Fill(uint32_t seed, uint32_t maxValue)
    {
        TestRandom rng(seed);
        for (int t = 0; t < 2; ++t)
            for (int32_t i = 0; i < image->planeStride[t] * 3; ++i)
                image->data[t][i] = uint8_t(rng.Next());
        if (maxValue < 255)
            for (int t = 0; t < 2; ++t)
                for (int32_t i = 0; i < image->planeStride[t] * 3; ++i)
                    image->data[t][i] = uint8_t(image->data[t][i] % (maxValue + 1));
    }
};

TEST(KernelCpuFormTest, OnlyTheStreamingPathsTakeTheVectorForms)
{
    using fxsuite::kImplAltiVec;
    using fxsuite::kImplPortable;
    using fxsuite::kImplSSE;
    using fxsuite::kImplSSE2;
    // The expected form depends on the machine running the test, so it is worked out from the same
    // CPU queries, widest first, instead of being fixed.
    const KernelCpuForm best = KernelCpuHas(KernelCpuForm::kAvx512) ? KernelCpuForm::kAvx512
                               : KernelCpuHas(KernelCpuForm::kAvx2) ? KernelCpuForm::kAvx2
                                                                    : KernelCpuForm::kPortable;
    // The portable and AltiVec paths must report the portable form even on a CPU that has AVX2 or
    // AVX-512.
    const std::pair<int32_t, KernelCpuForm> cases[] = {{kImplPortable, KernelCpuForm::kPortable},
                                                       {kImplAltiVec, KernelCpuForm::kPortable},
                                                       {kImplSSE, best},
                                                       {kImplSSE2, best}};
    for (const auto& [path, form] : cases)
        EXPECT_EQ(BestKernelCpuFormOn(path), form) << "path " << path;
}

TEST(ColourKernelTest, SamplesConvertThroughTheElevenBitWorkingRange)
{
    // The 8-bit samples survive the round trip exactly, while 16-bit ones lose their low five
    // bits: 40001 >> 5 is 1250 and 1250 << 5 is 40000. In the same way 31 becomes 0 and 65535
    // becomes 65504.
    const struct {
        int32_t bytes;
        uint32_t in;
        uint32_t out;  // through an effect that changes nothing
    } cases[] = {
        {1, 0, 0},  {1, 1, 1},   {1, 128, 128},     {1, 255, 255},     {2, 0, 0},
        {2, 31, 0}, {2, 32, 32}, {2, 40001, 40000}, {2, 65535, 65504},
    };
    for (const auto& c : cases) {
        ImagePtr src = MakeImage(kIPMImageRGB, c.bytes, 1, 1);
        ImagePtr dst = MakeImage(kIPMImageRGB, c.bytes, 1, 1);
        FillValue(src.get(), c.in);
        ProcessRequest request = Request(src.get(), dst.get(), {0, 0, 1, 1});
        ASSERT_EQ(DispatchKernel(kImplPortable, nullptr, &request, EchoPixel{}), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(GetSample(dst.get(), 0, 0, k), c.out) << c.bytes << " bytes, " << c.in;
    }
}

TEST(ColourKernelTest, ResultsAreClampedToTheWorkingRange)
{
    // 2040 and 2047 both store 255 at 8 bits, since the shift by 3 drops the difference, but 65280
    // and 65504 at 16 bits. 3000 must match 2047, which shows the clamp happens before the shift.
    const struct {
        int32_t value;
        uint32_t out8, out16;
    } cases[] = {{-5, 0, 0}, {0, 0, 0}, {2040, 255, 65280}, {2047, 255, 65504}, {3000, 255, 65504}};
    for (const auto& c : cases) {
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 3, 1);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 3, 1);
            FillValue(src.get(), 7);
            ProcessRequest request = Request(src.get(), dst.get(), {0, 0, 3, 1});
            ASSERT_EQ(DispatchKernel(kImplSSE2, nullptr, &request, ConstantPixel{c.value}), 0);
            EXPECT_EQ(GetSample(dst.get(), 2, 0, 1), bytes == 1 ? c.out8 : c.out16) << c.value;
        }
    }
}

// Every path writes the same bytes, inside the rectangle the pixel formula
// over the edge-repeated source, outside it what was there.
TEST(ColourKernelTest, ThreePathsWriteIdenticalBytesOnOddRectangles)
{
    // Widths sit just around round numbers (63, 65, 129, 255), with odd starting columns and a
    // single pixel, to catch mistakes in the leftover pixels of a vector loop. Several rectangles
    // pass column 210 or row 9, the last ones the source has.
    const IPMRect rects[] = {
        {0, 0, 157, 9},  {1, 1, 63, 3},  {3, 2, 129, 5},   {17, 0, 1, 1},   {5, 4, 200, 7},
        {0, 0, 300, 12}, {63, 7, 65, 5}, {127, 3, 130, 1}, {2, 0, 255, 12},
    };
    for (int32_t bytes : {1, 2}) {
        // The source is smaller than the destination, so rectangles reach past it.
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 211, 10);
        FillRandom(src.get(), 11, bytes == 1 ? 255 : 65535);
        for (const IPMRect& r : rects) {
            std::vector<ImagePtr> results;
            for (int32_t path : kPaths) {
                ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 301, 13);
                // The same seed for every path gives identical starting bytes, so the results can
                // be compared whole, and a fresh image with that seed later shows what lay outside
                // the rectangle.
                FillRandom(dst.get(), 5, bytes == 1 ? 255 : 65535);
                ProcessRequest request = Request(src.get(), dst.get(), r);
                ASSERT_EQ(DispatchKernel(path, nullptr, &request, MixPixel{}), 0);
                results.push_back(std::move(dst));
            }
            // The comparison covers the full destination and not just r, so a path that writes
            // beyond the rectangle fails as well.
            const IPMRect all{0, 0, 301, 13};
            EXPECT_TRUE(SameSamples(results[0].get(), results[1].get(), all, 3)) << bytes << " " << r.x << "," << r.w;
            EXPECT_TRUE(SameSamples(results[0].get(), results[2].get(), all, 3)) << bytes << " " << r.x << "," << r.w;

            ImagePtr untouched = MakeImage(kIPMImageRGB, bytes, 301, 13);
            FillRandom(untouched.get(), 5, bytes == 1 ? 255 : 65535);
            for (int32_t y = 0; y < 13; ++y) {
                for (int32_t x = 0; x < 301; ++x) {
                    uint32_t expected[3];
                    const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                    if (inside) {
                        // Past the source, the nearest edge sample is expected: a pixel at (250,
                        // 11) reads source (210, 9).
                        const uint32_t in[3] = {GetSample(src.get(), std::min(x, 210), std::min(y, 9), 0),
                                                GetSample(src.get(), std::min(x, 210), std::min(y, 9), 1),
                                                GetSample(src.get(), std::min(x, 210), std::min(y, 9), 2)};
                        MixPixel{}.Expect(in, bytes, expected);
                    }
                    for (int k = 0; k < 3; ++k) {
                        const uint32_t want = inside ? expected[k] : GetSample(untouched.get(), x, y, k);
                        // Checking the portable result is enough here, because the other two paths
                        // were compared with it above.
                        ASSERT_EQ(GetSample(results[0].get(), x, y, k), want)
                            << bytes << " bytes, rect x " << r.x << " w " << r.w << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// A functor's chunk form writes what its pixel loop writes, on rows that
// end inside a chunk, span several and reach past the source.
// Runs the kernel over rect r of src with the pixel loop and with the chunk
// form ChunkPixel on every CPU path and compares the two outputs whole.
template <typename ChunkPixel>
void ExpectChunkFormWritesWhatThePixelLoopWrites(IPMImage* src, const IPMRect& r, int32_t bytes, const char* source)
{
    for (int32_t path : kPaths) {
        ImagePtr byPixel = MakeImage(kIPMImageRGB, bytes, 601, 6);
        ImagePtr byChunk = MakeImage(kIPMImageRGB, bytes, 601, 6);
        FillRandom(byPixel.get(), 9, bytes == 1 ? 255 : 65535);
        // Both destinations need the same seed, otherwise the pixels outside r would differ before
        // any kernel ran.
        FillRandom(byChunk.get(), 9, bytes == 1 ? 255 : 65535);
        ProcessRequest pixelRequest = Request(src, byPixel.get(), r);
        ProcessRequest chunkRequest = Request(src, byChunk.get(), r);
        ASSERT_EQ(DispatchKernel(path, nullptr, &pixelRequest, MixPixel{}), 0);
        ASSERT_EQ(DispatchKernel(path, nullptr, &chunkRequest, ChunkPixel{}), 0);
        EXPECT_TRUE(SameSamples(byPixel.get(), byChunk.get(), IPMRect{0, 0, 601, 6}, 3))
            << bytes << " bytes, path " << path << ", " << source << ", rect x " << r.x << " y " << r.y << " w " << r.w;
    }
}

TEST(ColourKernelTest, AChunkFormWritesWhatThePixelLoopWrites)
{
    // Widths 255, 257 and 513 leave a row ending just short of or just beyond a round length. The
    // 600-wide rectangle runs ten columns past the 590-wide source, and the one starting at row 2
    // with height 4 also reaches one row below it.
    const IPMRect rects[] = {{0, 0, 600, 3}, {3, 1, 255, 2}, {1, 2, 257, 4}, {7, 0, 1, 1}, {0, 4, 513, 1}};
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 590, 5);
        FillRandom(src.get(), 23, bytes == 1 ? 255 : 65535);
        for (const IPMRect& r : rects)
            ExpectChunkFormWritesWhatThePixelLoopWrites<MixChunkPixel>(src.get(), r, bytes, "one tile");
    }
}

// Samples read in place give what the pixel loop writes, on rows of whole
// and part chunks, rows that reach past the source (its last column
// repeats) and a source of two tiles.
TEST(ColourKernelTest, AChunkFormReadingInPlaceWritesWhatThePixelLoopWrites)
{
    // The last rectangle ends exactly at the source's final column (334 + 256 = 590), so it needs
    // no repeated samples, while the 600-wide one does. Its six rows also cross the seam that the
    // split image has at row 4.
    const IPMRect rects[] = {{0, 0, 600, 3}, {3, 1, 255, 2}, {1, 2, 257, 4},
                             {7, 0, 1, 1},   {0, 4, 513, 1}, {334, 0, 256, 6}};
    for (int32_t bytes : {1, 2}) {
        ImagePtr whole = MakeImage(kIPMImageRGB, bytes, 590, 6);
        FillRandom(whole.get(), 29, bytes == 1 ? 255 : 65535);
        TwoTileImage split(bytes, 590, 6, 4);
        ASSERT_NE(split.image, nullptr);
        split.Fill(31, 255);
        for (const IPMRect& r : rects) {
            ExpectChunkFormWritesWhatThePixelLoopWrites<MixInPlacePixel>(whole.get(), r, bytes, "one tile");
            ExpectChunkFormWritesWhatThePixelLoopWrites<MixInPlacePixel>(split.image, r, bytes, "two tiles");
        }
    }
}

TEST(ColourKernelTest, ASourceOfTwoTilesIsReadAcrossItsSeam)
{
    for (int32_t bytes : {1, 2}) {
        TwoTileImage src(bytes, 90, 6, 4);
        ASSERT_NE(src.image, nullptr);
        src.Fill(3, 255);
        for (int32_t path : kPaths) {
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 95, 6);
            // Covers rows 1 to 5, so rows 1 to 3 come from the first tile and rows 4 and 5 from
            // the second. Columns 90 to 93 lie past the source and repeat column 89.
            const IPMRect r{1, 1, 93, 5};
            ProcessRequest request = Request(src.image, dst.get(), r);
            ASSERT_EQ(DispatchKernel(path, nullptr, &request, MixPixel{}), 0);
            for (int32_t y = r.y; y < r.y + r.h; ++y) {
                for (int32_t x = r.x; x < r.x + r.w; ++x) {
                    const int32_t sx = std::min(x, 89);
                    const uint32_t in[3] = {src.Get(sx, y, 0), src.Get(sx, y, 1), src.Get(sx, y, 2)};
                    uint32_t expected[3];
                    MixPixel{}.Expect(in, bytes, expected);
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), expected[k]) << path << " at " << x << "," << y;
                }
            }
        }
    }
}

// A refused request leaves the destination as it was.
TEST(ColourKernelTest, RequestsTheKernelsCannotServeAreRefusedWithoutWriting)
{
    // Result 83 stands for a layout or sample width that is not accepted and 80 for a rectangle
    // that does not fit. The case with both a four-channel source and an empty rectangle expects
    // 83, so the format must be checked before an empty request is accepted. An empty or negative
    // size in a supported format returns 0 and writes nothing.
    const struct {
        const char* what;
        int32_t sourceType, sourceBytes, destinationType, destinationBytes;
        IPMRect rect;
        int32_t result;
    } cases[] = {
        {"four channels of 8 bits", kIPMImageCMYK, 1, kIPMImageRGB, 1, {0, 0, 4, 4}, 83},
        {"four channels of 16 bits", kIPMImageCMYK, 2, kIPMImageRGB, 2, {0, 0, 4, 4}, 83},
        {"destination of four channels", kIPMImageRGB, 1, kIPMImageCMYK, 1, {0, 0, 4, 4}, 83},
        {"one-plane 8-bit source", kIPMImageSingle, 1, kIPMImageRGB, 1, {0, 0, 4, 4}, 83},
        {"one-plane 16-bit destination", kIPMImageRGB, 2, kIPMImageSingle, 2, {0, 0, 4, 4}, 83},
        {"8-bit source into 16-bit destination", kIPMImageRGB, 1, kIPMImageRGB, 2, {0, 0, 4, 4}, 83},
        {"16-bit source into 8-bit destination", kIPMImageRGB, 2, kIPMImageRGB, 1, {0, 0, 4, 4}, 83},
        {"32-bit source, empty rectangle", kIPMImageCMYK, 1, kIPMImageRGB, 1, {0, 0, 0, 4}, 83},
        {"rectangle past the right edge", kIPMImageRGB, 1, kIPMImageRGB, 1, {5, 0, 4, 4}, 80},
        {"rectangle past the bottom", kIPMImageRGB, 2, kIPMImageRGB, 2, {0, 6, 2, 3}, 80},
        {"rectangle left of the image", kIPMImageRGB, 1, kIPMImageRGB, 1, {-1, 0, 4, 4}, 80},
        {"rectangle above the image", kIPMImageRGB, 1, kIPMImageRGB, 1, {0, -2, 4, 4}, 80},
        {"width so large the right edge wraps", kIPMImageRGB, 1, kIPMImageRGB, 1, {2, 0, INT32_MAX, 1}, 80},
        {"width 0", kIPMImageRGB, 1, kIPMImageRGB, 1, {1, 1, 0, 4}, 0},
        {"negative height", kIPMImageRGB, 2, kIPMImageRGB, 2, {1, 1, 4, -3}, 0},
    };
    for (const auto& c : cases) {
        ImagePtr src = MakeImage(c.sourceType, c.sourceBytes, 8, 8);
        ImagePtr dst = MakeImage(c.destinationType, c.destinationBytes, 8, 8);
        ImagePtr before = MakeImage(c.destinationType, c.destinationBytes, 8, 8);
        FillRandom(src.get(), 1, 255);
        FillRandom(dst.get(), 2, 255);
        FillRandom(before.get(), 2, 255);
        // One destination serves all three paths in turn, so it has to remain equal to its copy
        // through every refused or empty call.
        for (int32_t path : kPaths) {
            ProcessRequest request = Request(src.get(), dst.get(), c.rect);
            EXPECT_EQ(DispatchKernel(path, nullptr, &request, ConstantPixel{1000}), c.result) << c.what;
            // Uses the destination's own channel count, so the fourth plane is compared too when
            // the destination has one.
            EXPECT_TRUE(SameSamples(dst.get(), before.get(), {0, 0, 8, 8}, dst->channels)) << c.what;
        }
    }
}

TEST(ColourKernelTest, ADestinationWhoseTileDoesNotHoldTheRectangleIsRefused)
{
    // The image is 8 x 8 but its one tile covers only the left half.
    const int32_t row = 16;
    void* raw = std::malloc(row * 8 * 3 + 16);
    IPMImage* dst = CreateSingleTileImage(8, 8, {0, 0, 4, 8}, kIPMImageRGB, 1, row, row * 8, raw, 0);
    ASSERT_NE(dst, nullptr);
    // Marks the whole 384 bytes, three planes of 16 x 8, so that a write into the padding right of
    // column 3 would show as well.
    std::memset(dst->data[0], 9, row * 8 * 3);
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 8, 8);
    FillValue(src.get(), 0);
    ProcessRequest inside = Request(src.get(), dst, {0, 0, 4, 8});
    // Columns 2 to 5 fit the 8-wide image but not the tile, which ends at column 3, so a check
    // against the image size alone would let this through.
    ProcessRequest across = Request(src.get(), dst, {2, 0, 4, 8});
    // The refused request runs first, while the block still holds only the marker. The accepted
    // one then shows that the same tile can be written when the rectangle fits.
    EXPECT_EQ(DispatchKernel(kImplSSE2, nullptr, &across, ConstantPixel{0}), 80);
    for (int32_t i = 0; i < row * 8 * 3; ++i)
        ASSERT_EQ(dst->data[0][i], 9);
    EXPECT_EQ(DispatchKernel(kImplSSE2, nullptr, &inside, ConstantPixel{0}), 0);
    EXPECT_EQ(dst->data[0][0], 0);
    FreeImage(dst);
}

TEST(ColourKernelTest, NullRequestsAndImagesAreRefused)
{
    ImagePtr img = MakeImage(kIPMImageRGB, 1, 2, 2);
    ProcessRequest noSource = Request(nullptr, img.get(), {0, 0, 1, 1});
    ProcessRequest noDestination = Request(img.get(), nullptr, {0, 0, 1, 1});
    // Each missing pointer must give 80: the request itself, then its source, then its
    // destination.
    EXPECT_EQ(DispatchKernel(kImplPortable, nullptr, nullptr, EchoPixel{}), 80);
    EXPECT_EQ(DispatchKernel(kImplPortable, nullptr, &noSource, EchoPixel{}), 80);
    EXPECT_EQ(DispatchKernel(kImplPortable, nullptr, &noDestination, EchoPixel{}), 80);
}

// The stop test runs before each row; rows after a stop keep their bytes.
struct StopAfter {
    // Static because the stop test is a plain function and its host argument is not used here to
    // carry state. The test sets both counters again for each case.
    static inline int rowsLeft = 0;
    static inline int asked = 0;
    static bool Test(const IPMHostInterface*)
    {
        ++asked;
        // The value is tested before it is lowered. Starting from 2, the calls see 2, 1 and 0 and
        // answer false, false, true, so two rows are allowed and the third call stops the run.
        return rowsLeft-- <= 0;
    }
};

TEST(ColourKernelTest, AStopLeavesTheRemainingRowsUntouched)
{
    for (int rowsBeforeStop : {0, 2}) {
        IPMHostInterface host{};
        host.stopTest = StopAfter::Test;
        StopAfter::rowsLeft = rowsBeforeStop;
        StopAfter::asked = 0;
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 70, 5);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 70, 5);
        FillValue(src.get(), 0);
        FillValue(dst.get(), 200);
        ProcessRequest request = Request(src.get(), dst.get(), {0, 0, 70, 5});
        // A stopped run still returns 0, so the return code does not tell a caller that rows are
        // missing.
        EXPECT_EQ(DispatchKernel(kImplSSE, &host, &request, EchoPixel{}), 0);
        // One question per finished row plus the one that stopped it; a higher count would mean
        // the kernel kept asking after the stop.
        EXPECT_EQ(StopAfter::asked, rowsBeforeStop + 1);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 70; ++x)
                ASSERT_EQ(GetSample(dst.get(), x, y, 2), y < rowsBeforeStop ? 0u : 200u) << x << "," << y;
    }
}

// A pixel that draws from a generator in pixel order, as the dithered
// effects do, and that can move its generator on by a band's pixels.
struct DitherPixel {
    // A value-initialised functor starts from seed 7, so every render draws the same sequence and
    // the thread count is the only thing that changes.
    fxcommon::StandardRandom dither{7};
    // Skipping n draws equals skipping n pixels only because operator() draws exactly once per
    // pixel. If a second draw is added there, this must discard 2 * n, or later bands start at the
    // wrong place in the sequence.
    void SkipPixels(int64_t n) { dither.Discard(static_cast<uint64_t>(n)); }
    void operator()(const KernelPixel<1>& p, int32_t o[3])
    {
        const int32_t d = dither.Next() % 200 - 100;
        // Reads the buffer's planes in reverse order and adds a term from the pixel's position, so
        // swapped planes or coordinates counted from the band's start change the result.
        for (int k = 0; k < 3; ++k)
            o[k] = (p.source[k] + p.buffer[0][2 - k]) / 2 + d + (p.x ^ p.y) % 7;
    }
};
// The same without the skip: it must stay on one thread.
struct UnskippablePixel {
    fxcommon::StandardRandom dither{7};
    void operator()(const KernelPixel<1>& p, int32_t o[3])
    {
        const int32_t d = dither.Next() % 200 - 100;
        for (int k = 0; k < 3; ++k)
            o[k] = p.source[k] + d;
    }
};

// A pure pixel that reads through state every copy shares, as a tile
// cache: it says so and stays on one thread (its count would race).
struct SharedCountPixel {
    static constexpr bool kOneThread = true;
    static inline int64_t seen = 0;
    void operator()(const KernelPixel<1>& p, int32_t o[3]) const
    {
        // The value depends on how many pixels came before, so the output matches between runs
        // only if pixels are visited in the same order and the count starts from 0.
        const int32_t n = static_cast<int32_t>(seen++ % 97);
        for (int k = 0; k < 3; ++k)
            o[k] = p.source[k] + n;
    }
};

// Counts the stop tests and notes any asked on another thread than the
// caller's.
struct StopWatch {
    // Set at the start of each render, so the comparison is against the thread that made the
    // current call.
    static inline std::thread::id caller;
    static inline int asked = 0;
    static inline int elsewhere = 0;
    static bool Test(const IPMHostInterface*)
    {
        ++asked;
        if (std::this_thread::get_id() != caller)
            ++elsewhere;
        return false;
    }
};

// Bands on several threads write the bytes of one thread: a pure functor,
// one whose generator jumps to each band's first pixel and one that cannot
// jump, on rectangles with more than one round of bands and a short last
// band, at both sample widths. The stop test runs on the calling thread.
template <class Pixel>
ImagePtr RenderOnThreads(int threads, int32_t bytes, IPMImage* src, IPMImage* buffer, const IPMRect& r)
{
    // Held as a local so that the setting object lives until the render is done.
    const fxcommon::ThreadsSetting setting(threads);
    // The counter outlives a render because it is static, so it is cleared here for functors that
    // have one. For the others the condition is false and the assignment is not compiled.
    if constexpr (requires { Pixel::seen; })
        Pixel::seen = 0;
    ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 41, 430);
    FillRandom(dst.get(), 5, bytes == 1 ? 255 : 65535);
    IPMHostInterface host{};
    host.stopTest = StopWatch::Test;
    StopWatch::caller = std::this_thread::get_id();
    ProcessRequest request = Request(src, dst.get(), r);
    KernelPass pass = CheckKernelPass(&request);
    // An EXPECT check is used because gtest's ASSERT macros need a function returning void, and
    // this one returns the image.
    EXPECT_EQ(DispatchBufferedKernel<1>(kImplSSE2, pass, &host, request, {buffer}, Pixel{}), 0);
    return dst;
}

template <class Pixel>
void ExpectBandsWriteTheOneThreadBytes(const char* name)
{
    // The tall rectangles cover many rows, while heights 31 and 33 fall on either side of 32. Most
    // start away from row 0, so a band has to work out its first pixel from the rectangle and not
    // from the image.
    const IPMRect rects[] = {{0, 0, 41, 430}, {3, 5, 33, 401}, {1, 2, 40, 31}, {0, 9, 17, 33}};
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 41, 430);
        ImagePtr buffer = MakeImage(kIPMImageRGB, bytes, 41, 430);
        FillRandom(src.get(), 3, bytes == 1 ? 255 : 65535);
        FillRandom(buffer.get(), 4, bytes == 1 ? 255 : 65535);
        for (const IPMRect& r : rects) {
            // The one-thread image is the reference for both thread counts, and it is rendered
            // again for every rectangle and sample width.
            ImagePtr one = RenderOnThreads<Pixel>(1, bytes, src.get(), buffer.get(), r);
            for (int threads : {3, 4}) {
                // Cleared after the reference render, so the checks below count only the stop
                // tests of the threaded run.
                StopWatch::asked = StopWatch::elsewhere = 0;
                ImagePtr many = RenderOnThreads<Pixel>(threads, bytes, src.get(), buffer.get(), r);
                EXPECT_TRUE(SameSamples(one.get(), many.get(), IPMRect{0, 0, 41, 430}, 3))
                    << name << ", " << bytes << " bytes, " << threads << " threads, rect y " << r.y << " h " << r.h;
                EXPECT_GT(StopWatch::asked, 0) << name;
                EXPECT_EQ(StopWatch::elsewhere, 0) << name << ": the stop test ran on a worker";
            }
        }
    }
}

TEST(ColourKernelTest, BandsOnSeveralThreadsWriteTheOneThreadBytes)
{
    ExpectBandsWriteTheOneThreadBytes<DitherPixel>("dither");
    ExpectBandsWriteTheOneThreadBytes<UnskippablePixel>("no skip");
    ExpectBandsWriteTheOneThreadBytes<SharedCountPixel>("shared state");
    // Has no state at all, so bands may run in any order. Results go below zero for bright sources
    // over a dark buffer, which brings the clamp into the comparison.
    struct Pure {
        void operator()(const KernelPixel<1>& p, int32_t o[3]) const
        {
            for (int k = 0; k < 3; ++k)
                o[k] = p.buffer[0][k] - p.source[k] / 3 + p.x * 5 - p.y;
        }
    };
    ExpectBandsWriteTheOneThreadBytes<Pure>("pure");
}

}  // namespace
}  // namespace qvr3
