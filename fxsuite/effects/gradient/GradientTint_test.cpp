/*
 * Pins single entries of the curves built by BuildLuminanceBell, BuildSoftClip and BuildTintBands,
 * and the colours that ShiftBiColourSet derives from the first built-in set. No effect or image
 * takes part: the tests build their curves or colour set locally and compare integers.
 */
#include "GradientTint.h"

#include "BiColorFilters.h"

#include <gtest/gtest.h>

namespace qvr3 {
namespace {

TEST(GradientTintTables, BellsSoftClipAndBandsHoldTheirWorkedEntries)
{
    ToneCurve bell, floored, clip, band;
    BuildLuminanceBell(bell, 0);
    // The second argument is a floor added to the bell: the cases below have 133 become 199 at
    // index 1024 and 0 become 66 at 2047.
    BuildLuminanceBell(floored, 66);
    BuildSoftClip(clip);
    // A lower blue of -500 below 510 and nothing from 1020 on.
    BuildTintBands(band, {-500, -250, 0, 0});
    const struct {
        const ToneCurve& curve;
        int32_t index, value;
        const char* what;
    } cases[] = {
        {bell, 0, 1, "W"},         {bell, 50, 14, "W"},      {bell, 99, 25, "W"},     {bell, 512, 100, "W"},
        {bell, 1024, 133, "W"},    {bell, 2047, 0, "W"},     {floored, 0, 67, "L"},   {floored, 99, 91, "L"},
        {floored, 1024, 199, "L"}, {floored, 2047, 66, "L"}, {clip, -1000, 0, "K"},   {clip, -147, 0, "K"},
        {clip, 0, 39, "K"},        {clip, 100, 106, "K"},    {clip, 146, 146, "K"},   {clip, 1901, 1901, "K"},
        {clip, 2000, 1982, "K"},   {clip, 2047, 2008, "K"},  {clip, 2193, 2047, "K"}, {clip, 3000, 2047, "K"},
        {band, 0, -497, "T"},      {band, 2047, 0, "T"},
    };
    // The soft clip is read from -1000 to 3000, so a curve must hold entries on both sides of
    // 0..2047.
    for (const auto& c : cases)
        EXPECT_EQ(c.curve[c.index], c.value) << c.what << "[" << c.index << "]";
}

// The smoothing carries a band at most 472 entries below its start: below
// 548 the tint is too faint to move a pixel of any weight (at most 199 of
// 200).
TEST(GradientTintTables, ATintReachesNoFurtherThan472BelowItsBand)
{
    ToneCurve tint;
    BuildTintBands(tint, {0, 0, 540, 1380});
    // The division truncates towards zero, so an entry of 1 still passes (199 / 200 = 0) while 2
    // fails (398 / 200 = 1).
    for (int32_t i = 0; i < 548; ++i)
        ASSERT_EQ(tint[i] * 199 / 200, 0) << i;
    // An all-zero curve would pass the loop above; these two checks show that the bands do rise.
    EXPECT_NE(tint[600], 0);
    EXPECT_GT(tint[1600], tint[1100]);
}

TEST(GradientTintTables, OtherSetsMoveEachColourByItsSign)
{
    const struct {
        int32_t shadows, highlights;
        BiColourSet expected;
    } cases[] = {
        {0, 0, kBiColourSets[0]},
        {7, 7, kBiColourSets[0]},  // below 8 nothing moves
        {0, 40, {{10, 7, -10}, {0, -10, -20}, {-20, -23, -25}}},
        {40, 0, {{15, 12, -5}, {5, -5, -15}, {-15, -18, -20}}},
    };
    for (const auto& c : cases) {
        BiColourSet set = kBiColourSets[0];
        // The shift works in place, so each case starts from a fresh copy of the set.
        ShiftBiColourSet(set, c.shadows, c.highlights);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(set.lower[k], c.expected.lower[k]) << c.shadows << "/" << c.highlights;
            EXPECT_EQ(set.middle[k], c.expected.middle[k]) << c.shadows << "/" << c.highlights;
            EXPECT_EQ(set.upper[k], c.expected.upper[k]) << c.shadows << "/" << c.highlights;
        }
    }
}

}  // namespace
}  // namespace qvr3
