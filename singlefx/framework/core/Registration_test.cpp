/*
 * Fills a registration from a hand-made effect and checks each field, then refills the same
 * storage with other counts and with the sharpening flag.
 */
#include "Registration.h"

#include <gtest/gtest.h>

#include <string>

#include "EffectModule.h"
#include "PluginGlobals.h"
#include "testing/FakeHost.h"

namespace singlefx {
namespace {

// Only gives the effect a tile function; registration does not run it.
void NoTile(PluginGlobals&, ParameterBlock&) {}

TEST(Registration, CarriesTheEffectsNamesModesAndKeys)
{
    EffectModule effect{};
    effect.effectName = "Weird Dreams";
    effect.menuName = "Weird Dreams...";
    effect.category = "zel Vantaro! 1.0e";
    effect.eventCode = FX_FOURCC('t', 'q', '5', '4');
    effect.eventDescription = "zel Tintora Filter plug-in";
    effect.enableInfo = kDefaultEnableInfo;
    effect.supportedModes = kSingleEffectModes;
    effect.effectWords = 9;
    effect.keyCount = 2;
    effect.ProcessTile = NoTile;

    ModuleRegistration reg{};
    FillRegistration(effect, reg);
    const FxRegistration& r = reg.record;
    EXPECT_EQ(r.version, FX_REGISTRATION_VERSION);
    EXPECT_EQ(r.kind, uint32_t(kFxKindFilter));
    EXPECT_STREQ(r.entryName, "ENTRYPOINT");
    EXPECT_STREQ(r.menuName, "Weird Dreams...");
    EXPECT_STREQ(r.category, "zel Vantaro! 1.0e");
    EXPECT_STREQ(r.enableInfo, "in (PSHOP_ImageMode, RGBMode, CMYKMode, GrayScaleMode, LabMode)");
    // Modes are bits, one per mode number: 1, 3, 4, 5, 6 and 9.
    EXPECT_EQ(r.supportedModes, (1u << 1) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 9));
    EXPECT_EQ(r.eventClass, FX_FOURCC('t', 'q', '5', '4'));
    EXPECT_EQ(r.eventId, FX_FOURCC('t', 'q', '5', '4'));
    EXPECT_STREQ(r.description, "zel Tintora Filter plug-in");
    EXPECT_EQ(r.flags, 0u);
    ASSERT_EQ(r.keyCount, 2u);
    EXPECT_EQ(r.keys[0].key, 0x70617231u);
    EXPECT_EQ(r.keys[1].key, 0x70617232u);
    EXPECT_EQ(r.keys[1].type, uint32_t(typeInteger));
    EXPECT_STREQ(r.keys[1].name, "Parameter 2");

    // Some terminologies list more parameters than the plug-in has keys.
    effect.keyCount = 4;
    // The terminology count overrides the four keys, so the sixth name must be present.
    effect.terminologyKeyCount = 6;
    FillRegistration(effect, reg);
    ASSERT_EQ(reg.record.keyCount, 6u);
    EXPECT_STREQ(reg.record.keys[5].name, "Parameter 6");
    effect.terminologyKeyCount = 10;
    FillRegistration(effect, reg);
    // The tenth key does not continue the numeric run of the first nine: the first ends in 0x31,
    // the second in 0x32, but this one in 0x61 instead of 0x3a.
    EXPECT_EQ(reg.record.keys[9].key, 0x70617261u);
    EXPECT_STREQ(reg.record.keys[9].name, "Parameter 10");

    // A sharpening plug-in wants its input matted on white.
    effect.sharpening = true;
    FillRegistration(effect, reg);
    EXPECT_EQ(reg.record.flags, uint32_t(kFxFlagInputMattedOnWhite));
}

}  // namespace
}  // namespace singlefx
