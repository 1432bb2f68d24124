// The dialog buttons, the button bar and the shaped dialog frame in real
// windows under Xvfb.
#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/frame/DialogArt.h"
#include "ui/controls/frame/DialogBase.h"
#include "ui/controls/frame/DialogButton.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/buttons/TitleBarButton.h"
#include "ui/controls/testing/ControlPixels.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/TestIcons.h"

#include <wx/fileconf.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <filesystem>
#include <unistd.h>

namespace fxsuite {

namespace {

// Fixture for single buttons. The panel is a child of the harness frame, so the click events of a
// button travel up through it to a recorder that listens on Frame().
class DialogButtonTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
        panel_->SetBackgroundColour(wxColour(50, 50, 50));
    }

    // Gives the button the best size worked out from its label and kind, then lets pending events
    // run, so tests start from a settled window. The position is fixed, so several buttons made in
    // one test lie on top of each other; a test that needs them side by side places the second one
    // itself.
    DialogButton* Make(int id, int kind, const wxString& label = "Apply")
    {
        auto* button = new DialogButton(panel_, id, label, "tip", kind, wxPoint(20, 20));
        button->SetSize(button->GetBestSize());
        WaitUntilIdle();
        return button;
    }

    // Owned by the frame as its child window; the fixture does not delete it.
    wxPanel* panel_ = nullptr;
};

// The id decides which button is active: both are kind 0, but only the one with kDialogOkId
// answers the Enter keys. One recorder on the frame counts the clicks of both.
TEST_F(DialogButtonTest, ReturnAndKeypadEnterClickOnlyTheOkButton)
{
    DialogButton* ok = Make(kDialogOkId, 0, "OK");
    auto* cancel = new DialogButton(panel_, 5101, "Cancel", "", 0, wxPoint(120, 20));
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    EXPECT_TRUE(ok->IsActive());
    EXPECT_FALSE(cancel->IsActive());
    for (int key : {WXK_RETURN, WXK_NUMPAD_ENTER}) {
        events.Clear();
        SendKey(ok, wxEVT_KEY_DOWN, key);
        ASSERT_EQ(events.Events().size(), 1u) << key;
        EXPECT_EQ(events.Events()[0].id, kDialogOkId);
        // The list is not cleared between the two keys, so a count that stays at 1 shows that
        // Cancel added nothing; a click from it would make 2.
        SendKey(cancel, wxEVT_KEY_DOWN, key);
        EXPECT_EQ(events.Events().size(), 1u) << key;
    }
    // The one event still in the list is the keypad Enter click of the last pass, so a click on
    // Space would show as a second one.
    SendKey(ok, wxEVT_KEY_DOWN, WXK_SPACE);
    EXPECT_EQ(events.Events().size(), 1u);
}

TEST_F(DialogButtonTest, SizeFollowsTheLabelAndTheKind)
{
    for (int kind : {0, 1, 2}) {
        DialogButton* shortLabel = Make(wxID_ANY, kind, "OK");
        DialogButton* longLabel = Make(wxID_ANY, kind, "A much longer label");
        EXPECT_EQ(shortLabel->GetBestSize().y, DialogButtonSkinHeight(kind));
        // The margin of 40 pixels asks for a difference that only the text can explain, as the two
        // labels are 2 and 19 characters long.
        EXPECT_GT(longLabel->GetBestSize().x, shortLabel->GetBestSize().x + 40) << kind;
        // Read before the label changes. wxWidgets can keep a best size cached, so the width grows
        // only if SetLabel() leads to a new measurement.
        const int before = shortLabel->GetBestSize().x;
        shortLabel->SetLabel("Longer now");
        EXPECT_GT(shortLabel->GetBestSize().x, before) << kind;
    }
}

