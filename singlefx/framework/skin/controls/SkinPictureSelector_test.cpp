/*
 * Runs the picture selector in a headless dialog and checks its values, windows, pixels and
 * messages. Input and checks are posted before RunDialog, which works through them in order, so a
 * check posted between two inputs sees the state between them. Once the popup is open it is the
 * top modal window, and posted coordinates then count from its corner, not the dialog's. The last
 * Escape ends the dialog so that RunDialog returns. The two tests at the end build a
 * SkinPopupColumn directly and run no dialog.
 */
#include "SkinPictureSelector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HeadlessDialogFixture.h"

namespace singlefx {
namespace {

// A different colour for each entry and state, so one pixel tells which entry is drawn and whether
// it is pressed.
constexpr Colour kUp[3] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)};
constexpr Colour kDown[3] = {Rgb(128, 0, 0), Rgb(0, 128, 0), Rgb(0, 0, 128)};
// Unlike the indices 0 to 2, so storing an index in place of a value would fail the checks.
constexpr int32_t kValues[3] = {10, 20, 30};

class SkinPictureSelectorTest : public HeadlessDialogFixture {
public:
    using HeadlessDialogFixture::Escape;
    using HeadlessDialogFixture::platform;

    void SetUp() override
    {
        HeadlessDialogFixture::SetUp();
        platform.DefineTemplate("POPUP1", 0, 0);
        // The narrower middle picture makes centring visible: in a column 20 wide it starts at (20
        // - 16) / 2 = 2.
        const int32_t widths[3] = {20, 16, 20};
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            platform.AddBitmap("FILTER_BUTTONUP_BITMAP" + n, RasterImage(widths[i], 15, kUp[i]));
            platform.AddBitmap("FILTER_BUTTONDOWN_BITMAP" + n, RasterImage(widths[i], 15, kDown[i]));
        }
        // Runs during RunDialog, so a test that wants another starting slot or popupTemplate sets
        // it before that call.
        build = [this](SkinWindow& r) {
            for (int i = 0; i < 3; ++i) {
                const std::string n = std::to_string(i + 1);
                normals[i] = EffectDialog::LoadBitmap(binding, ("FILTER_BUTTONUP_BITMAP" + n).c_str());
                presseds[i] = EffectDialog::LoadBitmap(binding, ("FILTER_BUTTONDOWN_BITMAP" + n).c_str());
            }
            selector = new SkinPictureSelector(
                {.place =
                     {.x = 10, .y = 100, .width = 186, .height = 30, .flags = kSkinActive | kSkinOwned, .parent = &r},
                 .window = r.window,
                 .normals = normals,
                 .presseds = presseds,
                 .slot = &slot,
                 .values = kValues,
                 .changedFlag = &changed,
                 .count = 3,
                 .face = {.typeface = "Arial", .weight = 400, .caption = "Color Set"},
                 .popupTemplate = popupTemplate,
                 .changeCallback = [](SkinControl** links, void* user) -> int32_t {
                     // The selector member is assigned only after the constructor returns, so a
                     // callback made from within the constructor would fail the check of links[0].
                     auto* self = static_cast<SkinPictureSelectorTest*>(user);
                     EXPECT_EQ(links[0], self->selector);
                     ++self->callbacks;
                     return 0;
                 },
                 .callbackUser = this});
            r.AddChild(selector);
            // Clear of every point the tests press; its count of kSkinRefresh shows whether a
            // choice was passed on to the dialog's other controls.
            probe = new ProbeControl(390, 290, 5, 5, kSkinActive | kSkinOwned, &r);
            r.AddChild(probe);
        };
    }

    // Presses the choice button (right end at x 197 in the dialog, the widest
    // picture from 177); the popup runs the steps posted after it, in its own
    // coordinates.
    void OpenPopup() { platform.PostMouse(kMsgLeftButtonDown, 185, 105); }
    // Of use only while the popup is open: without one the top modal window is the dialog, and its
    // image would come back instead.
    RasterImage& PopupImage() { return platform.CanvasOf(platform.TopModal())->Image(); }
    // Inside the choice button whatever the entry: a picture 20 wide covers x 177 to 196, one 16
    // wide 181 to 196, both y 102 to 116.
    Colour ChoicePixel() { return PixelAt(185, 105); }

    HBitmap normals[3] = {};
    HBitmap presseds[3] = {};
    int32_t slot = 10;
    const char* popupTemplate = "POPUP1";
    SkinPictureSelector* selector = nullptr;
    ProbeControl* probe = nullptr;
    int callbacks = 0;
};

