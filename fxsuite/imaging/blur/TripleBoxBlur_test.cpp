/*
 * Checks the triple box blur against two slow models written here, and its code paths against each
 * other. Reference covers radii whose six passes need no shifts, as one integer convolution;
 * ShiftedReference repeats the passes one by one, because each shift drops bits at a fixed point
 * in the sequence. The tests blur a rectangle through BoxBlurImage or BoxBlurImageOnPath and
 * compare the result sample by sample. The rest pin down the radius rounding, the shift table,
 * uniform images, the zero radius and the independence of one call from those before it.
 */
#include "TripleBoxBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "BlurService.h"
#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/SelectImplementation.h"
#include "imaging/pixels/testing/TestImages.h"

namespace fxsuite {

namespace {

// The convolution test expects status 0 and exact samples from each of these kinds, whatever
// processor runs it.
constexpr int32_t kBoxBlurKinds[] = {kImplPortable, kImplSSE, kImplSSE2, kImplAltiVec};

TEST(TripleBoxBlurTest, RadiusRoundsDownExceptJustBelowAWholeNumber)
{
    // The rounding tolerance lies between 1e-8 and 1e-7: 2.99999999 is 1e-8 short of 3 and counts
    // as 3, while 2.9999999 is 1e-7 short and stays 2. Negative radii become 0 and huge ones stop
    // at kMaxBoxRadius.
    const struct {
        double radius;
        int32_t r;
    } cases[] = {{0.3, 0},       {0.999, 0},      {1.0, 1},  {2.5, 2},
                 {2.9999999, 2}, {2.99999999, 3}, {-4.0, 0}, {1e12, kMaxBoxRadius}};
    for (const auto& c : cases)
        EXPECT_EQ(TripleBoxRadius(c.radius), c.r) << c.radius;
}

TEST(TripleBoxBlurTest, ShiftTables)
{
    // Shifts keep each running sum below 2^31. With B = 2r + 1, radius 6 at 255 peaks at 13^6 *
    // 255, about 1.23e9, and needs none. Radius 7 would reach 15^6 * 255, about 2.90e9, so the
    // fifth pass is halved before the sixth adds it up.
    const struct {
        int32_t r, max;
        int32_t shift[6];
    } cases[] = {
        {6, 255, {0, 0, 0, 0, 0, 0}},    {7, 255, {0, 0, 0, 0, 1, 0}},   {10, 255, {0, 0, 0, 0, 4, 0}},
        {30, 255, {0, 0, 1, 6, 6, 0}},   {2, 65535, {0, 0, 0, 0, 0, 0}}, {3, 65535, {0, 0, 0, 0, 2, 0}},
        {10, 65535, {0, 0, 3, 4, 5, 0}},
    };
    for (const auto& c : cases) {
        const TripleBoxScaling s = TripleBoxShifts(c.r, c.max);
        int32_t total = 0;
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(s.shift[k], c.shift[k]) << "r " << c.r << " max " << c.max << " pass " << k + 1;
            total += s.shift[k];
        }
        // The factor undoes both the gain of six passes and the bits shifted out: radius 7 at 255
        // has one shift in total, so it is 2 / 15^6, rounded to float.
        const double B = 2.0 * c.r + 1;
        EXPECT_EQ(s.factor, static_cast<float>(std::pow(2.0, total) / std::pow(B, 6)));
    }
}

// Independent formulation for radii without shifts: one integer convolution
// with the thrice-convolved box along the rows and down the columns, then
// trunc(v * f).
uint32_t Reference(const IPMImage* src, int32_t x, int32_t y, int32_t plane, int32_t r, uint32_t scale, float f)
{
    // Each pass convolves the kernel with a box of 2r + 1 ones. For r = 1 it grows from 1 to 1 1
    // 1, then 1 2 3 2 1, then 1 3 6 7 6 3 1.
    std::vector<int64_t> k{1};
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<int64_t> next(k.size() + 2 * r, 0);
        for (size_t i = 0; i < k.size(); ++i)
            for (int32_t j = 0; j <= 2 * r; ++j)
                next[i + j] += k[i];
        k = next;
    }
    // The finished kernel has 6r + 1 entries, so k[reach] is its centre.
    const int32_t reach = 3 * r;
    int64_t sum = 0;
    for (int32_t j = -reach; j <= reach; ++j)
        for (int32_t i = -reach; i <= reach; ++i)
            sum += k[j + reach] * k[i + reach] *
                   GetSample(src, std::clamp(x + i, 0, src->width - 1), std::clamp(y + j, 0, src->height - 1), plane) *
                   scale;
    // The float factor is widened and the product taken in double; multiplying in float could
    // truncate to a different integer.
    return static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(sum) * static_cast<double>(f)));
}