// Follows the label colour through hover and back, then again once a colour was set by hand. From
// then on the custom colour has to win over the colour of each look.
TEST_F(DialogButtonTest, LabelRecolouredPerLookUntilAColourIsSet)
{
    DialogButton* button = Make(wxID_ANY, 2);
    EXPECT_EQ(button->LabelColour(), wxColour(178, 172, 172));
    SendMouse(button, wxEVT_MOTION, wxPoint(5, 5));
    EXPECT_EQ(button->VisualState(), 1);
    EXPECT_EQ(button->LabelColour(), wxColour(223, 223, 223));
    // Leaving is played as a motion to a point far to the right of the button, not as a leave
    // event. The button has to tell from the position that the pointer has gone.
    SendMouse(button, wxEVT_MOTION, wxPoint(500, 5));
    EXPECT_EQ(button->LabelColour(), wxColour(178, 172, 172));

    ASSERT_TRUE(button->SetForegroundColour(wxColour(200, 0, 0)));
    EXPECT_TRUE(button->HasCustomColour());
    EXPECT_EQ(button->LabelColour(), wxColour(200, 0, 0));
    // The state must still become 1 here: a custom colour stops the recolouring, not the tracking
    // of the pointer.
    SendMouse(button, wxEVT_MOTION, wxPoint(5, 5));
    EXPECT_EQ(button->VisualState(), 1);
    EXPECT_EQ(button->LabelColour(), wxColour(200, 0, 0));
}

// Enable() returns whether the state changed, as in wxWindow. The calls here give true, true and
// false, the last because the button is already enabled.
TEST_F(DialogButtonTest, KindOneRecoloursOnEnable)
{
    DialogButton* button = Make(wxID_ANY, 1);
    EXPECT_TRUE(button->Enable(false));
    EXPECT_EQ(button->VisualState(), 4);
    EXPECT_EQ(button->LabelColour(), wxColour(153, 147, 147));
    EXPECT_TRUE(button->Enable(true));
    EXPECT_EQ(button->LabelColour(), wxColour(0, 0, 0));
    // No change, no recolouring.
    button->SetForegroundColour(wxColour(1, 2, 3));
    EXPECT_FALSE(button->Enable(true));
    EXPECT_EQ(button->LabelColour(), wxColour(1, 2, 3));
}

// Returns the highest green value in the image, which equals the grey level for neutral colours
// such as (100, 100, 100). Taking the maximum avoids having to know where the glyphs fall. An
// image without pixels gives 0.
int BrightestGrey(const wxImage& image)
{
    int brightest = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            brightest = std::max(brightest, int(image.GetGreen(x, y)));
    return brightest;
}

class ButtonPanelTest : public GuiTest {
protected:
    // Builds a bar from the descriptions and puts it at the bottom of the frame. The map is keyed
    // by slot, so the order of the list is lost and a second description for the same slot
    // replaces the first. The stretch spacer takes the spare height, which leaves the bar its own
    // height to be measured, while wxEXPAND gives it the full width. The frame owns the sizer.
    DialogButtonPanel* Make(const std::vector<DialogButtonDesc>& descriptions, int flags)
    {
        std::map<int, DialogButtonDesc> map;
        for (const DialogButtonDesc& d : descriptions)
            map[d.slot] = d;
        auto* panel = new DialogButtonPanel(Frame(), map, flags);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->AddStretchSpacer(1);
        sizer->Add(panel, 0, wxEXPAND);
        Frame()->SetSizer(sizer);
        Frame()->Layout();
        WaitUntilIdle();
        return panel;
    }
};

// Descriptions shared by several tests, given as slot, id and label. The check box needs no id of
// its own, so it passes -1.
const DialogButtonDesc kOkDesc{kSlotOk, 5100, "OK"};
const DialogButtonDesc kCancelDesc{kSlotCancel, 5101, "Cancel"};
const DialogButtonDesc kNotAgainDesc{kSlotCheckBox, -1, "Do not show again"};

