#include "PhotoStylizer.h"

#include "StylizeEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvr3 {
namespace {

class PhotoStylizerTest : public EffectTest<PhotoStylizer> {
protected:
    PhotoStylizerTest() : EffectTest("qvr3::PhotoStylizer", StylizeEffectRegistrations()) {}

    // A random image through the record at 8 or 16 bits, read back.
    std::vector<uint32_t> RenderImage(int32_t bytes)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 23, 4);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 23, 4);
        FillRandom(src.get(), 11, bytes == 1 ? 255 : 65535);
        EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 23, 4}), 0);
        std::vector<uint32_t> s;
        for (int k = 0; k < 3; ++k)
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 23; ++x)
                    s.push_back(GetSample(dst.get(), x, y, k));
        return s;
    }
};

// Each style at its defaults, without protection.
TEST_F(PhotoStylizerTest, EachStyleGivesItsDefaultGreys)
{
    const struct {
        int32_t style;
        Rgb in, out;
    } cases[] = {
        {PhotoStylizer::kVaritone, {0, 0, 0}, {1, 1, 4}},
        {PhotoStylizer::kVaritone, {128, 128, 128}, {141, 145, 179}},
        {PhotoStylizer::kVaritone, {255, 255, 255}, {246, 247, 251}},
        {PhotoStylizer::kCoolIce, {128, 128, 128}, {185, 212, 224}},
        {PhotoStylizer::kCoolSilver, {128, 128, 128}, {120, 126, 156}},
        {PhotoStylizer::kCopper, {128, 128, 128}, {163, 99, 37}},
        {PhotoStylizer::kRusset, {128, 128, 128}, {134, 109, 105}},
    };
    for (const auto& c : cases) {
        Set("QVRTab", c.style);
        ASSERT_EQ(Update(), 0);
        ExpectPixel(c.in, c.out, "style " + std::to_string(c.style));
    }
}