TEST(TripleBoxBlurTest, MatchesTheConvolutionOnEveryPath)
{
    struct Case {
        int32_t srcBps, dstBps, r;
    };
    const Case cases[] = {{1, 1, 1}, {1, 1, 3}, {1, 1, 6}, {2, 2, 1}, {2, 2, 2}, {1, 2, 1}, {1, 2, 2}};
    for (const auto& c : cases)
        for (int32_t kind : kBoxBlurKinds) {
            SCOPED_TRACE(testing::Message() << c.srcBps << "->" << c.dstBps << " r " << c.r << " kind " << kind);
            ImagePtr src = MakeImage(kIPMImageRGB, c.srcBps, 21, 15);
            ImagePtr dst = MakeImage(kIPMImageRGB, c.dstBps, 21, 15);
            FillRandom(src.get(), 7 + c.r, c.srcBps == 1 ? 255 : 65535);
            FillValue(dst.get(), 5);
            // 8-bit samples going to a 16-bit image are multiplied by 256 before the first pass,
            // so the largest input is 65280 and the shifts must be worked out for that.
            const uint32_t scale = c.srcBps == 1 && c.dstBps == 2 ? 256 : 1;
            const TripleBoxScaling s = TripleBoxShifts(c.r, c.srcBps == 1 ? 255 * scale : 65535);
            // Reference knows nothing of shifts, so a case that needed one would fail here rather
            // than as a puzzling sample mismatch.
            for (int k = 0; k < 6; ++k)
                ASSERT_EQ(s.shift[k], 0);
            const IPMRect rect{0, 2, 19, 12};  // touches the top and left edges
            ASSERT_EQ(BoxBlurImageOnPath(kind, src.get(), dst.get(), c.r, &rect), 0);
            for (int32_t y = 0; y < 15; ++y)
                for (int32_t x = 0; x < 21; ++x)
                    for (int32_t p = 0; p < 3; ++p) {
                        // The rectangle is x, y, width, height: columns 0 to 18 and rows 2 to 13
                        // are blurred, and the rest must still hold the 5 it was filled with.
                        const bool inside = x < 19 && y >= 2 && y < 14;
                        ASSERT_EQ(GetSample(dst.get(), x, y, p),
                                  inside ? Reference(src.get(), x, y, p, c.r, scale, s.factor) : 5u)
                            << x << "," << y << " plane " << p;
                    }
        }
}

