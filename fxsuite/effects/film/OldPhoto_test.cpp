#include "OldPhoto.h"

#include "FilmEffects.h"
#include "effects/frame/EffectKernel.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace qvr3 {
namespace {

// Worked values assume a blur that leaves a uniform image as it is.
class OldPhotoTest : public EffectTest<OldPhoto> {
protected:
    OldPhotoTest() : EffectTest("qvr3::OldPhoto", FilmEffectRegistrations(), Blurs::kCopying) {}

    // One row of a uniform 8-bit grey, rendered over rect.
    std::vector<uint32_t> GreyRow(uint32_t v, IPMRect rect, int32_t bytes = 1, double scale = 1.0)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 16, 16);
        FillValue(src.get(), bytes == 1 ? v : v << 8);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 16, 16);
        EXPECT_EQ(Process(src.get(), dst.get(), rect, scale), 0);
        std::vector<uint32_t> out;
        for (int32_t x = rect.x; x < rect.x + rect.w; ++x)
            for (int k = 0; k < 3; ++k)
                out.push_back(GetSample(dst.get(), x, rect.y, k));
        return out;
    }

    // The output of channel i for the looked-up value v, from the curves.
    int32_t Curves(int i, int32_t v)
    {
        const OldPhoto& e = TheEffect();
        return ClampWorking(e.Toning(i)[e.Brightness()[e.Protection()[v]]]);
    }
};

// The grain terms of a request whose x + y is seed, in drawing order.
std::vector<int32_t> OldPhotoGrain(uint32_t seed, int count, int32_t modulus, int32_t offset)
{
    std::vector<int32_t> n;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1170746341u - 755606699u;
        n.push_back(3 * (static_cast<int32_t>((seed >> 16) & 0x7fff) % modulus - offset));
    }
    return n;
}

// The defaults on a grey of 128: the lift gives 1525, the protection curve
// takes that to 1474, and the grain of the request at (0, 0) moves the grey.
TEST_F(OldPhotoTest, DefaultsOnAGreyPixel)
{
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(TheEffect().Protection()[1525], 1474);
    // Style 1 at grain 50: n = 50 + 6, M = 112, O = 56.
    const int32_t y = 1525 + OldPhotoGrain(0, 1, 112, 56)[0];
    const Rgb out = PixelAtBothWidths({128, 128, 128}, "defaults");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out[i], static_cast<uint32_t>(Curves(i, y) >> 3)) << i;
}

// Grain 0 still draws grain: -18..15 in the black-and-white styles, -6 or
// -3 in the colour ones; the pixels of a uniform row follow the sequence.
// A grey of 128 is lifted to 1525, or to 1331 under colour style 6's cap.
TEST_F(OldPhotoTest, GrainZeroStillDrawsGrain)
{
    Set("slider2val", 0);
    const struct {
        int32_t style, modulus, offset, lifted;
    } cases[] = {{1, 12, 6, 1525}, {4, 12, 6, 1525}, {8, 2, 2, 1525}, {13, 2, 2, 1331}};
    for (const auto& c : cases) {
        Set("popup", c.style);
        ASSERT_EQ(Update(), 0);
        const IPMRect rect{3, 2, 12, 1};
        const std::vector<int32_t> grain = OldPhotoGrain(5, rect.w, c.modulus, c.offset);
        const std::vector<uint32_t> row = GreyRow(128, rect);
        std::set<int32_t> seen;
        for (int x = 0; x < rect.w; ++x) {
            seen.insert(grain[x]);
            EXPECT_GE(grain[x], -3 * c.offset);
            EXPECT_LT(grain[x], 3 * (c.modulus - c.offset));
            // Every channel equals the grey, so the colour share changes nothing.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(row[3 * x + i], static_cast<uint32_t>(Curves(i, c.lifted + grain[x]) >> 3))
                    << "style " << c.style << " x " << x;
        }
        EXPECT_GT(seen.size(), 1u) << c.style;
        // 16 bits: the same working values, stored times 32.
        const std::vector<uint32_t> row16 = GreyRow(128, rect, 2);
        for (size_t i = 0; i < row.size(); ++i)
            EXPECT_EQ(row16[i], static_cast<uint32_t>(Curves(static_cast<int>(i % 3), c.lifted + grain[i / 3]) << 5))
                << "style " << c.style << " at " << i << " 8-bit " << row[i];
    }
}

