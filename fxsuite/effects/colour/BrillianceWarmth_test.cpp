/*
 * Drives the effect through its parameter keys and its processing entry, then compares samples
 * with values worked out by hand. Further tests cover a refused source format, the UI description,
 * the registry entry with its texts, and the reset. Pixel tests call Update after setting values,
 * because the curves are built there.
 */
#include "BrillianceWarmth.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "host/effect/ModuleTexts.h"
#include "effects/frame/testing/UiDescriptionValidator.h"

#include <gtest/gtest.h>

#include <string>

namespace qvr3 {
namespace {

// Must equal the class name in kBrillianceWarmthRegistration; both the fixture and the registry
// search below use it.
constexpr const char* kClass = "qvr3::BrillianceWarmth";

class BrillianceWarmthTest : public EffectTest<BrillianceWarmth> {
protected:
    BrillianceWarmthTest() : EffectTest(kClass, ColourEffectRegistrations()) {}

    using EffectTest::Update;
    // The using declaration above keeps the base's Update() visible, which this overload would
    // otherwise hide. Mind the keys: slider1val is the warmth and slider2val the brilliance.
    int32_t Update(int warmth, int brilliance)
    {
        Set("slider1val", warmth);
        Set("slider2val", brilliance);
        return Update();
    }
};

// Values in the working range: an 8-bit sample v is 8v, a 16-bit one v >> 5;
// results come out as o >> 3 and o << 5.
TEST_F(BrillianceWarmthTest, ReproducesTheColourValuesAtBothSampleWidths)
{
    // The last row traced: 10, 200, 90 are 80, 1600, 720 in the working range, and the cool ramps
    // (92, 98, 108 percent) make them 74, 1568, 778. The luminance is 997, and doubling the
    // distances gives -849, 2139 and 559. The second pass through the ramps clamps the first two
    // to 0 and 2047 and turns 559 into 604.
    const struct {
        int warmth, brilliance;
        std::array<uint32_t, 3> in8;
        std::array<int32_t, 3> out;  // working values
    } cases[] = {
        {50, 50, {200, 100, 100}, {1600, 800, 800}},   // defaults change nothing
        {50, 0, {200, 100, 100}, {1000, 1000, 1000}},  // luminance only: grey
        {50, 100, {255, 0, 0}, {2047, 0, 0}},          {50, 100, {200, 100, 100}, {2047, 600, 600}},  // (255, 75, 75)
        {100, 50, {128, 128, 128}, {1194, 1065, 867}},  // (149, 133, 108): each curve twice
        {0, 50, {128, 128, 128}, {867, 984, 1194}},     // cooler
        {100, 0, {128, 128, 128}, {1117, 1055, 951}},   // tinted grey
        {0, 100, {10, 200, 90}, {0, 2047, 604}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update(c.warmth, c.brilliance), 0);
        // Shifting by 8 gives the same working value at both widths: 200 becomes 51200, and 51200
        // >> 5 is 1600, just as 8 * 200.
        const std::array<uint32_t, 3> in16 = {c.in8[0] << 8, c.in8[1] << 8, c.in8[2] << 8};
        const std::array<uint32_t, 3> out8 = Pixel(1, c.in8);
        const std::array<uint32_t, 3> out16 = Pixel(2, in16);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out8[k], uint32_t(c.out[k] >> 3)) << c.warmth << "/" << c.brilliance << " plane " << k;
            // One working value serves both checks: 1194 is 149 at 8 bits and 38208 at 16.
            EXPECT_EQ(out16[k], uint32_t(c.out[k] << 5)) << c.warmth << "/" << c.brilliance << " plane " << k;
        }
    }
}

TEST_F(BrillianceWarmthTest, DefaultsKeepEightBitImagesAndTheUpperElevenBitsOfSixteen)
{
    EXPECT_EQ(Get("slider1val"), 50);
    EXPECT_EQ(Get("slider2val"), 50);
    // At 50/50 every slope is 100 percent and the distance from the luminance is kept, so only the
    // conversion to the working range can change a sample.
    ASSERT_EQ(Update(), 0);
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 37, 5);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 37, 5);
        FillRandom(src.get(), 7, bytes == 1 ? 255 : 65535);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 37, 5}), 0);
        for (int k = 0; k < 3; ++k)
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 37; ++x) {
                    const uint32_t v = GetSample(src.get(), x, y, k);
                    // The five low bits are lost on the way in, so 65535 comes back as 65504.
                    ASSERT_EQ(GetSample(dst.get(), x, y, k), bytes == 1 ? v : (v >> 5) << 5) << x << "," << y;
                }
    }
}

