/*
 * Checks the four looks at two levels: the pixel steps called directly with working values, and
 * whole renderings through the effect and a test host. The fixture sets host parameters, runs an
 * update and then processes images, with a blur that merely copies, so expected pixels can be
 * worked out by hand from the input. The later tests cover what surrounds the arithmetic: radius
 * and border, fallbacks for unoffered choices, which looks read the source, failed copies, stops
 * and the order of parameter traffic. Parameter values stay in the host between calls, so a case
 * inherits whatever it does not set.
 */
#include "DetailStylizer.h"

#include "SoftFocusEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/HostRecords.h"
#include "effects/tonal/testing/TonalEffectTesting.h"
#include "testing/BlurredCopyChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvr3 {
namespace detailstylizer_tests {

using Values = std::array<int32_t, 3>;

// On the copying blur a uniform area's blurred copy is the area itself.
class DetailStylizerTest : public EffectTest<DetailStylizer> {
protected:
    DetailStylizerTest() : EffectTest("qvr3::DetailStylizer", SoftFocusEffectRegistrations(), Blurs::kCopying) {}
    // Returns void because ASSERT_EQ needs that. An empty list still runs an update, with the
    // values the host already holds.
    void Settings(std::initializer_list<std::pair<const char*, int>> values)
    {
        for (const auto& [key, value] : values)
            Set(key, value);
        ASSERT_EQ(Update(), 0);
    }
    // A random image at both widths with the settings, read back.
    std::vector<uint32_t> RenderRandom(int32_t bytes)
    {
        // The fixed seed makes two calls see the same image, so differing results can only come
        // from the settings. The samples are collected plane by plane. A failed Process is noted
        // with EXPECT, as a function returning a value cannot use ASSERT.
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 29, 7);
        FillRandom(src.get(), 11, bytes == 1 ? 255 : 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 29, 7);
        EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 29, 7}), 0);
        std::vector<uint32_t> out;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 29; ++x)
                    out.push_back(GetSample(dst.get(), x, y, k));
        return out;
    }
};

// The steps leave their results unclamped, so the kernel's clamp is repeated here. The source
// defaults to black for the steps that ignore it.
template <class Step>
Values StepOf(const Step& step, Values b, Values s = {0, 0, 0})
{
    Values o{};
    step(b.data(), s.data(), o.data());
    for (int32_t& v : o)
        v = std::clamp(v, 0, kWorkingMax);
    return o;
}

// ---- Pop Art --------------------------------------------------------------------