// One press, drag and release that ends over the third entry. The first check runs with the popup
// open, the second after it has closed.
TEST_F(SkinPictureSelectorTest, ChoosingTheThirdEntry)
{
    OpenPopup();
    // Each entry starts 14 rows below the one before, so row 35 lies in the third, which covers 28
    // to 42.
    platform.PostMouse(kMsgMouseMove, 10, 35);
    platform.PostCall([this] {
        // 5 pixels right of and below the choice button, as large as the column.
        PixelRect r{};
        ASSERT_TRUE(platform.GetWindowRect(platform.TopModal(), r));
        // A button 20 wide starts at 186 - 20 + 1 = 167 across and 17 - 15 = 2 down in the
        // selector; with the selector at 10,100 the popup opens at 182,107.
        EXPECT_EQ(r.left, 10 + 167 + 5);
        EXPECT_EQ(r.top, 100 + 2 + 5);
        EXPECT_EQ(r.right - r.left, 20);
        // Three pictures of 15 rows that share one row at each of the two joins: 45 - 2 = 43.
        EXPECT_EQ(r.bottom - r.top, 43);
        EXPECT_EQ(platform.Capture(), platform.TopModal());
        // Titled by the selector's line.
        EXPECT_EQ(platform.GetWindowText(platform.TopModal()), "Color Set");
        EXPECT_EQ(PopupImage().Pixel(10, 35), kDown[2]);  // hovered looks pressed
        EXPECT_EQ(PopupImage().Pixel(10, 5), kUp[0]);
    });
    platform.PostMouse(kMsgLeftButtonUp, 10, 35);
    platform.PostCall([this] {
        EXPECT_EQ(slot, 30);
        EXPECT_EQ(ChoicePixel(), kUp[2]);
        EXPECT_EQ(probe->Count(kSkinRefresh), 1);
        // Back at 0 although the value changed, as the refresh counted above has already gone out.
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(selector->popupList->flags & kSkinActive, 0u);
    });
    Escape();
    RunDialog();
    EXPECT_EQ(callbacks, 2);  // at the start and after the popup
}

// Starts on the second value so that choosing the first is a change. The third entry must get its
// released picture back when the pointer leaves it for the first, and the slot must keep 20 until
// the button comes up.
TEST_F(SkinPictureSelectorTest, MovingBackReleasesTheEntryLeft)
{
    slot = 20;
    OpenPopup();
    platform.PostMouse(kMsgMouseMove, 10, 35);
    platform.PostMouse(kMsgMouseMove, 10, 5);
    platform.PostCall([this] {
        EXPECT_EQ(PopupImage().Pixel(10, 35), kUp[2]);
        EXPECT_EQ(PopupImage().Pixel(10, 5), kDown[0]);
        EXPECT_EQ(slot, 20);
    });
    platform.PostMouse(kMsgLeftButtonUp, 10, 5);
    Escape();
    RunDialog();
    EXPECT_EQ(slot, 10);
    EXPECT_EQ(probe->Count(kSkinRefresh), 1);
}

TEST_F(SkinPictureSelectorTest, ChoosingTheCurrentValueChangesNothing)
{
    OpenPopup();
    platform.PostMouse(kMsgMouseMove, 10, 5);
    platform.PostMouse(kMsgLeftButtonUp, 10, 5);
    Escape();
    RunDialog();
    EXPECT_EQ(slot, 10);
    EXPECT_EQ(probe->Count(kSkinRefresh), 0);
}

