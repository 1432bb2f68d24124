// The slider under real X input: pointer drags with either button and Ctrl
// held, a double click on the thumb, Tab between sliders and typing into the
// value box, each through the X server and the toolkit as a user's would.
#include "ui/controls/sliders/Slider.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"

#include <wx/panel.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fxsuite {

namespace {

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gSliderServer = OwnXServer();

// One slider event as the panel received it. The fields are copied during handling because the
// Ctrl flag arrives only as a pointer in the event's client data.
struct SliderEventSeen {
    int value;
    long bits;
    bool ctrl;
};

class SliderInputTest : public GuiTest {
protected:
    void SetUp() override
    {
        // Both skips come before the frame is made. gtest still calls TearDown after a skip, so
        // TearDown has to cope without one.
        if (!gSliderServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gSliderServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "xdotool is needed";
        GuiTest::SetUp();
        // The frame owns the panel and the panel owns both sliders, so nothing here is deleted by
        // hand: they go with the frame in TearDown.
        panel_ = new wxPanel(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(400, 200));
        panel_->SetBackgroundColour(wxColour(50, 50, 50));
        first_ = new Slider(panel_, wxID_HIGHEST + 40,
                            {.a = 0,
                             .value = 50,
                             .b = 100,
                             .position = wxPoint(20, 20),
                             .size = wxSize(240, 40),
                             .label = "First",
                             .unit = "%"});
        // Created after first_, which puts it next in the Tab order. Its range reaches below zero
        // so that a typed minus sign gives a valid value.
        second_ = new Slider(panel_, wxID_HIGHEST + 41,
                             {.a = -100,
                              .value = 30,
                              .b = 100,
                              .position = wxPoint(20, 90),
                              .size = wxSize(240, 40),
                              .label = "Second"});
        // The handler does not skip the event, so it goes no further than the panel. Missing
        // client data counts as Ctrl not held.
        panel_->Bind(wxEVT_COMMAND_SLIDER_UPDATED, [this](wxCommandEvent& e) {
            const auto* ctrl = static_cast<const bool*>(e.GetClientData());
            seen_.push_back({e.GetInt(), e.GetExtraLong(), ctrl && *ctrl});
        });
        WaitUntilIdle();
    }

    // Runs xdotool and waits until the slider has seen an event of the type.
    bool Step(Slider* slider, const std::vector<std::string>& args, wxEventType expected)
    {
        // The spelled-out vector type picks the overload below; passing the bare type would call
        // this function again.
        return Step(slider, args, std::vector<wxEventType>{expected});
    }

    // A pointer arriving from elsewhere may show only as entering.
    bool Move(Slider* slider, const wxPoint& point)
    {
        return Step(slider, MoveTo(slider, point), std::vector<wxEventType>{wxEVT_MOTION, wxEVT_ENTER_WINDOW});
    }

    // Watches the slider's mouse events while xdotool runs. The watch is bound before the command
    // starts, so an event that arrives early is not missed. Returns false when the command fails
    // or none of the expected types shows up in time.
    bool Step(Slider* slider, const std::vector<std::string>& args, const std::vector<wxEventType>& expected)
    {
        std::vector<wxEventType> types;
        // Kept as one named object because Unbind finds a functor by its address. Skipping lets
        // the slider and its value box handle the event as usual.
        const auto note = [&types](wxMouseEvent& event) {
            types.push_back(event.GetEventType());
            event.Skip();
        };
        const wxEventTypeTag<wxMouseEvent> watched[] = {wxEVT_ENTER_WINDOW, wxEVT_MOTION,     wxEVT_LEFT_DOWN,
                                                        wxEVT_LEFT_UP,      wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                                                        wxEVT_LEFT_DCLICK};
        // Seen ahead of the value box, which takes some of them.
        for (const auto& type : watched)
            slider->ValueBox()->Bind(type, note);
        const bool done =
            Xdotool(args) && WaitUntil([&] {
                // One match is enough: for a move, a lone wxEVT_ENTER_WINDOW satisfies a list that
                // also names wxEVT_MOTION.
                return std::find_first_of(types.begin(), types.end(), expected.begin(), expected.end()) != types.end();
            });
        // The watch refers to the local types vector, so it must be unbound before returning, also
        // after a failure or a timeout.
        for (const auto& type : watched)
            slider->ValueBox()->Unbind(type, note);
        // Drains what the step left in the queue; a leftover motion could otherwise satisfy the
        // next step's watch.
        WaitUntilIdle();
        return done;
    }

    std::vector<std::string> MoveTo(Slider* slider, const wxPoint& point) const
    {
        // xdotool takes screen coordinates, while layouts are in the slider's client coordinates.
        // With --sync the command returns only after the pointer has moved.
        const wxPoint screen = slider->ClientToScreen(point);
        return {"mousemove", "--sync", std::to_string(screen.x), std::to_string(screen.y)};
    }

    wxPanel* panel_ = nullptr;
    Slider* first_ = nullptr;
    Slider* second_ = nullptr;
    std::vector<SliderEventSeen> seen_;
};

TEST_F(SliderInputTest, DragsWithEitherButtonReportTheirBitsAndCtrl)
{
    struct Case {
        const char* button;
        long buttonBit;
        wxEventType down, up;
    };
    // X numbers the left button 1 and the right button 3. A left drag adds no bit of its own, so
    // its press and release are expected to carry 0.
    const Case cases[] = {{"1", 0, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP},
                          {"3", kSliderRightButton, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button);
        const wxRect shaft = first_->Model().Layout().shaft;
        const int y = shaft.y + 6;
        ASSERT_TRUE(Move(first_, wxPoint(2, y)));
        // Cleared after the approach and before the press, so the first entry belongs to this
        // drag. The second round starts from the value 100 the first one left.
        seen_.clear();
        // Each Xdotool call is a separate run; the server keeps Ctrl held across them until the
        // keyup. That comes after the button's release, so the last event carries the flag too.
        ASSERT_TRUE(Xdotool({"keydown", "ctrl"}));
        // Left of the shaft's start: a jump to the minimum that drags on.
        ASSERT_TRUE(Step(first_, {"mousedown", c.button}, c.down));
        ASSERT_TRUE(Step(first_, MoveTo(first_, wxPoint(shaft.x + shaft.width / 2, y)), wxEVT_MOTION));
        ASSERT_TRUE(Step(first_, MoveTo(first_, wxPoint(shaft.x + shaft.width - 1, y)), wxEVT_MOTION));
        ASSERT_TRUE(Step(first_, {"mouseup", c.button}, c.up));
        ASSERT_TRUE(Xdotool({"keyup", "ctrl"}));
        WaitUntilIdle();

        // Press, two moves and release give four events, but the server may report extra motion on
        // the way, so the count is only a lower bound.
        ASSERT_GE(seen_.size(), 4u);
        EXPECT_EQ(seen_.front().value, 0);
        EXPECT_EQ(seen_.front().bits, c.buttonBit);
        // Leaves out the press and the release, the two ends without the dragging bit. With four
        // events it checks entries 1 and 2.
        for (size_t i = 1; i + 1 < seen_.size(); ++i)
            EXPECT_EQ(seen_[i].bits, kSliderDragging | c.buttonBit) << i;
        EXPECT_EQ(seen_.back().value, 100);
        EXPECT_EQ(seen_.back().bits, c.buttonBit);
        for (const SliderEventSeen& e : seen_)
            EXPECT_TRUE(e.ctrl);
        EXPECT_EQ(first_->GetValue(), 100);
        EXPECT_FALSE(first_->HasCapture());
    }
}

TEST_F(SliderInputTest, DoubleClickOnTheThumbRestoresTheResetText)
{
    ASSERT_TRUE(first_->SetValueText("20"));
    // Read after the text is set, because the thumb's place follows the value.
    const wxRect thumb = first_->Model().Layout().thumb;
    const wxPoint apex(thumb.x + first_->Model().ThumbSize() - 1, thumb.y + 3);
    ASSERT_TRUE(Move(first_, apex));
    // Both clicks go in one command, 40 ms apart. Two separate steps could take longer than the
    // toolkit's double click time.
    ASSERT_TRUE(Step(first_, {"click", "--repeat", "2", "--delay", "40", "1"}, wxEVT_LEFT_DCLICK));
    ASSERT_TRUE(WaitUntil([&] { return first_->GetValue() == 20; }));
    WaitUntilIdle();
    const auto restored =
        std::count_if(seen_.begin(), seen_.end(), [](const SliderEventSeen& e) { return e.value == 20; });
    // Other values reported by the two presses are not counted, but a second restore would be.
    EXPECT_EQ(restored, 1);
    EXPECT_FALSE(first_->HasCapture());
}

TEST_F(SliderInputTest, TabMovesOnAndStartsEditingWithTheValueSelected)
{
    // Keys go to the window under the pointer: no window manager runs.
    ASSERT_TRUE(RealMove(panel_, wxPoint(300, 170)));
    first_->SetFocusFromKbd();
    ASSERT_TRUE(WaitUntil([&] { return first_->HasFocus(); }));
    ASSERT_TRUE(first_->Model().IsEditing());
    ASSERT_TRUE(RealKey("Tab"));
    ASSERT_TRUE(WaitUntil([&] { return second_->HasFocus(); }));
    EXPECT_FALSE(first_->Model().IsEditing());
    EXPECT_TRUE(second_->Model().IsEditing());
    EXPECT_EQ(second_->ValueBox()->GetSelectedText(), "30");

    seen_.clear();
    // The minus replaces the selected "30" and the 7 then makes "-7". What the lone minus reports
    // is left open, so only the last event is checked below.
    ASSERT_TRUE(RealKey("minus"));
    ASSERT_TRUE(RealType("7"));
    ASSERT_TRUE(WaitUntil([&] { return second_->GetValue() == -7; }));
    WaitUntilIdle();
    ASSERT_FALSE(seen_.empty());
    EXPECT_EQ(seen_.back().value, -7);
    EXPECT_EQ(seen_.back().bits, 0);

    // Arrow keys step the value while the box edits; Shift+Tab goes back.
    ASSERT_TRUE(RealKey("Up"));
    ASSERT_TRUE(WaitUntil([&] { return second_->GetValue() == -6; }));
    ASSERT_TRUE(RealKey("shift+Tab"));
    ASSERT_TRUE(WaitUntil([&] { return first_->HasFocus(); }));
    EXPECT_EQ(second_->ValueBox()->GetText(), "-6") << "leaving rewrites the box with the value";
}

}  // namespace

}  // namespace fxsuite
