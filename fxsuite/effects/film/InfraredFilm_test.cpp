#include "InfraredFilm.h"

#include "FilmEffects.h"
#include "effects/frame/EffectKernel.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <climits>

namespace qvr3 {
namespace {

// Method 2's worked values assume a blur that leaves a uniform image as it
// is.
class InfraredFilmTest : public EffectTest<InfraredFilm> {
protected:
    InfraredFilmTest() : EffectTest("qvr3::InfraredFilm", FilmEffectRegistrations(), Blurs::kCopying) {}

    // The 8-bit output of the output curve at working values.
    Rgb Through(std::array<int32_t, 3> v)
    {
        Rgb out;
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<uint32_t>(ClampWorking(TheEffect().Output()[v[k]]) >> 3);
        return out;
    }
    int32_t Protected(int32_t v) { return TheEffect().Protection()[v]; }
};

// The defaults on a grey of 128: every channel 1228, a lighten term of 33
// and V = 961, below the middle grey.
TEST_F(InfraredFilmTest, DefaultsOnAGreyPixel)
{
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(Protected(961), 961);
    const Rgb out = PixelAtBothWidths({128, 128, 128}, "defaults");
    EXPECT_EQ(out, Through({961, 961, 961}));
    EXPECT_LT(out[0], 128u);
}

// The black-and-white methods at the defaults, with the infrared values
// worked by hand; values beyond -1000..3500 are bounded first.
TEST_F(InfraredFilmTest, BlackAndWhiteMethods)
{
    const struct {
        int32_t method;
        Rgb in;
        int32_t v;
    } cases[] = {
        {1, {128, 128, 128}, 961},
        // (1024 / 2 + 1228 / 2) x 6 / 5 = 1351; D = 3591.
        {2, {128, 128, 128}, 1351 - 300 + 36},
        {3, {0, 255, 0}, 3500},   // 8118
        {3, {0, 0, 255}, -1000},  // -6570
        {4, {0, 0, 255}, -1000},
        // The header row and values below it: the plain mean.
        {0, {200, 100, 50}, (1920 + 960 + 480) / 3},
        {-3, {200, 100, 50}, (1920 + 960 + 480) / 3},
        {INT32_MIN, {200, 100, 50}, (1920 + 960 + 480) / 3},
    };
    for (const auto& c : cases) {
        Set("popup", c.method);
        ASSERT_EQ(Update(), 0);
        const int32_t p = Protected(c.v);
        EXPECT_EQ(PixelAtBothWidths(c.in, "method " + std::to_string(c.method)), Through({p, p, p}))
            << "method " << c.method;
    }
    Set("popup", 3);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(PixelAtBothWidths({0, 255, 0}), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAtBothWidths({0, 0, 255}), (Rgb{0, 0, 0}));
}

// The colour methods on (200, 100, 50) at the defaults: R, G, B = 1920,
// 960, 480, M = 1120, V = 1090, E = -30, so R', G', B' = 1890, 930, 450.
// The colour title and rows beyond the list write the shifted channels.
TEST_F(InfraredFilmTest, ColourMethods)
{
    const struct {
        int32_t method;
        std::array<int32_t, 3> out;
    } cases[] = {
        {6, {450, 620, 225}},   {7, {1506, 1026, 738}}, {8, {1860, 1090, 1280}}, {9, {930, 450, 225}},
        {10, {1314, 642, 642}}, {5, {1890, 930, 450}},  {12, {1890, 930, 450}},  {INT32_MAX, {1890, 930, 450}},
    };
    for (const auto& c : cases) {
        Set("popup", c.method);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(PixelAtBothWidths({200, 100, 50}, "method " + std::to_string(c.method)), Through(c.out))
            << "method " << c.method;
    }
    // Colour method 3 on a grey: channel 2 keeps the lifted grey, channel 1
    // shows V and channel 0 moves twice as far.
    Set("popup", 8);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(PixelAtBothWidths({128, 128, 128}), Through({1228 - 2 * 267, 961, 1228}));
}

// The protection curve is the identity at 0, and its constants follow the
// group: 50 and 50 steepen the black-and-white curve less.
TEST_F(InfraredFilmTest, ProtectionFollowsTheGroup)
{
    for (int32_t method : {1, 8}) {
        Set("popup", method);
        ASSERT_EQ(Update(), 0);
        for (int32_t i : {-500, 0, 700, 2047, 3000})
            EXPECT_EQ(Protected(i), std::clamp(i, 0, 2047)) << method << " " << i;
    }
    Set("slider1adv", 50);
    Set("slider2adv", 50);
    Set("popup", 1);
    ASSERT_EQ(Update(), 0);
    const int32_t grey = Protected(1800);
    Set("popup", 6);
    ASSERT_EQ(Update(), 0);
    EXPECT_GT(grey, Protected(1800));
    EXPECT_EQ(Protected(0), 200);
}

// Slider values far beyond the sliders act as their ends.
TEST_F(InfraredFilmTest, SlidersBeyondTheirRangeActAsTheirEnds)
{
    const Rgb pixels[] = {{200, 100, 50}, {255, 255, 255}, {0, 255, 0}};
    for (int32_t method : {1, 2, 3, 4, 6, 7, 8, 9, 10}) {
        Set("popup", method);
        for (int32_t v : {10000, -10000, INT32_MIN}) {
            const int32_t end = v > 0 ? 100 : 0;
            for (const char* key : {"slider1val", "slider2val", "slider3val", "slider1adv", "slider2adv"})
                Set(key, end);
            ASSERT_EQ(Update(), 0);
            Rgb atEnd[3];
            for (int i = 0; i < 3; ++i)
                atEnd[i] = PixelAtBothWidths(pixels[i]);
            for (const char* key : {"slider1val", "slider2val", "slider3val", "slider1adv", "slider2adv"})
                Set(key, v);
            ASSERT_EQ(Update(), 0);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(PixelAtBothWidths(pixels[i]), atEnd[i]) << method << " " << v;
        }
    }
}

// Only method 2 makes a buffer: when it cannot, the run answers -108 and
// writes nothing; the other methods render without one.
TEST_F(InfraredFilmTest, OnlyMethodTwoNeedsABuffer)
{
    SwappedImageHost noBuffer(host);
    noBuffer.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    for (const auto& [method, result] : {std::pair{2, -108}, std::pair{1, 0}, std::pair{8, 0}}) {
        Set("popup", method);
        IPMEffectInterface* made = CreateEffect(&noBuffer.record, "qvr3::InfraredFilm");
        ASSERT_NE(made, nullptr);
        Set("popup", method);
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(made->UpdateParameters(made, &update), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 9, 7);
        FillRandom(src.get(), 3, 255);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 9, 7);
        FillValue(dst.get(), 77);
        ProcessRequest request{src.get(), dst.get(), {1, 1, 7, 5}, 1.0, kProcessModeTile, 0};
        EXPECT_EQ(made->Process(made, &request), result) << method;
        if (result != 0) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(GetSample(dst.get(), 4, 3, k), 77u);
        }
        made->Release(made);
    }
}

// The nine thumbnails under their group's names.
TEST_F(InfraredFilmTest, TheMethodsShowTheirPictures)
{
    const struct {
        const char* name;
        int32_t first, count;
    } groups[] = {{"popupaBW", 3800, 4}, {"popupaC", 2600, 5}};
    for (const auto& g : groups) {
        for (int i = 0; i < g.count; ++i) {
            BitmapHandle handle = nullptr;
            ASSERT_TRUE(params.GetBitmapHandle(Key(g.name + std::to_string(i + 1)), &handle)) << g.name << i;
            EXPECT_NE(handle, nullptr);
            EXPECT_EQ(handle, LoadEffectBitmap(g.first + i));
        }
    }
}

}  // namespace
}  // namespace qvr3
