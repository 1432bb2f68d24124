#include "ClassicalSoftFocus.h"

#include "SoftFocusEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/HostRecords.h"
#include "effects/tonal/testing/TonalEffectTesting.h"
#include "fxcommon/StandardRandom.h"
#include "fxcommon/testing/ThreadsSetting.h"
#include "testing/BlurredCopyChecks.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

// On the copying blur a uniform area's blurred copy is the area itself.
// This system's own host counts the group titles in "popup".
class ClassicalSoftFocusTest : public EffectTest<ClassicalSoftFocus> {
protected:
    ClassicalSoftFocusTest() : EffectTest("qvr3::ClassicalSoftFocus", SoftFocusEffectRegistrations(), Blurs::kCopying)
    {
    }
    void Settings(int popup, int strength = 50, int diffusion = 50, int brightness = 0)
    {
        Set("popup", popup);
        Set("slider1val", strength);
        Set("slider2val", diffusion);
        Set("slider3val", brightness);
        ASSERT_EQ(Update(), 0);
    }
    // A random 8-bit image through the record, read back.
    std::vector<uint32_t> Render()
    {
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 29, 7);
        FillRandom(src.get(), 21, 255);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 29, 7);
        EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 29, 7}), 0);
        std::vector<uint32_t> s;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 29; ++x)
                    s.push_back(GetSample(dst.get(), x, y, k));
        return s;
    }
};

// At the defaults (the first "Soft Focus" entry, row 1 here) the first
// pixel at (0, 0) draws 7719: j = 7719 % 150 - 75 = -6.
TEST_F(ClassicalSoftFocusTest, WorkedPixels)
{
    const struct {
        int popup, strength;
        Rgb in, out;
        const char* what;
    } cases[] = {
        {1, 50, {0, 0, 0}, {7, 7, 7}, "black: o = P[20] = 0, R[28] = 56"},
        {1, 50, {128, 128, 128}, {150, 150, 150}, "grey: o = P[1028] = 938, R[1002] = 1202"},
        {5, 50, {128, 128, 128}, {136, 136, 136}, "grey by diffusion: P[522] = 410, o = 717, R[911] = 1093"},
        {1, 50, {255, 255, 255}, {255, 255, 255}, "white stays white"},
        {1, 0, {0, 128, 255}, {6, 131, 255}, "strength 0: the brightness curve alone"},
        {6, 1, {0, 128, 255}, {6, 131, 255}, "strength 1 in the other group too"},
    };
    for (const auto& c : cases) {
        Settings(c.popup, c.strength);
        ExpectPixel(c.in, c.out, c.what);
    }
}