// The descriptions are listed in an order unlike the one expected on screen for Cancel and OK as
// seen by a reader of the slots, so the positions are read from the windows themselves. The
// trailing 0 of the brush entry makes that button start disabled.
TEST_F(ButtonPanelTest, MainDialogBarInItsOrderWithSeparatorAndSharedWidth)
{
    DialogButtonPanel* panel = Make({{kSlotHelp, 5009, "Help"},
                                     {kSlotSettings, 1003, "Settings"},
                                     {kSlotBrush, 5102, "Brush", "", 0},
                                     kCancelDesc,
                                     kOkDesc,
                                     {kSlotGrip, -1}},
                                    0);
    EXPECT_EQ(panel->GetSize().y, 39);
    EXPECT_EQ(panel->GetName(), "panel");
    wxWindow* separator = panel->FindWindow("separator");
    ASSERT_NE(separator, nullptr);
    wxWindow* grip = panel->FindWindow("sizebtn");
    ASSERT_EQ(grip, panel->SlotWindow(kSlotGrip));
    const std::vector<wxWindow*> order{panel->SlotWindow(kSlotHelp),
                                       panel->SlotWindow(kSlotSettings),
                                       panel->SlotWindow(kSlotBrush),
                                       separator,
                                       panel->SlotWindow(kSlotCancel),
                                       panel->SlotWindow(kSlotOk),
                                       grip};
    // GetRight() is the last column a window covers, so the strict comparison lets neighbours
    // touch but not overlap. A window at x 10 with width 20 ends at 29, and the next may start at
    // 30.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1]->GetRect().GetRight(), order[i]->GetRect().x) << i;
    EXPECT_EQ(grip->GetRect().GetRight(), panel->GetClientSize().x - 1);
    // OK, Cancel and Brush have labels of different lengths, so equal widths can only come from
    // the bar and not from each button's best size.
    const int shared = panel->SlotWindow(kSlotOk)->GetSize().x;
    EXPECT_EQ(panel->SlotWindow(kSlotCancel)->GetSize().x, shared);
    EXPECT_EQ(panel->SlotWindow(kSlotBrush)->GetSize().x, shared);
    EXPECT_EQ(panel->Button(kSlotOk)->GetSize().y, 28);
    EXPECT_EQ(Frame()->GetDefaultItem(), panel->SlotWindow(kSlotOk));

    // The disabled brush button is drawn in state 4, its label in the
    // disabled colour.
    DialogButton* brush = panel->Button(kSlotBrush);
    EXPECT_FALSE(brush->IsEnabled());
    EXPECT_EQ(brush->VisualState(), 4);
    EXPECT_EQ(brush->LabelColour(), wxColour(100, 100, 100));
    // The label is the brightest thing on the dark skin: no brighter than
    // the disabled colour on the brush button, brighter on cancel.
    EXPECT_LE(BrightestGrey(RenderControl(*brush)), 100);
    // The limit is well below white because the edges of glyphs are blended with the skin and thin
    // strokes may not reach the full label colour.
    EXPECT_GT(BrightestGrey(RenderControl(*panel->Button(kSlotCancel))), 140);
}

// The long Cancel label sets the width for both buttons, so OK has to grow with it.
TEST_F(ButtonPanelTest, SettingsBarHasNoSeparatorAndTwoEqualButtons)
{
    DialogButtonPanel* panel = Make({kOkDesc, {kSlotCancel, 5101, "A long cancel label"}}, kDialogBarCompact);
    EXPECT_EQ(panel->GetSize().y, 34);
    EXPECT_EQ(panel->FindWindow("separator"), nullptr);
    EXPECT_EQ(panel->SlotWindow(kSlotOk)->GetSize().x, panel->SlotWindow(kSlotCancel)->GetSize().x);
    // In whole pixels, greater than the best width minus 1 means at least the best width: sharing
    // a width must not cut off the OK label.
    EXPECT_GT(panel->SlotWindow(kSlotOk)->GetSize().x, panel->Button(kSlotOk)->GetBestSize().x - 1);
    EXPECT_FALSE(panel->AcceptsFocus());
}

