#include "WhiteNeutralizer.h"

#include "testing/ColourEffectTesting.h"
#include "ProtectionCurve.h"
#include "testing/UiDescriptionValidator.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace qvr3 {
namespace {

using Working = std::array<int32_t, 3>;

class WhiteNeutralizerTest : public ColourEffectTest<WhiteNeutralizer> {
protected:
    WhiteNeutralizerTest() : ColourEffectTest("qvr3::WhiteNeutralizer") {}

    // A pixel given in 8-bit terms, run at 16 bits so the result keeps all
    // eleven working bits.
    Working Exact(Rgb in8)
    {
        const Rgb out = Pixel(2, {in8[0] << 8, in8[1] << 8, in8[2] << 8});
        return {int32_t(out[0] >> 5), int32_t(out[1] >> 5), int32_t(out[2] >> 5)};
    }
};

// A correction curve as the effect should build it for a slope and bend.
std::array<int32_t, 2048> CorrectionCurve(int32_t slope, int32_t bend)
{
    ToneCurve c;
    c.SetLinear(0, slope);
    c.AddMidtoneBend(bend);
    c.Clamp();
    c.Smooth(60);
    std::array<int32_t, 2048> out{};
    for (int32_t i = 0; i < 2048; ++i)
        out[i] = c[i];
    return out;
}

TEST_F(WhiteNeutralizerTest, DefaultsAreWrittenInOrder)
{
    EXPECT_EQ(Get("slider1val"), 30);
    EXPECT_EQ(Get("slider2val"), 30);
    wxColour cast;
    ASSERT_TRUE(params.GetColour(Key("advancedColor1"), &cast));
    EXPECT_EQ(cast, wxColour(255, 235, 160));
    for (const char* key : {"slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2"})
        EXPECT_EQ(Get(key), 0) << key;
    EXPECT_TRUE(TheEffect().HasIntegrals());
}

// With the default cast the correction curves have slopes 100, 100, 104
// and bends 0, 9, 78; greys are too far from the cast to be pulled, so they
// come out as the curves give them.
TEST_F(WhiteNeutralizerTest, DefaultCastRaisesBlueMostAndLeavesGreysUnpulled)
{
    ASSERT_EQ(Update(), 0);
    const auto red = CorrectionCurve(100, 0);
    const auto green = CorrectionCurve(100, 9);
    const auto blue = CorrectionCurve(104, 78);
    for (uint32_t v : {0u, 16u, 64u, 128u, 200u, 255u}) {
        const int32_t e = int32_t(v) * 8;
        EXPECT_EQ(Exact({v, v, v}), (Working{red[e], green[e], blue[e]})) << v;
    }
}

// The cast colour itself: no channel difference from the cast, and a
// brightness term of 5200 / 224 - 216 = -193, so it is pulled 24 % of the
// way to the mean of its corrected channels.
TEST_F(WhiteNeutralizerTest, ThePickedColourIsPulledTwentyFourPercentTowardGrey)
{
    Set("slider1val", 0);  // no pull: the corrected channels alone
    ASSERT_EQ(Update(), 0);
    const Working a = Exact({255, 235, 160});
    Set("slider1val", 30);
    ASSERT_EQ(Update(), 0);
    const int32_t mean = (a[0] + a[1] + a[2]) / 3;
    Working expected;
    for (int i = 0; i < 3; ++i)
        expected[i] = (76 * a[i] + 24 * mean) / 100;
    EXPECT_EQ(Exact({255, 235, 160}), expected);
    EXPECT_EQ(Pixel(1, {255, 235, 160}),
              (Rgb{uint32_t(expected[0] >> 3), uint32_t(expected[1] >> 3), uint32_t(expected[2] >> 3)}));
}

TEST_F(WhiteNeutralizerTest, AWhiteCastCorrectsEveryChannelAlike)
{
    SetColour({255, 255, 255});
    Set("slider1val", 0);
    const struct {
        int adjust;
        int32_t h;  // height of every channel's correction
    } cases[] = {{30, 0}, {75, 0}, {90, 15}, {100, 25}};
    for (const auto& c : cases) {
        Set("slider2val", c.adjust);
        ASSERT_EQ(Update(), 0);
        const auto curve = CorrectionCurve(std::max(c.h - 10, 0) / 4 + 100, 3 * c.h);
        for (uint32_t v : {40u, 128u, 230u})
            EXPECT_EQ(Exact({v, v + 10, v - 30}), (Working{curve[v * 8], curve[(v + 10) * 8], curve[(v - 30) * 8]}))
                << c.adjust << " " << v;
    }
}

// Neutralizing off and the whole-image correction flat: only the
// protection curve acts, read from "slider1adv" and "slider2adv".
TEST_F(WhiteNeutralizerTest, ProtectionActsBeforeTheCorrection)
{
    SetColour({255, 255, 255});
    Set("slider1val", 0);
    Set("slider2val", 0);
    Set("slider1adv", 60);
    Set("slider2adv", 35);
    ASSERT_EQ(Update(), 0);
    ToneCurve protection;
    BuildProtectionCurve(protection, 60, 35, {5, 5, 4, 0, 2});
    const auto flat = CorrectionCurve(100, 0);
    for (uint32_t v : {0u, 30u, 128u, 250u}) {
        const int32_t t = flat[protection[int32_t(v) * 8]];
        EXPECT_EQ(Exact({v, v, v}), (Working{t, t, t})) << v;
    }
}

TEST_F(WhiteNeutralizerTest, UiDescriptionBindsThePickerAndTheAdvancedBlock)
{
    const char* text = nullptr;
    ASSERT_EQ(record->QueryUIDescription(record, &text), 0);
    const UiDescriptionReport report = ValidateUiDescription(text);
    for (const std::string& e : report.errors)
        ADD_FAILURE() << e;
    EXPECT_EQ(report.title, "White Neutralizer");
    ASSERT_NE(report.Find("colorpicker", "advancedColor1"), nullptr);
    for (const char* name : {"slider2val", "slider1val"}) {
        const UiBinding* b = report.Find("slider", name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->minProposed, 20);
        EXPECT_EQ(b->maxProposed, 70);
        EXPECT_EQ(b->defaultValue, 30);
    }
    for (const char* name : {"slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2"})
        EXPECT_NE(report.Find("slider", name), nullptr) << name;
    EXPECT_NE(report.Find("histogram", "AdvancedHistogram"), nullptr);
    EXPECT_NE(std::string(text).find("eyedropper=\"true\""), std::string::npos);
}

}  // namespace
}  // namespace qvr3