// The blur as written down: three box passes along each row of the clamped
// surround, each shifted, then three down the columns, then trunc(v * f).
std::vector<uint32_t> ShiftedReference(const IPMImage* src, const IPMRect& rect, int32_t r, uint32_t scale,
                                       const TripleBoxScaling& s)
{
    // Each pass shortens the line by 2r, because a sum is formed just where the full box fits. A
    // line of w + 6r values therefore ends as exactly w, with index 0 at the rectangle's first
    // pixel: for r = 1 and w = 4 the lengths run 10, 8, 6, 4.
    auto passes = [r](std::vector<int64_t> v, const int32_t* shift) {
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<int64_t> next(v.size() - 2 * r);
            for (size_t i = 0; i < next.size(); ++i) {
                int64_t sum = 0;
                for (int32_t k = 0; k <= 2 * r; ++k)
                    sum += v[i + k];
                // The shift has to follow each pass; one combined shift at the end would drop
                // different bits.
                next[i] = sum >> shift[pass];
            }
            v = std::move(next);
        }
        return v;
    };
    const int32_t reach = 3 * r;
    std::vector<uint32_t> out;
    for (int32_t p = 0; p < 3; ++p) {
        std::vector<std::vector<int64_t>> rows;
        // The rows above and below the rectangle go through the row passes too, since the column
        // passes use up 3r of them on either side.
        for (int32_t y = rect.y - reach; y < rect.y + rect.h + reach; ++y) {
            std::vector<int64_t> line;
            for (int32_t x = rect.x - reach; x < rect.x + rect.w + reach; ++x)
                line.push_back(
                    int64_t{GetSample(src, std::clamp(x, 0, src->width - 1), std::clamp(y, 0, src->height - 1), p)} *
                    scale);
            rows.push_back(passes(line, s.shift));
        }
        std::vector<std::vector<int64_t>> columns(rect.w);
        for (int32_t x = 0; x < rect.w; ++x) {
            std::vector<int64_t> column;
            for (const auto& row : rows)
                column.push_back(row[x]);
            // The first three shifts belong to the rows and the last three to the columns.
            columns[x] = passes(column, s.shift + 3);
        }
        // Results are listed plane by plane, then row by row; the caller collects its samples in
        // the same order so the vectors can be compared directly.
        for (int32_t y = 0; y < rect.h; ++y)
            for (int32_t x = 0; x < rect.w; ++x)
                out.push_back(static_cast<uint32_t>(
                    static_cast<int32_t>(static_cast<double>(columns[x][y]) * static_cast<double>(s.factor))));
    }
    return out;
}

// Radii whose sums need shifts, on rects whose widths and heights are no
// multiple of the vector widths; large enough that a rounding changed in an
// early pass, which moves few outputs, shows.
TEST(TripleBoxBlurTest, MatchesThePassesWrittenOutWithShifts)
{
    struct Case {
        int32_t srcBps, dstBps, r;
    };
    const Case cases[] = {{1, 1, 7}, {1, 1, 12}, {2, 2, 4}, {2, 2, 9}, {1, 2, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcBps << "->" << c.dstBps << " r " << c.r);
        constexpr int32_t kW = 130, kH = 64;
        ImagePtr src = MakeImage(kIPMImageRGB, c.srcBps, kW, kH);
        FillRandom(src.get(), 31 + c.r, c.srcBps == 1 ? 255 : 65535);
        const uint32_t scale = c.srcBps == 1 && c.dstBps == 2 ? 256 : 1;
        const TripleBoxScaling s = TripleBoxShifts(c.r, c.srcBps == 1 ? 255 * int32_t(scale) : 65535);
        // Makes sure the case really exercises a shift; otherwise it would add nothing to the
        // convolution test.
        ASSERT_GT(s.shift[0] + s.shift[1] + s.shift[2] + s.shift[3] + s.shift[4], 0);
        const IPMRect rect{2, 3, 121, 57};
        const std::vector<uint32_t> want = ShiftedReference(src.get(), rect, c.r, scale, s);
        ImagePtr dst = MakeImage(kIPMImageRGB, c.dstBps, kW, kH);
        ASSERT_EQ(BoxBlurImage(src.get(), dst.get(), c.r, &rect), 0);
        std::vector<uint32_t> got;
        for (int32_t p = 0; p < 3; ++p)
            for (int32_t y = rect.y; y < rect.y + rect.h; ++y)
                for (int32_t x = rect.x; x < rect.x + rect.w; ++x)
                    got.push_back(GetSample(dst.get(), x, y, p));
        EXPECT_EQ(got, want);
    }
}

TEST(TripleBoxBlurTest, UniformImagesGiveTheirValueOrOneLess)
{
    for (int32_t bps : {1, 2})
        for (uint32_t value : {1u, 100u, 255u, 40000u, 65535u})
            for (double radius : {0.3, 1.0, 4.0, 10.0, 30.0, 80.0}) {
                if (bps == 1 && value > 255)
                    continue;
                ImagePtr img = MakeImage(kIPMImageRGB, bps, 11, 7);
                FillValue(img.get(), value);
                const IPMRect rect{0, 0, 11, 7};
                ASSERT_EQ(BoxBlurImage(img.get(), img.get(), radius, &rect), 0);
                for (int32_t p = 0; p < 3; ++p) {
                    // With radius 80 the box reaches far beyond this 11 by 7 image, so nearly
                    // everything summed is a repeated edge sample.
                    const uint32_t got = GetSample(img.get(), 5, 3, p);
                    if (radius < 1) {
                        EXPECT_EQ(got, value);
                    }
                    // Shifts, the factor's rounding to float and the final truncation can lose one
                    // step, but must never gain one. Adding 1 to got avoids the unsigned wrap that
                    // value - 1 would risk at zero.
                    EXPECT_TRUE(got == value || got + 1 == value)
                        << "bps " << bps << " value " << value << " radius " << radius << " got " << got;
                }
            }
}

