/*
 * Drives the blur service through its public entries on small generated images and compares the
 * samples stored. The checks cover which requests are refused, which family a source type leads
 * to, the scale of 8-bit samples blurred into 16-bit ones, and that cutting a rectangle into parts
 * changes no sample. A local wrapper turns an entry tag into the matching service call, so one
 * loop can put the same case through both blurs. Where stray writes matter, the destination is
 * first filled with a known value that must survive.
 */
#include "BlurService.h"

#include <gtest/gtest.h>

#include <vector>

#include "BlurRequest.h"
#include "BoxGaussianBlur.h"
#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/SelectImplementation.h"
#include "imaging/pixels/testing/TestImages.h"
#include "TripleBoxBlur.h"
#include "fxcommon/testing/ThreadsSetting.h"

namespace fxsuite {

namespace {

enum Entry { kBox, kGaussian };

// Takes the rectangle by value and passes on the address of its own copy, so callers can hand in a
// temporary or a table entry.
int32_t Blur(Entry entry, IPMImage* s, IPMImage* d, double size, IPMRect r)
{
    return entry == kBox ? BoxBlurImage(s, d, size, &r) : GaussianBlurImage(s, d, size, &r);
}

// The refusals come from checks that run before any blur or copy starts, so size 0, which would
// otherwise just copy, has to be refused exactly as size 3 is.
TEST(BlurServiceTest, RefusedRequestsLeaveTheDestinationUntouched)
{
    ImagePtr rgb8 = MakeImage(kIPMImageRGB, 1, 10, 10);
    ImagePtr rgb16 = MakeImage(kIPMImageRGB, 2, 10, 10);
    ImagePtr grey8 = MakeImage(kIPMImageSingle, 1, 10, 10);
    ImagePtr grey16 = MakeImage(kIPMImageSingle, 2, 10, 10);
    ImagePtr cmyk8 = MakeImage(kIPMImageCMYK, 1, 10, 10);
    ImagePtr small = MakeImage(kIPMImageRGB, 1, 6, 6);
    // Describes a 10 by 10 RGB image, 24 bits being three 8-bit channels. The image built from it
    // has pixels for a corner alone, which tells the tile check apart from the bounds check.
    IPMImage ref{};
    ref.width = ref.height = 10;
    ref.type = kIPMImageRGB;
    ref.channels = 3;
    ref.bitsPerPixel = 24;
    const IPMRect part{0, 0, 4, 4};
    ImagePtr partial(CreateBufferImage(&ref, &part));  // holds pixels only in (0, 0, 4, 4)
    struct Case {
        const char* what;
        Entry entry;
        IPMImage* src;
        IPMImage* dst;
        IPMRect rect;
        int32_t result;
    };
    // Depths and planes are checked first and give 83, the rectangle after them and gives 80. CMYK
    // at 8 bits a sample has 32 bits per pixel, a depth the service does not take. In the last
    // case the rectangle runs from 2 to 6 both ways: inside 10 by 10, but past the 4 by 4 tile.
    const Case cases[] = {
        {"16-bit into 8-bit, box", kBox, rgb16.get(), rgb8.get(), {0, 0, 10, 10}, 83},
        {"16-bit into 8-bit, single channel", kBox, grey16.get(), grey8.get(), {0, 0, 10, 10}, 83},
        {"16-bit into 8-bit, Gaussian", kGaussian, rgb16.get(), rgb8.get(), {0, 0, 10, 10}, 83},
        {"CMYK source", kGaussian, cmyk8.get(), rgb8.get(), {0, 0, 10, 10}, 83},
        {"CMYK destination", kBox, rgb8.get(), cmyk8.get(), {0, 0, 10, 10}, 83},
        {"three planes into one, box", kBox, rgb8.get(), grey8.get(), {0, 0, 10, 10}, 83},
        {"three planes into one, Gaussian", kGaussian, rgb8.get(), grey8.get(), {0, 0, 10, 10}, 83},
        {"rect leaves the destination", kBox, rgb8.get(), small.get(), {0, 0, 10, 10}, 80},
        {"rect leaves the source", kGaussian, small.get(), rgb8.get(), {2, 2, 8, 8}, 80},
        {"negative origin", kGaussian, rgb8.get(), rgb8.get(), {-1, 0, 3, 3}, 80},
        {"destination tile does not hold the rect", kBox, rgb8.get(), partial.get(), {2, 2, 4, 4}, 80},
    };
    for (const auto& c : cases)
        for (double size : {0.0, 3.0}) {
            // Refilled for each run because the cases share images, some as source in one and
            // destination in another. The checks look at no sample values, so the fill cannot
            // change an answer.
            FillValue(c.dst, 77);
            EXPECT_EQ(Blur(c.entry, c.src, c.dst, size, c.rect), c.result) << c.what << ", size " << size;
            // Reads back only what the tile holds; for the partial image that is less than its
            // width and height.
            const IPMRect& t = c.dst->rects[0];
            for (int32_t k = 0; k < c.dst->channels; ++k)
                for (int32_t y = t.y; y < t.y + t.h; ++y)
                    for (int32_t x = t.x; x < t.x + t.w; ++x)
                        ASSERT_EQ(GetSample(c.dst, x, y, k), 77u) << c.what << " wrote at " << x << "," << y;
        }
    // An empty rectangle is a success, not a refusal: the service returns before the bounds and
    // tile checks, and a width of 0 is enough whatever the height.
    EXPECT_EQ(Blur(kBox, rgb8.get(), rgb8.get(), 3.0, IPMRect{0, 0, 0, 5}), 0);
}

// Compares the service's output with a direct call to the expected member, given the same kind,
// form and size.
TEST(BlurServiceTest, BoxBlurPicksTheFamilyBySourceType)
{
    ImagePtr grey = MakeImage(kIPMImageSingle, 1, 16, 9);
    ImagePtr rgb = MakeImage(kIPMImageRGB, 1, 16, 9);
    FillRandom(grey.get(), 1, 255);
    FillRandom(rgb.get(), 2, 255);
    const IPMRect rect{0, 0, 16, 9};
    const int32_t kind = SelectImplementation();

    ImagePtr viaService = MakeImage(kIPMImageSingle, 1, 16, 9);
    ImagePtr direct = MakeImage(kIPMImageSingle, 1, 16, 9);
    ASSERT_EQ(BoxBlurImage(grey.get(), viaService.get(), 2.0, &rect), 0);
    ASSERT_EQ(BoxGaussianBlur(kind, BlurSampleForm::k8to8, BlurRequest{grey.get(), direct.get(), 2.0, &rect}), 0);
    EXPECT_TRUE(SameSamples(viaService.get(), direct.get(), rect, 1));

    // The triple box writes planes 0 to 2, so three planes are compared here against one above.
    ImagePtr viaService3 = MakeImage(kIPMImageRGB, 1, 16, 9);
    ImagePtr direct3 = MakeImage(kIPMImageRGB, 1, 16, 9);
    ASSERT_EQ(BoxBlurImage(rgb.get(), viaService3.get(), 2.0, &rect), 0);
    ASSERT_EQ(TripleBoxBlur(kind, BlurSampleForm::k8to8, BlurRequest{rgb.get(), direct3.get(), 2.0, &rect}), 0);
    EXPECT_TRUE(SameSamples(viaService3.get(), direct3.get(), rect, 3));
}

// An 8-bit 200 counts as 200 * 256 = 51200 in 16 bits, and a uniform image should keep that under
// a blur of any size. Storing the bare 200, or scaling by 257 to 51400, would fail.
TEST(BlurServiceTest, EightBitIntoSixteenBitStoresSixteenBitSamples)
{
    for (Entry entry : {kBox, kGaussian})
        for (int32_t type : {kIPMImageRGB, kIPMImageSingle})
            for (double size : {0.0, 1.0, 5.0}) {
                ImagePtr src = MakeImage(type, 1, 12, 8);
                ImagePtr dst = MakeImage(type, 2, 12, 8);
                FillValue(src.get(), 200);
                FillValue(dst.get(), 0);
                const IPMRect rect{0, 0, 12, 8};
                ASSERT_EQ(Blur(entry, src.get(), dst.get(), size, rect), 0);
                for (int32_t y = 0; y < 8; ++y)
                    for (int32_t x = 0; x < 12; ++x) {
                        const uint32_t got = GetSample(dst.get(), x, y, 0);
                        // One step lost to rounding is accepted; a result above 51200 is not.
                        ASSERT_TRUE(got == 51200 || got == 51199) << "entry " << entry << " type " << type << " size "
                                                                  << size << " got " << got << " at " << x << "," << y;
                    }
            }
}

// Parts blurred on several threads write the bytes of one thread, for
// every family and sample form, on rectangles off the image's origin:
// strips of columns with radii within a strip and past it, a last strip
// narrower than the others, and bands of rows (a Gaussian or a triple box of
// short reach on a tall rectangle, a last band shorter than the others), on
// two threads as on four; on four, a grid of two by two parts (a triple box
// two strips wide and two bands high); a blur in place too.
TEST(BlurServiceTest, PartsOnSeveralThreadsWriteTheOneThreadBytes)
{
    struct Form {
        int32_t type, srcBytes, dstBytes;
    };
    // The sample width pairs the service accepts, for both source types; 2 bytes into 1 is absent
    // because it is refused.
    const Form forms[] = {{kIPMImageRGB, 1, 1},    {kIPMImageRGB, 1, 2},    {kIPMImageRGB, 2, 2},
                          {kIPMImageSingle, 1, 1}, {kIPMImageSingle, 1, 2}, {kIPMImageSingle, 2, 2}};
    struct Case {
        IPMRect rect;
        int height;  // of the image, 301 pixels wide
        std::vector<double> sizes;
    };
    // Where four threads cut strips of columns, the first rectangle gives 73, 73, 73 and 71, or
    // 128, 128 and 34 for a Gaussian with 16-bit results. The second ends at the image's right
    // edge (40 + 261 = 301) and gives 66, 66, 66 and 63, or 128, 128 and 5. For a Gaussian of
    // short enough reach the third gives bands of 64, 64, 64 and 37 rows.
    const Case cases[] = {{{5, 3, 290, 17}, 23, {1.5, 7.0, 90.0}},
                          {{40, 3, 261, 17}, 23, {1.5, 7.0, 90.0}},
                          {{3, 9, 70, 229}, 240, {0.6, 1.5}},
                          {{7, 5, 128, 90}, 100, {7.0}}};
    constexpr int kWidth = 301;
    for (const Case& c : cases)
        for (const Form& f : forms)
            for (Entry entry : {kBox, kGaussian})
                for (double size : c.sizes)
                    for (bool inPlace : {false, true}) {
                        // In place, one image is both read and written, so the two sample widths
                        // must match.
                        if (inPlace && f.srcBytes != f.dstBytes)
                            continue;
                        ImagePtr src = MakeImage(f.type, f.srcBytes, kWidth, c.height);
                        FillRandom(src.get(), 8, f.srcBytes == 1 ? 255 : 65535);
                        ImagePtr results[2];
                        // Run 0 makes the one-thread result, run 1 the four-thread one.
                        for (int run = 0; run < 2; ++run) {
                            const fxcommon::ThreadsSetting setting(run == 0 ? 1 : 4);
                            ImagePtr copy = MakeImage(f.type, f.srcBytes, kWidth, c.height);
                            // The same seed repeats the samples of src. Each run needs a fresh
                            // copy, since a blur in place overwrites its source.
                            FillRandom(copy.get(), 8, f.srcBytes == 1 ? 255 : 65535);
                            results[run] = inPlace ? std::move(copy) : MakeImage(f.type, f.dstBytes, kWidth, c.height);
                            if (!inPlace)
                                FillValue(results[run].get(), 9);
                            IPMImage* from = inPlace ? results[run].get() : src.get();
                            ASSERT_EQ(Blur(entry, from, results[run].get(), size, c.rect), 0);
                        }
                        // Compares the whole image, not just the rectangle, so a part that writes
                        // outside it in one run shows up as well.
                        EXPECT_TRUE(SameSamples(results[0].get(), results[1].get(), IPMRect{0, 0, kWidth, c.height},
                                                f.type == kIPMImageRGB ? 3 : 1))
                            << "rect " << c.rect.w << "x" << c.rect.h << ", type " << f.type << ", " << f.srcBytes
                            << " to " << f.dstBytes << " bytes, entry " << entry << ", size " << size
                            << (inPlace ? ", in place" : "");
                    }
}

}  // namespace

}  // namespace fxsuite