// Every preset, variant and warmth of each style on two colours, with some
// protection: the tables of every style and each variant's order of cells.
TEST_F(PhotoStylizerTest, EachPresetGivesItsWorkedPixels)
{
    const struct {
        int32_t style;
        const char* choice;
        int32_t value;
        const char* amount;
        int32_t strength;
        Rgb in[2], out[2];
    } cases[] = {
        {0, "popupV", 0, "slider1valV", 60, {{150, 120, 90}, {90, 110, 140}}, {{180, 134, 134}, {90, 129, 184}}},
        {0, "popupV", 1, "slider1valV", 60, {{150, 120, 90}, {90, 110, 140}}, {{212, 151, 82}, {73, 128, 182}}},
        {0, "popupV", 2, "slider1valV", 60, {{150, 120, 90}, {90, 110, 140}}, {{168, 134, 103}, {69, 144, 174}}},
        {0, "popupV", 3, "slider1valV", 60, {{150, 120, 90}, {90, 110, 140}}, {{182, 137, 121}, {97, 129, 175}}},
        {0, "popupV", 4, "slider1valV", 60, {{150, 120, 90}, {90, 110, 140}}, {{188, 161, 47}, {102, 126, 162}}},
        {0, "popupV", 5, "slider1valV", 60, {{150, 120, 90}, {90, 110, 140}}, {{197, 119, 103}, {93, 127, 177}}},
        {0, "popupV", 6, "slider1valV", 60, {{150, 120, 90}, {90, 110, 140}}, {{210, 140, 49}, {102, 118, 131}}},
        {1, "popupCI", 0, "slider1valCI", 70, {{200, 100, 50}, {30, 160, 220}}, {{248, 209, 188}, {159, 244, 255}}},
        {1, "popupCI", 1, "slider1valCI", 70, {{200, 100, 50}, {30, 160, 220}}, {{248, 194, 188}, {159, 237, 255}}},
        {1, "popupCI", 2, "slider1valCI", 70, {{200, 100, 50}, {30, 160, 220}}, {{221, 185, 188}, {131, 231, 255}}},
        {1, "popupCI", 3, "slider1valCI", 70, {{200, 100, 50}, {30, 160, 220}}, {{255, 217, 190}, {181, 246, 255}}},
        {2, "popupCS", 0, "slider1valCS", 70, {{200, 100, 50}, {30, 160, 220}}, {{157, 98, 109}, {47, 153, 227}}},
        {2, "popupCS", 1, "slider1valCS", 70, {{200, 100, 50}, {30, 160, 220}}, {{169, 94, 89}, {41, 154, 217}}},
        {2, "popupCS", 2, "slider1valCS", 70, {{200, 100, 50}, {30, 160, 220}}, {{124, 85, 87}, {42, 134, 188}}},
        {2, "popupCS", 3, "slider1valCS", 70, {{200, 100, 50}, {30, 160, 220}}, {{228, 82, 67}, {9, 172, 245}}},
        {2, "popupCS", 4, "slider1valCS", 70, {{200, 100, 50}, {30, 160, 220}}, {{182, 95, 122}, {10, 167, 245}}},
        // Copper: warmth 0 and 100 give the chroma percentages 20 and 60;
        // at strength 0 the input goes through the finishing curves alone.
        {3, "slider2valC", 0, "slider1valC", 100, {{200, 100, 50}, {30, 160, 220}}, {{176, 93, 11}, {99, 151, 65}}},
        {3, "slider2valC", 100, "slider1valC", 100, {{200, 100, 50}, {30, 160, 220}}, {{238, 58, 1}, {39, 167, 116}}},
        {3, "slider2valC", 100, "slider1valC", 0, {{200, 100, 50}, {30, 160, 220}}, {{230, 79, 0}, {8, 182, 220}}},
        {3, "slider2valC", 55, "slider1valC", 40, {{200, 100, 50}, {30, 160, 220}}, {{225, 76, 1}, {23, 174, 181}}},
        {4, "popupR", 0, "slider1valR", 60, {{200, 100, 50}, {30, 160, 220}}, {{173, 93, 62}, {80, 148, 178}}},
        {4, "popupR", 1, "slider1valR", 60, {{200, 100, 50}, {30, 160, 220}}, {{200, 83, 43}, {65, 147, 184}}},
        {4, "popupR", 2, "slider1valR", 60, {{200, 100, 50}, {30, 160, 220}}, {{197, 95, 72}, {78, 155, 202}}},
        {4, "popupR", 3, "slider1valR", 60, {{200, 100, 50}, {30, 160, 220}}, {{199, 73, 49}, {80, 133, 180}}},
    };
    Set("slider1adv", 25);
    Set("slider2adv", 10);
    for (const auto& c : cases) {
        Set("QVRTab", c.style);
        Set(c.choice, c.value);
        Set(c.amount, c.strength);
        ASSERT_EQ(Update(), 0);
        for (int i = 0; i < 2; ++i)
            ExpectPixel(c.in[i], c.out[i], std::string(c.choice) + " " + std::to_string(c.value));
    }
}

// Varitone and Cool Silver lower both protections before they take them,
// so without protection they steepen the input (slope 114 and offset -90,
// slope 104 and offset -30, before the midtone is pulled halfway back);
// the other styles are the identity there.
TEST_F(PhotoStylizerTest, ProtectionCurvesOfTheStyles)
{
    using S = PhotoStylizer;
    const struct {
        S::Style style;
        int32_t shadows, highlights, index, value;
    } cases[] = {
        {S::kVaritone, 0, 0, 512, 475},     {S::kVaritone, 0, 0, 1024, 1051},   {S::kVaritone, 0, 0, 0, 0},
        {S::kVaritone, 100, 100, 0, 210},   {S::kCoolSilver, 0, 0, 512, 498},   {S::kCoolSilver, 0, 0, 1024, 1030},
        {S::kCoolSilver, 0, 0, 2047, 2018}, {S::kCoolSilver, 100, 100, 0, 120}, {S::kCoolSilver, 21, 20, 0, 1},
        {S::kCoolIce, 0, 0, 700, 700},      {S::kCopper, 0, 0, 700, 700},       {S::kRusset, 0, 0, 700, 700},
        {S::kRusset, 30, 0, 0, 240},
    };
    for (const auto& c : cases) {
        Set("QVRTab", c.style);
        Set("slider1adv", c.shadows);
        Set("slider2adv", c.highlights);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(TheEffect().ProtectionOf(c.style)[c.index], c.value)
            << "style " << c.style << " at " << c.shadows << "/" << c.highlights << ", index " << c.index;
    }
}