TEST_F(BrillianceWarmthTest, ZeroBrillianceAtNeutralWarmthMakesEveryPixelGrey)
{
    // Both values matter: brilliance 0 gives all planes the same index, but only equal ramps turn
    // it into the same output. At warmth 100 the grey would come out tinted.
    ASSERT_EQ(Update(50, 0), 0);
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 19, 4);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 19, 4);
    FillRandom(src.get(), 3, 255);
    ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 19, 4}), 0);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 19; ++x) {
            EXPECT_EQ(GetSample(dst.get(), x, y, 0), GetSample(dst.get(), x, y, 1));
            EXPECT_EQ(GetSample(dst.get(), x, y, 2), GetSample(dst.get(), x, y, 1));
        }
}

TEST_F(BrillianceWarmthTest, AThirtyTwoBitSourceIsRefused)
{
    // A successful update first, so that the error below comes from the source format and not from
    // a missing preparation.
    ASSERT_EQ(Update(), 0);
    ImagePtr src = MakeImage(kIPMImageCMYK, 1, 4, 4);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 4, 4);
    FillValue(dst.get(), 77);
    EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 4, 4}), 83);
    // The fill value is still there, so the refusal came before this sample was written.
    EXPECT_EQ(GetSample(dst.get(), 0, 0, 0), 77u);
}

// Validity, defaults and texts are checked for every colour effect; here
// what is this effect's own.
TEST_F(BrillianceWarmthTest, UiDescriptionShowsBrillianceAboveWarmth)
{
    const char* text = nullptr;
    ASSERT_EQ(record->QueryUIDescription(record, &text), 0);
    const UiDescriptionReport report = ValidateUiDescription(text);
    EXPECT_TRUE(report.Valid());
    EXPECT_EQ(report.title, "Brilliance/Warmth");
    // Asserted, not expected, because the lines below index the two bindings. Their order is that
    // of the parameter table.
    ASSERT_EQ(report.bindings.size(), 2u);
    EXPECT_EQ(report.bindings[0].name, "slider2val");
    EXPECT_EQ(report.bindings[1].name, "slider1val");
    for (const UiBinding& b : report.bindings) {
        EXPECT_EQ(b.minValue, 0);
        EXPECT_EQ(b.maxValue, 100);
        EXPECT_EQ(b.defaultValue, 50);
        // The table sets no unit for either slider; the percent sign is the default.
        EXPECT_EQ(b.unit, "%");
    }
    const UiBinding& brilliance = report.bindings[0];
    EXPECT_EQ(brilliance.minProposed, 30);
    EXPECT_EQ(brilliance.maxProposed, 70);
    EXPECT_TRUE(brilliance.gradientStart.empty());
    const UiBinding& warmth = report.bindings[1];
    // A slider without a proposed range in the table reports none at all, rather than repeating 0
    // and 100.
    EXPECT_FALSE(warmth.minProposed.has_value());
    EXPECT_EQ(warmth.gradientStart, "70b9ff");
    EXPECT_EQ(warmth.gradientEnd, "d5aa15");
}

TEST_F(BrillianceWarmthTest, RegistrationBringsTheLabelsIntoTheModuleTexts)
{
    const std::string xml = BuildModuleLocalizationXml();
    // The dot in a text id becomes nesting: "BrillianceWarmth.slider1" turns into a slider1 key
    // inside a BrillianceWarmth key.
    EXPECT_NE(xml.find("<key name=\"BrillianceWarmth\"><key name=\"slider1\">"), std::string::npos);
    EXPECT_NE(xml.find("<key name=\"BrillianceWarmth\"><key name=\"slider2\">"), std::string::npos);
    EXPECT_NE(xml.find(">Warmth<"), std::string::npos);
    EXPECT_NE(xml.find(">Brilliance<"), std::string::npos);
    const EffectNode* node = EffectRegistry::Head();
    // The loop stops at null when the class is not registered, so the assertion has to come before
    // the node is used.
    while (node && std::string(node->className) != kClass)
        node = node->next;
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->displayKey, "@zelQV.filtername.BrillianceWarmth");
    EXPECT_STREQ(node->product, "Tintora 3.0");
    EXPECT_EQ(node->kind, 2);
    EXPECT_FALSE(TheEffect().HasIntegrals());
    // Each output pixel depends on its own input pixel alone, so no margin around the area is
    // needed.
    EXPECT_EQ(TheEffect().GetMargin(1.0).x, 0);
}

TEST_F(BrillianceWarmthTest, ResetWritesTheDefaultsAgain)
{
    // Both values differ from the default 50, so finding 50 afterwards shows that the reset wrote
    // it.
    Set("slider1val", 3);
    Set("slider2val", 97);
    ParameterChange reset{"Reset", nullptr, nullptr};
    EXPECT_EQ(record->ParameterChanged(record, &reset), 0);
    EXPECT_EQ(Get("slider1val"), 50);
    EXPECT_EQ(Get("slider2val"), 50);
}

}  // namespace
}  // namespace qvr3