TEST_F(ClassicalSoftFocusTest, CurvesHoldTheirWorkedEntries)
{
    Settings(1);
    const ClassicalSoftFocus& e = TheEffect();
    const struct {
        const ToneCurve& curve;
        int32_t index, value;
        const char* what;
    } cases[] = {
        {e.Protection(), 0, 0, "P"},       {e.Protection(), 155, 0, "P"}, {e.Protection(), 1024, 934, "P"},
        {e.Protection(), 2047, 1867, "P"}, {e.Gain(), 0, 37, "R"},        {e.Gain(), 1002, 1202, "R"},
        {e.Gain(), 1823, 2047, "R"},       {e.Brightness(), 0, 49, "S"},  {e.Brightness(), 1024, 1048, "S"},
        {e.Brightness(), 2040, 2040, "S"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.curve[c.index], c.value) << c.what << "[" << c.index << "]";
    EXPECT_LT(e.Gain()[1822], 2047);
}

// With the titles counted, row 0 leans on the first group's last entry and
// row 4 on the second group's first; without them the rows are the
// entries. The remainder keeps the sign of the index.
TEST_F(ClassicalSoftFocusTest, MethodIndexWithAndWithoutTheTitles)
{
    const struct {
        int32_t popup;
        bool titles;
        int64_t u;
    } cases[] = {
        {0, true, -1},
        {1, true, 0},
        {3, true, 2},
        {4, true, 3},
        {5, true, 3},
        {7, true, 5},
        {INT32_MIN, true, int64_t{INT32_MIN} - 1},
        {INT32_MAX, true, int64_t{INT32_MAX} - 2},
        {0, false, 0},
        {4, false, 4},
        {-7, false, -7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassicalSoftFocus::MethodIndex(c.popup, c.titles), c.u) << c.popup << " " << c.titles;
}

// Rows that stand for the same method render alike, far replayed rows
// included; the host flag decides what a row means.
TEST_F(ClassicalSoftFocusTest, RowsOfOneMethodRenderAlike)
{
    const struct {
        int popup, same;
    } ownHost[] = {{0, 3}, {4, 5}, {INT32_MIN, 1}, {INT32_MAX, 7}, {-2, 1}, {-4, 3}};
    for (const auto& c : ownHost) {
        Settings(c.same, 70, 80);
        const std::vector<uint32_t> expected = Render();
        Settings(c.popup, 70, 80);
        EXPECT_EQ(Render(), expected) << c.popup << " as " << c.same;
    }
    Settings(1, 70, 80);
    const std::vector<uint32_t> soft = Render();
    Settings(5, 70, 80);
    EXPECT_NE(Render(), soft) << "the groups differ";

    // Without the flag row 0 is the first entry and row 3 the first of the
    // second group.
    VariedHostRecord other(host);
    other.OtherHostId();
    other.record.imageSuite = &copying.suite;
    for (const auto& [popup, ownRow] : {std::pair{0, 1}, {3, 5}, {5, 7}}) {
        Settings(ownRow, 70, 80);
        const std::vector<uint32_t> expected = Render();
        EffectOver elsewhere(&other.record, className_);
        ASSERT_NE(elsewhere.Record(), nullptr);
        EXPECT_FALSE(elsewhere.As<ClassicalSoftFocus>().IsOwnHost());
        // Its creation wrote the defaults.
        Settings(popup, 70, 80);
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(elsewhere.Record()->UpdateParameters(elsewhere.Record(), &update), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 29, 7);
        FillRandom(src.get(), 21, 255);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 29, 7);
        ProcessRequest request{src.get(), dst.get(), {0, 0, 29, 7}, 1.0, kProcessModeTile, 0};
        ASSERT_EQ(elsewhere.Record()->Process(elsewhere.Record(), &request), 0);
        std::vector<uint32_t> got;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 29; ++x)
                    got.push_back(GetSample(dst.get(), x, y, k));
        EXPECT_EQ(got, expected) << "row " << popup << " without the flag";
    }
}

// Every rectangle seeds its jitter from x + y of its origin and draws two
// steps a pixel; the Soft Focus offset is twice the Diffusion one.
TEST_F(ClassicalSoftFocusTest, EachRectangleJittersFromItsOrigin)
{
    const int32_t w = 35, h = 10;
    ImagePtr src = MakeImage(kIPMImageRGB, 1, w, h);
    FillRandom(src.get(), 17, 255);
    const struct {
        int popup, diffusion, k;
        bool diffusionFormula;
    } cases[] = {{2, 100, 500, false}, {7, 0, 6, true}, {1, 30, 90, false}};
    const IPMRect rects[] = {{0, 0, w, h}, {4, 2, 13, 7}};
    for (const auto& c : cases) {
        Settings(c.popup, 60, c.diffusion, 30);
        const ClassicalSoftFocus& e = TheEffect();
        const int32_t range = c.k, half = c.k / 2, weight = 40;
        for (const IPMRect& r : rects) {
            ImagePtr dst = MakeImage(kIPMImageRGB, 1, w, h);
            ASSERT_EQ(Process(src.get(), dst.get(), r), 0);
            fxcommon::StandardRandom dither(static_cast<uint32_t>(r.x + r.y));
            for (int32_t y = r.y; y < r.y + r.h; ++y)
                for (int32_t x = r.x; x < r.x + r.w; ++x) {
                    const int32_t j = dither.NextTwo() % range - half;
                    for (int32_t k = 0; k < 3; ++k) {
                        const int32_t in = 8 * static_cast<int32_t>(GetSample(src.get(), x, y, k));
                        const int32_t s = e.Brightness()[in], v = in;
                        const int32_t soft = c.diffusionFormula
                                                 ? (v + e.Protection()[(s * (s + 2 * v) / 3) / 2048 + j]) / 2
                                                 : e.Protection()[((s + 2 * v) / 3 + std::max(s, v)) / 2 + 2 * j];
                        const int32_t out =
                            std::clamp(e.Gain()[(weight * soft + (80 - weight) * s) / 80], 0, 2047) >> 3;
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), static_cast<uint32_t>(out))
                            << "row " << c.popup << ", rect at " << r.x << "," << r.y << ", pixel " << x << "," << y;
                    }
                }
        }
    }
}