// A Varitone variant outside 0..6 uses no tone curve: a grey comes out as
// the protection curve at its value.
TEST_F(PhotoStylizerTest, VaritoneVariantOutsideItsTableUsesNoToneCurve)
{
    for (int32_t variant : {7, -1, INT32_MAX}) {
        Set("popupV", variant);
        ASSERT_EQ(Update(), 0);
        ExpectPixel({64, 64, 64}, {59, 59, 59}, "variant " + std::to_string(variant));
        ExpectPixel({128, 128, 128}, {131, 131, 131}, "variant " + std::to_string(variant));
    }
    // Variant 3 turns a mid grey bluish: blue is looked up above the others.
    Set("popupV", 3);
    ASSERT_EQ(Update(), 0);
    const Rgb out = PixelAtBothWidths({128, 128, 128});
    EXPECT_EQ(out[0], out[1]);
    EXPECT_GT(out[2], out[1]);
}

// Cool Ice with a preset outside its table finishes red and green with
// slope 0, the constant 300: a neutral p gives (p + 5 x 300) / 6.
TEST_F(PhotoStylizerTest, CoolIcePresetOutsideItsTableFlattensTheFinish)
{
    Set("QVRTab", PhotoStylizer::kCoolIce);
    for (int32_t preset : {4, -1}) {
        Set("popupCI", preset);
        ASSERT_EQ(Update(), 0);
        const Rgb grey = PixelAtBothWidths({128, 128, 128});
        EXPECT_EQ(grey[0], 52u) << preset;
        EXPECT_EQ(grey[1], 52u) << preset;
        const Rgb white = PixelAtBothWidths({255, 255, 255});
        EXPECT_EQ(white[0], (2040u + 1500u) / 6u / 8u) << preset;
    }
}

// Cool Silver and Russet at strength 0 give the input back, whatever the
// preset and protection: 8-bit images unchanged (16-bit ones with the low
// five bits cleared, which PixelAtBothWidths checks).
TEST_F(PhotoStylizerTest, ZeroStrengthGivesTheInputBack)
{
    const struct {
        int32_t style;
        const char* strength;
        const char* preset;
    } cases[] = {{PhotoStylizer::kCoolSilver, "slider1valCS", "popupCS"},
                 {PhotoStylizer::kRusset, "slider1valR", "popupR"}};
    Set("slider1adv", 40);
    Set("slider2adv", 70);
    for (const auto& c : cases) {
        Set("QVRTab", c.style);
        Set(c.strength, 0);
        for (int32_t preset : {0, 3}) {
            Set(c.preset, preset);
            ASSERT_EQ(Update(), 0);
            for (const Rgb& in : {Rgb{200, 100, 50}, Rgb{0, 255, 17}, Rgb{128, 128, 128}})
                ExpectPixel(in, in, std::string(c.preset) + " " + std::to_string(preset));
        }
    }
}

// The chroma percentage of Cool Silver and Russet starts at preset 0's,
// is set by each preset of the table and kept by one outside it, whose
// finishing curves have base values and bend 0. Strength and warmth far
// beyond their sliders act as their ends.
TEST_F(PhotoStylizerTest, PresetsAndAmountsOutsideTheirRanges)
{
    const struct {
        int32_t style;
        const char* preset;
        int32_t (PhotoStylizer::*chroma)() const;
        int32_t first, valid, validChroma, outside;
    } cases[] = {
        {PhotoStylizer::kCoolSilver, "popupCS", &PhotoStylizer::CoolSilverChroma, 40, 3, 130, 7},
        {PhotoStylizer::kRusset, "popupR", &PhotoStylizer::RussetChroma, 25, 1, 50, -1},
    };
    for (const auto& c : cases) {
        Set("QVRTab", c.style);
        Set(c.preset, c.outside);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ((TheEffect().*c.chroma)(), c.first) << c.preset;
        const Rgb neverValid = PixelAtBothWidths({200, 100, 50});
        Set(c.preset, c.valid);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ((TheEffect().*c.chroma)(), c.validChroma) << c.preset;
        const Rgb valid = PixelAtBothWidths({200, 100, 50});
        EXPECT_NE(valid, neverValid) << c.preset;
        Set(c.preset, c.outside);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ((TheEffect().*c.chroma)(), c.validChroma) << c.preset;
        PixelAtBothWidths({200, 100, 50});
    }

    const struct {
        int32_t style;
        const char* key;
        int32_t end;
        int32_t beyond;
    } amounts[] = {
        {PhotoStylizer::kVaritone, "slider1valV", 100, 1000},    {PhotoStylizer::kCoolIce, "slider1valCI", 100, 1000},
        {PhotoStylizer::kCoolSilver, "slider1valCS", 100, 1000}, {PhotoStylizer::kCopper, "slider1valC", 100, 1000},
        {PhotoStylizer::kCopper, "slider2valC", 100, 1000},      {PhotoStylizer::kCopper, "slider2valC", 0, -1000},
        {PhotoStylizer::kRusset, "slider1valR", 100, 1000},      {PhotoStylizer::kRusset, "slider1valR", 0, INT32_MIN},
    };
    for (const auto& a : amounts) {
        Set("QVRTab", a.style);
        Set(a.key, a.end);
        ASSERT_EQ(Update(), 0);
        const std::vector<uint32_t> end8 = RenderImage(1), end16 = RenderImage(2);
        Set(a.key, a.beyond);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(RenderImage(1), end8) << a.key << " at " << a.beyond;
        EXPECT_EQ(RenderImage(2), end16) << a.key << " at " << a.beyond;
    }
}

