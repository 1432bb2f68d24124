// The quick-save row list in a real window: its size, the commands a
// release posts to the parent and the active slot they leave.
#include "ui/controls/scrolling/QuickSaveSlotPanel.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/dcmemory.h>

#include <cmath>

namespace fxsuite {

namespace {

class QuickSaveSlotPanelTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new QuickSaveSlotPanel(Frame(), 77, {.slotCount = 4, .showNumbers = true});
        panel_->SetSlotName(1, "Warm evening");
        panel_->SetSlotName(2, "A very long name that does not fit beside the button");
        panel_->Update();
        WaitUntilIdle();
        // The button pictures are made by the first paint.
        ASSERT_TRUE(WaitUntil([&] { return panel_->ButtonSize().x > 0; }));
    }

    wxPoint SlotRow(int slot) const { return wxPoint(40, 15 * slot + 7); }
    wxPoint SlotButton(int slot) const
    {
        const wxSize button = panel_->ButtonSize();
        return wxPoint(panel_->GetClientSize().x - 12 - button.x / 2, 15 * slot + 5);
    }

    QuickSaveSlotPanel* panel_ = nullptr;
};

TEST_F(QuickSaveSlotPanelTest, FourSlotsAndTheDefaultRowKeepTheirFixedSize)
{
    EXPECT_EQ(panel_->GetSize(), wxSize(200, 75));
    EXPECT_EQ(panel_->GetMinSize(), wxSize(200, 75));
    EXPECT_EQ(panel_->GetMaxSize(), wxSize(200, 75));
    EXPECT_FALSE(panel_->AcceptsFocusFromKeyboard());
    panel_->SetSlotCount(2);
    EXPECT_EQ(panel_->GetSize(), wxSize(200, 45));
}

TEST_F(QuickSaveSlotPanelTest, ReleasesPostTheRowsCommandToTheParent)
{
    EventRecorder events(Frame(), {wxEVT_COMMAND_ENTER});
    panel_->SetActiveSlot(2);

    Click(panel_, wxPoint(40, 7));  // the default row
    EXPECT_EQ(events.Events().size(), 0u);
    WaitUntilIdle();
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].string, "QSS_UseDefaultSlot");
    EXPECT_EQ(events.Events()[0].integer, 0);
    EXPECT_EQ(events.Events()[0].id, 77);
    EXPECT_EQ(events.Events()[0].object, panel_);
    EXPECT_TRUE(events.Events()[0].queued);
    EXPECT_EQ(panel_->GetActiveSlot(), 0);

    events.Clear();
    Click(panel_, SlotButton(3));
    WaitUntilIdle();
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].string, "QSS_SetCustomSlot");
    EXPECT_EQ(events.Events()[0].integer, 3);
    EXPECT_EQ(panel_->GetActiveSlot(), 0);  // storing leaves the active slot

    // Pressed on slot 1, released on slot 4: slot 4's command.
    events.Clear();
    Press(panel_, SlotRow(1));
    EXPECT_EQ(panel_->GetHoverSlot(), 1);
    Release(panel_, SlotRow(4));
    WaitUntilIdle();
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].string, "QSS_UseCustomSlot");
    EXPECT_EQ(events.Events()[0].integer, 4);
    EXPECT_EQ(panel_->GetActiveSlot(), 4);

    // Hover follows the pointer; leaving clears it.
    SendMouse(panel_, wxEVT_MOTION, SlotButton(2));
    EXPECT_EQ(panel_->GetHoverSlot(), 2);
    EXPECT_TRUE(panel_->IsHoverOnButton());
    SendMouse(panel_, wxEVT_LEAVE_WINDOW, wxPoint(-1, -1));
    EXPECT_EQ(panel_->GetHoverSlot(), -1);
}

TEST_F(QuickSaveSlotPanelTest, ALongNameIsShortenedAndNeverReachesTheButton)
{
    EXPECT_EQ(panel_->ShownName(1), "Warm evening");
    const wxString shown = panel_->ShownName(2);
    EXPECT_TRUE(shown.EndsWith("...")) << shown;
    EXPECT_TRUE(shown.StartsWith("A very")) << shown;
    EXPECT_EQ(panel_->ShownName(3), "Available");
    EXPECT_EQ(panel_->ShownName(0), "Default");

    // The button's columns are the same on a row with a long name as on a
    // row with a short one.
    wxBitmap canvas(panel_->GetClientSize(), 24);
    {
        wxMemoryDC dc(canvas);
        panel_->Render(dc);
    }
    const wxImage image = canvas.ConvertToImage();
    const int x0 = 200 - panel_->ButtonSize().x - 12;
    for (int x = x0; x < x0 + 4; ++x)
        for (int y = 1; y < 14; ++y)
            EXPECT_EQ(wxColour(image.GetRed(x, 30 + y), image.GetGreen(x, 30 + y), image.GetBlue(x, 30 + y)),
                      wxColour(image.GetRed(x, 60 + y), image.GetGreen(x, 60 + y), image.GetBlue(x, 60 + y)))
                << x << "," << y;
}

// The store button's label, drawn in (145, 145, 145), reads on the button's
// face: a contrast ratio of at least 4.5 on every row the label covers.
TEST_F(QuickSaveSlotPanelTest, TheStoreButtonsLabelReadsOnItsFace)
{
    const auto luminance = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    wxBitmap canvas(panel_->GetClientSize(), 24);
    {
        wxMemoryDC dc(canvas);
        panel_->Render(dc);
    }
    const wxImage image = canvas.ConvertToImage();
    // Just inside the left cap, where the centred label leaves the face bare.
    const int x = panel_->GetClientSize().x - panel_->ButtonSize().x - 12 + 4;
    const int top = 15 * 2;  // slot 1's row, below the default row
    for (int y = top + 2; y < top + 12; ++y) {
        const double face = 0.2126 * luminance(image.GetRed(x, y)) + 0.7152 * luminance(image.GetGreen(x, y)) +
                            0.0722 * luminance(image.GetBlue(x, y));
        EXPECT_GE((luminance(145) + 0.05) / (face + 0.05), 4.5) << "row " << y - top;
    }
}

// The label is read at a glance: its letters stand as tall as an 8-pixel
// em makes capitals, in the middle of the face rather than along its top.
TEST_F(QuickSaveSlotPanelTest, TheStoreButtonsLabelFillsTheMiddleOfItsFace)
{
    wxBitmap canvas(panel_->GetClientSize(), 24);
    {
        wxMemoryDC dc(canvas);
        panel_->Render(dc);
    }
    const wxImage image = canvas.ConvertToImage();
    const int x0 = panel_->GetClientSize().x - panel_->ButtonSize().x - 12;
    const int top = 15 * 2;  // slot 1's row
    // Ink: the label's pixels, far lighter than the dark face round them.
    int first = -1, last = -1;
    for (int y = top + 1; y < top + 13; ++y)
        for (int x = x0 + 2; x < x0 + panel_->ButtonSize().x - 2; ++x)
            if (image.GetGreen(x, y) > image.GetGreen(x0 + 3, y) + 40) {
                first = first < 0 ? y - top : first;
                last = y - top;
            }
    ASSERT_GE(first, 0) << "no label on the button";
    EXPECT_GE(last - first + 1, 6) << "rows " << first << " to " << last;
    // The face spans rows 1 to 12 of the button.
    EXPECT_LE(std::abs((first + last) - 13), 2) << "rows " << first << " to " << last;
}

}  // namespace

}  // namespace fxsuite
