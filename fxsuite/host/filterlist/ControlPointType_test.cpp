/*
 * Checks how control-point types number, store and look up their sliders, and how the shared size
 * slider and selection type behave over time. Three pieces of process-wide state are involved: the
 * localization table, the selection type and the size slider's maximum. The fixture resets all
 * three around each test, so a test begins with no table and calls UseEnglish when it needs
 * translated text. Order matters in the tests that switch language, because text is translated
 * when an item is added and not when it is read.
 */
#include "ControlPointType.h"

#include "localization/BuiltinTexts.h"
#include "localization/LocalizationTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace fxsuite {

namespace {

// Copies the bytes into a std::string, so that comparisons are made on UTF-8 and a failure prints
// readable text.
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

class ControlPointTypeTest : public testing::Test {
protected:
    // Resets before as well as after each test, so state left by other code in the same process
    // cannot leak in.
    void SetUp() override
    {
        DestroyLocalizationTable();
        // The selection type keeps the tooltip it was built with, so one left from an earlier
        // table would show the wrong language.
        DeleteSelectionControlPointType();
        SetDefaultSizeItemMaximum(1.0);
    }
    void TearDown() override
    {
        DestroyLocalizationTable();
        DeleteSelectionControlPointType();
        SetDefaultSizeItemMaximum(1.0);
    }
    static void UseEnglish()
    {
        // The table is created first so that there is one for the built-in texts to go into.
        CreateLocalizationTable("en", "us", true);
        LoadBuiltinLocalizationTexts();
    }
};

TEST_F(ControlPointTypeTest, IndexRules)
{
    ControlPointType empty("empty", "tip");
    EXPECT_EQ(Utf8(empty.GetName()), "empty");
    EXPECT_EQ(Utf8(empty.GetTooltip()), "tip");
    EXPECT_EQ(empty.GetItemCount(), 0);
    EXPECT_EQ(empty.GetAdvancedStart(), -1);
    // The size slider is reachable even through a type with no items, while index 0 is not.
    EXPECT_EQ(empty.GetItem(-1), GetDefaultSizeItem());
    EXPECT_EQ(empty.GetItem(0), nullptr);

    ControlPointType type("t", "");
    type.AddItem("a", "A", "", 0, 1, "", "", "", false, 0);
    type.AddItem("b", "B", "", 0, 1, "", "", "", false, 0);
    EXPECT_EQ(type.GetItem(-1), GetDefaultSizeItem());
    // With two items the valid indexes are -1, 0 and 1, so -2 and 2 are the nearest misses on
    // either side.
    EXPECT_EQ(type.GetItem(-2), nullptr);
    EXPECT_EQ(type.GetItem(2), nullptr);
    // Asserted, not just expected, because the next line dereferences the item.
    ASSERT_NE(type.GetItem(1), nullptr);
    EXPECT_EQ(Utf8(type.GetItem(1)->GetName()), "b");
}

TEST_F(ControlPointTypeTest, DefaultSizeItem)
{
    const ControlPointItem* size = GetDefaultSizeItem();
    EXPECT_EQ(Utf8(size->GetName()), "size");
    EXPECT_TRUE(size->GetText().empty());
    EXPECT_TRUE(size->GetTooltip().empty());
    EXPECT_TRUE(size->GetUnit().empty());
    EXPECT_FALSE(size->GetBitmap().IsOk());
    EXPECT_EQ(size->GetMin(), 0.0);
    EXPECT_EQ(size->GetMax(), 1.0);
    EXPECT_FALSE(size->HasProposedRange());
    EXPECT_TRUE(size->HasIntegerValues());
    EXPECT_EQ(size->GetIncrement(), 0.0);

    // The pointer taken above sees the new maximum, as there is one item changed in place. Both
    // upper ends move to 900, both lower ends stay at 0, and the item still reports no proposed
    // range.
    SetDefaultSizeItemMaximum(900);
    EXPECT_EQ(size->GetMin(), 0.0);
    EXPECT_EQ(size->GetProposedMin(), 0.0);
    EXPECT_EQ(size->GetMax(), 900.0);
    EXPECT_EQ(size->GetProposedMax(), 900.0);
    EXPECT_FALSE(size->HasProposedRange());
}

TEST_F(ControlPointTypeTest, TheFourAddFormsFillTheirFields)
{
    UseEnglish();
    // Two pixels of three channels, six bytes; the differing values let the check at the end tell
    // whether the pixels arrived intact.
    const BitmapImage icon(2, 1, 3, {1, 2, 3, 4, 5, 6});
    ControlPointType type("t", "");
    type.AddItem("text", "Label", "tip", 10, 90, "%", "low", "high", true, 0.5);
    type.AddItemWithProposedRange("textp", "Label", "tip", 0, 100, 20, 80, "px", "", "", false, 1);
    type.AddBitmapItem("icon", icon, "tip", -5, 5, "", "", "", false, 0);
    type.AddBitmapItemWithProposedRange("iconp", icon, "tip", 0, 10, 2, 3, "", "", "", true, 0);

    // One row per item, in the order added, since the loop uses the row number as the index. Rows
    // without a proposed range repeat the plain one: 10 to 90 is expected as proposed 10 to 90.
    struct Expect {
        const char* name;
        bool hasText;
        double min, max, proposedMin, proposedMax;
        bool hasProposed;
        const char* unit;
        bool integers;
        double increment;
    } expected[] = {
        {"text", true, 10, 90, 10, 90, false, "%", true, 0.5},
        {"textp", true, 0, 100, 20, 80, true, "px", false, 1},
        {"icon", false, -5, 5, -5, 5, false, "", false, 0},
        {"iconp", false, 0, 10, 2, 3, true, "", true, 0},
    };
    // Stops here on a wrong count, since GetItem would return null for a missing index and the
    // loop would dereference it.
    ASSERT_EQ(type.GetItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const Expect& e = expected[i];
        const ControlPointItem* item = type.GetItem(i);
        EXPECT_EQ(Utf8(item->GetName()), e.name);
        EXPECT_EQ(type.GetItemPosition(e.name), i);
        EXPECT_EQ(Utf8(item->GetText()), e.hasText ? "Label" : "") << e.name;
        // An item carries either a label or an icon, so the image is valid exactly when the text
        // is empty.
        EXPECT_EQ(item->GetBitmap().IsOk(), !e.hasText) << e.name;
        EXPECT_EQ(Utf8(item->GetTooltip()), "tip") << e.name;
        EXPECT_EQ(item->GetMin(), e.min) << e.name;
        EXPECT_EQ(item->GetMax(), e.max) << e.name;
        EXPECT_EQ(item->GetProposedMin(), e.proposedMin) << e.name;
        EXPECT_EQ(item->GetProposedMax(), e.proposedMax) << e.name;
        EXPECT_EQ(item->HasProposedRange(), e.hasProposed) << e.name;
        EXPECT_EQ(Utf8(item->GetUnit()), e.unit) << e.name;
        EXPECT_EQ(item->HasIntegerValues(), e.integers) << e.name;
        EXPECT_EQ(item->GetIncrement(), e.increment) << e.name;
    }
    // The last byte of the icon, blue of the second pixel, was given as 6.
    EXPECT_EQ(type.GetItem(2)->GetBitmap().GetPixels()[5], 6);
    EXPECT_EQ(Utf8(type.GetItem(0)->GetMinDescription()), "low");
    EXPECT_EQ(Utf8(type.GetItem(0)->GetMaxDescription()), "high");
}

TEST_F(ControlPointTypeTest, OnlyTheMaximumDescriptionIsTranslated)
{
    UseEnglish();
    ControlPointType type("t", "@IPMHost.SelectionCP.Opacity.Tooltip");
    // The same key goes into all three texts and the tooltip, so only the field decides what is
    // translated.
    type.AddItem("a", "@IPMHost.SelectionCP.Opacity.Tooltip", "@IPMHost.SelectionCP.Opacity.Tooltip", 0, 1, "",
                 "@IPMHost.SelectionCP.Opacity.Tooltip", "@IPMHost.SelectionCP.Opacity.Tooltip", false, 0);
    const ControlPointItem* item = type.GetItem(0);
    EXPECT_EQ(Utf8(item->GetMaxDescription()), "Opacity");
    EXPECT_EQ(Utf8(item->GetMinDescription()), "@IPMHost.SelectionCP.Opacity.Tooltip");
    EXPECT_EQ(Utf8(item->GetText()), "@IPMHost.SelectionCP.Opacity.Tooltip");
    EXPECT_EQ(Utf8(item->GetTooltip()), "@IPMHost.SelectionCP.Opacity.Tooltip");
    EXPECT_EQ(Utf8(type.GetTooltip()), "@IPMHost.SelectionCP.Opacity.Tooltip");

    // Translated when added: a later table does not change it.
    DestroyLocalizationTable();
    // German replaces English while the item still exists; the text stays "Opacity" because the
    // item stored the translation and not the key.
    CreateLocalizationTable("de", "de", true);
    LoadBuiltinLocalizationTexts();
    EXPECT_EQ(Utf8(item->GetMaxDescription()), "Opacity");
}

TEST_F(ControlPointTypeTest, AdvancedItemsAndRepeatedNames)
{
    ControlPointType type("t", "");
    type.AddItem("a", "A", "", 0, 1, "", "", "", false, 0);
    type.AddItem("b", "B", "", 0, 1, "", "", "", false, 0);
    type.AddItem("c", "C", "", 0, 1, "", "", "", false, 0);
    type.BeginAdvancedItems();
    type.AddItem("d", "D", "", 0, 1, "", "", "", false, 0);
    // Three distinct names came before the mark, so the start is 3, the index the next item added
    // receives.
    EXPECT_EQ(type.GetAdvancedStart(), 3);
    EXPECT_EQ(Utf8(type.GetItem(type.GetAdvancedStart())->GetName()), "d");

    // A name added again points at the newer item; both stay listed, and
    // the advanced start counts distinct names.
    ControlPointType repeated("r", "");
    repeated.AddItem("a", "first", "", 0, 1, "", "", "", false, 0);
    repeated.AddItem("a", "second", "", 0, 1, "", "", "", false, 0);
    // Differs from the others only in case and counts as a name of its own.
    repeated.AddItem("A", "other case", "", 0, 1, "", "", "", false, 0);
    EXPECT_EQ(repeated.GetItemCount(), 3);
    // The map now holds the second "a" at index 1; the first is reachable only by its index, 0.
    EXPECT_EQ(repeated.GetItemPosition("a"), 1);
    EXPECT_EQ(repeated.GetItemPosition("A"), 2);
    EXPECT_EQ(repeated.GetItemPosition("missing"), -1);
    EXPECT_EQ(Utf8(repeated.GetItem(0)->GetText()), "first");
    repeated.BeginAdvancedItems();
    // Three items but two distinct names, "a" and "A", give 2.
    EXPECT_EQ(repeated.GetAdvancedStart(), 2);
}

TEST_F(ControlPointTypeTest, SelectionTypeIsSharedAndBuiltHeadless)
{
    UseEnglish();
    ControlPointType* selection = GetSelectionControlPointType();
    ASSERT_NE(selection, nullptr);
    // The second call returns the same object and builds nothing.
    EXPECT_EQ(GetSelectionControlPointType(), selection);
    EXPECT_EQ(Utf8(selection->GetName()), "selection");
    EXPECT_TRUE(selection->GetTooltip().empty());
    EXPECT_EQ(selection->GetAdvancedStart(), -1);
    ASSERT_EQ(selection->GetItemCount(), 1);

    const ControlPointItem* opacity = selection->GetItem(0);
    EXPECT_EQ(Utf8(opacity->GetName()), "opacity");
    EXPECT_TRUE(opacity->GetText().empty());
    EXPECT_EQ(Utf8(opacity->GetTooltip()), "Opacity");
    EXPECT_EQ(opacity->GetMin(), 0.0);
    EXPECT_EQ(opacity->GetMax(), 100.0);
    EXPECT_EQ(opacity->GetProposedMin(), 0.0);
    EXPECT_EQ(opacity->GetProposedMax(), 100.0);
    EXPECT_FALSE(opacity->HasProposedRange());
    EXPECT_EQ(Utf8(opacity->GetUnit()), "%");
    EXPECT_TRUE(opacity->GetMinDescription().empty());
    EXPECT_TRUE(opacity->GetMaxDescription().empty());
    EXPECT_TRUE(opacity->HasIntegerValues());
    EXPECT_EQ(opacity->GetIncrement(), 0.0);

    // The icon: 7 x 7 pixels in 16 grey levels, as image data.
    const BitmapImage& icon = opacity->GetBitmap();
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 7);
    EXPECT_EQ(icon.GetHeight(), 7);
    std::set<int> greys;
    const uint8_t* p = icon.GetPixels();
    // 49 is 7 times 7 pixels; the step is the channel count, so p lands on the first byte of each
    // pixel.
    for (int i = 0; i < 49; ++i, p += icon.GetChannels()) {
        // Equal red, green and blue make a grey, so one channel is enough to count the levels.
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
        greys.insert(p[0]);
    }
    // Each of the 16 declared colours is used by some pixel, so a colour decoded wrongly into
    // another's value would lower the count.
    EXPECT_EQ(greys.size(), 16u);

    // From here on selection, opacity and icon refer to freed objects and must not be used.
    DeleteSelectionControlPointType();
    DeleteSelectionControlPointType();  // nothing left to delete

    // A new type is made for the table of its moment.
    DestroyLocalizationTable();
    CreateLocalizationTable("fr", "fr", true);
    LoadBuiltinLocalizationTexts();
    // Not compared with the old pointer, since the allocator may hand out the same address again;
    // the tooltip's language shows that the type is new.
    ControlPointType* again = GetSelectionControlPointType();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Utf8(again->GetItem(0)->GetTooltip()), "Opacité");
}

TEST_F(ControlPointTypeTest, SelectionTypeWithoutATable)
{
    // With no table the lookup yields the last part of the key, after its final dot, and the type
    // is still built.
    EXPECT_EQ(Utf8(GetSelectionControlPointType()->GetItem(0)->GetTooltip()), "Tooltip");
}

}  // namespace

}  // namespace fxsuite