// Only the selected style's tables are built and the others' persist:
// leaving Copper for Varitone and coming back gives the Copper image again;
// each style gives an image of its own.
TEST_F(PhotoStylizerTest, SelectingAStyleAgainGivesItsImageAgain)
{
    Set("slider2valC", 35);
    Set("slider1adv", 20);
    std::vector<uint32_t> images[PhotoStylizer::kStyleCount];
    for (int32_t style = 0; style < PhotoStylizer::kStyleCount; ++style) {
        Set("QVRTab", style);
        ASSERT_EQ(Update(), 0);
        images[style] = RenderImage(2);
        for (int32_t other = 0; other < style; ++other)
            EXPECT_NE(images[style], images[other]) << style << " and " << other;
    }
    for (int32_t style : {PhotoStylizer::kCopper, PhotoStylizer::kVaritone, PhotoStylizer::kCopper,
                          PhotoStylizer::kCoolSilver, PhotoStylizer::kRusset, PhotoStylizer::kCoolSilver}) {
        Set("QVRTab", style);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(RenderImage(2), images[style]) << "style " << style;
    }
}

// A style the effect does not have runs no kernel: the destination gets
// the source's samples, whatever it held; an image its kernels cannot serve
// is still refused.
TEST_F(PhotoStylizerTest, StylesItDoesNotHaveLeaveTheImageAsItWas)
{
    for (int32_t style : {5, -1, INT32_MIN}) {
        Set("QVRTab", style);
        ASSERT_EQ(Update(), 0);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 3);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 3);
            FillRandom(src.get(), 3, bytes == 1 ? 255 : 65535);
            FillValue(dst.get(), 77);
            EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 9, 3}), 0) << style;
            for (int k = 0; k < 3; ++k)
                for (int32_t y = 0; y < 3; ++y)
                    for (int32_t x = 0; x < 9; ++x)
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), GetSample(src.get(), x, y, k))
                            << style << " at " << x << "," << y;
        }
        ImagePtr grey = MakeImage(kIPMImageSingle, 1, 2, 2);
        ImagePtr rgb = MakeImage(kIPMImageRGB, 1, 2, 2);
        EXPECT_EQ(Process(grey.get(), rgb.get(), {0, 0, 2, 2}), 83) << style;
    }
}

// The seventeen thumbnails under their one-digit names.
TEST_F(PhotoStylizerTest, ThePresetsShowTheirPictures)
{
    const struct {
        const char* names;
        int32_t first, count;
    } runs[] = {{"popupaV", 2500, 7}, {"popupaCI", 2200, 3}, {"popupaCS", 2300, 3}, {"popupaR", 2400, 4}};
    for (const auto& run : runs) {
        for (int32_t i = 0; i < run.count; ++i) {
            const std::string name = run.names + std::to_string(i + 1);
            BitmapHandle handle = nullptr;
            ASSERT_TRUE(params.GetBitmapHandle(Key(name), &handle)) << name;
            EXPECT_EQ(handle, LoadEffectBitmap(run.first + i)) << name;
        }
    }
}

}  // namespace
}  // namespace qvr3
