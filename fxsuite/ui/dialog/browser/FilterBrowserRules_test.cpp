/*
 * Checks the browser's rules without a window by comparing them with values worked out by hand.
 * Small helpers play the caller's part: one invents a shown name, one measures text at a fixed
 * width, and one reads a category back as class names so that order can be compared. The tests
 * share no changeable state and can run in any sequence. The favourites limit test uses made-up
 * names that belong to no fixed category, which leaves only categories 0 and 8 in play.
 */
#include "FilterBrowserRules.h"

#include "host/effect/ModuleEffectTable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>

namespace fxsuite {

namespace browser_rules_test {

// Cuts the six characters of "qvr3::". substr throws on anything shorter, so names in the ordered
// list need the prefix; favourites are not passed through here.
std::string Shown(const std::string& className) { return "Shown " + className.substr(6); }

// Reads through Count and At, so a wrong index in rows shows up as a wrong name, and the row order
// is kept for comparison.
std::vector<std::string> ClassNames(const BrowserCategories& c, int category)
{
    std::vector<std::string> out;
    for (size_t row = 0; row < c.Count(category); ++row)
        out.push_back(c.At(category, row).className);
    return out;
}

// Each character 7 pixels wide.
int FixedWidth(const std::string& text) { return static_cast<int>(text.size()) * 7; }

}  // namespace browser_rules_test

using namespace browser_rules_test;

// The one test that names the module's effects and each tab's members:
// a row dropped from the effect table, a tab lost from a row or a new
// effect fails here. Every other test reads them from the table.
TEST(FilterBrowserRules, EachTabHoldsItsFixedMembersAndTheFirstTwoEveryEffectOnce)
{
    // Tabs 1 to 7, each as its members' names joined by ", ".
    // clang-format off
    const char* const tabs[] = {
        // Traditional
        "BiColorFilters, BiColorUserDefined, BrillianceWarmth, BWConversion, ClassicalSoftFocus, ContrastColorRange, ContrastOnly, CrossBalanceFT, CrossProcessingFT, DarkenLightenCenter, DynamicSkinSoftener, FilmEffectsFT, FilmGrain, Fog, GraduatedFilters, GraduatedFog, GraduatedNeutralDensity, GraduatedUserDefined, HighKey, InfraredFilm, LowKey, PaperToner, Polarization, ProContrast, ReflectorEffects, RemoveColorCast, SkylightFilter, Sunshine, Vignette, VignetteBlur, WhiteNeutralizer",
        // Stylizing
        "BleachBypass, BurntSienna, Colorize, ColorStylizer, DetailStylizer, Duplex, Flux, Foliage, GlamourGlow, IndianSummer, InfraredThermalCamera, Ink, Midnight, MondayMorning, OldPhoto, Pastel, PhotoStylizer, PolaroidTransfer, SaturationStylizer, TonalContrast, Solarization",
        // Landscape
        "BiColorFilters, BrillianceWarmth, BWConversion, FilmEffectsFT, Fog, Foliage, GraduatedFilters, GraduatedFog, GraduatedNeutralDensity, IndianSummer, InfraredFilm, PaperToner, Polarization, ProContrast, SkylightFilter, Sunshine",
        // Portrait
        "BleachBypass, BWConversion, ClassicalSoftFocus, CrossProcessingFT, DarkenLightenCenter, DynamicSkinSoftener, GlamourGlow, HighKey, Midnight, PaperToner, PhotoStylizer, PolaroidTransfer, ReflectorEffects, TonalContrast, SkylightFilter, Vignette",
        // Wedding
        "BWConversion, ClassicalSoftFocus, DarkenLightenCenter, DynamicSkinSoftener, FilmEffectsFT, FilmGrain, GlamourGlow, Midnight, MondayMorning, Pastel, PhotoStylizer, ReflectorEffects, TonalContrast, Vignette, VignetteBlur, WhiteNeutralizer",
        // Nature
        "BrillianceWarmth, ColorStylizer, ContrastColorRange, ContrastOnly, DarkenLightenCenter, Duplex, GraduatedFilters, GraduatedNeutralDensity, InfraredFilm, LowKey, Midnight, MondayMorning, Polarization, PolaroidTransfer, ProContrast, RemoveColorCast",
        // Artistic
        "BiColorFilters, BurntSienna, Colorize, ColorStylizer, CrossBalanceFT, DetailStylizer, Flux, InfraredFilm, InfraredThermalCamera, Ink, Midnight, MondayMorning, OldPhoto, Pastel, SaturationStylizer, Solarization",
    };
    // clang-format on
    static_assert(std::size(tabs) == kModuleEffectCategoryCount);
    // Categories count from 1 and the array from 0, hence tabs[k - 1].
    for (int k = 1; k <= kModuleEffectCategoryCount; ++k) {
        std::set<std::string> expected;
        std::istringstream names(tabs[k - 1]);
        // std::ws eats the blank after each comma, which would otherwise begin the next name.
        // After the last name the stream is at its end, so getline fails and the loop stops.
        for (std::string name; std::getline(names >> std::ws, name, ',');)
            expected.insert("qvr3::" + name);
        const std::vector<std::string>& members = BrowserCategoryMembers(k);
        // Sets ignore order, so moving rows in the effect table does not fail this test.
        EXPECT_EQ(std::set<std::string>(members.begin(), members.end()), expected) << "tab " << k;
        // A set hides duplicates, so the sizes are compared as well.
        EXPECT_EQ(members.size(), expected.size()) << "tab " << k << " lists an effect twice";
    }
    // The first two tabs hold 31 and 21 names. Their union of 52 equals the sum, so no effect is
    // in both, and it matches the table's length, so none is missing from both.
    std::set<std::string> both(BrowserCategoryMembers(1).begin(), BrowserCategoryMembers(1).end());
    both.insert(BrowserCategoryMembers(2).begin(), BrowserCategoryMembers(2).end());
    EXPECT_EQ(both.size(), 52u);
    EXPECT_EQ(std::size(kModuleEffects), 52u);

    EXPECT_TRUE(IsBrowserCategoryMember(3, "qvr3::Fog"));
    EXPECT_FALSE(IsBrowserCategoryMember(3, "qvr3::fog")) << "exact, case-sensitive";
    EXPECT_FALSE(IsBrowserCategoryMember(3, "Fog"));
    // Only categories 1 to 7 have fixed members. 0 and 8 are filled when the categories are built,
    // so the membership test answers false for them.
    EXPECT_FALSE(IsBrowserCategoryMember(0, "qvr3::Fog"));
    EXPECT_FALSE(IsBrowserCategoryMember(8, "qvr3::Fog"));
}

TEST(FilterBrowserRules, CategoriesFollowTheRegistryOrder)
{
    // The registry's order differs from both the membership lists' and the
    // stored favourites'; Midnight is in five lists, Unknown in none.
    const std::vector<std::string> ordered = {"qvr3::Vignette", "qvr3::Midnight", "qvr3::Unknown",
                                              "qvr3::Ink",      "qvr3::Fog",      "qvr3::BiColorFilters"};
    // Only Ink, Fog and Vignette also occur in the ordered list, so category 8 gets three rows.
    const std::vector<std::string> favourites = {"qvr3::Ink", "qvr3::Gone", "", "qvr3::Fog", "qvr3::Vignette"};
    const BrowserCategories c = BuildBrowserCategories(ordered, Shown, favourites);

    ASSERT_EQ(c.entries.size(), ordered.size()) << "one entry per listed effect";
    EXPECT_EQ(ClassNames(c, 0), ordered);
    EXPECT_EQ(c.At(0, 1).displayName, "Shown Midnight");
    // Ink and Midnight are no members of category 1, and Unknown appears in category 0 alone.
    EXPECT_EQ(ClassNames(c, 1), (std::vector<std::string>{"qvr3::Vignette", "qvr3::Fog", "qvr3::BiColorFilters"}));
    EXPECT_EQ(ClassNames(c, 2), (std::vector<std::string>{"qvr3::Midnight", "qvr3::Ink"}));
    EXPECT_EQ(ClassNames(c, 7), (std::vector<std::string>{"qvr3::Midnight", "qvr3::Ink", "qvr3::BiColorFilters"}));
    EXPECT_EQ(ClassNames(c, 8), (std::vector<std::string>{"qvr3::Vignette", "qvr3::Ink", "qvr3::Fog"}))
        << "favourites in the registry's order, unlisted ones absent";
    // Category 4 holds Vignette and then Midnight, so its row 1 must carry the same index as row 1
    // of category 0. This compares indexes, not names.
    EXPECT_EQ(c.rows[4][1], c.rows[0][1]) << "Midnight shares its entry";
    for (int k = 0; k < kBrowserCategoryCount; ++k)
        for (const std::string& name : ClassNames(c, k))
            EXPECT_NE(name, "qvr3::Gone");
}

TEST(FilterBrowserRules, FavoritesToggleKeepsTheLimitAndRemovesEveryMatch)
{
    std::vector<std::string> ordered;
    // Twenty names leave some over once the limit of 16 is reached.
    for (int i = 0; i < 20; ++i)
        ordered.push_back("qvr3::Effect" + std::to_string(i));
    std::vector<std::string> favourites;
    BrowserCategories c = BuildBrowserCategories(ordered, Shown, favourites);

    EXPECT_EQ(ToggleBrowserFavorite(c, favourites, "qvr3::Effect5"), FavoriteToggle::kAdded);
    EXPECT_EQ(ToggleBrowserFavorite(c, favourites, "qvr3::Effect2"), FavoriteToggle::kAdded);
    EXPECT_EQ(ClassNames(c, 8), (std::vector<std::string>{"qvr3::Effect5", "qvr3::Effect2"}))
        << "later additions go to the end";
    // There is still room here, so the answer comes from the failed lookup and not from the limit,
    // which is checked first.
    EXPECT_EQ(ToggleBrowserFavorite(c, favourites, "qvr3::Nowhere"), FavoriteToggle::kUnknown);
    EXPECT_EQ(favourites.size(), 2u);

    // Starts at 6 to pass over the two effects already added, as toggling those again would remove
    // them. Effects 6 to 19 are 14 more, which makes exactly 16.
    for (int i = 6; i < 20 && favourites.size() < kBrowserFavoritesLimit; ++i)
        EXPECT_EQ(ToggleBrowserFavorite(c, favourites, ordered[size_t(i)]), FavoriteToggle::kAdded);
    ASSERT_EQ(favourites.size(), 16u);
    // A copy of the whole list, so that the refused toggle is checked for contents and order, not
    // just for size.
    const std::vector<std::string> full = favourites;
    EXPECT_EQ(ToggleBrowserFavorite(c, favourites, "qvr3::Effect0"), FavoriteToggle::kLimitReached);
    EXPECT_EQ(favourites, full) << "the seventeenth changes nothing";
    EXPECT_EQ(c.Count(8), 16u);

    EXPECT_EQ(ToggleBrowserFavorite(c, favourites, "qvr3::Effect5"), FavoriteToggle::kRemoved);
    EXPECT_EQ(favourites.size(), 15u);
    EXPECT_EQ(c.Count(8), 15u);
    // Effect5 was added first, so its removal moves Effect2 to the front; the others keep their
    // order.
    EXPECT_EQ(favourites.front(), "qvr3::Effect2");
    // Effect0 was refused at 16 names and is accepted at 15, so the refusal left nothing behind.
    EXPECT_EQ(ToggleBrowserFavorite(c, favourites, "qvr3::Effect0"), FavoriteToggle::kAdded) << "room again";
}

TEST(FilterBrowserRules, RemovingAStoredNameTheRegistryDoesNotListTakesOnlyTheName)
{
    std::vector<std::string> favourites = {"qvr3::Gone", "qvr3::Fog"};
    // Only Fog gets an entry and a row in category 8; Gone exists in the stored names alone.
    BrowserCategories c = BuildBrowserCategories({"qvr3::Fog"}, Shown, favourites);
    // A name already stored takes the removal branch, which needs no entry, so this is kRemoved
    // and not kUnknown.
    EXPECT_EQ(ToggleBrowserFavorite(c, favourites, "qvr3::Gone"), FavoriteToggle::kRemoved);
    EXPECT_EQ(favourites, std::vector<std::string>{"qvr3::Fog"});
    EXPECT_EQ(c.Count(8), 1u);
}

TEST(FilterBrowserRules, CategoryRequests)
{
    // 8 is the last valid request and 9 the first past the end, so both sides of that boundary are
    // covered, along with two negative values.
    const struct {
        int current, requested, shown;
    } cases[] = {{0, 3, 3}, {3, 0, 0}, {2, 8, 8}, {2, -1, 8}, {2, -40, 8}, {4, 9, 4}, {4, 100, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(NextBrowserCategory(c.current, c.requested), c.shown) << c.current << " " << c.requested;
}

TEST(FilterBrowserRules, RowAndStarRectangles)
{
    // Tallest text 13: rows 19 pixels high.
    EXPECT_EQ(BrowserRowHeight(13), 19);
    // Expected tops are written as row top + centring + 3, so a failure shows which part moved.
    const struct {
        int row, tallest, w, h;
        BrowserRect name;
    } names[] = {
        {0, 13, 80, 13, {20, 3, 80, 13}},
        {2, 13, 60, 10, {20, 38 + 1 + 3, 60, 10}},
        {1, 14, 40, 11, {20, 20 + 1 + 3, 40, 11}},  // (14 - 11) / 2 truncates
    };
    for (const auto& c : names)
        EXPECT_EQ(BrowserNameRect(c.row, c.tallest, c.w, c.h), c.name) << c.row;
    // Half of 13 is 6 and half of 11 is 5, each truncated, which puts the star at 3.
    EXPECT_EQ(BrowserStarRect(0, 13, 11, 11), (BrowserRect{6, 6 - 5 + 2, 11, 11}));
    // Tallest 14 makes rows 20 high, so row 3 starts at 60 and the star at 64.
    EXPECT_EQ(BrowserStarRect(3, 14, 11, 11), (BrowserRect{6, 60 + 7 - 5 + 2, 11, 11}));

    // The right and bottom edges lie outside: 20 + 80 = 100 and 3 + 13 = 16, so 99 and 15 are the
    // last points within.
    const BrowserRect r{20, 3, 80, 13};
    EXPECT_TRUE(r.Contains(20, 3));
    EXPECT_TRUE(r.Contains(99, 15));
    EXPECT_FALSE(r.Contains(100, 5)) << "beside a short name is not the name";
    EXPECT_FALSE(r.Contains(19, 5));
    EXPECT_FALSE(r.Contains(50, 16));

    EXPECT_EQ(BrowserBestSize(120, 13, 31), (BrowserSize{160, 31 * 19}));
    // -30 + 40 = 10 is raised to 20, and no rows give height 0.
    EXPECT_EQ(BrowserBestSize(-30, 13, 0), (BrowserSize{20, 0})) << "never narrower than 20";
}

TEST(FilterBrowserRules, ShorteningDropsTwoCharactersAtATime)
{
    // The name has 25 characters, 175 pixels. At client 194 it must come down to 154: 23
    // characters are 161, 21 are 147, so it ends at 21. At 100 the goal is 60: 9 characters are
    // 63, 7 are 49. The width column leaves out the dots.
    const struct {
        const char* text;
        int client;
        const char* shown;
        int width;
    } cases[] = {
        {"Graduated Neutral Density", 200, "Graduated Neutral Density", 175},  // 20 + 175 fits
        {"Graduated Neutral Density", 194, "Graduated Neutral Den...", 147},   // to 194 - 40 = 154 or less
        {"Graduated Neutral Density", 100, "Graduat...", 49},
        {"ABCDE", 50, "A...", 7},
        // Narrower than any text: ends at the empty text instead of looping.
        {"ABCDE", 10, "...", 0},
        {"ABCDEF", 0, "...", 0},
    };
    for (const auto& c : cases) {
        const ShortenedName s = ShortenBrowserName(c.text, c.client, FixedWidth);
        EXPECT_EQ(s.text, c.shown) << c.text << " in " << c.client;
        EXPECT_EQ(s.width, c.width) << c.text << " in " << c.client;
    }
    EXPECT_FALSE(ShortenBrowserName("Fog", 200, FixedWidth).shortened);
}

TEST(FilterBrowserRules, ShorteningCountsCharactersNotBytes)
{
    // Four characters are e, f, r and the two-byte letter. Dropping four bytes instead would leave
    // half of that letter behind.
    std::string text = "Sch\xC3\xA4rfe";  // "Schärfe"
    DropLastCharacters(text, 4);
    EXPECT_EQ(text, "Sch");
    // One ASCII and one three-byte character: asking for five drops both and stops at the empty
    // text.
    text = "a\xE2\x82\xAC";
    DropLastCharacters(text, 5);
    EXPECT_EQ(text, "");
}

TEST(FilterBrowserRules, StripesBelowTheLastRow)
{
    // Favorites with no entry: 17 stripes from the top, each to the bottom.
    const std::vector<BrowserStripe> empty = BrowserStripesBelow(0, 19, 400, true);
    // 17 rows of 19 end at 323, above the client's 400, so the row limit ends the list here and
    // not the height.
    ASSERT_EQ(empty.size(), 17u);
    EXPECT_EQ(empty[0], (BrowserStripe{0, 400, 0}));
    EXPECT_EQ(empty[16], (BrowserStripe{16 * 19, 400 - 16 * 19, 16}));
    EXPECT_EQ(BrowserStripeGrey(0), 50);
    EXPECT_EQ(BrowserStripeGrey(1), 44);

    const std::vector<BrowserStripe> some = BrowserStripesBelow(3, 19, 400, true);
    // Rows 0 to 2 are taken, which leaves 17 - 3 = 14 stripes.
    ASSERT_EQ(some.size(), 14u);
    EXPECT_EQ(some[0].row, 3) << "the stripes go on where the rows stop";

    // The fill starts at 3 * 19 = 57, and its height is the client's full 400, not what is left
    // below 57.
    EXPECT_EQ(BrowserStripesBelow(3, 19, 400, false), (std::vector<BrowserStripe>{{57, 400, 3}}));
    // 30 * 19 = 570 lies past the client's 400, so neither kind of category gets a fill.
    EXPECT_TRUE(BrowserStripesBelow(30, 19, 400, false).empty()) << "rows reach the bottom";
    EXPECT_TRUE(BrowserStripesBelow(30, 19, 400, true).empty());
}

}  // namespace fxsuite