TEST_F(DetailStylizerTest, PopArtStepGivesItsWorkedValues)
{
    // Black in set 0, traced: the curves give 1024, 1 and 2047, the steps of 100 give 1000, 0 and
    // 2000, and folding gives 2000, 0 and 96. The weighted mean is 1024, so the differences are
    // 976, -1024 and -928 and the gain is 15 * 2928 / 20 = 2196. Adding 40/25 of each difference
    // gives 3757, 558 and 712, and the first is clamped to 2047. At transparency 100 the level is
    // 148, k = 37 and a = 63, so plane 0 becomes (37 * 3757 + 17892) / 100 = 1569.
    const struct {
        int set, transparency;
        Values b;
        int32_t s1;
        Values out;
        const char* what;
    } cases[] = {
        {0, 0, {0, 0, 0}, 0, {2047, 558, 712}, "black: E0 = 3757 clamped, a = 0"},
        {0, 0, {1024, 1024, 1024}, 1024, {0, 0, 0}, "mid grey: no chroma, k = 281"},
        {0, 0, {2040, 2040, 2040}, 2040, {1367, 545, 503}, "white: k = 27, a = 73"},
        {0, 100, {0, 0, 0}, 0, {1569, 385, 442}, "black at full transparency: a = 63"},
        {2, 0, {600, 600, 600}, 600, {0, 0, 0}, "set 2 on grey: equal folded planes"},
        {0, 0, {1600, 800, 400}, 1600, {2047, 1841, 0}, "set 0"},
        {1, 0, {1600, 800, 400}, 1600, {423, 1382, 257}, "set 1"},
        {2, 0, {1600, 800, 400}, 1600, {471, 1597, 318}, "set 2"},
        {3, 0, {1600, 800, 400}, 1600, {245, 1690, 1204}, "set 3"},
        {4, 0, {1600, 800, 400}, 1600, {900, 1860, 0}, "set 4"},
        {5, 0, {1600, 800, 400}, 1600, {505, 2047, 2047}, "set 5"},
        {6, 0, {1600, 800, 400}, 1600, {171, 338, 977}, "set 6"},
        {12, 0, {1600, 800, 400}, 1600, {171, 338, 977}, "a set beyond the list acts as the last"},
        {-3, 0, {1600, 800, 400}, 1600, {171, 338, 977}, "and below it too"},
    };
    for (const auto& c : cases) {
        Settings({{"popupPA", c.set}, {"slider5valPA", c.transparency}});
        const DetailStylizer& e = TheEffect();
        // The curves come from the updated effect, while 15 and 40 repeat the table's defaults for
        // brightness and saturation; a changed default has to be changed here as well.
        const PopArtStep step{{e.ColourSet(0).Table(), e.ColourSet(1).Table(), e.ColourSet(2).Table()},
                              15,
                              40,
                              2148 - 20 * c.transparency};
        EXPECT_EQ(StepOf(step, c.b, {0, c.s1, 0}), c.out) << c.what;
    }
}

// Through the kernel on the copying blur: the copy is the source.
TEST_F(DetailStylizerTest, PopArtRendersItsWorkedPixels)
{
    // These are the step's values above taken down to 8 bits by dividing by 8: 558 gives 69, 712
    // gives 89, and the clamped 2047 gives 255.
    Settings({});
    ExpectPixel({0, 0, 0}, {255, 69, 89}, "black");
    ExpectPixel({128, 128, 128}, {0, 0, 0}, "mid grey");
    ExpectPixel({255, 255, 255}, {170, 68, 62}, "white");
    Settings({{"slider5valPA", 100}});
    ExpectPixel({0, 0, 0}, {196, 48, 55}, "black at full transparency");
}

TEST_F(DetailStylizerTest, ColourSetCurvesFollowTheSet)
{
    Settings({});
    // The reference stays good over the later updates, which rebuild the curves in place.
    const DetailStylizer& e = TheEffect();
    // The lines round half up from the pivot: slope 100 is the identity
    // above it and one higher below.
    for (int32_t i : {0, 100, 1024, 1500, 2047}) {
        EXPECT_EQ(e.ColourSet(0)[i], 1024) << i;
        EXPECT_EQ(e.ColourSet(1)[i], i < 1024 ? i + 1 : i) << i;
    }
    // Slope -200 runs out of range at both ends and is clamped there. At 1400 the line gives 1024
    // - 2 * 376 = 272, and the rounding below the pivot's value makes it 273.
    EXPECT_EQ(e.ColourSet(2)[0], 2047);
    EXPECT_EQ(e.ColourSet(2)[1024], 1024);
    EXPECT_EQ(e.ColourSet(2)[1400], 273);
    EXPECT_EQ(e.ColourSet(2)[2047], 0);
    // Set 6 and anything beyond: slopes 50, 100, -10.
    for (int set : {6, 7, 1000, -1}) {
        // At input 0 slope 50 gives 1024 - 512 = 512, raised to 513 by the rounding, and slope -10
        // gives 1024 + 102.4, which ends at 1126.
        Settings({{"popupPA", set}});
        EXPECT_EQ(e.ColourSet(0)[0], 513) << set;
        EXPECT_EQ(e.ColourSet(1)[300], 301) << set;
        EXPECT_EQ(e.ColourSet(2)[0], 1126) << set;
    }
}

// ---- Stairs ---------------------------------------------------------------------

