// The message box's ways of ending, driven while it is modal: the action
// runs from the application's queue once the modal loop has started, and a
// second queued call ends a box that is still open, so a fault fails the
// case instead of hanging it.
#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/frame/DialogButton.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/text/EditText.h"
#include "ui/controls/frame/MessageDialog.h"
#include "ui/controls/text/TextCtrl.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/app.h>
#include <wx/stattext.h>

#include <functional>

namespace fxsuite {

namespace {

// Negative, so it cannot be mistaken for one of the button ids that the tests expect as results.
constexpr int kStillOpen = -77;

// Returns the code with which act ended the box, or kStillOpen if it did not. The call is queued
// before ShowModal(), which does not return until the box ends. The fallback is queued from inside
// the first call, so act has finished before IsModal() is asked.
int RunMessageBox(MessageDialog& box, const std::function<void(MessageDialog&)>& act)
{
    wxTheApp->CallAfter([&box, act] {
        act(box);
        wxTheApp->CallAfter([&box] {
            if (box.IsModal())
                box.EndModal(kStillOpen);
        });
    });
    return box.ShowModal();
}

wxPoint MessageButtonCentre(wxWindow* button) { return wxPoint(button->GetSize().x / 2, button->GetSize().y / 2); }

// A failed assertion leaves only this function, not the test. The box then stays open until the
// fallback in RunMessageBox() ends it with kStillOpen.
void ClickSlot(MessageDialog& box, int slot)
{
    wxWindow* button = box.ButtonPanel()->SlotWindow(slot);
    ASSERT_NE(button, nullptr) << slot;
    Click(button, MessageButtonCentre(button));
}

using MessageDialogTest = GuiTest;

// The tick matters only for the accepting button: OK and Yes turn into 5113, while Cancel and No
// keep 5101 and 5104. OK in the text entry style answers 5103, the same code as Yes, not 5100.
TEST_F(MessageDialogTest, ButtonsAndCheckBoxPerStyle)
{
    struct Case {
        const char* name;
        int style;
        bool ticked;
        int slot;
        int expected;
    };
    const Case cases[] = {
        {"style 0 OK", kMessageOk, false, kSlotOk, 5100},
        {"style 1 unticked OK", kMessageOkNotAgain, false, kSlotOk, 5100},
        {"style 1 ticked OK", kMessageOkNotAgain, true, kSlotOk, 5113},
        {"style 2 Cancel", kMessageOkCancel, false, kSlotCancel, 5101},
        {"style 3 ticked Cancel", kMessageOkCancelNotAgain, true, kSlotCancel, 5101},
        {"style 3 ticked OK", kMessageOkCancelNotAgain, true, kSlotOk, 5113},
        {"style 4 Yes", kMessageYesNo, false, kSlotYes, 5103},
        {"style 4 No", kMessageYesNo, false, kSlotNo, 5104},
        {"style 5 ticked Yes", kMessageYesNoNotAgain, true, kSlotYes, 5113},
        {"style 5 ticked No", kMessageYesNoNotAgain, true, kSlotNo, 5104},
        {"style 6 OK", kMessageTextEntry, false, kSlotOk, 5103},
        {"style 6 Cancel", kMessageTextEntry, false, kSlotCancel, 5101},
    };
    for (const Case& c : cases) {
        MessageDialog box(Frame(), "Question", "Shall it be done?", c.style);
        CheckBox* check = box.ButtonPanel()->GetCheckBox();
        // The odd styles up to 5 are the ones with a check box. The assertion below also guards
        // the cases that tick it.
        const bool hasCheck = c.style == 1 || c.style == 3 || c.style == 5;
        ASSERT_EQ(check != nullptr, hasCheck) << c.name;
        if (check)
            check->SetValue(c.ticked);
        EXPECT_EQ(RunMessageBox(box, [&](MessageDialog& b) { ClickSlot(b, c.slot); }), c.expected) << c.name;
    }
}

TEST_F(MessageDialogTest, ButtonsLabelsAndIconPerStyle)
{
    struct Case {
        int style;
        std::vector<int> slots;
    };
    // Slots by number: 0 is OK, 1 Cancel, 9 Yes, 10 No and 11 the check box. Style 7 has none of
    // them.
    const Case cases[] = {{0, {0}},     {1, {0, 11}},     {2, {0, 1}}, {3, {0, 1, 11}},
                          {4, {9, 10}}, {5, {9, 10, 11}}, {6, {0, 1}}, {7, {}}};
    for (const Case& c : cases) {
        MessageDialog box(Frame(), "Title", "Message", c.style);
        // Goes through all five slots for every style, so a button too many fails just like a
        // missing one.
        for (int slot : {0, 1, 9, 10, 11}) {
            const bool wanted = std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
            EXPECT_EQ(box.ButtonPanel()->SlotWindow(slot) != nullptr, wanted) << c.style << " slot " << slot;
        }
        EXPECT_EQ(box.TextField() != nullptr, c.style == 6);
        EXPECT_EQ(box.FrameKind(), 1);
        EXPECT_TRUE(box.Icon().IsOk());
        EXPECT_EQ(box.Icon().GetSize(), wxSize(38, 38));
    }
    MessageDialog box(Frame(), "Title", "Message", kMessageOkCancelNotAgain);
    // Without a text table a key shows as its last part.
    EXPECT_EQ(box.ButtonPanel()->Button(kSlotOk)->GetLabel(), "Label");
    EXPECT_EQ(box.ButtonPanel()->Button(kSlotOk)->GetId(), 5100);
    EXPECT_EQ(box.ButtonPanel()->Button(kSlotCancel)->GetId(), 5101);
    MessageDialog entry(Frame(), "Title", "Message", kMessageTextEntry);
    EXPECT_EQ(entry.ButtonPanel()->Button(kSlotOk)->GetId(), 5103);
}

// Styles 0, 1, 4 and 5 have no Cancel button, yet Escape still has to give the Cancel code.
TEST_F(MessageDialogTest, EscapeCancelsEveryStyle)
{
    for (int style = 0; style <= 6; ++style) {
        MessageDialog box(Frame(), "Title", "Message", style);
        EXPECT_EQ(RunMessageBox(box, [](MessageDialog& b) { SendKey(&b, wxEVT_CHAR_HOOK, WXK_ESCAPE); }), 5101)
            << style;
    }
}

TEST_F(MessageDialogTest, EnterAnswersByStyle)
{
    // Indexed by style. The first four answer as OK; the yes/no styles and the text entry answer
    // 5103.
    const int expected[] = {5100, 5100, 5100, 5100, 5103, 5103, 5103};
    for (int style = 0; style <= 6; ++style) {
        MessageDialog box(Frame(), "Title", "Message", style);
        EXPECT_EQ(RunMessageBox(box,
                                [](MessageDialog& b) {
                                    // The accepting button gets the focus first: Yes, slot 9, in
                                    // styles 4 and 5, and OK, slot 0, in the others. The key
                                    // itself is sent to the box, not to the button.
                                    b.ButtonPanel()->SlotWindow(b.Style() >= 4 && b.Style() < 6 ? 9 : 0)->SetFocus();
                                    SendKey(&b, wxEVT_CHAR_HOOK, WXK_RETURN);
                                }),
                  expected[style])
            << style;
    }
}

// The result depends on the way the entry is accepted: Enter handled by the field gives 5100,
// while the OK button and Enter elsewhere give 5103. Code that runs the box has to take both as
// acceptance.
TEST_F(MessageDialogTest, TextEntryAcceptsThreeWays)
{
    struct Case {
        const char* name;
        std::function<void(MessageDialog&)> act;
        int expected;
    };
    const Case cases[] = {
        {"Enter typed in the field",
         [](MessageDialog& b) {
             b.TextField()->Editor()->Activate(false);
             SendKey(b.TextField(), wxEVT_CHAR, WXK_RETURN);
         },
         5100},
        {"OK clicked", [](MessageDialog& b) { ClickSlot(b, kSlotOk); }, 5103},
        {"Enter with the focus elsewhere",
         [](MessageDialog& b) {
             // Moves the focus out of the field, so that Enter counts for the button and not for
             // the text.
             b.ButtonPanel()->SlotWindow(kSlotOk)->SetFocus();
             SendKey(&b, wxEVT_CHAR_HOOK, WXK_RETURN);
         },
         5103},
    };
    for (const Case& c : cases) {
        MessageDialog box(Frame(), "Name", "Name of the slot:", kMessageTextEntry);
        EXPECT_EQ(RunMessageBox(box, c.act), c.expected) << c.name;
    }
    // Navigation events other than the field's Enter are left alone.
    MessageDialog box(Frame(), "Name", "Name of the slot:", kMessageTextEntry);
    // Here kStillOpen is the wanted result: a Tab coming from the field must not end the box, so
    // the fallback has to do it.
    EXPECT_EQ(RunMessageBox(box,
                            [](MessageDialog& b) {
                                wxNavigationKeyEvent tab;
                                tab.SetEventObject(b.TextField());
                                tab.SetFromTab(true);
                                b.GetEventHandler()->ProcessEvent(tab);
                            }),
              kStillOpen);
}

TEST_F(MessageDialogTest, TextEntryHandsTheTextBackWhateverTheResult)
{
    for (int ending : {WXK_ESCAPE, WXK_RETURN}) {
        wxString text = "first";
        // ShowTextEntryDialog() makes its box itself and blocks until it ends, so the queued call
        // has to find the box among the top-level windows. Asking for IsModal() passes over any
        // message box that is not running.
        wxTheApp->CallAfter([ending] {
            MessageDialog* box = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* found = dynamic_cast<MessageDialog*>(w); found && found->IsModal())
                    box = found;
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetValue(), "first");
            box->TextField()->SetValue("edited name");
            // With the focus on OK, Enter takes the button's path and gives 5103 instead of the
            // field's 5100.
            box->ButtonPanel()->SlotWindow(kSlotOk)->SetFocus();
            SendKey(box, wxEVT_CHAR_HOOK, ending);
        });
        const int result = ShowTextEntryDialog(Frame(), "Name", "Name of the slot:", text);
        EXPECT_EQ(result, ending == WXK_ESCAPE ? 5101 : 5103);
        // The edited text comes back after Escape too, so a caller must look at the result before
        // using it.
        EXPECT_EQ(text, "edited name");
    }
}

