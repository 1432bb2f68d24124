#include "ContrastColorRange.h"

#include "ChannelPower.h"
#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

// The sliders; the defaults unless named.
struct Settings {
    int hue = 60, colourContrast = 100, brightness = 0, contrast = 25, shadows = 0, highlights = 0;
};

class ContrastColorRangeTest : public EffectTest<ContrastColorRange> {
protected:
    ContrastColorRangeTest() : EffectTest("qvr3::ContrastColorRange", ColourEffectRegistrations()) {}

    using EffectTest::Update;
    int32_t Update(const Settings& s)
    {
        Set("slider1val", s.hue);
        Set("slider2val", s.colourContrast);
        Set("slider3val", s.brightness);
        Set("slider4val", s.contrast);
        Set("slider1adv", s.shadows);
        Set("slider2adv", s.highlights);
        return Update();
    }
};

std::string Describe(const Settings& s)
{
    return std::to_string(s.hue) + "/" + std::to_string(s.colourContrast) + "/" + std::to_string(s.brightness) + "/" +
           std::to_string(s.contrast) + "/" + std::to_string(s.shadows) + "/" + std::to_string(s.highlights);
}

TEST_F(ContrastColorRangeTest, BrightensColoursTowardTheHueAndDarkensThoseAway)
{
    using S = Settings;
    const struct {
        S settings;
        Rgb in, out;
    } cases[] = {
        // Defaults. A neutral pixel only passes the output table.
        {S{}, {0, 0, 0}, {0, 0, 0}},
        {S{}, {255, 255, 255}, {255, 255, 255}},
        {S{}, {128, 128, 128}, {128, 128, 128}},
        {S{}, {200, 200, 200}, {218, 218, 218}},
        // Pure red leans toward hue 60: the exponent falls below 0, zero
        // samples become infinite and end at the clamp.
        {S{}, {255, 0, 0}, {255, 255, 255}},
        {S{}, {255, 0, 255}, {255, 255, 255}},
        {S{}, {0, 255, 0}, {0, 255, 0}},
        {S{}, {0, 0, 255}, {0, 0, 255}},
        {S{}, {100, 150, 60}, {70, 143, 15}},
        {S{}, {200, 100, 50}, {255, 255, 229}},
        {S{}, {50, 100, 200}, {0, 35, 199}},
        // Brightness 100: exponent 0; -100: exponent 2.
        {S{.brightness = 100}, {128, 128, 128}, {255, 255, 255}},
        {S{.brightness = -100}, {128, 128, 128}, {2, 2, 2}},
        // No colour contrast: only the pull toward the red-green mean.
        {S{.colourContrast = 0}, {100, 150, 60}, {97, 151, 55}},
        // Green's centre brightens the green pixel; hue 360 weights blue
        // only and darkens it; hue 0 weights red as 60 does.
        {S{.hue = 180}, {100, 150, 60}, {164, 218, 111}},
        {S{.hue = 360}, {100, 150, 60}, {32, 106, 0}},
        {S{.hue = 0}, {100, 150, 60}, {70, 143, 15}},
        {S{.hue = 330, .colourContrast = 200, .brightness = -40, .contrast = 100}, {200, 60, 90}, {138, 0, 0}},
        // The protections lift the shadows and hold down the highlights.
        {S{}, {40, 40, 40}, {18, 18, 18}},
        {S{.shadows = 100}, {40, 40, 40}, {40, 40, 40}},
        {S{}, {230, 230, 230}, {255, 255, 255}},
        {S{.highlights = 100}, {230, 230, 230}, {225, 225, 225}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update(c.settings), 0);
        ExpectPixel(c.in, c.out, Describe(c.settings));
    }
}