// The first entry covers rows 0 to 14 and the second 14 to 28, so row 14 is in both. Reached from
// row 5 it must stay with the first, reached from row 20 with the second, and the release there
// stores 20.
TEST_F(SkinPictureSelectorTest, SharedRowBelongsToTheEntryHoveredLast)
{
    OpenPopup();
    platform.PostMouse(kMsgMouseMove, 10, 5);
    platform.PostMouse(kMsgMouseMove, 10, 14);  // the row entries 1 and 2 share
    platform.PostCall([this] { EXPECT_EQ(selector->popupList->captured, selector->popupList->FindByValue(10)); });
    platform.PostMouse(kMsgMouseMove, 10, 20);
    platform.PostMouse(kMsgMouseMove, 10, 14);
    platform.PostCall([this] { EXPECT_EQ(selector->popupList->captured, selector->popupList->FindByValue(20)); });
    platform.PostMouse(kMsgLeftButtonUp, 10, 14);
    Escape();
    RunDialog();
    EXPECT_EQ(slot, 20);
}

// The press that opened the popup is released outside every entry, after
// the pointer went over the third: the popup stays open, as a menu opened by
// a click does, and what comes next ends it.
struct PopupEnd {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Posts its input between the test's two checks, in the popup's coordinates.
    std::function<void(SkinPictureSelectorTest&)> post;
    int32_t slot;
    Colour choice;
};

// WithParamInterface adds just the parameter, since the fixture already brings in the gtest base
// class.
class SkinPictureSelectorEnd : public SkinPictureSelectorTest, public ::testing::WithParamInterface<PopupEnd> {};

TEST_P(SkinPictureSelectorEnd, OpeningReleaseOutsideKeepsThePopupOpenUntilTheNextInput)
{
    OpenPopup();
    platform.PostMouse(kMsgMouseMove, 10, 35);
    platform.PostMouse(kMsgMouseMove, 60, 70);
    platform.PostMouse(kMsgLeftButtonUp, 60, 70);
    // Kept from the first check so that the second can ask whether this very window was destroyed.
    // Taking it by reference works because RunDialog runs both lambdas before the test body ends.
    HWindow popup = nullptr;
    platform.PostCall([&] {
        popup = platform.TopModal();
        EXPECT_NE(popup, window) << "the opening release closed the popup";
        EXPECT_EQ(platform.Capture(), popup);
        EXPECT_EQ(slot, 10);
    });
    GetParam().post(*this);
    platform.PostCall([&] {
        EXPECT_EQ(platform.TopModal(), window) << "the popup is still open";
        EXPECT_TRUE(platform.IsDestroyed(popup));
        EXPECT_EQ(platform.Capture(), nullptr);
        EXPECT_EQ(slot, GetParam().slot);
        // The picture of the value, not of the entry hovered last.
        EXPECT_EQ(ChoicePixel(), GetParam().choice);
        EXPECT_EQ(selector->popupList->flags & kSkinActive, 0u);
    });
    // Closes the dialog itself; in the Escape case the earlier one closed only the popup, as the
    // check above requires.
    Escape();
    RunDialog();
}

INSTANTIATE_TEST_SUITE_P(Inputs, SkinPictureSelectorEnd,
                         ::testing::Values(PopupEnd{"ClickOnTheSecondEntryChoosesIt",
                                                    [](SkinPictureSelectorTest& t) {
                                                        // Row 20 lies in the second entry alone, clear of
                                                        // the shared rows 14 and 28.
                                                        t.platform.PostMouse(kMsgMouseMove, 10, 20);
                                                        t.platform.PostMouse(kMsgLeftButtonDown, 10, 20);
                                                        t.platform.PostMouse(kMsgLeftButtonUp, 10, 20);
                                                    },
                                                    20, kUp[1]},
                                           PopupEnd{"ClickOutsideKeepsTheValue",
                                                    [](SkinPictureSelectorTest& t) {
                                                        t.platform.PostMouse(kMsgLeftButtonDown, 60, 70);
                                                        t.platform.PostMouse(kMsgLeftButtonUp, 60, 70);
                                                    },
                                                    10, kUp[0]},
                                           PopupEnd{"EscapeKeepsTheValue",
                                                    [](SkinPictureSelectorTest& t) { t.Escape(); }, 10, kUp[0]}),
                         [](const auto& info) { return std::string(info.param.name); });

