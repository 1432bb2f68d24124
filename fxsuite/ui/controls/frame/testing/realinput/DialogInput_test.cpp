// The message box and the dialog frame with real pointer and key input from
// outside the process: a modal box is clicked, escaped and confirmed through
// the X server, and the frame is dragged by its title bar.
#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/frame/DialogBase.h"
#include "ui/controls/frame/DialogButton.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/frame/MessageDialog.h"
#include "ui/controls/text/TextCtrl.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"
#include "ui/controls/testing/TestIcons.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <functional>
#include <string>

namespace fxsuite {

namespace {

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gDialogInputServer = OwnXServer();

// Lies outside the box's result ids, so a box that timed out fails the comparison with any
// expected result.
constexpr int kBoxStillOpen = -77;

// With --sync, xdotool returns only once the pointer has moved, so a click sent next lands at the
// new place.
std::vector<std::string> PointerTo(const wxPoint& screen)
{
    return {"mousemove", "--sync", std::to_string(screen.x), std::to_string(screen.y)};
}

wxPoint CentreOnScreen(wxWindow* window)
{
    const wxRect r = window->GetScreenRect();
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

// Shows the box modally; once its loop runs, the steps are sent through
// xdotool (the loop takes their events when the steps are done). A box
// still open after ten seconds ends with kBoxStillOpen.
int DriveModal(MessageDialog& box, const std::function<void(MessageDialog&)>& steps)
{
    // Without this guard, a step that fails would leave ShowModal waiting for ever: an ASSERT
    // inside the steps leaves just their lambda and does not close the box.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&box](wxTimerEvent&) {
        // The box may have been closed already when the timer fires, and EndModal is valid only
        // for a box that is being shown modally.
        if (box.IsModal())
            box.EndModal(kBoxStillOpen);
    });
    // Has to be queued before ShowModal, which does not return until the box is closed. The
    // references to box and guard stay valid because this function waits in ShowModal meanwhile.
    wxTheApp->CallAfter([&box, &guard, steps] {
        guard.StartOnce(10000);
        steps(box);
    });
    return box.ShowModal();
}

class DialogInputTest : public GuiTest {
protected:
    void SetUp() override
    {
        // The checks come before the base class's SetUp, so a machine without a server or xdotool
        // skips the test before any window is set up.
        if (!gDialogInputServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gDialogInputServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "no xdotool";
        GuiTest::SetUp();
        // Gives every test the same starting place for the pointer.
        ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740)));
    }
};

// A ticked "not again" box turns the result of OK from 5100 into 5113, but leaves that of No at
// 5104.
TEST_F(DialogInputTest, MessageBoxButtonsClickedWithThePointer)
{
    struct Case {
        const char* name;
        int style;
        bool tick;
        int slot;
        int expected;
    };
    const Case cases[] = {
        {"style 1 ticked OK", kMessageOkNotAgain, true, kSlotOk, 5113},
        {"style 1 OK", kMessageOkNotAgain, false, kSlotOk, 5100},
        {"style 2 Cancel", kMessageOkCancel, false, kSlotCancel, 5101},
        {"style 5 ticked No", kMessageYesNoNotAgain, true, kSlotNo, 5104},
    };
    for (const Case& c : cases) {
        MessageDialog box(Frame(), "Question", "Shall it be done?", c.style);
        const int result = DriveModal(box, [&c](MessageDialog& b) {
            if (c.tick) {
                CheckBox* check = b.ButtonPanel()->GetCheckBox();
                // Four pixels from the left edge at half height, to hit the box itself whatever
                // the length of its label.
                ASSERT_TRUE(RealClick(check, wxPoint(4, check->GetSize().y / 2)));
                // The click arrives through the X server in its own time, so the tick is awaited
                // before the button is pressed.
                ASSERT_TRUE(WaitUntil([check] { return check->GetValue(); }));
            }
            wxWindow* button = b.ButtonPanel()->SlotWindow(c.slot);
            ASSERT_TRUE(RealClick(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
        });
        EXPECT_EQ(result, c.expected) << c.name;
        // The box is still alive after its modal loop, so its children can be read. Style 2 has no
        // check box and passes over this.
        if (CheckBox* check = box.ButtonPanel()->GetCheckBox()) {
            EXPECT_EQ(check->GetValue(), c.tick) << c.name;
        }
        ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740)));
    }
}

// Return in the field goes through the navigation event and gives 5100; a click on the same box's
// OK button would give 5103.
TEST_F(DialogInputTest, TextEntryTypedAndConfirmedWithReturn)
{
    MessageDialog box(Frame(), "Save", "Name of the slot:", kMessageTextEntry);
    const int result = DriveModal(box, [](MessageDialog& b) {
        // The field is clicked first so that it has the keyboard focus when the typing starts.
        Xdotool(PointerTo(CentreOnScreen(b.TextField())));
        Xdotool({"click", "1"});
        Xdotool({"type", "--delay", "20", "Portrait"});
        Xdotool({"key", "Return"});
    });
    EXPECT_EQ(result, 5100);
    EXPECT_EQ(box.GetValue(), "Portrait");
}

TEST_F(DialogInputTest, EscapeFromTheTextFieldCancelsAndKeepsTheText)
{
    MessageDialog box(Frame(), "Save", "Name of the slot:", kMessageTextEntry);
    const int result = DriveModal(box, [](MessageDialog& b) {
        Xdotool(PointerTo(CentreOnScreen(b.TextField())));
        Xdotool({"click", "1"});
        Xdotool({"type", "--delay", "20", "Draft"});
        Xdotool({"key", "Escape"});
    });
    // Cancelling does not clear the field, and ShowTextEntryDialog relies on this when it copies
    // the text back.
    EXPECT_EQ(result, 5101);
    EXPECT_EQ(box.GetValue(), "Draft");
}