// Every CPU form gives the formula's bytes pixel by pixel. The blurred copy
// is the source turned over, so source and copy differ; rows run past a
// chunk and end in odd tails, a narrow rectangle mixes vector and scalar
// pixels in every row, and four threads split the rows into bands, with
// the offsets drawn on through all of them. The ranges reach from 2 to
// beyond the draws (K at and above 32768 leaves a draw as it is), and a
// large H drives the offset far below zero, into the curves' lower clamp.
TEST_F(ClassicalSoftFocusTest, EveryCpuFormFollowsTheFormula)
{
    copying.suite.boxBlur = [](IPMImage* source, IPMImage* destination, double, const IPMRect* rect) -> int32_t {
        const uint32_t most = BytesPerSample(destination) == 1 ? 255 : 65535;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t y = rect->y; y < rect->y + rect->h; ++y)
                for (int32_t x = rect->x; x < rect->x + rect->w; ++x)
                    SetSample(destination, x, y, k, most - GetSample(source, x, y, k));
        return 0;
    };
    // K and H from the jitter size (120, 150 or 250 by the method) times
    // Diffused Detail / 50, at least 6, and its half, times the scale.
    const struct {
        int popup, strength, diffusion, brightness;
        double scale;
        int32_t k, h;
        bool diffusionFormula;
    } cases[] = {
        {1, 50, 50, 0, 1.0, 150, 75, false},
        {2, 100, 100, -100, 1.0, 500, 250, false},
        {7, 100, 0, 100, 1.0, 6, 3, true},
        {5, 0, 100, 30, 1.0, 300, 150, true},
        {1, 75, 0, 0, 0.25, 2, 2, false},
        {3, 100, 27, 60, 511.984375, 32767, 16383, false},
        {3, 60, 27, -40, 512.0, 32768, 16384, false},
        {5, 90, 100, 0, 200.0, 60000, 30000, true},
        {7, 40, 27, 20, 512.0, 32768, 16384, true},
    };
    const IPMRect rects[] = {{3, 2, 523, 34}, {10, 1, 13, 33}};
    for (const auto& c : cases) {
        Settings(c.popup, c.strength, c.diffusion, c.brightness);
        const ClassicalSoftFocus& e = TheEffect();
        const int32_t weight = 2 * c.strength / 3;
        const auto curve = [](const ToneCurve& t, int32_t i) { return t[std::clamp(i, -2048, 4094)]; };
        for (int32_t bytes : {1, 2}) {
            const uint32_t most = bytes == 1 ? 255 : 65535;
            const auto working = [&](uint32_t sample) {
                return bytes == 1 ? int32_t(sample) << 3 : int32_t(sample) >> 5;
            };
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 531, 37);
            FillRandom(src.get(), 9 + bytes, most);
            for (const IPMRect& r : rects) {
                ImagePtr expected = MakeImage(kIPMImageRGB, bytes, 531, 37);
                fxcommon::StandardRandom dither(static_cast<uint32_t>(r.x + r.y));
                for (int32_t y = r.y; y < r.y + r.h; ++y)
                    for (int32_t x = r.x; x < r.x + r.w; ++x) {
                        const int32_t j = dither.NextTwo() % c.k - c.h;
                        for (int32_t k = 0; k < 3; ++k) {
                            const uint32_t in = GetSample(src.get(), x, y, k);
                            const int32_t s = e.Brightness()[working(in)], v = working(most - in);
                            const int32_t soft =
                                c.diffusionFormula
                                    ? (v + curve(e.Protection(), (s * (s + 2 * v) / 3) / 2048 + j)) / 2
                                    : curve(e.Protection(), ((s + 2 * v) / 3 + std::max(s, v)) / 2 + 2 * j);
                            const int32_t o =
                                std::clamp(curve(e.Gain(), (weight * soft + (80 - weight) * s) / 80), 0, 2047);
                            SetSample(expected.get(), x, y, k, bytes == 1 ? uint32_t(o) >> 3 : uint32_t(o) << 5);
                        }
                    }
                for (int threads : {1, 4}) {
                    const fxcommon::ThreadsSetting setting(threads);
                    for (KernelCpuForm form : {KernelCpuForm::kPortable, KernelCpuForm::kAvx2}) {
                        if (!KernelCpuHas(form))
                            continue;
                        TheEffect().UseCpuForm(form);
                        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 531, 37);
                        ASSERT_EQ(Process(src.get(), dst.get(), r, c.scale), 0);
                        EXPECT_TRUE(SameSamples(expected.get(), dst.get(), r, 3))
                            << "row " << c.popup << ", K " << c.k << ", " << bytes << " bytes, " << r.w << " wide, "
                            << threads << " threads, form " << int(form);
                    }
                    TheEffect().UseCpuForm(BestKernelCpuForm());
                }
            }
        }
    }
}