// The grain depends on the request's x + y alone: equal sums share it.
TEST_F(OldPhotoTest, RequestsWithTheSameCornerSumShareTheGrain)
{
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(GreyRow(128, {2, 5, 10, 1}), GreyRow(128, {5, 2, 10, 1}));
    EXPECT_EQ(GreyRow(128, {0, 7, 10, 1}), GreyRow(128, {4, 3, 10, 1}));
    EXPECT_NE(GreyRow(128, {2, 5, 10, 1}), GreyRow(128, {2, 6, 10, 1}));
}

// A preview's grain shrinks with its scale: style 1 at grain 100 draws
// n = 106 at full size and 56 at half size.
TEST_F(OldPhotoTest, GrainShrinksWithTheScale)
{
    Set("slider2val", 100);
    ASSERT_EQ(Update(), 0);
    const IPMRect rect{0, 4, 10, 1};
    for (const auto& [scale, n] : {std::pair{1.0, 106}, std::pair{0.5, 56}}) {
        const std::vector<int32_t> grain = OldPhotoGrain(4, rect.w, 2 * n, n);
        const std::vector<uint32_t> row = GreyRow(128, rect, 1, scale);
        for (int x = 0; x < rect.w; ++x)
            EXPECT_EQ(row[3 * x], static_cast<uint32_t>(Curves(0, 1525 + grain[x]) >> 3)) << scale << " x " << x;
    }
}

// Titles and rows beyond the list build the curves of their group's last
// style; the colour ones keep their own pivot.
TEST_F(OldPhotoTest, TitleAndStrayRowsBuildTheLastStylesCurves)
{
    const auto curves = [this](int32_t style) {
        Set("popup", style);
        EXPECT_EQ(Update(), 0);
        std::vector<int32_t> t;
        for (int32_t i = -1000; i <= 3000; i += 7) {
            t.push_back(TheEffect().Brightness()[i]);
            for (int k = 0; k < 3; ++k)
                t.push_back(TheEffect().Toning(k)[i]);
        }
        return t;
    };
    EXPECT_EQ(curves(0), curves(6));
    EXPECT_EQ(curves(-4), curves(6));
    EXPECT_EQ(curves(INT32_MIN), curves(6));
    EXPECT_EQ(curves(1), curves(8));
    EXPECT_NE(curves(7), curves(13));

    const struct {
        int32_t style, pivot;
    } pivots[] = {{7, 2048 - 600 + 90}, {13, 2048 - 600 - 450}, {15, 2048 - 600 - 630}, {0, 2048 - 600}};
    for (const auto& p : pivots) {
        Set("popup", p.style);
        ASSERT_EQ(Update(), 0);
        ToneCurve expected;
        expected.SetLinear(p.pivot, 550);
        expected.Clamp();
        expected.Smooth(80);
        for (int32_t i = -1000; i <= 3000; i += 13)
            ASSERT_EQ(TheEffect().Brightness()[i], expected[i]) << p.style << " at " << i;
    }
    // A row far beyond the list still renders.
    Set("popup", INT32_MAX);
    ASSERT_EQ(Update(), 0);
    PixelAtBothWidths({200, 100, 50}, "row INT32_MAX");
}