// The small flag changes the buttons, not the bar: they become kind 2 and 18 pixels high, while
// the bar is 34 high as in the compact layout.
TEST_F(ButtonPanelTest, SmallBarUsesTheSmallButtons)
{
    DialogButtonPanel* panel = Make({kOkDesc, kCancelDesc}, kDialogBarSmall);
    EXPECT_EQ(panel->GetSize().y, 34);
    EXPECT_EQ(panel->Button(kSlotOk)->Kind(), 2);
    EXPECT_EQ(panel->Button(kSlotOk)->GetSize().y, 18);
}

// A ticked box changes the id that the click reports, not the id the button was made with: Yes
// sends 5103 unticked and 5113 ticked, while No sends 5104 either way. OK with a ticked box is
// covered by the message box tests.
TEST_F(ButtonPanelTest, TickedCheckBoxTurnsOkAndYesInto5113Only)
{
    DialogButtonPanel* panel = Make({{kSlotYes, 5103, "Yes"}, {kSlotNo, 5104, "No"}, kNotAgainDesc}, kDialogBarCompact);
    CheckBox* box = panel->GetCheckBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName(), "checkBox");
    EXPECT_TRUE(panel->Button(kSlotYes)->IsActive());
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    struct Case {
        bool ticked;
        int slot, expected;
    };
    const Case cases[] = {
        {false, kSlotYes, 5103}, {true, kSlotYes, 5113}, {true, kSlotNo, 5104}, {false, kSlotNo, 5104}};
    for (const Case& c : cases) {
        // Set in every pass because the box keeps its value from the case before. Without this the
        // fourth case would run with the tick of the third.
        box->SetValue(c.ticked);
        events.Clear();
        Click(panel->SlotWindow(c.slot), wxPoint(5, 5));
        ASSERT_EQ(events.Events().size(), 1u) << c.slot;
        EXPECT_EQ(events.Events()[0].id, c.expected) << c.slot << " ticked " << c.ticked;
    }
}

class DialogFrameTest : public GuiTest {
protected:
    // The dialog goes first, while the frame that is its parent still exists. dialog_ is null if a
    // test ended before calling Show().
    void TearDown() override
    {
        if (dialog_)
            dialog_->Destroy();
        dialog_ = nullptr;
        GuiTest::TearDown();
    }

    // Creates the dialog in two steps and waits until it is on screen, since the window system
    // maps windows asynchronously and geometry read earlier may not be final. dialog_ is assigned
    // before Create(), so TearDown() destroys the dialog even when a check fails. The checks are
    // EXPECT ones because a fatal assertion cannot be used in a function that returns a value.
    DialogBase* Show(int kind, const wxBitmap& icon = wxNullBitmap, const wxString& title = "Settings")
    {
        dialog_ = new DialogBase;
        EXPECT_TRUE(dialog_->Create(Frame(), wxID_ANY, icon, title, kind, wxPoint(200, 150), wxSize(300, 200)));
        auto* content = new wxBoxSizer(wxVERTICAL);
        content->Add(new wxPanel(dialog_, wxID_ANY, wxDefaultPosition, wxSize(120, 60)), 1, wxEXPAND);
        dialog_->AddContent(content);
        dialog_->Layout();
        dialog_->Show();
        EXPECT_TRUE(WaitUntil([&] { return dialog_->IsShownOnScreen(); }));
        WaitUntilIdle();
        return dialog_;
    }

    // Set by Show() and destroyed in TearDown(); tests only borrow it.
    DialogBase* dialog_ = nullptr;
};