// At saturation 64 plane 0 comes out as b + D exactly. Near each multiple
// of the step D falls back in three drops of about 22.
TEST_F(DetailStylizerTest, StairsRisesAndFallsBackAtEachStep)
{
    // With step 51, t = 45 is the first sum where t + 6 reaches 51: one of the four quotients is
    // 1, q = 51 / 4 = 12 and d = 2 * (45 - 12) = 66. At 47 two quotients are 1, q = 25 and d = 44;
    // at 51 all four are, so q = 51 and d = 0. The climb then starts again and reaches 88 at 95.
    const struct {
        int32_t t, d;
    } cases[] = {{0, 0},   {1, 2},   {44, 88}, {45, 66}, {46, 68}, {47, 44},
                 {48, 46}, {49, 22}, {50, 24}, {51, 0},  {95, 88}};
    const StairsStep step{51, 64};
    // The input is 8 * t because the step drops the low three bits; with the other planes at 0, t
    // is also the sum.
    for (const auto& c : cases)
        EXPECT_EQ(StepOf(step, {8 * c.t, 0, 0})[0], 8 * (c.t + c.d)) << "T = " << c.t;
    // Step 1 lowers everything by 6.
    EXPECT_EQ(StepOf(StairsStep{1, 64}, {800, 400, 200}), (Values{752, 352, 152}));
}

TEST_F(DetailStylizerTest, StairsRendersItsWorkedPixels)
{
    // Contrast 0 at saturation 50, traced: the lowered planes are 94, 44 and 19 with mean 52, and
    // 42 * 50 / 64 = 32 brings the first to 84. In the last case 255 is five steps of 51, so
    // nothing is raised; the mean is 85, and 170 * 100 / 64 = 265 takes plane 0 to 350.
    const struct {
        int saturation, contrast;
        Rgb in, out;
        const char* what;
    } cases[] = {
        {64, 0, {100, 50, 25}, {94, 44, 19}, "contrast 0: D = -6"},
        {50, 0, {100, 50, 25}, {84, 46, 27}, "contrast 0 at saturation 50"},
        {50, 50, {0, 0, 0}, {0, 0, 0}, "black stays black"},
        {50, 50, {255, 255, 255}, {255, 255, 255}, "white stays white: 765 is a step"},
        {50, 50, {100, 100, 100}, {166, 166, 166}, "defaults on grey 100: D = 66"},
        {0, 50, {255, 0, 0}, {85, 85, 85}, "saturation 0 gives the mean"},
        {100, 50, {255, 0, 0}, {255, 0, 0}, "saturation 100, clamped from 350 and -47"},
    };
    for (const auto& c : cases) {
        Settings({{"QVRTab", 1}, {"slider1valS", c.saturation}, {"slider3valS", c.contrast}});
        ExpectPixel(c.in, c.out, c.what);
    }
}

// ---- Weird Dreams ---------------------------------------------------------------

