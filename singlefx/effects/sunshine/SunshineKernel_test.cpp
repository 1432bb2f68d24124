// Sunshine's steps on the worked values: the prefilter table, the blend,
// the four light castings, the warming and the saturation correction.
#include "SunshineKernel.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace singlefx::sunshine {
namespace {

// Checks the pixel arithmetic of the Sunshine chain in two ways. Hand-worked cases pin the exact
// results, including truncation and clamping, of the prefilters, blend, light casting, warming and
// saturation. Exhaustive loops then compare each lookup table with the direct formula it replaces,
// adding mismatches into one counter so that a broken table gives one failure per setting. A
// change to a formula therefore has to be made in its table as well, and the worked numbers
// reckoned again.
struct PrefilterCase {
    const char* name;
    int32_t v;
    RgbLevels in, expected;
};

TEST(SunshinePrefilters, WorkedValues)
{
    // For {200, 120, 60} the mean a is 126 and h is 37. At v = 0, w is 600 and t is -20, so
    // Luminance Graduation adds 200 - 126 - 20 = 54 to each channel. At v = 900, w is held at 0
    // and t is 25, so it adds 99 and red, at 299, is clamped to 255. On grey the channel offsets
    // vanish, which is why Skylight and Special Contrasts agree there.
    const PrefilterCase cases[] = {
        {"Luminance Graduation", 0, {200, 120, 60}, {254, 174, 114}},
        {"Intensify Sky", 0, {200, 120, 60}, {165, 91, 55}},
        {"Simple Red Filter", 0, {200, 120, 60}, {255, 194, 134}},
        {"Nature", 0, {200, 120, 60}, {194, 114, 54}},
        {"Landscape", 0, {200, 120, 60}, {255, 252, 192}},
        {"Skylight", 0, {200, 120, 60}, {242, 119, 15}},
        {"Special Contrasts", 0, {200, 120, 60}, {255, 214, 134}},
        {"Combination", 0, {200, 120, 60}, {238, 139, 85}},
        {"Luminance Graduation", 900, {200, 120, 60}, {255, 219, 159}},
        {"Intensify Sky", 900, {200, 120, 60}, {237, 157, 97}},
        {"Combination", 900, {200, 120, 60}, {255, 165, 76}},
        {"Simple Red Filter", 900, {200, 120, 60}, {255, 194, 134}},
        {"Skylight", 0, {100, 100, 100}, {112, 97, 94}},
        {"Special Contrasts", 0, {100, 100, 100}, {112, 97, 94}},
        {"Intensify Sky", 0, {100, 100, 100}, {28, 34, 58}},
        {"Luminance Graduation", 0, {100, 100, 100}, {80, 80, 80}},
        {"Simple Red Filter", 0, {100, 100, 100}, {100, 100, 100}},
        {"Nature", 0, {100, 100, 100}, {100, 100, 100}},
        {"Landscape", 0, {100, 100, 100}, {100, 100, 100}},
    };
    for (const PrefilterCase& c : cases) {
        // The lookup goes by name, so these cases don't depend on the table's order; the next test
        // pins that. The assertion matters because Prefiltered would hand an index past the end
        // its input back unchanged.
        int32_t p = 0;
        while (p < kPrefilterCount && std::string(kPrefilters[p].name) != c.name)
            ++p;
        ASSERT_LT(p, kPrefilterCount) << c.name;
        EXPECT_EQ(Prefiltered(p, c.in, c.v), c.expected) << c.name << " at " << c.v;
    }
}

TEST(SunshinePrefilters, NamesInDialogOrderAndNoneOutsideTheTable)
{
    const char* names[] = {
        "Luminance Graduation", "Intensify Sky", "Simple Red Filter", "Nature", "Landscape", "Skylight",
        "Special Contrasts",    "Combination"};
    ASSERT_EQ(kPrefilterCount, 8);
    for (int32_t p = 0; p < kPrefilterCount; ++p)
        EXPECT_STREQ(kPrefilters[p].name, names[p]);
    // An index outside the table returns the pixel untouched, even at the ends of the 32-bit
    // range.
    for (int32_t p : {-1, 8, INT32_MIN, INT32_MAX})
        EXPECT_EQ(Prefiltered(p, {200, 120, 60}, 0), (RgbLevels{200, 120, 60})) << p;
}

TEST(SunshinePrefilters, RowPositionAndBlend)
{
    EXPECT_EQ(RowPosition(0, 300), 0);
    // 299 x 1000 / 300 is 996.67, cut to 996; the last row stays below 1000. An image height of 0
    // gives 0 instead of a division by zero.
    EXPECT_EQ(RowPosition(299, 300), 996);
    EXPECT_EQ(RowPosition(5, 0), 0);
    EXPECT_EQ(PrefilterBlend(0, 100, 200), 100);
    EXPECT_EQ(PrefilterBlend(80, 100, 200), 200);
    EXPECT_EQ(PrefilterBlend(40, 100, 200), 150);
    // Strengths above 80 overshoot the prefiltered level: 100 + 100 x 120 / 80 = 250. Only the
    // clamp to 0..255 limits them, and the 64-bit product keeps the extreme strengths defined.
    EXPECT_EQ(PrefilterBlend(120, 100, 200), 250);
    EXPECT_EQ(PrefilterBlend(INT32_MAX, 100, 200), 255);
    EXPECT_EQ(PrefilterBlend(INT32_MIN, 100, 200), 0);
}

// The pass blends through a table made once per strength: every pair of
// levels gives the blend's own value, at strengths a slider gives and
// ones only a recording can.
TEST(SunshinePrefilters, BlendTableGivesTheBlendOfEveryLevelPair)
{
    for (int32_t strength : {INT32_MIN, -81, -1, 0, 1, 37, 50, 80, 79999, INT32_MAX}) {
        const PrefilterBlendTable table(strength);
        int wrong = 0;
        for (int32_t t = 0; t < 256; ++t)
            for (int32_t q = 0; q < 256; ++q)
                wrong += table(t, q) != PrefilterBlend(strength, t, q);
        EXPECT_EQ(wrong, 0) << "strength " << strength;
    }
}

// The prefilters take the skylight step from tables; every offset the
// tables hold, and those just beyond them, give the reckoned step.
TEST(SunshinePrefilters, SkylightTablesGiveTheReckonedStep)
{
    int wrong = 0;
    // The range runs three past kOffsets on both sides, and a leaves 0..255 by two, so the loop
    // also crosses into the fallback that SkylightStep takes where Covers fails. Inside, the
    // widest sum is 150 x 512 / 100 + 255 = 1023, just within kSums.
    for (int32_t d = -SkylightTables::kOffsets - 3; d <= SkylightTables::kOffsets + 3; ++d)
        for (int32_t a = -2; a <= 257; ++a)
            wrong += !(SkylightStep(d, d, d, a) == SkylightStepReckoned(d, d, d, a));
    EXPECT_EQ(wrong, 0);
}

struct LightCase {
    int32_t algorithm, intensity, q1, q2, expected;
};

TEST(SunshineLightCasting, FourBlends)
{
    // In the dodge case (200 x 75) >> 8 = 58 leaves d = 198, and 100 x 256 / 198 gives 129. With
    // intensity 300 and q2 = 255, d would be -42; raised to 1, it avoids a zero or negative
    // divisor and the result is clamped to 255.
    const LightCase cases[] = {
        {kAdd, 75, 100, 200, 128},                                          // (18 x 200) >> 7 = 28
        {kAdd, 300, 250, 255, 255},                                         // limited
        {kScreen, 75, 100, 200, 172},                                       // 255 - ((138 x 155) >> 8)
        {kDodge, 75, 100, 200, 129},                                        // d = 256 - 58 = 198
        {kDodge, 300, 1, 255, 255},                                         // d raised to 1
        {kNone, 300, 77, 255, 77},         {kAdd, INT32_MIN, 100, 255, 0},  // far beyond the slider: clamped
        {kScreen, INT32_MAX, 0, 255, 255},
    };
    for (const LightCase& c : cases) {
        // No clamped result can be -1, so a blend that returned true without writing would show.
        int32_t out = -1;
        ASSERT_TRUE(CastLight(c.algorithm, c.intensity, c.q1, c.q2, out));
        EXPECT_EQ(out, c.expected) << c.algorithm << " " << c.intensity;
    }
    for (int32_t algorithm : {0, 5, -1, INT32_MAX}) {
        // For an unknown algorithm the caller's value must survive as well as the false return.
        int32_t out = 42;
        EXPECT_FALSE(CastLight(algorithm, 75, 100, 200, out));
        EXPECT_EQ(out, 42);
    }
}

TEST(SunshineWarmingAndSaturation, WorkedValues)
{
    EXPECT_EQ(Warmed(0, {200, 200, 200}), (RgbLevels{200, 200, 200}));
    // Red is (200 x 611) >> 9 = 238. Green takes 99 less its quarter, 24, so (200 x 587) >> 9 =
    // 229. Blue is never warmed.
    EXPECT_EQ(Warmed(99, {200, 200, 200}), (RgbLevels{238, 229, 200}));
    EXPECT_EQ(Warmed(INT32_MAX, {200, 200, 7}), (RgbLevels{255, 255, 7}));
    EXPECT_EQ(Warmed(INT32_MIN, {200, 200, 7}), (RgbLevels{0, 0, 7}));
    EXPECT_EQ(SaturationCorrected(40, {250, 200, 150}), (RgbLevels{250, 200, 150}));
    EXPECT_EQ(SaturationCorrected(40, {255, 255, 255}), (RgbLevels{255, 255, 255}));
    // The mean is 200, so k = 3 x (200 + 199 - 256) = 429. Blue lies 50 below the mean: (-50 x
    // 429) >> 7 rounds down to -168 and gives 32, where a division cutting toward zero would give
    // 33.
    EXPECT_EQ(SaturationCorrected(199, {250, 200, 150}), (RgbLevels{255, 200, 32}));
    EXPECT_EQ(SaturationCorrected(INT32_MAX, {250, 200, 150}), (RgbLevels{255, 200, 0}));
}

// The finishing walk reads the add, the warming and the saturation
// correction from tables made for the settings: every level, and every
// pair the add combines, gives the steps' own results.
TEST(SunshineFinishTables, GiveTheStepsOwnResults)
{
    struct Setting {
        int32_t intensity, warmth, correction;
    };
    // The negative settings check that the tables shift as the steps do: -7 >> 2 is -2, not -1. A
    // warmth of -512 takes red to 0 but leaves green a quarter of its level.
    for (const Setting& set :
         {Setting{75, 30, 40}, Setting{0, 0, 0}, Setting{300, -512, 200}, Setting{INT32_MAX, INT32_MAX, INT32_MAX},
          Setting{INT32_MIN, INT32_MIN, INT32_MIN}, Setting{-7, 2047, -300}}) {
        const FinishTables tables(set.intensity, set.warmth, set.correction);
        int wrong = 0;
        for (int32_t q1 = 0; q1 < 256; ++q1) {
            for (int32_t q2 = 0; q2 < 256; ++q2) {
                int32_t added = -1;
                CastLight(kAdd, set.intensity, q1, q2, added);
                wrong += tables.Add(q1, q2) != added;
                // Red and green run through all levels; blue is mixed from both, which varies the
                // mean without a third loop.
                const RgbLevels c{q1, q2, (q1 * 7 + q2) % 256};
                wrong += !(tables.Warmed(c) == Warmed(set.warmth, c));
                wrong += !(tables.SaturationCorrected(c) == SaturationCorrected(set.correction, c));
            }
        }
        EXPECT_EQ(wrong, 0) << set.intensity << " " << set.warmth << " " << set.correction;
    }
}

}  // namespace
}  // namespace singlefx::sunshine
