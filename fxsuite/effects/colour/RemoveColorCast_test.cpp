/*
 * Checks the colour cast removal through stored parameters, an update and single pixels or small
 * images. Most expectations are greys, where the bend of each channel can be read straight from
 * the result. The remaining tests hold that zero strength changes nothing and that the interface
 * description agrees with the stored defaults and the available texts.
 */
#include "RemoveColorCast.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "host/effect/ModuleTexts.h"
#include "effects/frame/testing/UiDescriptionValidator.h"

#include <gtest/gtest.h>

#include <string>

namespace qvr3 {
namespace {

class RemoveColorCastTest : public EffectTest<RemoveColorCast> {
protected:
    RemoveColorCastTest() : EffectTest("qvr3::RemoveColorCast", ColourEffectRegistrations()) {}

    using EffectTest::Update;
    // A method named Update here would hide the inherited one, so the using declaration above
    // keeps the call without arguments, which runs on the stored defaults.
    int32_t Update(int hue, int strength)
    {
        Set("slider1val", hue);
        Set("slider2val", strength);
        return Update();
    }
};

TEST_F(RemoveColorCastTest, DefaultsLiftRedAndGreenAgainstABlueCast)
{
    EXPECT_EQ(Get("slider1val"), 290);
    EXPECT_EQ(Get("slider2val"), 33);
    ASSERT_EQ(Update(), 0);
    // The bends are 148 for red, 52 for green and 6 for blue, and the last is too small to move
    // 128 by a level. Black and white stay fixed, since a midtone bend leaves the ends alone.
    const struct {
        Rgb in, out;
    } cases[] = {
        {{128, 128, 128}, {146, 134, 128}}, {{100, 100, 140}, {117, 106, 140}},
        {{200, 150, 100}, {212, 156, 100}}, {{0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {255, 255, 255}},
    };
    for (const auto& c : cases)
        ExpectPixel(c.in, c.out,
                    std::to_string(c.in[0]) + "," + std::to_string(c.in[1]) + "," + std::to_string(c.in[2]));
}

TEST_F(RemoveColorCastTest, FullStrengthGreyFollowsThePickedHue)
{
    // At hue 180, h is 50: green sits at distance zero and gets -50, lowering 128 to 121, while
    // red and blue are equally far and get 450, which gives 184.
    const struct {
        int hue;
        Rgb out;
    } cases[] = {
        {0, {128, 156, 184}},   {36, {121, 152, 184}},  // red at the picked hue is lowered
        {180, {184, 121, 184}}, {290, {184, 148, 130}},
        {296, {183, 149, 128}},                          // the largest distance gives -99 here, not -100
        {324, {184, 152, 121}}, {360, {184, 156, 128}},  // the scale does not wrap: 360 is not 0
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update(c.hue, 100), 0);
        ExpectPixel({128, 128, 128}, c.out, std::to_string(c.hue));
    }
}

TEST_F(RemoveColorCastTest, ZeroStrengthKeepsEightBitImagesAndTheUpperBitsOfSixteen)
{
    // Hue 123 would bend the channels at any larger strength, so only the factor 0 can keep the
    // image unchanged.
    ASSERT_EQ(Update(123, 0), 0);
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 29, 4);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 29, 4);
        FillRandom(src.get(), 5, bytes == 1 ? 255 : 65535);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 29, 4}), 0);
        for (int k = 0; k < 3; ++k)
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 29; ++x) {
                    const uint32_t v = GetSample(src.get(), x, y, k);
                    // The tables hold 11-bit values, so a 16-bit sample comes back with its low
                    // five bits cleared.
                    ASSERT_EQ(GetSample(dst.get(), x, y, k), bytes == 1 ? v : (v >> 5) << 5) << x << "," << y;
                }
    }
}

TEST_F(RemoveColorCastTest, UiDescriptionValidatesAndMatchesTheDefaults)
{
    const char* text = nullptr;
    ASSERT_EQ(record->QueryUIDescription(record, &text), 0);
    const UiDescriptionReport report = ValidateUiDescription(text);
    for (const std::string& error : report.errors)
        ADD_FAILURE() << error;
    EXPECT_EQ(report.title, "Remove Color Cast");
    // Has to stop the test on failure, as both bindings are indexed next.
    ASSERT_EQ(report.bindings.size(), 2u);
    EXPECT_EQ(report.bindings[0].name, "slider1val");
    EXPECT_EQ(report.bindings[0].maxValue, 360);
    EXPECT_EQ(report.bindings[1].name, "slider2val");
    EXPECT_EQ(report.bindings[1].maxValue, 100);
    // The lookup puts the effect's key prefix before the slider name and reads what the fixture
    // stored, so a default that differs between description and parameters is reported.
    for (const std::string& m : CompareDefaults(report, [&](const std::string&name, int32_t*out) {
             int value = 0;
             const bool found = params.GetInt(Key("") + name, &value);
             *out = value;
             return found;
         }))
        ADD_FAILURE() << m;
    // A text key may be served by the module's common texts or by the effect's own; one found in
    // neither is reported.
    for (const std::string& key :
         MissingTextKeys(report, kModuleTextPrefix, {ModuleCommonTexts(), kRemoveColorCastRegistration.texts}))
        ADD_FAILURE() << "no text for " << key;
    EXPECT_FALSE(TheEffect().HasIntegrals());
}

}  // namespace
}  // namespace qvr3
