#include "SeparableGaussianBlur.h"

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

constexpr int32_t kSeparableKinds[] = {kImplPortable, kImplSSE, kImplSSE2, kImplAltiVec};

TEST(SeparableGaussianBlurTest, ReachFollowsSigma)
{
    const struct {
        double sigma;
        int32_t reach;
    } cases[] = {{0.3, 0},
                 {0.31, 1},
                 {1.0, 3},
                 {2.0, 6},
                 {10.0, 33},
                 {50, 166},
                 {180.0, 599},
                 {1e6, 599},
                 {-2.0, 6},
                 {0.0, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        float taps[kMaxGaussianReach + 1];
        EXPECT_EQ(GaussianTaps(c.sigma, taps), c.reach) << c.sigma;
    }
}

TEST(SeparableGaussianBlurTest, TapsAreNormalisedAndFalling)
{
    float taps[kMaxGaussianReach + 1];
    const int32_t c = GaussianTaps(2.0, taps);
    double sum = taps[0];
    for (int32_t i = 1; i <= c; ++i) {
        sum += 2.0 * taps[i];
        EXPECT_LT(taps[i], taps[i - 1]);
    }
    EXPECT_NEAR(sum, 1.0, 1e-6);
}

// The member's arithmetic written the plain way: gather each output with
// its taps from -c to c in single precision, rows clamped into the image.
template <class Src, class Dst>
std::vector<uint32_t> Reference(const IPMImage* src, const IPMRect& rect, double sigma, int32_t planes)
{
    float taps[kMaxGaussianReach + 1];
    const int32_t c = GaussianTaps(sigma, taps);
    const float scale = sizeof(Src) == 1 ? 256.0f : 1.0f;
    const int32_t first = std::max(0, rect.y - c);
    const int32_t end = std::min(src->height, rect.y + rect.h + c);
    std::vector<uint32_t> out;
    for (int32_t p = 0; p < planes; ++p) {
        std::vector<float> rows(static_cast<size_t>((end - first) * rect.w));
        for (int32_t t = first; t < end; ++t)
            for (int32_t i = 0; i < rect.w; ++i) {
                float a = 0;
                for (int32_t k = -c; k <= c; ++k)
                    a += taps[std::abs(k)] *
                         (static_cast<float>(GetSample(src, std::clamp(rect.x + i + k, 0, src->width - 1), t, p)) *
                          scale);
                rows[(t - first) * rect.w + i] = a;
            }
        for (int32_t v = rect.y; v < rect.y + rect.h; ++v)
            for (int32_t i = 0; i < rect.w; ++i) {
                float a = 0;
                for (int32_t k = -c; k <= c; ++k)
                    a += taps[std::abs(k)] * rows[(std::clamp(v + k, first, end - 1) - first) * rect.w + i];
                int32_t q = static_cast<int32_t>(a);
                if (sizeof(Dst) == 1)
                    q = std::clamp(q >> 8, 0, 255);
                else
                    q = std::clamp(q, 0, 65535);
                out.push_back(static_cast<uint32_t>(q));
            }
    }
    return out;
}

std::vector<uint32_t> Samples(const IPMImage* image, const IPMRect& rect, int32_t planes)
{
    std::vector<uint32_t> out;
    for (int32_t p = 0; p < planes; ++p)
        for (int32_t y = rect.y; y < rect.y + rect.h; ++y)
            for (int32_t x = rect.x; x < rect.x + rect.w; ++x)
                out.push_back(GetSample(image, x, y, p));
    return out;
}

TEST(SeparableGaussianBlurTest, EveryPathComputesThePlainArithmetic)
{
    struct Case {
        int32_t type, srcBps, dstBps;
        double sigma;
        IPMRect rect;
    };
    const Case cases[] = {
        {kIPMImageRGB, 1, 1, 0.8, {0, 0, 23, 17}},    {kIPMImageRGB, 1, 1, 2.5, {3, 2, 17, 13}},
        {kIPMImageRGB, 2, 2, 1.7, {1, 0, 21, 17}},    {kIPMImageRGB, 1, 2, 1.3, {0, 4, 23, 9}},
        {kIPMImageSingle, 1, 1, 2.0, {2, 2, 19, 11}}, {kIPMImageSingle, 2, 2, 6.0, {0, 0, 23, 17}},
        {kIPMImageLab, 2, 2, 40.0, {5, 5, 3, 3}},
    };
    for (const auto& c : cases) {
        ImagePtr src = MakeImage(c.type, c.srcBps, 23, 17);
        FillRandom(src.get(), 55, c.srcBps == 1 ? 255 : 65535);
        const int32_t planes = c.type == kIPMImageSingle ? 1 : 3;
        std::vector<uint32_t> want;
        if (c.srcBps == 2)
            want = Reference<uint16_t, uint16_t>(src.get(), c.rect, c.sigma, planes);
        else if (c.dstBps == 2)
            want = Reference<uint8_t, uint16_t>(src.get(), c.rect, c.sigma, planes);
        else
            want = Reference<uint8_t, uint8_t>(src.get(), c.rect, c.sigma, planes);
        if (c.srcBps == 1 && c.dstBps == 2) {
            // 8->16 works at 16-bit scale: the reference on samples times 256.
            ImagePtr wide = MakeImage(c.type, 2, 23, 17);
            const IPMRect all{0, 0, 23, 17};
            ASSERT_EQ(CopyImageRegion(src.get(), wide.get(), &all, planes == 1 ? 1 : 7), 0);
            want = Reference<uint16_t, uint16_t>(wide.get(), c.rect, c.sigma, planes);
        }
        for (int32_t kind : kSeparableKinds) {
            ImagePtr dst = MakeImage(c.type, c.dstBps, 23, 17);
            ASSERT_EQ(GaussianBlurImageOnPath(kind, src.get(), dst.get(), c.sigma, &c.rect), 0);
            EXPECT_EQ(Samples(dst.get(), c.rect, planes), want) << "sigma " << c.sigma << " kind " << kind;
        }
        // In place equals out of place.
        ASSERT_EQ(GaussianBlurImage(src.get(), src.get(), c.sigma, &c.rect), 0);
        if (c.srcBps == c.dstBps) {
            EXPECT_EQ(Samples(src.get(), c.rect, planes), want) << "in place, sigma " << c.sigma;
        }
    }
}

TEST(SeparableGaussianBlurTest, UniformImagesGiveTheirValueOrOneLess)
{
    for (int32_t bps : {1, 2})
        for (uint32_t value : {0u, 1u, 128u, 255u, 65535u})
            for (double sigma : {0.5, 2.0, 10.0, 200.0}) {
                if (bps == 1 && value > 255)
                    continue;
                ImagePtr img = MakeImage(kIPMImageRGB, bps, 7, 5);
                FillValue(img.get(), value);
                const IPMRect rect{0, 0, 7, 5};
                ASSERT_EQ(GaussianBlurImage(img.get(), img.get(), sigma, &rect), 0);
                const uint32_t got = GetSample(img.get(), 3, 2, 1);
                EXPECT_TRUE(got == value || got + 1 == value) << bps << " " << value << " " << sigma << " got " << got;
            }
}

TEST(SeparableGaussianBlurTest, SingleTapAndZeroSigmaCopy)
{
    for (double sigma : {0.3, 0.0, -0.2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 9, 6);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 9, 6);
        FillRandom(src.get(), 4, 255);
        const IPMRect rect{1, 1, 7, 4};
        ASSERT_EQ(GaussianBlurImage(src.get(), dst.get(), sigma, &rect), 0);
        EXPECT_TRUE(SameSamples(src.get(), dst.get(), rect, 3)) << sigma;
    }
}

