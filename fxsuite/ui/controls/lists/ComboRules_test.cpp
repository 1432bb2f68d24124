/*
 * Checks the list rules with plain values and no window: key moves over short entry lists, sizes
 * worked out from a character height of 13, text cutting and row maps. Key tests build their
 * entries from strings through one helper and compare the index reached, and in places the
 * highlight and report flags too. Several tests run a table of cases, so a new case is one more
 * row.
 */
#include "ComboRules.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

// An empty string becomes a separator and a text with "@" a heading, as in the iconic list.
// Entries start enabled; a test that needs a disabled one changes it afterwards.
std::vector<ComboEntryState> EntriesOf(const std::vector<std::string>& texts)
{
    std::vector<ComboEntryState> entries;
    for (const std::string& text : texts)
        entries.push_back({text.empty(), true, text.find('@') != std::string::npos});
    return entries;
}

TEST(ComboHandleKeyTest, PageKeysJumpByGroup)
{
    // A, B, separator, C, D, E with E highlighted.
    const auto entries = EntriesOf({"A", "B", "", "C", "D", "E"});
    // From 5 the walk steps to 4, runs back to the separator at 2 and moves forward to 3.
    ComboKeyResult r = ComboHandleKey(entries, 5, 5, kComboKeyPageUp, true);
    EXPECT_EQ(r.index, 3);
    // From 3 the first step lands on the separator, so the walk crosses into the group of A and B
    // and ends at 0.
    r = ComboHandleKey(entries, r.index, 5, kComboKeyPageUp, true);
    EXPECT_EQ(r.index, 0);
    r = ComboHandleKey(entries, r.index, 5, kComboKeyPageDown, true);
    EXPECT_EQ(r.index, 3);
    EXPECT_TRUE(r.handled && r.highlight && r.report);
    // Inside a group PageUp goes to the group's first entry.
    EXPECT_EQ(ComboHandleKey(entries, 4, 5, kComboKeyPageUp, true).index, 3);
    // No separator follows entry 4, so the walk runs out at the last entry.
    EXPECT_EQ(ComboHandleKey(entries, 4, 5, kComboKeyPageDown, true).index, 5);
}

TEST(ComboHandleKeyTest, ArrowKeysSkipSeparatorsAndSaturateOrWrap)
{
    // The separator sits at index 2, so a single arrow step between B and C moves the index by
    // two.
    const auto entries = EntriesOf({"A", "B", "", "C"});
    struct Case {
        int highlighted, committed, key;
        bool saturate;
        int expected;
    } cases[] = {
        {0, 0, kComboKeyUp, true, 0},      // stays at the first entry
        {0, -1, kComboKeyUp, false, 3},    // wraps to the last
        {3, -1, kComboKeyDown, true, 3},   // stays at the last
        {3, -1, kComboKeyDown, false, 0},  // wraps to the first
        {1, -1, kComboKeyDown, true, 3},   // over the separator
        {3, -1, kComboKeyLeft, true, 1},  {1, 0, kComboKeyRight, false, 3},
        {-1, -1, kComboKeyDown, true, 0},  // nothing highlighted yet
    };
    for (const Case& c : cases) {
        const ComboKeyResult r = ComboHandleKey(entries, c.highlighted, c.committed, c.key, c.saturate);
        EXPECT_TRUE(r.handled);
        EXPECT_EQ(r.index, c.expected) << c.highlighted << " key " << c.key << " saturate " << c.saturate;
    }
}

TEST(ComboHandleKeyTest, OnlyEnabledEntriesAreReportedAndOtherKeysOrAnEmptyListHandleNothing)
{
    auto entries = EntriesOf({"A", "B", "C"});
    // Arrows skip separators but not disabled entries: the walk stops on B, which is highlighted
    // yet not reported.
    entries[1].enabled = false;
    const ComboKeyResult disabled = ComboHandleKey(entries, 0, 0, kComboKeyDown, true);
    EXPECT_EQ(disabled.index, 1);
    EXPECT_TRUE(disabled.highlight);
    EXPECT_FALSE(disabled.report);
    EXPECT_FALSE(ComboHandleKey(entries, 0, 0, 'a', true).handled);
    // The empty list returns before an entry is read, so the index -1 does no harm here.
    EXPECT_FALSE(ComboHandleKey({}, -1, -1, kComboKeyDown, true).handled);
    // Separators only: the walk ends on one and highlights nothing.
    const ComboKeyResult none = ComboHandleKey(EntriesOf({"", ""}), 0, -1, kComboKeyDown, false);
    // Two steps from 0 go to 1 and back to 0, and then the count ends the walk. The key still
    // counts as handled.
    EXPECT_TRUE(none.handled);
    EXPECT_FALSE(none.highlight);
    // A heading of the iconic list is never reported.
    EXPECT_FALSE(ComboHandleKey(EntriesOf({"@Group", "x"}), 1, 1, kComboKeyUp, true).report);
}

TEST(ComboMeasureTest, EntryHeightsWidthsAndTheListSize)
{
    // 13 + 5 gives 18 for a middle entry; the first adds 10 and the last adds 4.
    EXPECT_EQ(ComboItemHeight(0, 3, 13), 28);
    EXPECT_EQ(ComboItemHeight(1, 3, 13), 18);
    EXPECT_EQ(ComboItemHeight(2, 3, 13), 22);
    EXPECT_EQ(ComboItemHeight(0, 1, 13), 28);  // first and last: drawn as the first
    EXPECT_EQ(ComboItemWidth(40), 66);
    EXPECT_EQ(ComboPopupWidth(100, 66), 102);
    EXPECT_EQ(ComboPopupWidth(50, 66), 68);
    EXPECT_EQ(ComboPopupHeight({28, 18, 22}), 68);
}