// "popup2" has no control: 0 blurs at 30, anything else at 15, times the
// scale.
TEST_F(ClassicalSoftFocusTest, BlurSwitchPicksTheRadius)
{
    const struct {
        int popup2;
        double scale, radius;
    } cases[] = {{0, 1.0, 30}, {1, 1.0, 15}, {-3, 1.0, 15}, {0, 0.25, 7.5}, {INT32_MIN, 0.5, 7.5}};
    for (const auto& c : cases)
        EXPECT_EQ(blurred_copy_checks::RadiiAt(host, className_, c.scale, [&] { Set("popup2", c.popup2); }),
                  std::vector<double>{c.radius})
            << c.popup2;
}

// Offsets grow with the scale; at scales no request should carry the
// lookups still stay inside the curves (the sanitizers watch), and a
// quarter-size preview with no Diffused Detail never offsets upward:
// K = H = 2, so j is -2 or -1.
TEST_F(ClassicalSoftFocusTest, OffsetsStayInsideTheCurvesAtAnyScale)
{
    for (double scale : {1e9, 40.0, 0.0, -5.0}) {
        Settings(3, 100, 100);
        ImagePtr src = MakeImage(kIPMImageRGB, 2, 12, 4);
        FillRandom(src.get(), 2, 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, 2, 12, 4);
        EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 12, 4}, scale), 0) << scale;
    }
    Settings(1, 100, 0);
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 40, 1);
    FillValue(src.get(), 128);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 40, 1);
    ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 40, 1}, 0.25), 0);
    const ClassicalSoftFocus& e = TheEffect();
    fxcommon::StandardRandom dither(0);
    for (int32_t x = 0; x < 40; ++x) {
        const int32_t j = dither.NextTwo() % 2 - 2;
        const int32_t s = e.Brightness()[1024];
        const int32_t soft = e.Protection()[((s + 2 * 1024) / 3 + s) / 2 + 2 * j];
        EXPECT_EQ(GetSample(dst.get(), x, 0, 0), static_cast<uint32_t>(e.Gain()[(66 * soft + 14 * s) / 80] >> 3)) << x;
    }
}

TEST_F(ClassicalSoftFocusTest, AFailedBlurredCopyAnswersNoBufferAndWritesNothing)
{
    blurred_copy_checks::ExpectAFailedCopyWritesNothing(host, className_);
}

// The order is the same with the host flag set and clear; only the first
// method's row differs.
TEST_F(ClassicalSoftFocusTest, SetDefaultsWritesInItsOrderWithTheHostsFirstMethod)
{
    const std::vector<std::string> expected = {"slider1val", "slider2val",   "slider3val",   "popup", "slider1adv",
                                               "slider2adv", "slider1adv_2", "slider2adv_2", "popup2"};
    for (bool own : {true, false}) {
        LoggingParameterHost logging(host);
        VariedHostRecord varied(host);
        varied.record.parameterSuite = &logging.suite;
        if (!own)
            varied.OtherHostId();
        EffectOver effect(&varied.record, className_);
        ASSERT_NE(effect.Record(), nullptr);
        EXPECT_EQ(LoggingParameterHost::written, expected);
        EXPECT_EQ(Get("popup"), own ? 1 : 0);
    }
}

}  // namespace
}  // namespace qvr3