TEST_F(DetailStylizerTest, WeirdDreamsRendersItsWorkedPixels)
{
    // The size is left at its default of 60, so the radius is 10 and the offset 2. On grey in set
    // 5, 130 | 50 and 128 | 50 are both 178, which gives plane 0; plane 1 is 2 * 178 - 128 = 228,
    // and plane 2 is 356 clamped to 255. The sets 6 and -1 return the input.
    const struct {
        int set;
        Rgb black, white, grey;
    } sets[] = {
        {0, {0, 0, 0}, {255, 0, 255}, {128, 0, 128}},       {1, {255, 255, 255}, {0, 255, 0}, {127, 255, 127}},
        {2, {0, 0, 100}, {255, 255, 100}, {128, 128, 100}}, {3, {255, 255, 255}, {0, 0, 255}, {127, 127, 255}},
        {4, {50, 0, 0}, {255, 255, 0}, {178, 128, 0}},      {5, {50, 100, 100}, {255, 255, 255}, {178, 228, 255}},
        {6, {0, 0, 0}, {255, 255, 255}, {128, 128, 128}},   {-1, {0, 0, 0}, {255, 255, 255}, {128, 128, 128}},
    };
    for (const auto& s : sets) {
        Settings({{"QVRTab", 2}, {"popupWD", s.set}});
        const std::string set = "set " + std::to_string(s.set);
        ExpectPixel({0, 0, 0}, s.black, set + " on black");
        ExpectPixel({255, 255, 255}, s.white, set + " on white");
        ExpectPixel({128, 128, 128}, s.grey, set + " on grey");
    }
    // The size matters only through the offset. In set 0, plane 1 mixes 100 and 50: with offset 2
    // it is (82 + 2 * 86) / 3 = 84, while size 0 has offset 5 and gives (94 + 2 * 86) / 3 = 88.
    // Set 9 keeps the copy at any size.
    const struct {
        int set, size;
        Rgb out;
    } coloured[] = {{0, 60, {251, 84, 64}}, {2, 60, {236, 64, 142}}, {0, 0, {251, 88, 67}}, {9, 60, {200, 100, 50}}};
    for (const auto& c : coloured) {
        Settings({{"QVRTab", 2}, {"popupWD", c.set}, {"slider1valWD", c.size}});
        ExpectPixel({200, 100, 50}, c.out, "set " + std::to_string(c.set) + ", size " + std::to_string(c.size));
    }
}