TEST(ComboMeasureTest, BestWidthFollowsNameWidestOrSelected)
{
    // The last row sets both flags and shows that the name wins: 50 + 18 + 16 = 84, not 80 + 18 +
    // 16. The third ignores the selected width: 80 + 18 + 14 = 112.
    struct Case {
        ComboBestWidthInput in;
        int expected;
    } cases[] = {
        {{false, false, 0, 80, -1, 14}, 32},  // nothing selected, not widest: 18 + cap
        {{false, false, 0, 80, 30, 14}, 62},
        {{false, true, 0, 80, 30, 14}, 112},
        {{true, true, 50, 80, 30, 16}, 84},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComboBestWidth(c.in), c.expected);
}

TEST(ComboMeasureTest, IconicSizesWithAndWithoutPictures)
{
    IconicMeasureInput in;
    in.count = 3;
    in.charHeight = 13;
    EXPECT_EQ(IconicItemHeight(in, 1, false), 18);  // the hot bar's height
    in.hasPictures = true;
    in.pictureWidth = 58;
    in.pictureHeight = 14;
    in.widestPlainText = 40;
    // The picture decides the first two heights, 14 + 6 + 10 = 30 and 14 + 6 = 20. For the last
    // entry the text does, as 13 + 5 + 4 = 22 exceeds 20.
    EXPECT_EQ(IconicItemHeight(in, 0, false), 30);
    EXPECT_EQ(IconicItemHeight(in, 1, false), 20);
    EXPECT_EQ(IconicItemHeight(in, 2, false), 22);
    EXPECT_EQ(IconicItemWidth(in, 30), 30 + 26 + 58 + 40 + 12 + 12);
    EXPECT_EQ(IconicBestWidth(in, 15), 40 + 15 + 58 + 26);
    EXPECT_EQ(IconicBestHeight(in, 22), 22);
    in.pictureHeight = 30;
    EXPECT_EQ(IconicBestHeight(in, 22), 36);

    IconicMeasureInput grouped;
    grouped.count = 4;
    grouped.charHeight = 13;
    grouped.grouped = true;
    grouped.widestHeaderText = 30;
    grouped.widestPlainText = 40;
    EXPECT_EQ(IconicItemHeight(grouped, 0, true), 10);
    EXPECT_EQ(IconicItemHeight(grouped, 2, true), 10);
    EXPECT_EQ(IconicItemHeight(grouped, 3, false), 22);
    // The text width 7 plays no part: a grouped list without pictures is sized from its widest
    // heading and widest plain text.
    EXPECT_EQ(IconicItemWidth(grouped, 7), 30 + 40 + 24 + 5);
}

TEST(ComboRefillTest, TextsCutAtSemicolons)
{
    using V = std::vector<std::string>;
    // The accented case shows that cutting by bytes keeps a two-byte UTF-8 character whole, since
    // ";" never occurs inside one.
    struct Case {
        std::string text;
        V pieces;
    } cases[] = {
        {"a;b;c", V{"a", "b", "c"}}, {";a;b", V{";a;b"}},
        {"a;;b", V{"a", ";b"}},      {"", V{}},
        {"single", V{"single"}},     {"caf\xc3\xa9;b", V{"caf\xc3\xa9", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitComboValues(c.text), c.pieces) << c.text;
    EXPECT_EQ(SelectionAfterRefill(2, 3), 2);
    // An index equal to the new count is already one past the end.
    EXPECT_EQ(SelectionAfterRefill(3, 3), -1);
    EXPECT_EQ(SelectionAfterRefill(-1, 3), -1);
}

TEST(SkinRowMapTest, ShrinkingToThumbnailHeightDropsRowsBelowTheQuarter)
{
    // 58 x 14 thumbnails: the 22-row skin becomes 20 rows.
    const std::vector<int> rows = SkinRowMap(22, 20);
    ASSERT_EQ(rows.size(), 20u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows[i], i);
    for (int i = 5; i < 20; ++i)
        EXPECT_EQ(rows[i], i + 2);
}

TEST(SkinRowMapTest, StretchingRepeatsTheQuarterRowAndStaysInsideTheSource)
{
    // keep is 7 and extra is 8, so source row 7 fills rows 7 to 15 and the last row reads 29 - 8 =
    // 21.
    const std::vector<int> rows = SkinRowMap(22, 30);
    EXPECT_EQ(rows[6], 6);
    for (int i = 7; i <= 15; ++i)
        EXPECT_EQ(rows[i], 7);
    EXPECT_EQ(rows[29], 21);
    // More than four times the skin's height: the quarter lies below the source.
    const std::vector<int> tall = SkinRowMap(22, 100);
    ASSERT_EQ(tall.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_GE(tall[i], 0);
        EXPECT_LT(tall[i], 22) << i;
    }
    EXPECT_EQ(tall[10], 10);
    EXPECT_EQ(tall.back(), 21);
}

}  // namespace

}  // namespace fxsuite
