/*
 * Checks the picture table from three sides: the ranges it declares, a hand-written list of
 * numbers, and the pixels themselves. The first test walks the declared ranges and looks up each
 * number in them, the second repeats the lookup from literal numbers, so a range dropped from the
 * table still fails. The last reads single pixels and whole buffers to compare brightness and
 * content.
 */
#include "ModuleResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace fxsuite {

namespace {

// Sum of a pixel's three bytes, 0 to 765. It assumes rows packed without padding and checks no
// bounds, so x and y must lie inside the picture.
int Brightness(const BitmapImage& picture, int x, int y)
{
    const uint8_t* p = picture.GetPixels() + (std::size_t(y) * std::size_t(picture.GetWidth()) + std::size_t(x)) * 3;
    return p[0] + p[1] + p[2];
}

TEST(ModuleResourcesTest, EveryNumberHasAPictureOfItsRangesSize)
{
    const auto ranges = ModuleBitmapRanges();
    // Writing i + 1 < size keeps an empty table from wrapping the unsigned size. The ranges must
    // also ascend; adjoining ones pass.
    for (std::size_t i = 0; i + 1 < ranges.size(); ++i)
        EXPECT_LT(ranges[i].first + ranges[i].count - 1, ranges[i + 1].first) << "ranges overlap at " << i;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const ModuleBitmapRange& range = ranges[r];
        for (int32_t id = range.first; id < range.first + range.count; ++id) {
            const BitmapImage* picture = FindModuleBitmap(id);
            // An assertion, since the lines below dereference the pointer.
            ASSERT_NE(picture, nullptr) << id;
            ASSERT_TRUE(picture->IsOk()) << id;
            EXPECT_EQ(picture->GetWidth(), range.width) << id;
            EXPECT_EQ(picture->GetHeight(), range.height) << id;
            EXPECT_EQ(picture->GetChannels(), 3) << id;
            EXPECT_EQ(FindModuleBitmap(id), picture) << "the same number gives the same picture";
        }
        const int32_t after = range.first + range.count;
        // Where the next range starts right at this number, it has a picture, so null is expected
        // only at a gap or after the last range.
        if (r + 1 == ranges.size() || ranges[r + 1].first != after) {
            EXPECT_EQ(FindModuleBitmap(after), nullptr) << after;
        }
    }
}

TEST(ModuleResourcesTest, TheNumbersEffectsLoadAreThere)
{
    // First number and count: {666, 3} covers 666 to 668, which is why 669 is among the absent
    // numbers below.
    const struct {
        int32_t first, count;
    } used[] = {{666, 3},  {1000, 20}, {1500, 3}, {1599, 19}, {1800, 4}, {2010, 16}, {2100, 12}, {2200, 3}, {2300, 3},
                {2400, 4}, {2500, 7},  {2600, 5}, {2700, 6},  {2800, 6}, {2900, 2},  {3200, 4},  {3300, 3}, {3400, 11},
                {3500, 3}, {3600, 5},  {3700, 4}, {3800, 4},  {3900, 2}, {4000, 6},  {4100, 6},  {4200, 8}, {4300, 3},
                {4400, 7}, {4500, 12}, {4700, 4}, {4800, 3},  {4900, 4}, {5000, 6},  {5100, 4},  {5200, 5}, {5300, 5}};
    for (const auto& u : used) {
        for (int32_t id = u.first; id < u.first + u.count; ++id)
            EXPECT_NE(FindModuleBitmap(id), nullptr) << id;
    }
    for (int32_t id : {0, 665, 669, 999, 1020, 1503, 2009, 2026, 5305})
        EXPECT_EQ(FindModuleBitmap(id), nullptr) << id;
}

TEST(ModuleResourcesTest, PicturesShowWhatTheyStandFor)
{
    const BitmapImage& highlights = *FindModuleBitmap(667);
    const BitmapImage& shadows = *FindModuleBitmap(668);
    EXPECT_GT(Brightness(highlights, 8, 8), Brightness(highlights, 0, 0));
    EXPECT_LT(Brightness(shadows, 8, 8), Brightness(shadows, 0, 0));

    for (int32_t id : {2900, 2901, 4700, 4703, 4800}) {
        const BitmapImage& light = *FindModuleBitmap(id);
        EXPECT_GT(Brightness(light, 29, 7), Brightness(light, 0, 0) + 300) << id;
    }

    // An entry that turns its choice off shows no colour.
    const BitmapImage& off = *FindModuleBitmap(2103);
    for (int y = 0; y < off.GetHeight(); ++y)
        for (int x = 0; x < off.GetWidth(); ++x) {
            const uint8_t* p = off.GetPixels() + (std::size_t(y) * std::size_t(off.GetWidth()) + std::size_t(x)) * 3;
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
        }
    // Grey alone would also pass for a flat picture; two differing pixels show that something is
    // drawn on it.
    EXPECT_NE(Brightness(off, 1, 1), Brightness(off, 29, 1));

    // Entries of one choice must be told apart.
    for (int32_t id = 1000; id < 1019; ++id) {
        const BitmapImage* a = FindModuleBitmap(id);
        const BitmapImage* b = FindModuleBitmap(id + 1);
        // Only neighbours are compared, the last pair being 1018 and 1019. The length comes from
        // the first picture, so both must be equally large.
        EXPECT_NE(std::memcmp(a->GetPixels(), b->GetPixels(), a->GetByteCount()), 0) << id;
    }
}

}  // namespace

}  // namespace fxsuite
