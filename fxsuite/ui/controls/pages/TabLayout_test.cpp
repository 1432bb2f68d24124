/*
 * Pins down the pixel results of the three layouts and the mouse and selection rules of
 * TabStripModel, all without a window. Layout cases compare whole rectangles, including the
 * rounding and the height at which a spacer stops adding room. Model cases feed in presses, motion
 * and selections as a strip would, and each starts from a fresh model, so no state carries over.
 */
#include "TabLayout.h"
#include "TabStripModel.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

TEST(CenteredTabLayoutTest, EqualTabsBetweenTheMargins)
{
    struct Case {
        int width, count;
        std::vector<int> lefts, widths;
    };
    const Case cases[] = {
        {246, 4, {24, 74, 124, 174}, {50, 50, 50, 50}},
        {146, 3, {24, 57, 90}, {33, 33, 34}},  // the rounding falls to the later tabs
        {146, 1, {24}, {100}},
    };
    for (const Case& c : cases) {
        const TabLayout layout = CenteredTabLayout(c.width, 19, c.count);
        EXPECT_EQ(layout.area, wxRect(24, 0, c.width - 46, 19)) << c.width;
        ASSERT_EQ(layout.tabs.size(), c.lefts.size());
        for (size_t i = 0; i < c.lefts.size(); ++i) {
            EXPECT_EQ(layout.tabs[i], wxRect(c.lefts[i], 0, c.widths[i], 19)) << c.width << " tab " << i;
        }
        // GetRight gives the last pixel inside: 24 + (width - 46) - 1 = width - 23, so the final
        // tab reaches the end of the area despite the rounding.
        EXPECT_EQ(layout.tabs.back().GetRight(), c.width - 23);
    }
}

// The filter browser's column: five categories, a spacer, the last tab.
std::vector<RoundEdgeEntry> BrowserColumn()
{
    std::vector<RoundEdgeEntry> entries;
    // With 32 of padding each, the five labels make tabs of 72, 84, 68, 92 and 76, which is 392
    // pixels in all.
    for (int label : {40, 52, 36, 60, 44})
        entries.push_back({false, label});
    entries.push_back({true, 0});
    entries.push_back({false, 30});
    return entries;
}

TEST(RoundEdgeTabLayoutTest, TheLastTabEndsTwentyAboveTheBottomAtEveryHeight)
{
    const std::vector<RoundEdgeEntry> entries = BrowserColumn();
    // 484 is the lowest height that fits, 10 + 392 + 62 + 20, and there the spacer's share is
    // exactly 0.
    for (int height : {484, 500, 640, 1000}) {
        const TabLayout layout = RoundEdgeTabLayout(wxSize(30, height), 25, entries);
        ASSERT_EQ(layout.tabs.size(), 7u);
        EXPECT_EQ(layout.area, wxRect(0, 0, 30, height));
        // The categories follow each other from y = 10, flush right.
        int y = 10;
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(layout.tabs[i], wxRect(5, y, 25, entries[i].labelHeight + 32)) << height << " tab " << i;
            y += entries[i].labelHeight + 32;
        }
        EXPECT_TRUE(layout.tabs[5].IsEmpty());
        EXPECT_EQ(layout.tabs[6].height, 62);
        EXPECT_EQ(layout.tabs[6].y + layout.tabs[6].height, height - 20) << height;
    }
}

TEST(RoundEdgeTabLayoutTest, TooLowAColumnLetsTheTabsFollowOnAndSpacersShareTheRest)
{
    // 392 + 62 pixels of tabs from y = 10: below 484 the spacer adds nothing.
    const TabLayout low = RoundEdgeTabLayout(wxSize(30, 300), 25, BrowserColumn());
    // The share comes to 300 - 62 - 402 - 20 = -184 here and is dropped, so tab 6 starts where tab
    // 4 ends.
    EXPECT_EQ(low.tabs[6].y, low.tabs[4].y + low.tabs[4].height);

    // Two spacers: the first takes a half of what is left, the second the rest.
    const std::vector<RoundEdgeEntry> two = {{false, 8}, {true, 0}, {false, 8}, {true, 0}, {false, 8}};
    const TabLayout layout = RoundEdgeTabLayout(wxSize(30, 250), 25, two);
    // Left over: 250 - 10 - 3 x 40 - 20 = 100.
    EXPECT_EQ(layout.tabs[2].y, 10 + 40 + 50);
    EXPECT_EQ(layout.tabs[4].y, 250 - 20 - 40);
    // Spacers and the outer gaps add nothing: three tabs of 40 give 120, and 25 + 5 gives the
    // width.
    EXPECT_EQ(RoundEdgeMinSize(25, two), wxSize(30, 120));
}