TEST_F(ContrastColorRangeTest, SixteenBitPrimariesBlackAndWhite)
{
    ASSERT_EQ(Update(Settings{}), 0);
    const struct {
        Rgb in, out;
    } cases[] = {
        {{65535, 0, 0}, {65504, 65504, 65504}},
        {{0, 65535, 0}, {0, 65504, 0}},
        {{0, 0, 65535}, {0, 0, 65504}},
        {{65535, 65535, 0}, {65504, 65504, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{65535, 65535, 65535}, {65504, 65504, 65504}},
        {{32768, 32768, 32768}, {32768, 32768, 32768}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pixel(2, c.in), c.out) << c.in[0] << "," << c.in[1] << "," << c.in[2];
}

TEST_F(ContrastColorRangeTest, ChannelPowerStaysFiniteAndBounded)
{
    const struct {
        int32_t c;
        double e;
        int32_t out;
    } cases[] = {
        {0, -0.5, 1 << 20},  // infinite
        {1, -5.0, 1 << 20},  // beyond 32 bits
        {0, 0.0, 2047},      // brightness 100
        {0, 2.0, 0},        {2047, -3.0, 2047}, {1024, 2.0, 512}, {1024, 1.0, 1024},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContrastColorRange::ChannelPower(c.c, c.e), c.out) << c.c << " ^ " << c.e;
}

// Exponents the effect reaches, 1 - d / 1024 - brightness / 100, computed
// as it does: differences across their range in steps that meet every
// residue of 1024's divisors, with brightnesses that cancel part of them
// (25 x d = -256 gives 1 exactly) or nothing; then the edges: 0 and 1
// exactly, just either side of 0, large negatives, the far ends.
std::vector<double> SampledExponents()
{
    std::vector<double> exponents;
    for (int brightness : {-100, -37, 0, 10, 25, 100})
        for (int d = -15000; d <= 15000; d += 97)
            exponents.push_back(1.0 - d / 1024.0 - brightness / 100.0);
    for (int d = -256; d <= 256; ++d)
        exponents.push_back(1.0 - d / 1024.0 - 0 / 100.0);
    for (double e : {0.0, 1.0, 2.0, 0.5, 1e-300, -1e-300, 1.0 - 0.7 - 0.3, 0x1p-30, -0x1p-30, 1e-3, -1e-3, -0.5, -5.0,
                     15.6, -14.6, 0.9999999999999999, 1.0000000000000002})
        exponents.push_back(e);
    return exponents;
}

struct PowerCheck {
    int mismatches = 0, settledByPow = 0;
    std::string first;
};

// Every working value at every sampled exponent.
PowerCheck CheckFastPower(double slack)
{
    PowerCheck check;
    const ChannelPowerTables& tables = TheChannelPowerTables();
    for (double e : SampledExponents()) {
        for (int32_t c = 0; c <= kWorkingMax; ++c) {
            if (c > 0 && c < kWorkingMax && SettledChannelPower(ApproxChannelPower(tables, c, e), slack) < 0)
                ++check.settledByPow;
            const int32_t fast = FastChannelPower(c, e, slack), pow = ContrastColorRange::ChannelPower(c, e);
            if (fast != pow && check.mismatches++ == 0)
                check.first = std::to_string(c) + " ^ " + std::to_string(e) + ": " + std::to_string(fast) +
                              " for pow's " + std::to_string(pow);
        }
    }
    return check;
}

TEST(ContrastColorRangePower, TheCheaperRouteGivesPowsIntegerEverywhere)
{
    const PowerCheck check = CheckFastPower(kChannelPowerSlack);
    EXPECT_EQ(check.mismatches, 0) << check.first;
    // The sample reaches integers the approximation cannot settle (e = 1
    // gives c itself), so the way back to pow is taken, not only written.
    EXPECT_GT(check.settledByPow, 0);
}

// A slack smaller than the approximation's error lets a truncation slip
// to the wrong side of an integer somewhere in the same sample.
TEST(ContrastColorRangePower, APlantedSlackBelowTheBoundIsCaught) { EXPECT_GT(CheckFastPower(1e-13).mismatches, 0); }

TEST(ContrastColorRangePower, EdgesOutsideTheWorkingRangeGoToPow)
{
    const struct {
        int32_t c;
        double e;
    } cases[] = {
        {-1, 1.0}, {2048, 0.5}, {5000, 2.0}, {1000, INFINITY}, {1000, -INFINITY}, {0, NAN}, {1000, NAN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FastChannelPower(c.c, c.e), ContrastColorRange::ChannelPower(c.c, c.e)) << c.c << " ^ " << c.e;
}

// The vector form of the approximation writes the portable form's bytes.
// The first row is grey at every working value (exponent 1 - brightness /
// 100, whose powers at 0 and 100 are integers that go to pow), the rest
// random colours, near grey and anywhere; the width ends a chunk part way
// through a vector.
TEST_F(ContrastColorRangeTest, EveryCpuFormWritesThePortableBytes)
{
    const Settings settings[] = {
        {},
        {.hue = 240, .colourContrast = 80, .brightness = 10, .contrast = 15},
        {.hue = 330, .colourContrast = 200, .brightness = -100, .contrast = 100, .shadows = 50, .highlights = 50},
        {.hue = 180, .colourContrast = 0, .brightness = 100},
    };
    constexpr int32_t kWidth = 259;
    constexpr int32_t kHeight = 7;
    constexpr KernelCpuForm kForms[] = {KernelCpuForm::kPortable, KernelCpuForm::kAvx2};
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = GreysAndColours(bytes, kHeight, 23);
        for (const Settings& setting : settings) {
            ASSERT_EQ(Update(setting), 0);
            ExpectEveryCpuFormAlike(src.get(), kWidth, kForms,
                                    Describe(setting) + ", " + std::to_string(bytes) + " bytes");
        }
    }
}

// Each form against the effect's arithmetic with pow itself, pixel by
// pixel: the forms share how an approximation is settled and when pow is
// asked, so comparing them with one another would not see a fault there.
TEST_F(ContrastColorRangeTest, EveryFormWritesWhatPowGives)
{
    const Settings settings[] = {
        {},
        {.hue = 240, .colourContrast = 80, .brightness = 10, .contrast = 15},
        {.hue = 330, .colourContrast = 200, .brightness = -100, .contrast = 100, .shadows = 50, .highlights = 50},
        {.hue = 180, .colourContrast = 0, .brightness = 100},
    };
    const auto weight = [](int32_t hue, int32_t centre) { return std::max(0, 3 * (120 - std::abs(centre - hue))); };
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = GreysAndColours(bytes, 5, 29);
        const IPMRect whole{0, 0, src->width, src->height};
        const auto working = [bytes](uint32_t v) { return bytes == 1 ? int32_t(v) << 3 : int32_t(v) >> 5; };
        for (const Settings& s : settings) {
            ASSERT_EQ(Update(s), 0);
            ToneCurve output;
            output.Reset();
            output.SetLinear(0, 100 + s.brightness / 2);
            output.ScaleAroundPivot(1024, s.contrast + 100);
            output.Clamp();
            output.SmoothUp(5 * s.shadows);
            output.SmoothDown(5 * s.highlights);
            const int32_t wr = weight(s.hue, 30), wg = weight(s.hue, 180), wb = weight(s.hue, 330);
            for (KernelCpuForm form : {KernelCpuForm::kPortable, KernelCpuForm::kAvx2}) {
                if (!KernelCpuHas(form))
                    continue;
                TheEffect().UseCpuForm(form);
                ImagePtr dst = MakeImage(kIPMImageRGB, bytes, whole.w, whole.h);
                ASSERT_EQ(Process(src.get(), dst.get(), whole), 0);
                int64_t differ = 0;
                std::string first;
                for (int32_t y = 0; y < whole.h; ++y)
                    for (int32_t x = 0; x < whole.w; ++x) {
                        const int32_t r = working(GetSample(src.get(), x, y, 0));
                        const int32_t g = working(GetSample(src.get(), x, y, 1));
                        const int32_t b = working(GetSample(src.get(), x, y, 2));
                        const int32_t l = (r + 2 * g + b) / 4;
                        const int32_t d =
                            ((wr * (r - l) / 360 + wb * (b - l) / 360 + wg * (g - l) / 360) * s.colourContrast) / 60;
                        const double e = 1.0 - d / 1024.0 - s.brightness / 100.0;
                        const int64_t m = (r + g) / 2;
                        const int32_t in[3] = {r, g, b};
                        for (int k = 0; k < 3; ++k) {
                            const int64_t c1 = PowChannelPower(in[k], e);
                            const int64_t c2 = c1 + (c1 - m) * s.colourContrast / 350 - s.contrast * (c1 - m) / 170;
                            const int32_t v =
                                std::clamp(output.Table()[std::clamp<int64_t>(c2, 0, kWorkingMax)], 0, kWorkingMax);
                            const uint32_t expected = bytes == 1 ? uint32_t(v) >> 3 : uint32_t(v) << 5;
                            if (GetSample(dst.get(), x, y, k) != expected && differ++ == 0)
                                first = std::to_string(x) + "," + std::to_string(y) + " plane " + std::to_string(k);
                        }
                    }
                EXPECT_EQ(differ, 0) << Describe(s) << ", " << bytes << " bytes, form " << int(form) << ", first at "
                                     << first;
            }
            TheEffect().UseCpuForm(BestKernelCpuForm());
        }
    }
}

// The reserve slider is read with the others but enters nothing.
TEST_F(ContrastColorRangeTest, TheReserveSliderChangesNothing)
{
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 31, 4);
    FillRandom(src.get(), 11, 255);
    ImagePtr first;
    for (int reserve : {25, 0, -7, INT_MAX}) {
        Set("slider5val", reserve);
        ASSERT_EQ(Update(Settings{.hue = 200, .colourContrast = 150, .brightness = 10}), 0);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 31, 4);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 31, 4}), 0);
        if (!first)
            first = std::move(dst);
        else
            EXPECT_TRUE(SameSamples(first.get(), dst.get(), {0, 0, 31, 4}, 3)) << reserve;
    }
}

}  // namespace
}  // namespace qvr3