// Both boxes are only constructed, never shown, so wrapping and sizing have to be complete when
// the constructor returns.
TEST_F(MessageDialogTest, LongMessageIsWrappedAndTheDialogGrows)
{
    MessageDialog shortBox(Frame(), "Warning", "Short.", kMessageOk);
    wxString text;
    for (int i = 0; i < 30; ++i)
        text += "The layer could not be made here. ";
    MessageDialog longBox(Frame(), "Warning", text, kMessageOk);
    const wxString shown = longBox.MessageText()->GetLabel();
    // The wrapping puts line breaks into the label itself, so they can be counted. The text has 30
    // sentences of 34 characters with their spaces, about 1020 in all, and three breaks mean at
    // least four lines.
    EXPECT_GE(shown.Freq('\n'), 3) << shown;
    EXPECT_LE(longBox.GetSize().x, kMessageDefaultWidth + 40);
    // The width is capped, so the extra lines have to show in the height.
    EXPECT_GT(longBox.GetSize().y, shortBox.GetSize().y + 3 * longBox.GetCharHeight());
    // The whole message lies inside the area above the bar.
    const wxRect message = longBox.MessageText()->GetRect();
    EXPECT_LE(message.GetBottom(), longBox.ButtonPanel()->GetRect().y);
    EXPECT_LE(message.GetRight(), longBox.GetClientSize().x);
    // A control lower than its best size would cut off the last lines even though its rectangle
    // fits in the dialog.
    EXPECT_GE(message.GetHeight(), longBox.MessageText()->GetBestSize().y);
}

}  // namespace

}  // namespace fxsuite