// The header rows run the kernel with their own lift cap: a dark pixel on
// black surroundings is lifted by W.
TEST_F(OldPhotoTest, HeaderRowsLiftByTheirOwnCap)
{
    Set("slider2val", 0);
    const struct {
        int32_t style, cap, modulus, offset;
    } cases[] = {{0, 600, 12, 6}, {-3, 600, 12, 6}, {6, 100, 12, 6}, {7, 350, 2, 2}, {20, 350, 2, 2}};
    for (const auto& c : cases) {
        Set("popup", c.style);
        ASSERT_EQ(Update(), 0);
        // A grey of 16: L = 128, Bq = 128, R = 2048 * 100 / 132 = 1551, capped.
        const int32_t f = (100 * 128 + (2048 - 128) * c.cap) / 2048;
        const int32_t y = f * 128 / 100 + OldPhotoGrain(0, 1, c.modulus, c.offset)[0];
        const Rgb out = PixelAtBothWidths({16, 16, 16}, "style " + std::to_string(c.style));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], static_cast<uint32_t>(Curves(i, y) >> 3)) << c.style;
    }
}

// The protection curve: with both protections at 0 the identity over the
// working range; the default sends 3000 to 2047 but looks a grey above
// 3000 up at 2000.
TEST_F(OldPhotoTest, ProtectionCurve)
{
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(TheEffect().Protection()[2000], 1900);
    EXPECT_EQ(TheEffect().Protection()[3000], 2047);
    Set("slider1adv", 0);
    Set("slider2adv", 0);
    ASSERT_EQ(Update(), 0);
    for (int32_t i : {-500, 0, 1, 1024, 2047})
        EXPECT_EQ(TheEffect().Protection()[i], std::clamp(i, 0, 2047)) << i;
}

// Slider values far beyond the sliders act as their ends.
TEST_F(OldPhotoTest, SlidersBeyondTheirRangeActAsTheirEnds)
{
    for (int32_t style : {1, 5, 8, 13}) {
        Set("popup", style);
        for (int32_t v : {10000, -10000, INT32_MAX}) {
            const int32_t end = v > 0 ? 100 : 0;
            for (const char* key : {"slider1val", "slider2val", "slider1adv", "slider2adv"})
                Set(key, end);
            ASSERT_EQ(Update(), 0);
            const std::vector<uint32_t> atEnd = GreyRow(230, {1, 1, 8, 1});
            for (const char* key : {"slider1val", "slider2val", "slider1adv", "slider2adv"})
                Set(key, v);
            ASSERT_EQ(Update(), 0);
            EXPECT_EQ(GreyRow(230, {1, 1, 8, 1}), atEnd) << style << " " << v;
        }
    }
}

// A buffer that cannot be made, or a blur that fails, answers -108 and
// writes nothing.
TEST_F(OldPhotoTest, AnUnmadeBlurWritesNothing)
{
    SwappedImageHost noBuffer(host), noBlur(host);
    noBuffer.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    noBlur.suite.boxBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 80; };
    for (IPMHostInterface* refusing : {&noBuffer.record, &noBlur.record}) {
        IPMEffectInterface* made = CreateEffect(refusing, "qvr3::OldPhoto");
        ASSERT_NE(made, nullptr);
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(made->UpdateParameters(made, &update), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, 2, 9, 7);
        FillRandom(src.get(), 3, 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, 2, 9, 7);
        FillValue(dst.get(), 77);
        ProcessRequest request{src.get(), dst.get(), {1, 1, 7, 5}, 1.0, kProcessModeTile, 0};
        EXPECT_EQ(made->Process(made, &request), -108);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(GetSample(dst.get(), 4, 3, k), 77u);
        made->Release(made);
    }
}

// The twelve thumbnails under their group's names.
TEST_F(OldPhotoTest, TheStylesShowTheirPictures)
{
    for (int i = 0; i < OldPhoto::kStylesPerGroup; ++i) {
        for (const auto& [name, first] : {std::pair{"popupaBW", 4000}, std::pair{"popupaC", 4100}}) {
            BitmapHandle handle = nullptr;
            ASSERT_TRUE(params.GetBitmapHandle(Key(name + std::to_string(i + 1)), &handle)) << name << i;
            EXPECT_NE(handle, nullptr);
            EXPECT_EQ(handle, LoadEffectBitmap(first + i));
        }
    }
}

}  // namespace
}  // namespace qvr3