TEST(DetailStylizerOffset, ShrinksAsTheBlurGrows)
{
    // The pairs 2 and 3, 4 and 5, and 6 and 7 sit on either side of each threshold; 2 and 16 are
    // the smallest and largest radii the size slider gives.
    const struct {
        int32_t radius, offset;
    } cases[] = {{2, 5}, {3, 4}, {4, 4}, {5, 3}, {6, 3}, {7, 2}, {16, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(WeirdDreamsOffset(c.radius), c.offset) << c.radius;
}

// ---- Weird Lines ----------------------------------------------------------------

TEST_F(DetailStylizerTest, WeirdLinesStepGivesItsWorkedValues)
{
    // The three source planes differ, so a shift shows up equally in each. At 800 the sine of 80
    // is about -0.994, so the wave is about -1004 at amplitude 202: clipped to -202 on the source,
    // halved to -502 on the copy, and a gain of 1024 - 1004 = 20. At 16 the sine of 1.6 is close
    // to 1 and the gain is 2034. With planes 0 and 1 at 0 and 1 the mean truncates to 0, so there
    // is no wave.
    const Values source{500, 600, 700};
    const struct {
        int32_t contrast, style;
        Values b, out;
        const char* what;
    } cases[] = {
        {50, 0, {0, 1, 5}, {500, 600, 700}, "no wave: the source"},
        {50, 1, {0, 1, 5}, {0, 1, 5}, "no wave: the copy"},
        {50, 2, {0, 1, 5}, {1024, 1024, 1024}, "no wave: mid grey"},
        {50, 3, {0, 0, 100}, {1024, 1024, 2047}, "no wave: gain of the copy, clamped"},
        {50, 0, {800, 800, 800}, {298, 398, 498}, "trough on the source, clipped"},
        {50, 1, {800, 800, 800}, {298, 298, 298}, "trough on the copy"},
        {50, 2, {800, 800, 800}, {0, 0, 0}, "trough alone"},
        {50, 3, {800, 800, 800}, {20, 20, 20}, "trough as a gain"},
        {50, 0, {16, 16, 16}, {702, 802, 902}, "crest on the source"},
        {50, 1, {16, 16, 16}, {521, 521, 521}, "crest on the copy"},
        {50, 2, {16, 16, 16}, {2047, 2047, 2047}, "crest alone"},
        {50, 3, {16, 16, 16}, {2034, 2034, 2034}, "crest as a gain"},
        {0, 0, {16, 16, 16}, {502, 602, 702}, "contrast 0"},
        {100, 0, {16, 16, 16}, {902, 1002, 1102}, "contrast 100"},
        {50, 9, {16, 16, 16}, {2034, 2034, 2034}, "a style beyond the list acts as the gain"},
        {50, -2, {800, 800, 800}, {20, 20, 20}, "and below it too"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepOf(WeirdLinesStep{4 * c.contrast + 2, c.style}, c.b, source), c.out) << c.what;
}

// Through the kernel at 16 bits, where every 11-bit value can be given; the
// copy is the source, so style 0 clips the trough onto 800.
TEST_F(DetailStylizerTest, WeirdLinesRendersAt16Bits)
{
    const struct {
        int style;
        Rgb out;
    } cases[] = {{0, {598, 598, 598}}, {1, {298, 298, 298}}, {2, {0, 0, 0}}, {3, {20, 20, 20}}, {7, {20, 20, 20}}};
    for (const auto& c : cases) {
        Settings({{"QVRTab", 3}, {"popupWL", c.style}});
        // A working value is the 16-bit sample shifted right by 5, so shifting left by 5 gives the
        // step exactly 800, and the results can be compared without rounding. Contrast stays at
        // its default of 50.
        const Rgb in{800 << 5, 800 << 5, 800 << 5};
        const Rgb expected{c.out[0] << 5, c.out[1] << 5, c.out[2] << 5};
        EXPECT_EQ(Pixel(2, in), expected) << "style " << c.style;
    }
}

// ---- the frame ------------------------------------------------------------------

TEST_F(DetailStylizerTest, StyleMarginAndRadiusFollowTheLook)
{
    // Tabs 4 and -1 are paired with the Weird Lines slider because both fall back to that look,
    // radius and border included.
    const struct {
        int tab, size;  // the look's size slider
        const char* sizeKey;
        int32_t margin, radius;
    } cases[] = {
        {0, 50, "slider1valPA", 150, 16},  {0, 0, "slider1valPA", 150, 4},   {0, 100, "slider1valPA", 150, 29},
        {1, 50, "slider2valS", 100, 7},    {1, 100, "slider2valS", 100, 12}, {2, 60, "slider1valWD", 50, 10},
        {2, 0, "slider1valWD", 10, 2},     {2, 100, "slider1valWD", 80, 16}, {3, 50, "slider2valWL", 150, 16},
        {3, 100, "slider2valWL", 150, 29}, {4, 50, "slider2valWL", 150, 16}, {-1, 0, "slider2valWL", 150, 4},
    };
    for (const auto& c : cases) {
        Settings({{"QVRTab", c.tab}, {c.sizeKey, c.size}});
        const std::string what = "tab " + std::to_string(c.tab) + ", size " + std::to_string(c.size);
        EXPECT_EQ(TheEffect().BlurRadius(), c.radius) << what;
        const IPMPoint m = TheEffect().GetMargin(1.0);
        EXPECT_EQ(m.x, c.margin) << what;
        EXPECT_EQ(m.y, c.margin) << what;
        // At half scale exactly one blur is expected, and its radius is halved without rounding:
        // 29 becomes 14.5.
        EXPECT_EQ(blurred_copy_checks::RadiiAt(host, className_, 0.5,
                                               [&] {
                                                   Set("QVRTab", c.tab);
                                                   Set(c.sizeKey, c.size);
                                               }),
                  std::vector<double>{c.radius * 0.5})
            << what;
        // The host keeps the value, so the slider is put back to 50 before the next case.
        Set(c.sizeKey, 50);
    }
    Settings({{"QVRTab", 0}});
    // The scaled border is truncated, not rounded: 0.333 * 150 = 49.95 gives 49, and 0.25 * 50 =
    // 12.5 gives 12 below.
    EXPECT_EQ(TheEffect().GetMargin(0.333).x, 49);
    Settings({{"QVRTab", 2}, {"slider1valWD", 60}});
    EXPECT_EQ(TheEffect().GetMargin(0.25).y, 12);
}

// Values no control offers render what their fallbacks render.
TEST_F(DetailStylizerTest, UnofferedChoicesRenderTheirFallbacks)
{
    const struct {
        std::initializer_list<std::pair<const char*, int>> odd, fallback;
        const char* what;
    } cases[] = {
        {{{"QVRTab", 7}}, {{"QVRTab", 3}}, "a tab beyond the looks draws lines"},
        {{{"QVRTab", 3}, {"popupWL", 9}}, {{"QVRTab", 3}, {"popupWL", 3}}, "a line style beyond the list"},
        {{{"QVRTab", 0}, {"popupPA", 12}}, {{"QVRTab", 0}, {"popupPA", 6}}, "a colour set beyond the list"},
    };
    for (const auto& c : cases) {
        for (int32_t bytes : {1, 2}) {
            Settings(c.fallback);
            const std::vector<uint32_t> expected = RenderRandom(bytes);
            // Without this reset the fallback's values would still be in the host, and an
            // unoffered value that had no effect at all could pass unnoticed.
            Settings({{"QVRTab", 0}, {"popupWL", 0}, {"popupPA", 0}});
            Settings(c.odd);
            EXPECT_EQ(RenderRandom(bytes), expected) << c.what << ", " << bytes << " byte(s)";
        }
    }
}

// Over a one-colour copy, Stairs and Weird Dreams give one colour whatever
// the source holds; Pop Art and Weird Lines show the source through.
TEST_F(DetailStylizerTest, OnlyPopArtAndWeirdLinesReadTheSource)
{
    // Whatever the source holds, the blurred copy comes back as this one colour, so variation in
    // the output can only stem from reading the source.
    blurred_copy_checks::FlatCopyHost flat(host, {100, 50, 25});
    const struct {
        int tab;
        bool readsSource;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, true}};
    for (const auto& c : cases) {
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 16, 3);
            FillRandom(src.get(), 9, bytes == 1 ? 255 : 65535);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 16, 3);
            ASSERT_EQ(blurred_copy_checks::RunOver(&flat.record, className_, src.get(), dst.get(), {0, 0, 16, 3}, 1.0,
                                                   [&] {
                                                       Set("QVRTab", c.tab);
                                                       // At transparency 0 the level of 2148 is too far
                                                       // from the copy's plane 1, 400 in working values,
                                                       // for any source value to show through. At 100 the
                                                       // level is 148, and source values below about 696
                                                       // get a weight above 0. The other looks ignore this
                                                       // slider.
                                                       Set("slider5valPA", 100);
                                                   }),
                      0);
            // Each plane is compared with its own first sample, so a uniform colour need not be
            // grey.
            bool uniform = true;
            for (int32_t y = 0; y < 3; ++y)
                for (int32_t x = 0; x < 16; ++x)
                    for (int32_t k = 0; k < 3; ++k)
                        uniform = uniform && GetSample(dst.get(), x, y, k) == GetSample(dst.get(), 0, 0, k);
            EXPECT_EQ(uniform, !c.readsSource) << "tab " << c.tab << ", " << bytes << " byte(s)";
        }
    }
}