TEST(SeparableGaussianBlurTest, SingleChannelSourceIsFilteredInPlaneZeroOnly)
{
    ImagePtr src = MakeImage(kIPMImageSingle, 1, 12, 8);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 12, 8);
    FillRandom(src.get(), 6, 255);
    FillValue(dst.get(), 17);
    const IPMRect rect{0, 0, 12, 8};
    ASSERT_EQ(GaussianBlurImage(src.get(), dst.get(), 1.5, &rect), 0);
    ImagePtr alone = MakeImage(kIPMImageSingle, 1, 12, 8);
    ASSERT_EQ(GaussianBlurImage(src.get(), alone.get(), 1.5, &rect), 0);
    EXPECT_TRUE(SameSamples(dst.get(), alone.get(), rect, 1));
    EXPECT_EQ(GetSample(dst.get(), 6, 4, 1), 17u);
    EXPECT_EQ(GetSample(dst.get(), 6, 4, 2), 17u);
}

}  // namespace

namespace {

// Puts back the form chosen at start when a test ends.
struct RestoreVectorForm {
    ~RestoreVectorForm() { UseGaussianVectorForm(WidestGaussianVectorForm()); }
};

// Blocks of one value, wider than the reach at small sigmas: there a sum is
// the value times taps that add up to 1 within rounding, so it lands just
// above or below a sample boundary, and a sum taken in another order or
// rounded once more gives another sample. Random samples hide such faults.
void FillFlatBlocks(IPMImage* image, uint32_t maxValue)
{
    const int32_t planes = image->type == kIPMImageSingle ? 1 : 3;
    for (int32_t p = 0; p < planes; ++p)
        for (int32_t y = 0; y < image->height; ++y)
            for (int32_t x = 0; x < image->width; ++x) {
                const uint32_t h = static_cast<uint32_t>(x / 29 * 7919 + y / 23 * 104729 + p * 1299709) * 2654435761u;
                SetSample(image, x, y, p, (h >> 7) % (maxValue + 1));
            }
}

// Images wide and tall enough that every vector form uses its widest blocks,
// its eight-lane blocks and single lanes along rows and down columns, and
// groups of output rows that end short; each form the processor has must
// give the plain arithmetic's bytes, on random samples and on flat blocks.
TEST(SeparableGaussianBlurTest, EveryVectorFormGivesThePlainBytes)
{
    RestoreVectorForm restore;
    struct Case {
        int32_t type, srcBps, dstBps;
        double sigma;
        IPMRect rect;
    };
    const Case cases[] = {
        {kIPMImageRGB, 1, 1, 0.8, {0, 0, 141, 19}},
        {kIPMImageRGB, 1, 1, 2.0, {3, 1, 137, 19}},
        {kIPMImageRGB, 1, 1, 10.0, {0, 2, 141, 27}},
        {kIPMImageRGB, 2, 2, 2.0, {0, 0, 141, 19}},
        {kIPMImageRGB, 2, 2, 10.0, {1, 0, 139, 30}},
        {kIPMImageRGB, 1, 2, 3.0, {0, 5, 141, 21}},
        {kIPMImageSingle, 1, 1, 30.0, {0, 0, 150, 30}},
        {kIPMImageSingle, 2, 2, 1.2, {4, 3, 143, 17}},
        // Rows long enough that 8-bit rows go in and out of segments 64
        // positions at a time, and end in shorter blocks.
        {kIPMImageRGB, 1, 1, 2.0, {5, 2, 1130, 19}},
        // Down to the last row, and fewer rows than a group.
        {kIPMImageRGB, 1, 1, 2.0, {0, 20, 141, 14}},
        {kIPMImageRGB, 1, 1, 2.7, {2, 27, 139, 7}},
    };
    const GaussianVectorForm forms[] = {GaussianVectorForm::kPlain, GaussianVectorForm::kAvx2,
                                        GaussianVectorForm::kAvx512, GaussianVectorForm::kAvx512Vbmi};
    for (const auto& c : cases)
        for (bool flat : {false, true}) {
            const int32_t kW = std::max(141, c.rect.x + c.rect.w) + 9;
            constexpr int32_t kH = 30 + 4;
            ImagePtr src = MakeImage(c.type, c.srcBps, kW, kH);
            if (flat)
                FillFlatBlocks(src.get(), c.srcBps == 1 ? 255 : 65535);
            else
                FillRandom(src.get(), 91, c.srcBps == 1 ? 255 : 65535);
            const int32_t planes = c.type == kIPMImageSingle ? 1 : 3;
            std::vector<uint32_t> want;
            if (c.srcBps == 1 && c.dstBps == 2) {
                ImagePtr wide = MakeImage(c.type, 2, kW, kH);
                const IPMRect all{0, 0, kW, kH};
                ASSERT_EQ(CopyImageRegion(src.get(), wide.get(), &all, planes == 1 ? 1 : 7), 0);
                want = Reference<uint16_t, uint16_t>(wide.get(), c.rect, c.sigma, planes);
            } else if (c.srcBps == 2) {
                want = Reference<uint16_t, uint16_t>(src.get(), c.rect, c.sigma, planes);
            } else {
                want = Reference<uint8_t, uint8_t>(src.get(), c.rect, c.sigma, planes);
            }
            for (GaussianVectorForm form : forms) {
                if (!UseGaussianVectorForm(form))
                    continue;
                ImagePtr dst = MakeImage(c.type, c.dstBps, kW, kH);
                ASSERT_EQ(GaussianBlurImage(src.get(), dst.get(), c.sigma, &c.rect), 0);
                EXPECT_EQ(Samples(dst.get(), c.rect, planes), want)
                    << "sigma " << c.sigma << " form " << static_cast<int>(form) << " flat " << flat;
                if (c.srcBps == c.dstBps) {
                    ImagePtr inPlace = MakeImage(c.type, c.srcBps, kW, kH);
                    const IPMRect all{0, 0, kW, kH};
                    ASSERT_EQ(CopyImageRegion(src.get(), inPlace.get(), &all, planes == 1 ? 1 : 7), 0);
                    ASSERT_EQ(GaussianBlurImage(inPlace.get(), inPlace.get(), c.sigma, &c.rect), 0);
                    EXPECT_EQ(Samples(inPlace.get(), c.rect, planes), want)
                        << "in place, sigma " << c.sigma << " form " << static_cast<int>(form) << " flat " << flat;
                }
            }
        }
}

// A wide image is blurred in bands of columns, each down its whole height:
// the plain and the widest form must give the bytes of the same rect
// blurred a few hundred columns at a time (too narrow to be cut), with no
// seam where bands meet and nothing read past a band's edge. In place,
// where a band would read samples the one before has written, whole rows
// must still be used.
TEST(SeparableGaussianBlurTest, WideImagesGiveTheBytesOfNarrowRects)
{
    RestoreVectorForm restore;
    struct Case {
        int32_t srcBps, dstBps;
        double sigma;
        IPMRect rect;
        bool inPlace;
    };
    // Rows enough for a full ring, columns enough for two bands.
    constexpr int32_t kW = 6600, kH = 20;
    const Case cases[] = {
        {1, 1, 2.0, {0, 0, kW, kH}, true},
        {1, 1, 2.5, {5, 3, kW - 9, kH - 7}, false},
        {2, 2, 2.0, {3, 0, kW - 3, kH - 2}, false},
        {1, 2, 2.0, {0, 1, kW - 1, kH - 1}, false},
    };
    for (const auto& c : cases) {
        ImagePtr src = MakeImage(kIPMImageRGB, c.srcBps, kW, kH);
        FillFlatBlocks(src.get(), c.srcBps == 1 ? 255 : 65535);
        for (GaussianVectorForm form : {GaussianVectorForm::kPlain, WidestGaussianVectorForm()}) {
            ASSERT_TRUE(UseGaussianVectorForm(form));
            ImagePtr narrow = MakeImage(kIPMImageRGB, c.dstBps, kW, kH);
            for (int32_t x = c.rect.x; x < c.rect.x + c.rect.w; x += 400) {
                const IPMRect part{x, c.rect.y, std::min(400, c.rect.x + c.rect.w - x), c.rect.h};
                ASSERT_EQ(GaussianBlurImage(src.get(), narrow.get(), c.sigma, &part), 0);
            }
            const std::vector<uint32_t> want = Samples(narrow.get(), c.rect, 3);
            ImagePtr dst = MakeImage(kIPMImageRGB, c.dstBps, kW, kH);
            ASSERT_EQ(GaussianBlurImage(src.get(), dst.get(), c.sigma, &c.rect), 0);
            EXPECT_EQ(Samples(dst.get(), c.rect, 3), want) << "sigma " << c.sigma << " form " << static_cast<int>(form);
            if (c.inPlace) {
                ASSERT_EQ(GaussianBlurImage(src.get(), src.get(), c.sigma, &c.rect), 0);
                EXPECT_EQ(Samples(src.get(), c.rect, 3), want) << "in place, form " << static_cast<int>(form);
                FillFlatBlocks(src.get(), 255);
            }
        }
    }
}

TEST(SeparableGaussianBlurTest, OnlyFormsTheProcessorHasAreTaken)
{
    RestoreVectorForm restore;
    EXPECT_TRUE(UseGaussianVectorForm(GaussianVectorForm::kPlain));
    // The form chosen at start is always available again.
    EXPECT_TRUE(UseGaussianVectorForm(WidestGaussianVectorForm()));
    EXPECT_FALSE(UseGaussianVectorForm(static_cast<GaussianVectorForm>(99)));
}

}  // namespace
}  // namespace fxsuite