// The popup opens with its first entry under the pointer (the press at
// 189,112 is 3,5 in the popup). A slow click's release comes to the popup
// there: it leaves the popup open, as any click does; a release there after
// the pointer went elsewhere chooses the entry.
struct OpeningRelease {
    const char* name;
    // Needs at least one point, because the release reads the last one.
    std::vector<std::pair<int32_t, int32_t>> moves;  // then the release at the last
    bool staysOpen;
};

class SkinPictureSelectorOpeningRelease : public SkinPictureSelectorTest,
                                          public ::testing::WithParamInterface<OpeningRelease> {};

TEST_P(SkinPictureSelectorOpeningRelease, OnTheFirstEntryChoosesOnlyAfterAMove)
{
    // The second value gives the button 16 wide, at 181,102 in the dialog, so the popup opens at
    // 186,107 and the press at 189,112 falls on 3,5. Under the first value it would fall on 7,5,
    // and choosing the first entry would not show in the slot.
    slot = 20;
    platform.PostMouse(kMsgLeftButtonDown, 189, 112);
    for (const auto& [x, y] : GetParam().moves)
        platform.PostMouse(kMsgMouseMove, x, y);
    platform.PostMouse(kMsgLeftButtonUp, GetParam().moves.back().first, GetParam().moves.back().second);
    platform.PostCall([&] {
        EXPECT_EQ(platform.TopModal() != window, GetParam().staysOpen);
        EXPECT_EQ(slot, GetParam().staysOpen ? 20 : 10);
    });
    // A popup still open takes the first Escape, so the dialog needs a second.
    if (GetParam().staysOpen)
        Escape();
    Escape();
    RunDialog();
    EXPECT_EQ(slot, GetParam().staysOpen ? 20 : 10);
}

