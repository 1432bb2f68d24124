// The main click paths of the buttons, the check box, the radio bar and the
// list box with real pointer and key input from outside the process.
#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/lists/ListBox.h"
#include "ui/controls/buttons/RadioButtonBar.h"
#include "ui/controls/buttons/TextualButton.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"
#include "ui/controls/testing/TestIcons.h"

#include <wx/panel.h>

namespace fxsuite {

namespace {

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gServer = OwnXServer();

// Fixture for tests driven by real pointer input: each test places a control on panel_, sends
// input, waits for the control's state to follow, and compares the command events recorded at the
// frame.
class ControlClicksTest : public GuiTest {
protected:
    // Without a server of its own the test is skipped before the base class is set up, leaving
    // panel_ null; googletest then doesn't run the test body. The panel fills the frame's client
    // area.
    void SetUp() override
    {
        if (!gServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gServer.Problem();
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
    }

    // Puts the pointer off the test's window, so it enters afresh, and
    // successive clicks are not taken for a double click.
    void Park() { ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740))); }

    wxPanel* panel_ = nullptr;
};

// Checks both outcomes of a press: released outside the button it sends no event, while a full
// click sends one with the command string. The traced states are 1 with the pointer over the
// button, 3 while pressed and 0 with the pointer away.
TEST_F(ControlClicksTest, ButtonPressDragOutAndReleaseSendsNothingAndAClickSends)
{
    auto* button = new TextualButton(panel_, wxID_ANY, "Apply", "", 0);
    button->SetSize(40, 40, 80, 18);
    button->SetCommandString("apply");
    // Command events travel up from child to parent, so a recorder on the frame sees those of a
    // control inside the panel.
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    WaitUntilIdle();
    Park();

    ASSERT_TRUE(RealMove(button, wxPoint(40, 9)));
    // Real input arrives asynchronously through the X server, so each step waits for its effect
    // before the next is sent.
    ASSERT_TRUE(WaitUntil([&] { return button->VisualState() == 1; }));
    ASSERT_TRUE(RealLeftButton(true));
    ASSERT_TRUE(WaitUntil([&] { return button->VisualState() == 3 && button->HasCapture(); }));
    // The button is 80 pixels wide, so x 200 lies 120 past its right edge. Mouse capture lets it
    // still receive this move and the release.
    ASSERT_TRUE(RealMove(button, wxPoint(200, 9)));
    ASSERT_TRUE(WaitUntil([&] { return button->VisualState() == 0; }));
    ASSERT_TRUE(RealLeftButton(false));
    ASSERT_TRUE(WaitUntil([&] { return !button->HasCapture() && !button->IsPressRemembered(); }));
    // Gives an event sent by mistake time to arrive; otherwise the count of 0 could pass too
    // early.
    WaitUntilIdle();
    EXPECT_EQ(button->VisualState(), 0);
    EXPECT_EQ(events.Events().size(), 0u);

    ASSERT_TRUE(RealClick(button, wxPoint(40, 9)));
    ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 1; }));
    EXPECT_EQ(events.Events()[0].string, "apply");
    EXPECT_EQ(button->VisualState(), 1);
}

TEST_F(ControlClicksTest, CheckBoxClickTogglesAndSends)
{
    auto* box = new CheckBox(panel_, wxID_ANY, "Grain", false);
    box->SetSize(wxRect(wxPoint(40, 40), box->GetBestSize()));
    EventRecorder events(Frame(), {wxEVT_COMMAND_CHECKBOX_CLICKED});
    WaitUntilIdle();
    Park();
    // The box starts unticked, so the first click must report 1 and the second 0. Clearing the
    // recorder each time lets the wait look for exactly one event.
    for (int expected : {1, 0}) {
        events.Clear();
        ASSERT_TRUE(RealClick(box, wxPoint(4, box->GetClientSize().y / 2)));
        ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 1; }));
        EXPECT_EQ(events.Events()[0].integer, expected);
        EXPECT_EQ(box->GetValue(), expected == 1);
        Park();  // apart, so the clicks are not a double click
    }
}

// Pressing segment 2 and releasing over 3 must select neither: Pressed stays with the first
// segment while Hover follows the pointer, and the selection remains 0. A full click on 2 then
// selects it.
TEST_F(ControlClicksTest, RadioSegmentClickSelectsAndADifferentReleaseDoesNot)
{
    const wxBitmap icon = TestIconBitmap(12, 10, {0, 0, 250});
    auto* bar = new RadioButtonBar(panel_, wxID_ANY, 4, std::vector<wxBitmap>(4, icon), std::vector<wxBitmap>(4, icon),
                                   std::vector<wxString>(4, "mode"));
    bar->Move(40, 40);
    EventRecorder events(Frame(), {wxEVT_COMMAND_RADIOBOX_SELECTED});
    WaitUntilIdle();
    Park();
    const auto centre = [bar](int i) {
        const wxRect r = bar->Geometry().SegmentRect(i);
        return wxPoint(r.x + r.width / 2, r.height / 2);
    };

    ASSERT_TRUE(RealMove(bar, centre(2)));
    ASSERT_TRUE(RealLeftButton(true));
    ASSERT_TRUE(WaitUntil([&] { return bar->Model().Pressed() == 2; }));
    ASSERT_TRUE(RealMove(bar, centre(3)));
    ASSERT_TRUE(WaitUntil([&] { return bar->Model().Hover() == 3; }));
    ASSERT_TRUE(RealLeftButton(false));
    ASSERT_TRUE(WaitUntil([&] { return bar->Model().Pressed() == -1 && !bar->HasCapture(); }));
    WaitUntilIdle();
    EXPECT_EQ(events.Events().size(), 0u);
    EXPECT_EQ(bar->GetSelection(), 0);

    Park();
    ASSERT_TRUE(RealClick(bar, centre(2)));
    ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 1; }));
    EXPECT_EQ(events.Events()[0].integer, 2);
    EXPECT_EQ(bar->GetSelection(), 2);
}

TEST_F(ControlClicksTest, ListBoxPlainCtrlAndShiftClicks)
{
    auto* list = new ListBox(panel_, wxID_ANY, wxPoint(40, 40), wxSize(140, 100), {}, wxBORDER_NONE);
    for (const char* text : {"one", "two", "three", "four", "five"})
        list->Append(text);
    EventRecorder events(Frame(), {wxEVT_COMMAND_LISTBOX_SELECTED});
    WaitUntilIdle();
    Park();
    struct Step {
        int row, modifiers;
        std::vector<int> marks;
    };
    // The marks build on each other: a plain click leaves {2}, Ctrl adds 4, and Shift on row 0
    // extends from row 4, the last one clicked, giving all five.
    const Step steps[] = {
        {2, wxMOD_NONE, {2}},
        {4, wxMOD_CONTROL, {2, 4}},
        {0, wxMOD_SHIFT, {0, 1, 2, 3, 4}},
    };
    size_t sent = 0;
    for (const Step& s : steps) {
        const wxRect row = list->RowRect(s.row);
        ASSERT_TRUE(RealClick(list, wxPoint(row.x + 20, row.y + row.height / 2), s.modifiers));
        ++sent;
        ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == sent; })) << s.row;
        EXPECT_TRUE(events.Events().back().queued);
        // The event carries the lowest marked row, not the clicked one: the Ctrl click on row 4
        // reports 2.
        EXPECT_EQ(events.Events().back().integer, s.marks.front());
        std::vector<int> marks;
        list->GetSelections(marks);
        EXPECT_EQ(marks, s.marks) << s.row;
        Park();
    }
}

}  // namespace

}  // namespace fxsuite