TEST_F(DialogFrameTest, ResizingRebuildsTheShapeWithBothBevels)
{
    DialogBase* dialog = Show(0);
    // Neither size is the initial 300 by 200, and the second is narrower but taller than the
    // first, so a shape kept from an earlier size fails some of the points.
    for (const wxSize size : {wxSize(420, 260), wxSize(310, 330)}) {
        dialog->SetSize(size);
        WaitUntilIdle();
        const std::vector<wxRect>& shape = dialog->ShapeRects();
        EXPECT_EQ(dialog->LastGeometry().GetSize(), size);
        // Probes the two lower corners and the middle. At 420 by 260 the corner pixel (0, 259) is
        // cut away, while (1, 258) and (2, 259) belong to the window, so the bottom row starts at
        // x 2. The right side mirrors this with 419, 418 and 417.
        for (const auto& [x, y, in] : std::vector<std::tuple<int, int, bool>>{{0, size.y - 1, false},
                                                                              {1, size.y - 2, true},
                                                                              {2, size.y - 1, true},
                                                                              {size.x - 1, size.y - 1, false},
                                                                              {size.x - 2, size.y - 2, true},
                                                                              {size.x - 3, size.y - 1, true},
                                                                              {size.x / 2, size.y / 2, true}})
            EXPECT_EQ(ShapeContains(shape, {x, y}), in) << size.x << "x" << size.y << " at " << x << "," << y;
    }
}

// Separates being in a drag from moving the window: all three presses start a drag, but only the
// one on the free part of the title bar changes the position.
TEST_F(DialogFrameTest, DraggingMovesOnlyFromTheTitleBarOutsideTheIcon)
{
    DialogBase* dialog = Show(0, TestIconBitmap(40, 20, {200, 40, 40}));
    const wxRect icon = dialog->TitleIconArea();
    ASSERT_FALSE(icon.IsEmpty());
    struct Case {
        const char* name;
        wxPoint press;
        bool moves;
    };
    const Case cases[] = {
        {"title bar", {icon.GetRight() + 30, 10}, true},
        {"below the title bar", {150, dialog->TitleHeight() + 5}, false},
        {"on the icon", {icon.x + 5, 10}, false},
    };
    for (const Case& c : cases) {
        // Puts the dialog back, as the title bar case leaves it shifted by (25, 15).
        dialog->Move(200, 150);
        WaitUntilIdle();
        // Read back rather than assumed, so the comparison holds even if the window system placed
        // the dialog elsewhere.
        const wxPoint before = dialog->GetPosition();
        SendMouse(dialog, wxEVT_LEFT_DOWN, c.press, true);
        EXPECT_TRUE(dialog->IsDragging()) << c.name;
        // The point is relative to the dialog, which has not moved yet, so its offset from the
        // press is the distance to travel: from (200, 150) the dialog goes to (225, 165).
        SendMouse(dialog, wxEVT_MOTION, c.press + wxPoint(25, 15), true);
        WaitUntilIdle();
        EXPECT_EQ(dialog->GetPosition(), c.moves ? before + wxPoint(25, 15) : before) << c.name;
        SendMouse(dialog, wxEVT_LEFT_UP, c.press);
        EXPECT_FALSE(dialog->IsDragging()) << c.name;
        EXPECT_FALSE(dialog->HasCapture()) << c.name;
    }
    // A lost capture ends the drag.
    SendMouse(dialog, wxEVT_LEFT_DOWN, {150, 10}, true);
    // No button release follows a lost capture, so the dialog has to leave the drag on this event
    // alone.
    SendCaptureLost(dialog);
    EXPECT_FALSE(dialog->IsDragging());
}

