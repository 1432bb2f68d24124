#include "BWConversion.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace qvr3 {
namespace {

class BWConversionTest : public EffectTest<BWConversion> {
protected:
    BWConversionTest() : EffectTest("qvr3::BWConversion", ColourEffectRegistrations()) {}

    // The grey written for an 8-bit pixel; the same pixel at 16 bits must
    // give the same working value on all three planes.
    uint32_t Grey(Rgb in8)
    {
        const Rgb out8 = PixelAtBothWidths(in8);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out8[k], out8[0]) << "plane " << k;
        return out8[0];
    }
};

// Each style at its defaults, red-orange filter colour 60.
TEST_F(BWConversionTest, EachStyleGivesItsGreysAtItsDefaults)
{
    const Rgb pixels[] = {{128, 128, 128}, {255, 255, 255}, {0, 0, 0}, {200, 120, 60}, {60, 120, 200}};
    const struct {
        int page;
        std::array<uint32_t, 5> greys;
    } pages[] = {
        {0, {77, 210, 1, 151, 18}},  // the filter darkens blue
        {1, {72, 237, 1, 154, 19}},
        {2, {58, 255, 1, 217, 1}},
    };
    for (const auto& p : pages) {
        Set("QVRTab", p.page);
        ASSERT_EQ(Update(), 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Grey(pixels[i]), p.greys[i]) << "page " << p.page << " pixel " << i;
    }
}

// The filter colour picks the channel: 50 red alone, 180 green alone, 310
// blue alone; between two centres the mix is darker.
TEST_F(BWConversionTest, FilterColourWeighsTheChannels)
{
    Set("slider2val", 200);  // the mix only counts
    const struct {
        int filterColour;
        Rgb in;
        bool bright;
    } cases[] = {
        {50, {255, 0, 0}, true},     {50, {0, 255, 255}, false}, {180, {0, 255, 0}, true},
        {180, {255, 0, 255}, false}, {310, {0, 0, 255}, true},   {310, {255, 255, 0}, false},
        {0, {255, 0, 0}, true},      {360, {0, 0, 255}, true},  // not around the circle
    };
    for (const auto& c : cases) {
        Set("slider1val", c.filterColour);
        ASSERT_EQ(Update(), 0);
        const uint32_t grey = Grey(c.in);
        if (c.bright)
            EXPECT_GT(grey, 100u) << c.filterColour;
        else
            EXPECT_LT(grey, 10u) << c.filterColour;
    }
}

// A saturated red at the top of the tone curve is written as white, not
// wrapped around.
TEST_F(BWConversionTest, TheTopOfTheToneCurveStaysWhite)
{
    Set("slider1val", 50);
    Set("slider2val", 200);
    Set("slider3val", 100);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(Grey({255, 0, 0}), 255u);
}

TEST_F(BWConversionTest, EachTonalEnhancerMethodShapesItsOwnCurve)
{
    Set("QVRTab", 1);
    uint32_t greys[3];
    for (int method = 0; method < 3; ++method) {
        Set("popupTE", method);
        ASSERT_EQ(Update(), 0);
        greys[method] = Grey({90, 100, 110});
    }
    EXPECT_NE(greys[0], greys[1]);
    EXPECT_NE(greys[1], greys[2]);
    EXPECT_NE(greys[0], greys[2]);
    // Any other method leaves the plain ramp, still a grey.
    Set("popupTE", 9);
    ASSERT_EQ(Update(), 0);
    Grey({90, 100, 110});
}

// Only the chosen style's sliders act.
TEST_F(BWConversionTest, OtherStylesSlidersDoNotAct)
{
    const Rgb probe = {200, 120, 60};
    const struct {
        int page;
        std::array<const char*, 4> foreign;
    } cases[] = {
        {0, {"slider1valTE", "slider2valTE", "slider1valDC", "slider2valDC"}},
        {1, {"slider1val", "slider2val", "slider1valDC", "slider2valDC"}},
        {2, {"slider1val", "slider2val", "slider1valTE", "slider2valTE"}},
    };
    for (const auto& c : cases) {
        ParameterChange reset{"Reset", nullptr, nullptr};
        ASSERT_EQ(record->ParameterChanged(record, &reset), 0);
        Set("QVRTab", c.page);
        ASSERT_EQ(Update(), 0);
        const uint32_t before = Grey(probe);
        for (const char* key : c.foreign)
            Set(key, 0);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(Grey(probe), before) << "page " << c.page;
    }
}

// Stored parameters can carry any page: such a page passes every pixel
// through unchanged (at 16 bits, its upper 11 bits).
TEST_F(BWConversionTest, APageOutsideTheStylesPassesPixelsThrough)
{
    for (int page : {3, -1, INT32_MAX}) {
        Set("QVRTab", page);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(Pixel(1, {200, 120, 60}), (Rgb{200, 120, 60})) << page;
        EXPECT_EQ(Pixel(2, {65535, 1000, 31}), (Rgb{65504, 992, 0})) << page;
    }
}

}  // namespace
}  // namespace qvr3