// Measured from the press at 3,5: the point 6,8 is 3 off each way and still counts as a click,
// while 10,5 is 7 off and counts as a move. BackAfterAMove lets go exactly where it pressed, so
// only the way in between makes it a choice.
INSTANTIATE_TEST_SUITE_P(Releases, SkinPictureSelectorOpeningRelease,
                         ::testing::Values(OpeningRelease{"WherePressed", {{3, 5}}, true},
                                           OpeningRelease{"WithinAClicksSlack", {{4, 6}, {6, 8}}, true},
                                           OpeningRelease{"BackAfterAMove", {{3, 5}, {10, 35}, {3, 5}}, false},
                                           OpeningRelease{"FurtherOnTheSameEntry", {{10, 5}}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A value of no entry takes the choice button away but stays in the slot, and a later init with a
// known value must build the button again.
TEST_F(SkinPictureSelectorTest, UnknownLoadedValueLeavesNoChoiceButton)
{
    platform.PostCall([this] {
        slot = 99;
        Dispatch(root, 0, 0, nullptr, kSkinInit);  // as after loading a settings file
        EXPECT_EQ(selector->choiceButton, nullptr);
        EXPECT_EQ(slot, 99);
    });
    OpenPopup();  // nothing to press: no popup
    platform.PostCall([this] {
        EXPECT_EQ(platform.TopModal(), window);
        slot = 20;
        Dispatch(root, 0, 0, nullptr, kSkinInit);
        ASSERT_NE(selector->choiceButton, nullptr);
        // A narrower button keeps the right edge: 171 + 16 = 187, the same as 167 + 20.
        EXPECT_EQ(selector->choiceButton->x, 186 - 16 + 1);
        EXPECT_EQ(selector->choiceButton->y, 17 - 15);
        EXPECT_EQ(ChoicePixel(), kUp[1]);
    });
    Escape();
    RunDialog();
}

TEST_F(SkinPictureSelectorTest, PopupThatCannotOpenReportsAndChangesNothing)
{
    // SetUp defines no template of this name, so the popup fails to open; value, picture and
    // inactive popup list must be as if nothing had been pressed.
    popupTemplate = "POPUP2";
    OpenPopup();
    // With no popup open this is in dialog coordinates, over the button that was pressed.
    platform.PostMouse(kMsgLeftButtonUp, 185, 105);
    Escape();
    RunDialog();
    // Stops the test here if there is no box, since the lines below read the first one.
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].text, "dialog failure");
    EXPECT_EQ(platform.MessageBoxes()[0].caption, "zel Kerfline 1.0");
    EXPECT_EQ(platform.MessageBoxes()[0].owner, nullptr);
    EXPECT_EQ(slot, 10);
    EXPECT_EQ(ChoicePixel(), kUp[0]);
    EXPECT_EQ(selector->popupList->flags & kSkinActive, 0u);
}

TEST_F(SkinPictureSelectorTest, PaintOfSelectorAndPopup)
{
    OpenPopup();
    platform.PostCall([this] {
        RasterImage& popup = PopupImage();
        EXPECT_EQ(popup.Pixel(0, 20), kBlack);  // left edge beside the narrower entry
        EXPECT_EQ(popup.Pixel(1, 20), kWhite);
        EXPECT_EQ(popup.Pixel(2, 20), kUp[1]);
    });
    Click(60, 70);  // outside the popup, which closes
    platform.PostCall([this] {
        // Baseline at y 116 (its ends lie under the caption and the button).
        EXPECT_EQ(PixelAt(100, 116), kBlack);
        EXPECT_EQ(PixelAt(170, 116), kBlack);
        EXPECT_EQ(PixelAt(100, 115), kSkinColour);
    });
    Escape();
    RunDialog();
}

// The column gets no parent or window here, as its size and the places of its entries follow from
// pictures, margin and spacing alone.
TEST_F(SkinPictureSelectorTest, ColumnGeometry)
{
    struct Case {
        int32_t margin, spacing;
        int32_t width, height;
        int32_t xs[3], ys[3];
    };
    // With spacing -1 the entries overlap by a row and start at 0, 14 and 28. With spacing 2 the
    // first starts 2 down and each next one 15 + 2 further, ending at 36 + 15 = 51; the margin of
    // 3 on both sides makes the width 26 and the middle entry's x (26 - 16) / 2 = 5.
    const Case cases[] = {
        {0, -1, 20, 43, {0, 2, 0}, {0, 14, 28}},
        {3, 2, 26, 51, {3, 5, 3}, {2, 19, 36}},
    };
    HBitmap n[3];
    for (int i = 0; i < 3; ++i)
        n[i] = platform.LoadBitmap(("FILTER_BUTTONUP_BITMAP" + std::to_string(i + 1)).c_str());
    for (const Case& c : cases) {
        SkinPopupColumn column({.margin = c.margin,
                                .spacing = c.spacing,
                                .flags = kSkinOwned,
                                .normals = n,
                                .slot = &slot,
                                .values = kValues,
                                .changedFlag = &changed,
                                .count = 3});
        EXPECT_EQ(column.width, c.width);
        EXPECT_EQ(column.height, c.height);
        for (int i = 0; i < 3; ++i) {
            const SkinImageButton* entry = column.FindByValue(kValues[i]);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->x, c.xs[i]);
            EXPECT_EQ(entry->y, c.ys[i]);
        }
        EXPECT_EQ(column.FindByValue(11), nullptr);
    }
    // Loaded straight from the platform, so the test deletes them, after the columns that used
    // them are gone.
    for (HBitmap b : n)
        platform.DeleteBitmap(b);
}

TEST_F(SkinPictureSelectorTest, FindByValueTakesTheLastEqualValue)
{
    HBitmap n[3];
    for (int i = 0; i < 3; ++i)
        n[i] = platform.LoadBitmap(("FILTER_BUTTONUP_BITMAP" + std::to_string(i + 1)).c_str());
    const int32_t repeated[3] = {5, 7, 5};
    SkinPopupColumn column({.spacing = -1,
                            .flags = kSkinOwned,
                            .normals = n,
                            .slot = &slot,
                            .values = repeated,
                            .changedFlag = &changed,
                            .count = 3});
    const SkinImageButton* entry = column.FindByValue(5);
    ASSERT_NE(entry, nullptr);
    // The first and third entries both hold 5; a y of 28 instead of 0 shows that the third was
    // found.
    EXPECT_EQ(entry->y, 28);
    for (HBitmap b : n)
        platform.DeleteBitmap(b);
}

}  // namespace
}  // namespace singlefx
