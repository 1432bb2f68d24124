#include "QuickSaveSlotModel.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

QuickSaveSlotModel FourSlots()
{
    QuickSaveSlotModel model(4, true, "Default", "Available");
    model.SetSlotName(1, "Warm");
    model.SetSlotName(2, "Cold");
    return model;
}

// Six pixels per character, and the three dots together 9.
int SixPerCharacter(const wxString& text)
{
    return text.EndsWith("...") ? int(text.length() - 3) * 6 + 9 : int(text.length()) * 6;
}

}  // namespace

TEST(QuickSaveSlotModelTest, FourSlotsAndADefaultRowMakeTwoHundredBySeventyFive)
{
    EXPECT_EQ(FourSlots().BestSize(), wxSize(200, 75));
    EXPECT_EQ(QuickSaveSlotModel(4, false, "Default", "Available").BestSize(), wxSize(200, 60));
}

TEST(QuickSaveSlotModelTest, HitCodesByRowAndButton)
{
    const QuickSaveSlotModel model = FourSlots();
    const wxSize button(32, 14);  // at x 156..187, y 1..14 of each row
    using R = QuickSaveSlotModel::HitResult;
    struct Case {
        wxPoint point;
        R hit;
    };
    const Case cases[] = {
        {{5, 5}, R{1, 0}},    {{170, 5}, R{1, 0}},   {{5, 15}, R{2, 1}},   {{156, 16}, R{3, 1}}, {{187, 29}, R{3, 1}},
        {{188, 20}, R{2, 1}}, {{155, 20}, R{2, 1}},  {{170, 15}, R{2, 1}}, {{170, 65}, R{3, 4}}, {{5, 74}, R{2, 4}},
        {{5, 75}, R{0, -1}},  {{200, 20}, R{0, -1}}, {{-1, 20}, R{0, -1}},
    };
    for (const Case& c : cases) {
        const R hit = model.HitTest(c.point, 200, button);
        EXPECT_EQ(hit.code, c.hit.code) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.slot, c.hit.slot) << c.point.x << "," << c.point.y;
    }
    // Without the default row the slots start at the top.
    EXPECT_EQ(QuickSaveSlotModel(2, false, "D", "A").HitTest({5, 5}, 200, button), (R{2, 1}));
}

TEST(QuickSaveSlotModelTest, NameRules)
{
    const QuickSaveSlotModel model = FourSlots();
    struct Case {
        const char* name;
        int slot;
        bool available;
    };
    const Case cases[] = {
        {"Default", 3, false},    // the default row's label
        {"Available", 3, false},  // the empty slot's label
        {"Warm", 3, false},       // another slot's name
        {"Warm", 1, true},        // a slot keeps its own name
        {"warm", 3, true},        // exact comparison
        {"", 3, false},           // slot 4 is empty too
        {"", 1, false},          {"Night", 3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.IsNameAvailable(c.name, c.slot), c.available) << c.name << " for " << c.slot;
    // With every other slot named, an empty name is no one else's.
    QuickSaveSlotModel full = FourSlots();
    full.SetSlotName(3, "C");
    EXPECT_TRUE(full.IsNameAvailable("", 4));
}

TEST(QuickSaveSlotModelTest, SlotNamesAndCount)
{
    QuickSaveSlotModel model = FourSlots();
    EXPECT_FALSE(model.SetSlotName(1, "Warm"));
    EXPECT_FALSE(model.SetSlotName(5, "X"));
    EXPECT_EQ(model.GetSlotName(0), "");
    model.SetSlotCount(1);
    EXPECT_EQ(model.GetSlotName(2), "");
    model.SetSlotCount(3);
    EXPECT_EQ(model.GetSlotName(1), "Warm");
    EXPECT_EQ(model.GetSlotName(2), "");
}

TEST(QuickSaveSlotModelTest, ShorteningKeepsAtLeastOneCharacter)
{
    struct Case {
        const char* text;
        int available;
        const char* shown;
    };
    const Case cases[] = {
        {"Sunset", 36, "Sunset"},   // fits exactly
        {"Sunset", 35, "Suns..."},  // 4 * 6 + 9 = 33
        {"Sunset", 32, "Sun..."},
        {"Sunset", 10, "S..."},
        {"Sunset", 2, "S..."},  // no room at all: still one character
        {"Sunset", -40, "S..."},
        {"S", 2, "S"},  // one character is never cut
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickSaveSlotModel::Shorten(c.text, c.available, SixPerCharacter), c.shown)
            << c.text << " in " << c.available;
}

TEST(QuickSaveSlotModelTest, StoreButtonPicture)
{
    EXPECT_EQ(QuickSaveSlotModel::StoreButtonWidth(10), 32);
    EXPECT_EQ(QuickSaveSlotModel::StoreButtonWidth(30), 42);
    // A left cap with a magenta corner, an alpha right cap, a grey middle.
    const BitmapImage left(2, 2, 3, {255, 0, 255, 10, 10, 10, 20, 20, 20, 30, 30, 30});
    const BitmapImage middle(1, 2, 3, {100, 100, 100, 110, 110, 110});
    const BitmapImage right(1, 2, 4, {50, 50, 50, 128, 60, 60, 60, 255});
    const BitmapImage button = ComposeStoreButton(5, left, middle, right);
    ASSERT_TRUE(button.IsOk());
    ASSERT_EQ(button.GetChannels(), 4);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = button.GetPixels() + (y * 5 + x) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(1, 0), (std::vector<int>{10, 10, 10, 255}));
    EXPECT_EQ(pixel(2, 1), (std::vector<int>{110, 110, 110, 255}));
    EXPECT_EQ(pixel(4, 0), (std::vector<int>{50, 50, 50, 128}));
    EXPECT_FALSE(ComposeStoreButton(5, left, BitmapImage(), right).IsOk());
}

}  // namespace fxsuite