// Escape gives 5101 even in style 4, which has no Cancel button. Return gives the affirmative
// answer of the style, 5103 for the Yes and No styles. Keypad Enter has a key code of its own,
// which the key hook passes on to the focused OK button.
TEST_F(DialogInputTest, MessageBoxKeysFromOutside)
{
    struct Case {
        const char* name;
        int style;
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {"Escape on style 0", kMessageOk, "Escape", 5101},
        {"Escape on style 4", kMessageYesNo, "Escape", 5101},
        {"Return on style 0", kMessageOk, "Return", 5100},
        {"Return on style 5", kMessageYesNoNotAgain, "Return", 5103},
        {"keypad Enter on style 2", kMessageOkCancel, "KP_Enter", 5100},
    };
    for (const Case& c : cases) {
        // Found by its title and given the keyboard from outside, as the
        // end-to-end tests drive the module's windows.
        const std::string title = std::string("Keys: ") + c.name;
        MessageDialog box(Frame(), title, "Shall it be done?", c.style);
        const int result = DriveModal(box, [&c, &title](MessageDialog&) {
            // One chained command: the search waits for the window and hands it to windowfocus,
            // and the key follows once the focus is set. The anchors make the pattern match the
            // whole title, which differs for each case.
            Xdotool({"search", "--sync", "--name", "^" + title + "$", "windowfocus", "--sync", "key", c.key});
        });
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

// Return on the focused Cancel button must give no click event, while on OK it must give one.
TEST_F(DialogInputTest, ReturnOnTheFocusedOkButtonClicksIt)
{
    auto* ok = new DialogButton(Frame(), kDialogOkId, "OK", "", 0, wxPoint(40, 40));
    auto* cancel = new DialogButton(Frame(), 5101, "Cancel", "", 0, wxPoint(160, 40));
    ok->SetSize(ok->GetBestSize());
    cancel->SetSize(cancel->GetBestSize());
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    WaitUntilIdle();
    // The keyboard goes to the window under the pointer.
    ASSERT_TRUE(RealMove(Frame(), wxPoint(300, 200)));
    // Cancel comes first and has no event to wait for, so a click it wrongly sent would be counted
    // in the final check for exactly one.
    for (DialogButton* button : {cancel, ok}) {
        button->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return button->HasFocus(); }));
        ASSERT_TRUE(RealKey("Return"));
        if (button == ok) {
            ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 1; }));
        }
        WaitUntilIdle();
    }
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].id, kDialogOkId);
}

TEST_F(DialogInputTest, FrameDraggedByItsTitleBarOnly)
{
    auto* dialog = new DialogBase;
    ASSERT_TRUE(dialog->Create(Frame(), wxID_ANY, TestIconBitmap(40, 20, {200, 40, 40}), "Frame", 0, wxPoint(300, 200),
                               wxSize(320, 220)));
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->AddStretchSpacer(1);
    dialog->AddContent(content);
    dialog->Show();
    ASSERT_TRUE(WaitUntil([&] { return dialog->IsShownOnScreen(); }));
    WaitUntilIdle();
    const wxRect icon = dialog->TitleIconArea();
    struct Case {
        const char* name;
        wxPoint from;
        bool moves;
    };
    // Points in the dialog's client area, taken from its own title height and icon area where they
    // depend on them.
    const Case cases[] = {
        {"below the title bar", {160, dialog->TitleHeight() + 20}, false},
        {"on the title icon", {icon.x + 10, 12}, false},
        {"title bar", {icon.GetRight() + 60, 12}, true},
    };
    for (const Case& c : cases) {
        const wxPoint before = dialog->GetPosition();
        const wxPoint start = dialog->ClientToScreen(c.from);
        ASSERT_TRUE(RealMoveTo(start)) << c.name;
        ASSERT_TRUE(RealLeftButton(true)) << c.name;
        // A press counts as dragging in all three cases, even where the frame must stay in place.
        // What differs is whether the motion moves it.
        ASSERT_TRUE(WaitUntil([&] { return dialog->IsDragging(); })) << c.name;
        // Step by step, each waited for, so no motion is measured against a
        // place the window has already left.
        for (int step = 1; step <= 4; ++step) {
            // The offsets grow to 15 * 4 = 60 and 10 * 4 = 40, the total move expected after the
            // release.
            const wxPoint offset(15 * step, 10 * step);
            ASSERT_TRUE(RealMoveTo(start + offset)) << c.name;
            if (c.moves) {
                ASSERT_TRUE(WaitUntil([&] { return dialog->GetPosition() == before + offset; }))
                    << c.name << " step " << step << " at " << dialog->GetPosition().x << ","
                    << dialog->GetPosition().y;
            }
            // Where the frame must not move there is no position to wait for, so this gives a
            // wrong move time to show.
            WaitUntilIdle();
        }
        ASSERT_TRUE(RealLeftButton(false)) << c.name;
        ASSERT_TRUE(WaitUntil([&] { return !dialog->IsDragging(); })) << c.name;
        EXPECT_EQ(dialog->GetPosition(), c.moves ? before + wxPoint(60, 40) : before) << c.name;
    }
    // Destroy on a top-level window puts off the deletion until the event loop is idle, so the
    // test waits for that before it ends.
    dialog->Destroy();
    WaitUntilIdle();
}

}  // namespace

}  // namespace fxsuite