// Saves, plants a stored state, restores and saves again in the same store. The order matters,
// because the restored values mix what the first save wrote with what is planted after it.
TEST_F(DialogFrameTest, SaveGeometryWritesTheKeysAndTheStateOnlyAsFalse)
{
    DialogBase* dialog = Show(1);
    dialog->SetSize(230, 140, 330, 210);
    WaitUntilIdle();
    // The process id keeps test programs that run at the same time from sharing a file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("frame_geometry_" + std::to_string(::getpid()) + ".ini");
    {
        // The inner block ends the life of the store before the file is removed. wxFileConfig
        // writes pending changes when it is destroyed, which would otherwise create the file
        // again.
        wxFileConfig store(wxString(), wxString(), wxString(path.string()), wxString(), wxCONFIG_USE_LOCAL_FILE);
        dialog->SaveGeometry(store, "Msg");
        long value = 0;
        const wxSize display = PrimaryDisplaySize();
        // Each key is the prefix passed to SaveGeometry() followed by a fixed name.
        const std::pair<const char*, long> keys[] = {{"MsgDialogX", 230},
                                                     {"MsgDialogY", 140},
                                                     {"MsgDialogWidth", 330},
                                                     {"MsgDialogHeight", 210},
                                                     {"MsgDisplayWidth", display.x},
                                                     {"MsgDisplayHeight", display.y}};
        for (const auto& [key, expected] : keys) {
            ASSERT_TRUE(store.Read(key, &value)) << key;
            EXPECT_EQ(value, expected) << key;
        }
        EXPECT_FALSE(store.HasEntry("MsgDialogState"));
        // With the state stored as true, the size comes from the OWidth and OHeight keys and the
        // position from the X and Y keys. The result is 500 by 300 at (230, 140), not the 330 by
        // 210 saved above.
        store.Write("MsgDialogState", true);
        store.Write("MsgDialogOWidth", 500L);
        store.Write("MsgDialogOHeight", 300L);
        int x = 0, y = 0, w = 0, h = 0;
        dialog->RestoreGeometry(store, "Msg", wxSize(100, 100), 0.8, 0.8, &x, &y, &w, &h);
        EXPECT_EQ(wxRect(x, y, w, h), wxRect(230, 140, 500, 300));
        // The four outputs are optional, and the call has to work with all of them null.
        dialog->RestoreGeometry(store, "Msg", wxSize(100, 100), 0.8, 0.8, nullptr, nullptr, nullptr, nullptr);
        dialog->SaveGeometry(store, "Msg");
        bool state = true;
        ASSERT_TRUE(store.Read("MsgDialogState", &state));
        EXPECT_FALSE(state);
    }
    std::filesystem::remove(path);
}

TEST_F(DialogFrameTest, KindTwoHasItsTitleBarButtons)
{
    DialogBase* dialog = Show(2, TestIconBitmap(12, 12, {0, 0, 200}));
    for (int i : {0, 1, 2})
        ASSERT_NE(dialog->TitleButton(i), nullptr);
    // The close button carries the same id as Cancel, 5101.
    EXPECT_EQ(dialog->TitleButton(0)->GetId(), 5101);
    EXPECT_EQ(dialog->TitleButton(1)->GetId(), kTitleMinimiseId);
    EXPECT_FALSE(dialog->TitleButton(2)->IsShown());
    const wxRect close = dialog->TitleButton(0)->GetRect(), minimise = dialog->TitleButton(1)->GetRect();
    EXPECT_LT(minimise.GetRight(), close.x);
    // GetRight() is the last covered column, so three columns stay free beside the button: with a
    // client width of 300 it ends at 296, leaving 297 to 299.
    EXPECT_EQ(close.GetRight(), dialog->GetClientSize().x - 4);
    EXPECT_EQ(close.y, 1);
    EXPECT_EQ(dialog->TitleHeight(), 16);
}

TEST_F(DialogFrameTest, DialogFontIsElevenPixelsHigh)
{
    DialogBase* dialog = Show(1);
    // Set as 11 pixels; the toolkit reports the size it rounded to.
    EXPECT_NEAR(dialog->GetFont().GetPixelSize().y, 11, 1);
    EXPECT_EQ(dialog->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(dialog->TitleHeight(), 26);
    // For kind 1 the title bar takes 26 pixels at the top and the border 3 on each other side: 300
    // - 3 - 3 is 294 and 200 - 26 - 3 is 171.
    EXPECT_EQ(dialog->ClientAreaFor({300, 200}), wxRect(3, 26, 294, 171));
}

}  // namespace

}  // namespace fxsuite
