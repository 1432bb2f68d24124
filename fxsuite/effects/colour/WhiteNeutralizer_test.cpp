#include "WhiteNeutralizer.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/UiDescriptionValidator.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace qvr3 {
namespace {

using Working = std::array<int32_t, 3>;

class WhiteNeutralizerTest : public EffectTest<WhiteNeutralizer> {
protected:
    WhiteNeutralizerTest() : EffectTest("qvr3::WhiteNeutralizer", ColourEffectRegistrations()) {}

    // A pixel given in 8-bit terms, run at 16 bits so the result keeps all
    // eleven working bits.
    Working Exact(Rgb in8)
    {
        const Rgb out = Pixel(2, {in8[0] << 8, in8[1] << 8, in8[2] << 8});
        return {int32_t(out[0] >> 5), int32_t(out[1] >> 5), int32_t(out[2] >> 5)};
    }
};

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
// come out as the curves give them (black lifted by the smoothing).
TEST_F(WhiteNeutralizerTest, DefaultCastRaisesBlueMostAndLeavesGreysUnpulled)
{
    ASSERT_EQ(Update(), 0);
    const struct {
        uint32_t grey;
        Working out;
    } cases[] = {
        {0, {23, 24, 28}},         {16, {128, 130, 151}},     {64, {512, 519, 591}},
        {128, {1024, 1033, 1143}}, {200, {1600, 1606, 1717}}, {255, {2020, 2020, 2044}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Exact({c.grey, c.grey, c.grey}), c.out) << c.grey;
}

// The cast colour itself: no channel difference from the cast, and a
// brightness term of 5200 / 224 - 216 = -193, so at 30 it is pulled 24 % of
// the way to the mean of its corrected channels (2020, 1883, 1404; mean
// 1769), at 100 69 %. A colour near the cast is pulled a little less.
TEST_F(WhiteNeutralizerTest, ThePickedColourIsPulledTowardGrey)
{
    const struct {
        int neutralize;
        Rgb in;
        Working out;
    } cases[] = {
        {0, {255, 235, 160}, {2020, 1883, 1404}},
        {30, {255, 235, 160}, {1959, 1855, 1491}},
        {100, {255, 235, 160}, {1846, 1804, 1655}},
        {30, {250, 230, 150}, {1944, 1820, 1394}},
    };
    for (const auto& c : cases) {
        Set("slider1val", c.neutralize);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(Exact(c.in), c.out) << c.neutralize;
        EXPECT_EQ(Pixel(1, c.in), (Rgb{uint32_t(c.out[0] >> 3), uint32_t(c.out[1] >> 3), uint32_t(c.out[2] >> 3)}))
            << c.neutralize;
    }
}

// A white cast gives every channel the same curve: flat up to 75, then of
// height 15 at 90 (slope 101, bend 45) and 25 at 100 (slope 103, bend 75).
TEST_F(WhiteNeutralizerTest, AWhiteCastCorrectsEveryChannelAlike)
{
    SetColour({255, 255, 255});
    Set("slider1val", 0);
    const struct {
        int adjust;
        Rgb in;
        Working out;
    } cases[] = {
        {30, {40, 50, 10}, {320, 400, 81}},         {30, {128, 138, 98}, {1024, 1104, 784}},
        {75, {230, 240, 200}, {1840, 1920, 1600}},  {90, {40, 50, 10}, {347, 432, 89}},
        {90, {128, 138, 98}, {1079, 1160, 834}},    {90, {230, 240, 200}, {1874, 1950, 1647}},
        {100, {40, 50, 10}, {369, 459, 95}},        {100, {128, 138, 98}, {1130, 1211, 878}},
        {100, {230, 240, 200}, {1922, 1992, 1699}},
    };
    for (const auto& c : cases) {
        Set("slider2val", c.adjust);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(Exact(c.in), c.out) << c.adjust << " " << c.in[0];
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
    const struct {
        uint32_t grey;
        int32_t out;
    } cases[] = {{0, 240}, {30, 425}, {128, 1047}, {250, 1858}};
    for (const auto& c : cases)
        EXPECT_EQ(Exact({c.grey, c.grey, c.grey}), (Working{c.out, c.out, c.out})) << c.grey;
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
