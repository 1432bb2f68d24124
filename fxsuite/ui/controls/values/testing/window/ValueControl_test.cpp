/*
 * Checks the base class through a ProbeControl placed in a panel inside the test frame. Tests
 * either call the control directly or send it simulated mouse input, then compare its state, its
 * painted pixels and the command events recorded at the frame. Because the recorder sits on the
 * frame, an event counts only if it has travelled up from the probe through the panel.
 */
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/ProbeControl.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>

namespace fxsuite {

namespace {

// Builds a three-level chain of frame, panel and probe, so the colour lookups have ancestors to
// climb. The panel and the probe belong to their wxWidgets parents, which destroy them; the
// fixture must not delete them.
class ValueControlTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        probe_ = new ProbeControl(panel_, wxID_HIGHEST + 1);
        probe_->SetSize(10, 10, 40, 20);
        WaitUntilIdle();
    }

    wxColour PaintedBackground()
    {
        // Same size as the probe, so Draw covers the whole bitmap and the sample at (1, 1) lies
        // inside the painted area.
        wxBitmap canvas(40, 20, 24);
        {
            // The inner scope ends the DC, which frees the bitmap before it is converted to an
            // image.
            wxMemoryDC dc(canvas);
            probe_->Draw(dc, wxSize(40, 20));
        }
        const wxImage image = canvas.ConvertToImage();
        return wxColour(image.GetRed(1, 1), image.GetGreen(1, 1), image.GetBlue(1, 1));
    }

    wxPanel* panel_ = nullptr;
    ProbeControl* probe_ = nullptr;
};

TEST_F(ValueControlTest, BackgroundComesFromTheNearestExplicitColour)
{
    // With no explicit colour anywhere, the lookup falls back to the probe's own colour.
    const wxColour own = probe_->GetBackgroundColour();
    EXPECT_EQ(GetEffectiveBackgroundColour(probe_), own);
    EXPECT_EQ(PaintedBackground(), own);

    // Set two levels up: neither the probe nor the panel has a colour yet, so the climb reaches
    // the frame.
    Frame()->SetBackgroundColour(wxColour(30, 60, 90));
    EXPECT_EQ(GetEffectiveBackgroundColour(probe_), wxColour(30, 60, 90));
    EXPECT_EQ(PaintedBackground(), wxColour(30, 60, 90));

    // With both set, the probe's colour wins for its own background, while the parent lookup
    // starts one level higher and finds the panel's.
    panel_->SetBackgroundColour(wxColour(200, 10, 10));
    probe_->SetBackgroundColour(wxColour(5, 150, 5));
    EXPECT_EQ(PaintedBackground(), wxColour(5, 150, 5));
    EXPECT_EQ(GetParentBackgroundColour(probe_), wxColour(200, 10, 10));
}

TEST_F(ValueControlTest, ParentBackgroundFallsBackToTheWindowsOwn)
{
    // No ancestor has an explicit colour, so the climb from the panel finds nothing and the
    // fallback window, the probe itself, answers.
    probe_->SetBackgroundColour(wxColour(1, 2, 3));
    EXPECT_EQ(GetParentBackgroundColour(probe_), wxColour(1, 2, 3));
}

TEST_F(ValueControlTest, TypesTheControlDoesNotTakeChangeNothing)
{
    probe_->SetValue(4);
    const double d = 7.5;
    const uint8_t b = 1;
    const char* text = "9";
    EXPECT_FALSE(probe_->SetParamValue("F.x", kValueDouble, &d));
    EXPECT_FALSE(probe_->SetParamValue("F.x", kValueBool, &b));
    EXPECT_FALSE(probe_->SetParamValue("F.x", kValueText, text));
    EXPECT_FALSE(probe_->SetParamValue("F.x", 99, &d));
    EXPECT_EQ(probe_->GetValue(), 4);
    EXPECT_TRUE(probe_->Calls().empty());

    // A marker value: a refused read must leave the caller's storage untouched.
    uint8_t storage = 0x5A;
    EXPECT_FALSE(probe_->GetParamValue("F.x", kValueBool, &storage));
    EXPECT_EQ(storage, 0x5A);
    int32_t value = 0;
    EXPECT_TRUE(probe_->GetParamValue("F.x", kValueInt, &value));
    EXPECT_EQ(value, 4);
}

