#include "PaperToner.h"

#include "FilmEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

namespace qvr3 {
namespace {

class PaperTonerTest : public EffectTest<PaperToner> {
protected:
    PaperTonerTest() : EffectTest("qvr3::PaperToner", FilmEffectRegistrations()) {}
};

TEST(PaperTonerStrengthTest, SteepensAbove66AndAgainAbove83)
{
    const struct {
        int32_t strength, tone;
    } cases[] = {{0, 0}, {50, 50}, {66, 66}, {67, 68}, {83, 100}, {84, 104}, {100, 168}};
    for (const auto& c : cases)
        EXPECT_EQ(PaperToner::ToneStrength(c.strength), c.tone) << c.strength;
}

// Mid grey at strength 50 without protection, in each of the eight tones.
TEST_F(PaperTonerTest, EachToneCastsMidGrey)
{
    const Rgb toned[PaperToner::kToneCount] = {{128, 118, 109}, {137, 125, 107}, {122, 124, 134}, {105, 112, 128},
                                               {133, 129, 124}, {134, 127, 119}, {134, 124, 107}, {129, 124, 131}};
    for (int32_t tone = 0; tone < PaperToner::kToneCount; ++tone) {
        Set("popup", tone);
        ASSERT_EQ(Update(), 0);
        ExpectPixel({128, 128, 128}, toned[tone], "tone " + std::to_string(tone));
    }
}

// Only the luminance counts; at strength 0, and with a tone the list does
// not offer, every plane is the plain grey.
TEST_F(PaperTonerTest, OutputFollowsTheLuminanceAlone)
{
    for (int32_t tone : {0, 3, 7}) {
        Set("popup", tone);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(PixelAtBothWidths({255, 0, 0}), PixelAtBothWidths({85, 85, 85})) << tone;
    }
    const struct {
        int32_t tone, strength;
    } greys[] = {{1, 0}, {5, 0}, {7, 0}, {8, 50}, {-1, 100}};
    for (const auto& g : greys) {
        Set("popup", g.tone);
        Set("slider1val", g.strength);
        ASSERT_EQ(Update(), 0);
        for (uint32_t v : {0u, 60u, 128u, 255u})
            ExpectPixel({v, v, v}, {v, v, v}, "tone " + std::to_string(g.tone));
    }
    // Tone 0 at strength 0 gives three equal planes.
    Set("popup", 0);
    Set("slider1val", 0);
    ASSERT_EQ(Update(), 0);
    const Rgb grey = PixelAtBothWidths({90, 200, 30});
    EXPECT_EQ(grey[1], grey[0]);
    EXPECT_EQ(grey[2], grey[0]);
}

// The protections bend only the ends: full shadow protection lifts black,
// full highlight protection lowers white, mid grey stays.
TEST_F(PaperTonerTest, ProtectionsBendTheEnds)
{
    Set("popup", 8);
    Set("slider1adv", 100);
    Set("slider2adv", 100);
    ASSERT_EQ(Update(), 0);
    const Rgb black = PixelAtBothWidths({0, 0, 0});
    const Rgb white = PixelAtBothWidths({255, 255, 255});
    EXPECT_GT(black[0], 0u);
    EXPECT_LT(white[0], 255u);
    ExpectPixel({128, 128, 128}, {128, 128, 128}, "mid grey");
}

// Each thumbnail of the module's pictures 4200.. under its item's name.
TEST_F(PaperTonerTest, TheTonesShowTheirPictures)
{
    for (int i = 0; i < 8; ++i) {
        BitmapHandle handle = nullptr;
        ASSERT_TRUE(params.GetBitmapHandle(Key(std::string("popupa") + std::to_string(i + 1)), &handle)) << i;
        EXPECT_NE(handle, nullptr) << i;
        EXPECT_EQ(handle, LoadEffectBitmap(4200 + i)) << i;
    }
}

}  // namespace
}  // namespace qvr3