TEST(TripleBoxBlurTest, EveryPathGivesThePortableBytesWithShifts)
{
    for (int32_t bps : {1, 2})
        for (double radius : {7.0, 10.0, 30.0}) {
            ImagePtr src = MakeImage(kIPMImageLab, bps, 37, 29);
            FillRandom(src.get(), 77, bps == 1 ? 255 : 65535);
            const IPMRect rect{1, 3, 33, 23};
            ImagePtr portable = MakeImage(kIPMImageLab, bps, 37, 29);
            ASSERT_EQ(BoxBlurImageOnPath(kImplPortable, src.get(), portable.get(), radius, &rect), 0);
            for (int32_t kind : {kImplSSE, kImplSSE2}) {
                ImagePtr out = MakeImage(kIPMImageLab, bps, 37, 29);
                ASSERT_EQ(BoxBlurImageOnPath(kind, src.get(), out.get(), radius, &rect), 0);
                EXPECT_TRUE(SameSamples(portable.get(), out.get(), rect, 3)) << "bps " << bps << " radius " << radius;
            }
            // In place gives the same values as into another image.
            ASSERT_EQ(BoxBlurImageOnPath(kImplSSE2, src.get(), src.get(), radius, &rect), 0);
            // The in-place run has overwritten src, so it must follow the runs that read the
            // original samples.
            EXPECT_TRUE(SameSamples(portable.get(), src.get(), rect, 3));
        }
}

TEST(TripleBoxBlurTest, ZeroRadiusCopies)
{
    ImagePtr src = MakeImage(kIPMImageRGB, 2, 9, 9);
    ImagePtr dst = MakeImage(kIPMImageRGB, 2, 9, 9);
    FillRandom(src.get(), 3, 65535);
    const IPMRect rect{1, 1, 7, 7};
    ASSERT_EQ(BoxBlurImage(src.get(), dst.get(), 0.0, &rect), 0);
    EXPECT_TRUE(SameSamples(src.get(), dst.get(), rect, 3));
}

// The working memory outlives a call: a wider, deeper blur in between, and
// one too large to be kept, leave the next call's bytes as they were.
TEST(TripleBoxBlurTest, EarlierCallsLeaveNoTrace)
{
    ImagePtr small = MakeImage(kIPMImageRGB, 1, 23, 17);
    FillRandom(small.get(), 5, 255);
    const IPMRect smallRect{0, 0, 23, 17};
    ImagePtr first = MakeImage(kIPMImageRGB, 1, 23, 17);
    ASSERT_EQ(BoxBlurImage(small.get(), first.get(), 4.0, &smallRect), 0);

    // Both pairs must deduce to the same type, int and double, or the braced list does not
    // compile; hence 20.0 and not 20.
    for (const auto& [width, radius] : {std::pair{61, 20.0}, std::pair{1200, 900.0}}) {
        SCOPED_TRACE(width);
        ImagePtr wide = MakeImage(kIPMImageRGB, 2, width, 9);
        FillRandom(wide.get(), 9, 65535);
        const IPMRect wideRect{0, 0, width, 9};
        ASSERT_EQ(BoxBlurImage(wide.get(), wide.get(), radius, &wideRect), 0);

        ImagePtr again = MakeImage(kIPMImageRGB, 1, 23, 17);
        ASSERT_EQ(BoxBlurImage(small.get(), again.get(), 4.0, &smallRect), 0);
        EXPECT_TRUE(SameSamples(first.get(), again.get(), smallRect, 3));
    }
}

}  // namespace

}  // namespace fxsuite