TEST_F(ValueControlTest, ActsOnlyOnAReleaseInsideAfterAPress)
{
    EventRecorder events(Frame(), {wxEVT_COMMAND_CHECKBOX_CLICKED});
    Click(probe_, wxPoint(5, 5));
    ASSERT_EQ(events.Events().size(), 1u);
    const RecordedEvent& e = events.Events()[0];
    EXPECT_EQ(e.id, probe_->GetId());
    EXPECT_EQ(e.integer, 1);
    EXPECT_EQ(e.object, probe_);
    EXPECT_FALSE(e.queued);
    EXPECT_FALSE(probe_->HasCapture());

    Press(probe_, wxPoint(5, 5));
    EXPECT_TRUE(probe_->IsPressRemembered());
    // The probe is 40 pixels wide, so x = 60 is outside: the press ends and the capture is
    // released, but the event count stays at 1.
    Release(probe_, wxPoint(60, 5));
    EXPECT_EQ(events.Events().size(), 1u);
    EXPECT_FALSE(probe_->HasCapture());

    Release(probe_, wxPoint(5, 5));  // no press remembered
    EXPECT_EQ(events.Events().size(), 1u);
}

TEST_F(ValueControlTest, CaptureLossForgetsThePress)
{
    EventRecorder events(Frame(), {wxEVT_COMMAND_CHECKBOX_CLICKED});
    Press(probe_, wxPoint(5, 5));
    ASSERT_TRUE(probe_->HasCapture());
    // The loss clears pressed_, so the later release takes the early exit in HandleLeftUp and
    // neither sends an event nor changes the value.
    SendCaptureLost(probe_);
    EXPECT_FALSE(probe_->IsPressRemembered());
    EXPECT_EQ(probe_->Forgotten(), 1);
    EXPECT_FALSE(probe_->HasCapture());
    Release(probe_, wxPoint(5, 5));
    EXPECT_EQ(events.Events().size(), 0u);
    EXPECT_EQ(probe_->GetValue(), 0);
}

TEST_F(ValueControlTest, FocusRefusals)
{
    auto* never = new ProbeControl(panel_, wxID_ANY, ValueControl::Focus::kNever);
    auto* noKeyboard = new ProbeControl(panel_, wxID_ANY, ValueControl::Focus::kNotFromKeyboard);
    EXPECT_TRUE(probe_->AcceptsFocusFromKeyboard());
    EXPECT_FALSE(never->AcceptsFocus());
    EXPECT_FALSE(never->AcceptsFocusFromKeyboard());
    EXPECT_TRUE(noKeyboard->AcceptsFocus());
    // Focus by mouse or code needs only a mode other than kNever; keyboard focus needs kAny.
    EXPECT_FALSE(noKeyboard->AcceptsFocusFromKeyboard());
    // The constructor adds this flag to whatever style it is given.
    EXPECT_TRUE(probe_->HasFlag(wxBORDER_NONE));
}

TEST_F(ValueControlTest, EnableThroughTheListenerReportsAChange)
{
    // Called through the interface pointer to show that the one override serves both bases. The
    // result tells whether the state changed, so disabling twice answers true and then false.
    DynamicControlInterface* listener = probe_;
    EXPECT_TRUE(listener->Enable(false));
    EXPECT_FALSE(probe_->IsEnabled());
    EXPECT_FALSE(listener->Enable(false));
    EXPECT_TRUE(listener->Enable(true));
}

TEST_F(ValueControlTest, QueuedEventsAreToldFromImmediateOnes)
{
    EventRecorder events(Frame(), {wxEVT_COMMAND_LISTBOX_SELECTED});
    wxCommandEvent queued(wxEVT_COMMAND_LISTBOX_SELECTED, probe_->GetId());
    // Only queued here; the recorder sees nothing until the event loop runs.
    probe_->GetEventHandler()->AddPendingEvent(queued);
    EXPECT_EQ(events.Events().size(), 0u);
    WaitUntilIdle();
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_TRUE(events.Events()[0].queued);
}

TEST(ControlFontTest, SetsAPositivePixelHeight)
{
    const wxFont font = ControlFont(*wxNORMAL_FONT, -11);
    // One pixel of tolerance allows for rounding when the toolkit picks a font size.
    EXPECT_NEAR(font.GetPixelSize().GetHeight(), 11, 1);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
}

}  // namespace

}  // namespace fxsuite
