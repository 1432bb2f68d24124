/*
 * Checks the single-channel blur against separate arithmetic and against itself. Two helpers build
 * the three-box kernel by convolution and apply it straight to an image, and every listed kind
 * must match that result sample for sample. The other blur tests need no reference: they rely on
 * uniform images keeping their value, on a blur in place equalling one into another image, and on
 * an 8-bit source giving what its scaled 16-bit copy gives. The blurs go through the service, so
 * its checks run too, on images too narrow to be cut into strips.
 */
#include "BoxGaussianBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "BlurService.h"
#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/SelectImplementation.h"
#include "imaging/pixels/testing/TestImages.h"

namespace fxsuite {

namespace {

// These belong to different processor families, yet each must give the reference samples on
// whatever machine runs the test.
constexpr int32_t kKinds[] = {kImplPortable, kImplSSE, kImplSSE2, kImplAltiVec};

TEST(BoxGaussianBlurTest, ShiftGrowsWithTheWindowUntilItWouldEraseTheSignal)
{
    // Pairs on both sides of a step. The divisor is about 31.97, so window 31 (r = 15) gives 0 and
    // window 33 (r = 16) gives 1; window 223 (r = 111) gives 6, while 225 would give 7 and is set
    // to 0.
    const struct {
        int32_t r, c;
    } cases[] = {{0, 0}, {15, 0}, {16, 1}, {31, 1}, {32, 2}, {47, 2}, {48, 3}, {111, 6}, {112, 0}, {600, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(BoxGaussianShift(c.r), c.c) << "r " << c.r;
}

TEST(BoxGaussianBlurTest, RadiusIsTruncated)
{
    // Rounding would turn 0.7 into 1 and 15.9 into 16, so these two tell truncation from rounding.
    const struct {
        double radius;
        int32_t r;
    } cases[] = {{0.0, 0},
                 {0.7, 0},
                 {15.9, 15},
                 {16.0, 16},
                 {-3.0, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {1e300, kMaxBoxRadius}};
    for (const auto& c : cases)
        EXPECT_EQ(BoxGaussianRadius(c.radius), c.r) << c.radius;
}

// Independent formulation: the three box passes are one convolution with
// the box kernel convolved with itself three times, applied along the rows
// (rounded to samples), then down the columns. Valid while no shift is
// needed (r up to 15).
std::vector<int64_t> TripleBoxKernel(int32_t r)
{
    // Starts from a single 1 and grows by 2r a pass to 6r + 1 weights centred on index 3r. For r =
    // 1 it goes 1 1 1, then 1 2 3 2 1, then 1 3 6 7 6 3 1, whose sum is 27 = (2r + 1)^3.
    std::vector<int64_t> k{1};
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<int64_t> next(k.size() + 2 * r, 0);
        for (size_t i = 0; i < k.size(); ++i)
            for (int32_t j = 0; j <= 2 * r; ++j)
                next[i + j] += k[i];
        k = next;
    }
    return k;
}

uint32_t Reference(const IPMImage* src, int32_t x, int32_t y, int32_t r, uint32_t scale)
{
    const std::vector<int64_t> k = TripleBoxKernel(r);
    const double norm = std::pow(2.0 * r + 1, 3);
    const int32_t reach = 3 * r;
    int64_t sum = 0;
    for (int32_t j = -reach; j <= reach; ++j) {
        // Coordinates outside the image take the nearest edge sample, the border rule the blur has
        // to follow.
        const int32_t yy = std::clamp(y + j, 0, src->height - 1);
        int64_t rowSum = 0;
        for (int32_t i = -reach; i <= reach; ++i)
            rowSum += k[i + reach] * GetSample(src, std::clamp(x + i, 0, src->width - 1), yy, 0) * scale;
        // Each row sum is rounded to a sample here because the blur rounds its intermediate;
        // rounding once at the end could give different results.
        sum += k[j + reach] * static_cast<int64_t>(std::nearbyint(static_cast<double>(rowSum) / norm));
    }
    return static_cast<uint32_t>(std::nearbyint(static_cast<double>(sum) / norm));
}

TEST(BoxGaussianBlurTest, MatchesTheConvolutionOnEveryPath)
{
    for (int32_t bps : {1, 2})
        for (int32_t r : {1, 2, 5})
            for (int32_t kind : kKinds) {
                SCOPED_TRACE(testing::Message() << "bps " << bps << " r " << r << " kind " << kind);
                ImagePtr src = MakeImage(kIPMImageSingle, bps, 23, 13);
                ImagePtr dst = MakeImage(kIPMImageSingle, bps, 23, 13);
                FillRandom(src.get(), 100 + r, bps == 1 ? 255 : 65535);
                FillValue(dst.get(), 1);
                // Leaves a border inside the 23 by 13 image, where the fill of 1 must survive. At
                // r = 5 the kernel spans 31 samples, more than either side, so edge samples are
                // repeated for every output.
                const IPMRect rect{2, 1, 19, 11};
                // The added half must be truncated away, leaving the r the reference uses.
                ASSERT_EQ(BoxBlurImageOnPath(kind, src.get(), dst.get(), r + 0.5, &rect), 0);
                for (int32_t y = 0; y < 13; ++y)
                    for (int32_t x = 0; x < 23; ++x) {
                        const bool inside = x >= 2 && x < 21 && y >= 1 && y < 12;
                        ASSERT_EQ(GetSample(dst.get(), x, y, 0), inside ? Reference(src.get(), x, y, r, 1) : 1u)
                            << x << "," << y;
                    }
            }
}

// The value 1 is the hardest to keep, as each shift truncates. At r = 111 the passes give 223 >> 6
// = 3, 669 >> 6 = 10 and 2230 >> 6 = 34; 34 * 2^18 / 223^3 is 0.80, which still rounds to 1.
TEST(BoxGaussianBlurTest, UniformImagesKeepTheirValueForEveryRadius)
{
    // Large radii neither overflow nor fade: the 16-bit sums of r >= 25 and the
    // shifts of r >= 112 used to destroy the value.
    for (int32_t bps : {1, 2})
        for (uint32_t value : {1u, 200u, 255u, 65535u})
            for (double radius : {0.5, 1.0, 7.0, 16.0, 25.0, 40.0, 111.0, 112.0, 128.0, 180.0, 600.0}) {
                if (bps == 1 && value > 255)
                    continue;
                ImagePtr img = MakeImage(kIPMImageSingle, bps, 9, 5);
                FillValue(img.get(), value);
                const IPMRect rect{0, 0, 9, 5};
                // At radius 600 the reach is 1800 samples around a 9 by 5 image, so nearly all the
                // input is repeated edge.
                ASSERT_EQ(BoxBlurImage(img.get(), img.get(), radius, &rect), 0);
                for (int32_t y = 0; y < 5; ++y)
                    for (int32_t x = 0; x < 9; ++x)
                        ASSERT_EQ(GetSample(img.get(), x, y, 0), value) << "bps " << bps << " radius " << radius;
            }
}

TEST(BoxGaussianBlurTest, ZeroRadiusCopiesAndInPlaceEqualsOutOfPlace)
{
    ImagePtr src = MakeImage(kIPMImageSingle, 1, 31, 17);
    FillRandom(src.get(), 9, 255);
    ImagePtr copy = MakeImage(kIPMImageSingle, 1, 31, 17);
    const IPMRect rect{3, 2, 25, 13};
    // Radius 0 takes the copy path, with no box pass run.
    ASSERT_EQ(BoxBlurImage(src.get(), copy.get(), 0.0, &rect), 0);
    EXPECT_TRUE(SameSamples(src.get(), copy.get(), rect, 1));

    for (double radius : {1.0, 4.0, 20.0}) {
        ImagePtr out = MakeImage(kIPMImageSingle, 1, 31, 17);
        ImagePtr inPlace = MakeImage(kIPMImageSingle, 1, 31, 17);
        const IPMRect all{0, 0, 31, 17};
        // Copies the whole image and not just rect, because the blur also reads up to 3r samples
        // around it.
        ASSERT_EQ(CopyImageRegion(src.get(), inPlace.get(), &all, 1), 0);
        ASSERT_EQ(BoxBlurImage(src.get(), out.get(), radius, &rect), 0);
        ASSERT_EQ(BoxBlurImage(inPlace.get(), inPlace.get(), radius, &rect), 0);
        EXPECT_TRUE(SameSamples(out.get(), inPlace.get(), rect, 1)) << radius;
    }
}

TEST(BoxGaussianBlurTest, EightBitIntoSixteenBitIsTheSixteenBitBlurOfTheScaledImage)
{
    ImagePtr src8 = MakeImage(kIPMImageSingle, 1, 19, 11);
    ImagePtr src16 = MakeImage(kIPMImageSingle, 2, 19, 11);
    FillRandom(src8.get(), 21, 255);
    const IPMRect all{0, 0, 19, 11};
    ASSERT_EQ(CopyImageRegion(src8.get(), src16.get(), &all, 1), 0);  // v * 256
    // Radius 17 has a window of 35 and so a shift of 1. There the factor of 256 has to be applied
    // before the passes, or the bits dropped could differ between the two sources.
    for (double radius : {1.0, 3.0, 17.0}) {
        ImagePtr a = MakeImage(kIPMImageSingle, 2, 19, 11);
        ImagePtr b = MakeImage(kIPMImageSingle, 2, 19, 11);
        ASSERT_EQ(BoxBlurImage(src8.get(), a.get(), radius, &all), 0);
        ASSERT_EQ(BoxBlurImage(src16.get(), b.get(), radius, &all), 0);
        EXPECT_TRUE(SameSamples(a.get(), b.get(), all, 1)) << radius;
    }
}

// A single-channel source asks for just one destination plane, so the RGB destination is accepted.
// The uniform 90 must arrive in plane 0 while planes 1 and 2 keep their fill of 3.
TEST(BoxGaussianBlurTest, SingleChannelIntoThreePlanesWritesPlaneZeroOnly)
{
    ImagePtr src = MakeImage(kIPMImageSingle, 1, 8, 8);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 8, 8);
    FillValue(src.get(), 90);
    FillValue(dst.get(), 3);
    const IPMRect all{0, 0, 8, 8};
    ASSERT_EQ(BoxBlurImage(src.get(), dst.get(), 2.0, &all), 0);
    EXPECT_EQ(GetSample(dst.get(), 4, 4, 0), 90u);
    EXPECT_EQ(GetSample(dst.get(), 4, 4, 1), 3u);
    EXPECT_EQ(GetSample(dst.get(), 4, 4, 2), 3u);
}

}  // namespace

}  // namespace fxsuite
