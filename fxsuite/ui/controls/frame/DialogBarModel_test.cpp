/*
 * Checks the bar rules as plain data: a table of slot sets with the expected row and equal-width
 * set, then the shared width, then the look for each flag combination.
 */
#include "DialogBarModel.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

using Item = DialogBarItem;
const Item kStretch{Item::kStretch};
const Item kSep{Item::kSeparator};
// Builds a slot item. The stretch and separator constants keep the default slot -1, so the
// defaulted comparison matches them with the items DialogBarRow makes.
Item S(int slot) { return {Item::kSlot, slot}; }

TEST(DialogBarModelTest, RowOrderSeparatorAndEqualWidths)
{
    struct Case {
        const char* name;
        std::set<int> slots;
        std::vector<Item> row;
        std::set<int> equal;
    };
    // The slot sets are ordered by std::set, so the order they are written in does not matter,
    // while the row is compared item by item. The first case also holds the grip, 5, which must
    // not show up in the row.
    const Case cases[] = {
        {"main dialog", {2, 3, 4, 1, 0, 5}, {S(2), S(3), kStretch, S(4), kSep, S(1), S(0)}, {4, 0, 1}},
        {"settings dialog: no separator", {0, 1}, {kStretch, S(1), S(0)}, {0, 1}},
        {"brush without cancel: no separator", {4, 0}, {kStretch, S(4), S(0)}, {4, 0}},
        {"message box, OK and not again", {0, 11}, {S(11), kStretch, S(0)}, {0}},
        {"yes and no with the check box", {9, 10, 11}, {S(11), kStretch, S(9), S(10)}, {9, 10}},
        {"slot 10 takes the place of slot 1", {0, 1, 10}, {kStretch, S(1), S(0), S(10)}, {0, 10}},
        {"slot 0 takes the place of slot 9", {0, 9}, {kStretch, S(0), S(9)}, {0}},
        {"empty", {}, {kStretch}, {}},
    };
    for (const Case& c : cases) {
        // The case name is streamed so that a failure tells which entry of the table it came from.
        EXPECT_EQ(DialogBarRow(c.slots), c.row) << c.name;
        EXPECT_EQ(DialogBarEqualWidthSlots(c.slots), c.equal) << c.name;
    }
}

TEST(DialogBarModelTest, SharedWidthIsTheLargestOfTheRightHandButtons)
{
    EXPECT_EQ(DialogBarEqualWidth({{0, 60}, {1, 84}, {4, 70}}), 84);
    // Help and settings keep their own widths.
    EXPECT_EQ(DialogBarEqualWidth({{2, 300}, {3, 200}, {9, 50}, {10, 66}}), 66);
    EXPECT_EQ(DialogBarEqualWidth({}), 0);
}

TEST(DialogBarModelTest, LookPerFlags)
{
    // Both flags at once pin down that small takes precedence over compact.
    const DialogBarLook small = DialogBarLookFor(kDialogBarSmall | kDialogBarCompact);
    EXPECT_EQ(small.height, 34);
    EXPECT_EQ(small.buttonKind, 2);
    EXPECT_EQ(small.above + small.below, 16);
    const DialogBarLook compact = DialogBarLookFor(kDialogBarCompact);
    EXPECT_EQ(compact.height, 34);
    EXPECT_EQ(compact.buttonKind, 0);
    EXPECT_EQ(compact.above, 3);
    EXPECT_EQ(compact.below, 3);
    const DialogBarLook plain = DialogBarLookFor(0);
    EXPECT_EQ(plain.height, 39);
    EXPECT_EQ(plain.buttonKind, 0);
    EXPECT_EQ(plain.above, 5);
    EXPECT_EQ(plain.below, 6);
}

}  // namespace

}  // namespace fxsuite