TEST_F(DetailStylizerTest, AFailedBlurredCopyAnswersNoBufferAndWritesNothing)
{
    // Each look is tried because the copy is needed by both dispatch routes, with the source and
    // without it.
    for (int tab = 0; tab < 4; ++tab) {
        Set("QVRTab", tab);
        blurred_copy_checks::ExpectAFailedCopyWritesNothing(host, className_);
    }
}

// A stop before a row leaves it and the rest as they were; an empty
// rectangle writes nothing.
TEST_F(DetailStylizerTest, AStopOrAnEmptyRectangleWritesNoFurther)
{
    // The destination is filled with 7 beforehand, a value the default Pop Art look does not give
    // for grey 100: its plane 1 comes out as 423 in working values, or 52. A sample other than 7
    // therefore marks a written row.
    for (int rows : {0, 3}) {
        VariedHostRecord stopping(host);
        stopping.StopAfterRows(rows);
        stopping.record.imageSuite = &copying.suite;
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 9, 6);
        FillValue(src.get(), 100);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 9, 6);
        FillValue(dst.get(), 7);
        // A stop is not an error, so the call still answers 0.
        ASSERT_EQ(blurred_copy_checks::RunOver(&stopping.record, className_, src.get(), dst.get(), {0, 0, 9, 6}, 1.0),
                  0);
        for (int32_t y = 0; y < 6; ++y)
            EXPECT_EQ(GetSample(dst.get(), 4, y, 1) != 7u, y < rows) << "stop after " << rows << ", row " << y;
    }
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 4, 4);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 4, 4);
    FillValue(dst.get(), 7);
    // The third coordinate leaves the rectangle without columns; this too is answered with 0.
    EXPECT_EQ(Process(src.get(), dst.get(), {1, 1, 0, 3}), 0);
    EXPECT_EQ(GetSample(dst.get(), 1, 1, 0), 7u);
}