TEST(HorizontalTabLayoutTest, TheSelectedTabIsTwoPixelsTallerAndMovesWithTheSelection)
{
    const std::vector<int> labels = {40, 60, 30};
    const TabLayout first = HorizontalTabLayout(300, 21, labels, 0);
    EXPECT_EQ(first.area, wxRect(10, 0, 280, 21));
    EXPECT_EQ(first.tabs[0], wxRect(10, 0, 54, 19));
    // The second tab starts at 10 + 54 + 5 = 69; being unselected, it drops by 2 and is 21 - 2 - 2
    // = 17 high.
    EXPECT_EQ(first.tabs[1], wxRect(69, 2, 74, 17));
    EXPECT_EQ(first.tabs[2], wxRect(148, 2, 44, 17));

    const TabLayout after = HorizontalTabLayout(300, 21, labels, 1);
    EXPECT_EQ(after.tabs[0], wxRect(10, 2, 54, 17));
    EXPECT_EQ(after.tabs[1], wxRect(69, 0, 74, 19));
    EXPECT_EQ(after.tabs[2], first.tabs[2]);

    const TabLayout none = HorizontalTabLayout(300, 21, labels, -1);
    for (const wxRect& r : none.tabs)
        EXPECT_EQ(r.y, 2);
}

// Three tabs side by side, 40 wide, in an area at x = 10.
TabStripModel ThreeTabs()
{
    TabStripModel model;
    model.SetTabs(wxRect(10, 0, 120, 20), {{10, 0, 40, 20}, {50, 0, 40, 20}, {90, 0, 40, 20}}, {true, true, true});
    return model;
}

TEST(TabStripModelTest, OnlyAReleaseOnThePressedTabPicksIt)
{
    struct Case {
        const char* what;
        wxPoint press, release;
        int picked;
    };
    const Case cases[] = {
        {"same tab", {60, 5}, {80, 15}, 1},
        {"another tab", {60, 5}, {100, 5}, -1},
        {"outside", {60, 5}, {60, 40}, -1},
        {"left margin", {5, 5}, {60, 5}, -1},  // no press remembered
    };
    for (const Case& c : cases) {
        TabStripModel model = ThreeTabs();
        model.Press(c.press);
        // The press must be gone after a release whether or not a tab was picked, or the next
        // press would be ignored.
        EXPECT_EQ(model.Release(c.release), c.picked) << c.what;
        EXPECT_FALSE(model.IsPressed()) << c.what;
        EXPECT_EQ(model.PressedIndex(), -1) << c.what;
    }
}

TEST(TabStripModelTest, ALostCaptureForgetsThePressAndASecondPressWaits)
{
    TabStripModel model = ThreeTabs();
    EXPECT_TRUE(model.Press({20, 5}));
    EXPECT_FALSE(model.Press({100, 5}));  // still the first press
    EXPECT_EQ(model.PressedIndex(), 0);
    EXPECT_TRUE(model.CaptureLost());
    EXPECT_FALSE(model.CaptureLost());
    // After the loss, a release over the very tab that was pressed picks nothing.
    EXPECT_EQ(model.Release({20, 5}), -1);
}

TEST(TabStripModelTest, TabStatesFollowHoverSelectionAndTheHeldPress)
{
    TabStripModel model = ThreeTabs();
    model.Select(2);
    EXPECT_TRUE(model.Motion({60, 5}));
    EXPECT_FALSE(model.Motion({70, 5}));
    EXPECT_EQ(model.TabState(0), 0);
    EXPECT_EQ(model.TabState(1), 1);
    EXPECT_EQ(model.TabState(2), 2);
    model.Press({60, 5});
    // State 3 is reached in two ways: here by the pressed tab under the pointer, further down by
    // the selected tab under the pointer.
    EXPECT_EQ(model.TabState(1), 3);
    model.Motion({100, 5});  // held, but the pointer is elsewhere
    EXPECT_EQ(model.TabState(1), 0);
    EXPECT_EQ(model.TabState(2), 3);
    EXPECT_TRUE(model.Leave());
    EXPECT_EQ(model.Hot(), -1);
}

TEST(TabStripModelTest, HitTestKeepsTheHotTabAndSkipsWhatCannotBeHit)
{
    TabStripModel model;
    // Overlapping tabs, the middle one hidden.
    model.SetTabs(wxRect(0, 0, 100, 20), {{0, 0, 50, 20}, {30, 0, 40, 20}, {40, 0, 60, 20}}, {true, false, true});
    // (45, 5) lies in all three tabs; nothing is hot yet, so the first one that can be hit wins.
    EXPECT_EQ(model.HitTest({45, 5}), 0);  // the first that holds the point
    model.Motion({60, 5});
    EXPECT_EQ(model.Hot(), 2);
    model.Motion({45, 5});
    EXPECT_EQ(model.Hot(), 2);  // still on the hot tab
    // Tab 2 is still hot but starts at x = 40, so it does not hold (35, 5) and the point falls to
    // tab 0.
    EXPECT_EQ(model.HitTest({35, 5}), 0);
    EXPECT_EQ(model.HitTest({45, 30}), -1);  // outside the area
}

TEST(TabStripModelTest, OnlyTheFirstSelectionGoesUnannounced)
{
    TabStripModel model = ThreeTabs();
    const auto first = model.Select(1);
    EXPECT_TRUE(first.changed);
    EXPECT_FALSE(first.notify);
    EXPECT_FALSE(model.Select(1).changed);
    // Indices run from 0 to 2, so 3 and -1 are refused and the selection stays at 1, as second.old
    // shows below.
    EXPECT_FALSE(model.Select(3).changed);
    EXPECT_FALSE(model.Select(-1).changed);
    const auto second = model.Select(0);
    EXPECT_TRUE(second.notify);
    EXPECT_EQ(second.old, 1);
    EXPECT_EQ(model.Selected(), 0);
}

}  // namespace

}  // namespace fxsuite
