/*
 * Drives the selection rules without a window, mostly through tables whose rows are run in order.
 * In the click tables the list carries its marks and anchor from one step to the next, so a row's
 * expected marks depend on the rows before it.
 */
#include "ListSelection.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

using Marks = std::vector<int>;

ListSelection Entries(int count)
{
    ListSelection list;
    for (int i = 0; i < count; ++i)
        list.Append();
    return list;
}

// A fresh list of five entries is made per case but shared by its steps. Marks, anchor and lowest
// entry are checked after every click, so a wrong anchor shows up at once and not only at the next
// Shift click.
TEST(ListSelectionTest, ClickSequences)
{
    struct Step {
        int hit;
        bool ctrl, shift;
        Marks marks;
        int anchor;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"plain, ctrl, shift",
         {{2, false, false, {2}, 2}, {4, true, false, {2, 4}, 4}, {0, false, true, {0, 1, 2, 3, 4}, 4}}},
        {"ctrl toggles off", {{1, true, false, {1}, 1}, {3, true, false, {1, 3}, 3}, {1, true, false, {3}, 1}}},
        {"plain click below the rows clears", {{1, false, false, {1}, 1}, {-1, false, false, {}, 1}}},
        {"ctrl click below the rows keeps", {{1, false, false, {1}, 1}, {-1, true, false, {1}, 1}}},
        {"shift upward then downward from the same anchor",
         {{3, false, false, {3}, 3}, {1, false, true, {1, 2, 3}, 3}, {4, false, true, {3, 4}, 3}}},
        {"shift with no anchor marks from the top", {{2, false, true, {0, 1, 2}, -1}}},
        {"ctrl shift toggles, anchors, then marks the range", {{0, false, false, {0}, 0}, {3, true, true, {3}, 3}}},
    };
    for (const Case& c : cases) {
        ListSelection list = Entries(5);
        int n = 0;
        for (const Step& s : c.steps) {
            list.Click(s.hit, s.ctrl, s.shift);
            EXPECT_EQ(list.Selections(), s.marks) << c.what << " step " << n;
            EXPECT_EQ(list.Anchor(), s.anchor) << c.what << " step " << n;
            // Selections come out in ascending order, so the first of them must be the lowest.
            EXPECT_EQ(list.Lowest(), s.marks.empty() ? -1 : s.marks.front()) << c.what << " step " << n;
            ++n;
        }
    }
}

TEST(ListSelectionTest, SetSelectionAddsMarksAndMinusOneClears)
{
    ListSelection list = Entries(4);
    list.SetSelection(1);
    list.SetSelection(3);
    EXPECT_EQ(list.Selections(), (Marks{1, 3}));
    // In a list of four, 4 is one past the end and -2 is not the clearing value -1, so neither may
    // touch the marks.
    list.SetSelection(4);
    list.SetSelection(-2);
    EXPECT_EQ(list.Selections(), (Marks{1, 3}));
    list.Deselect(3);
    list.Deselect(9);
    EXPECT_EQ(list.Selections(), (Marks{1}));
    list.SetSelection(-1);
    EXPECT_TRUE(list.Selections().empty());
    EXPECT_FALSE(list.IsSelected(-1));
    EXPECT_FALSE(list.IsSelected(4));
    // Index 4 was outside the list a moment ago; now it names the new entry, which must start
    // unmarked.
    EXPECT_EQ(list.Append(), 4);
    EXPECT_FALSE(list.IsSelected(4));
}

TEST(ListSelectionTest, ASingleSelectionListKeepsOneMark)
{
    struct Step {
        int hit;  // -2: SetSelection(set) instead of a click
        bool ctrl, shift;
        int set;
        Marks marks;
    };
    // Ctrl and Shift count for nothing here: each click on an entry leaves just that one marked.
    // Setting 7, outside the five entries, must keep the mark on 1 instead of clearing it first.
    const Step steps[] = {
        {2, false, false, 0, {2}},  {4, true, false, 0, {4}},   {0, false, true, 0, {0}},   {3, true, true, 0, {3}},
        {-2, false, false, 1, {1}}, {-2, false, false, 7, {1}}, {-2, false, false, -1, {}}, {-1, false, false, 0, {}},
    };
    ListSelection list = Entries(5);
    list.SetSingle(true);
    int n = 0;
    for (const Step& s : steps) {
        if (s.hit == -2)
            list.SetSelection(s.set);
        else
            list.Click(s.hit, s.ctrl, s.shift);
        EXPECT_EQ(list.Selections(), s.marks) << "step " << n++;
    }
}

TEST(ListSelectionTest, BestHeight)
{
    struct Case {
        int count, rowHeight, height;
    };
    // The cases sit around the limit of 55: 5 x 11 and 11 x 5 reach it exactly and give 55 + 2 =
    // 57, the same as the minimum, while 5 x 12 gives 62.
    const Case cases[] = {{0, 13, 57}, {4, 13, 57}, {5, 11, 57}, {5, 13, 67}, {5, 12, 62}, {11, 5, 57}};
    for (const Case& c : cases)
        EXPECT_EQ(ListBestHeight(c.count, c.rowHeight), c.height) << c.count << "x" << c.rowHeight;
}

}  // namespace

}  // namespace fxsuite