// A host that notes each integer read.
struct ReadLoggingHost {
    // The host's record and its parameter suite are copied and only the copies are altered, so the
    // real host goes on unlogged. The record is declared before the suite, which is initialized
    // from it.
    explicit ReadLoggingHost(IPMHost& host) : record(*host.GetInterface()), suite(*record.parameterSuite)
    {
        // The original function has to be saved before the slot is overwritten, or the logging
        // function would call itself.
        forward = suite.getInt;
        read.clear();
        // A plain function pointer takes only a lambda without captures, so the log and the
        // forwarded function are static. Two such hosts would share them, and each new one clears
        // the log.
        suite.getInt = [](const IPMHostInterface* r, const char* key, int32_t* out) -> int32_t {
            read.push_back(key);
            return forward(r, key, out);
        };
        // The record points into this object, which therefore has to outlive any effect made over
        // it and must not be copied.
        record.parameterSuite = &suite;
    }
    static inline std::vector<std::string> read;
    static inline int32_t (*forward)(const IPMHostInterface*, const char*, int32_t*) = nullptr;
    IPMHostInterface record;
    IPMParameterSuite suite;
};

TEST_F(DetailStylizerTest, DefaultsAreWrittenAndReadLookByLook)
{
    // The looks follow their style values and the sliders count upwards, unlike the displayed
    // order of the parameter table. "popupWL" ends the list, as it is the read whose result a
    // failed update answers.
    const std::vector<std::string> order = {"QVRTab",  "slider1valPA", "slider2valPA", "slider3valPA", "slider5valPA",
                                            "popupPA", "slider1valS",  "slider2valS",  "slider3valS",  "slider1valWD",
                                            "popupWD", "slider1valWL", "slider2valWL", "popupWL"};
    {
        LoggingParameterHost logging(host);
        EffectOver effect(&logging.record, className_);
        ASSERT_NE(effect.Record(), nullptr);
        EXPECT_EQ(LoggingParameterHost::written, order);
    }
    ReadLoggingHost reading(host);
    EffectOver effect(&reading.record, className_);
    ASSERT_NE(effect.Record(), nullptr);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    EXPECT_EQ(effect.Record()->UpdateParameters(effect.Record(), &update), 0);
    // Equality with the whole list also shows that a successful update reads each key once, with
    // no second read of the last one.
    EXPECT_EQ(ReadLoggingHost::read, order);
    // The first and last picture of each image choice are looked up: 7 colour sets for Pop Art, 6
    // for Weird Dreams and 4 line styles.
    for (const std::string name : {"popupa1", "popupa7", "popupaWD1", "popupaWD6", "popupaWL1", "popupaWL4"}) {
        BitmapHandle handle = nullptr;
        EXPECT_TRUE(params.GetBitmapHandle(Key(name), &handle) && handle) << name;
    }
}

}  // namespace detailstylizer_tests
}  // namespace qvr3
