/*
 * Drives sliders with synthetic mouse and key events and checks the values, event bits and painted
 * pixels that come out. The fixture's panel is the parent of each slider and stores what it hears
 * in seen_, while a test aims its events with rectangles from the slider's own layout. Events go
 * straight into the window's handler chain, so their effects can be checked on the next line
 * without waiting. Looks are checked by drawing the control into an image and comparing single
 * pixels with fixed colours. A layout depends on size and value, so it has to be read again after
 * either changes.
 */
#include "ui/controls/sliders/ImageSlider.h"
#include "ui/controls/values/ParamValueRecords.h"
#include "ui/controls/sliders/Slider.h"
#include "ui/controls/testing/ControlPixels.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/panel.h>

#include <cmath>

namespace fxsuite {

namespace {

// What the parent saw of one slider event, read while it was handled.
struct SeenSliderEvent {
    int value;
    long bits;
    bool ctrl;
    wxObject* object;
};

class SliderWindowTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(460, 340));
        panel_->SetBackgroundColour(wxColour(50, 50, 50));
        panel_->Bind(wxEVT_COMMAND_SLIDER_UPDATED, [this](wxCommandEvent& e) {
            const auto* ctrl = static_cast<const bool*>(e.GetClientData());
            seen_.push_back({e.GetInt(), e.GetExtraLong(), ctrl && *ctrl, e.GetEventObject()});
        });
    }

    // Builds a slider at a fixed id and place and lets the toolkit settle before handing it out.
    // The panel owns the result, so callers never delete it. Two calls in one test would give two
    // sliders on the same spot.
    Slider* Make(int a, int value, int b, int style = kSliderPlain, const wxString& unit = wxString())
    {
        auto* slider = new Slider(panel_, wxID_HIGHEST + 30,
                                  {.a = a,
                                   .value = value,
                                   .b = b,
                                   .position = wxPoint(10, 10),
                                   .size = wxSize(220, 40),
                                   .label = "Amount",
                                   .unit = unit,
                                   .style = style});
        WaitUntilIdle();
        return slider;
    }

    wxPanel* panel_ = nullptr;
    std::vector<SeenSliderEvent> seen_;
};

// The harness's SendMouse has no way to hold Ctrl, hence this variant. It starts at the window's
// top event handler, so the pushed value box sees the event before the slider does.
void SendMouseWithCtrl(wxWindow* window, wxEventType type, const wxPoint& position)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.SetPosition(position);
    event.SetControlDown(true);
    window->GetEventHandler()->ProcessEvent(event);
}

TEST_F(SliderWindowTest, ValueBoxIsPushedWithTheFormattedValueAndTheUnit)
{
    Slider* slider = Make(-100, 20, 100, kSliderPlain, "%");
    // The box sits on the slider's handler chain, so events sent to the slider reach the box
    // first.
    EXPECT_EQ(slider->GetEventHandler(), slider->ValueBox());
    EXPECT_EQ(slider->ValueBox()->GetText(), "20");
    // The unit belongs to the shown text only; GetText above is the bare number, which is what a
    // user edits.
    EXPECT_TRUE(slider->ValueBox()->Model().ShownText().EndsWith("%"));
    EXPECT_EQ(slider->ValueBox()->GetRect(), slider->Model().Layout().innerValueBox);
    EXPECT_EQ(slider->GetMinSize(), slider->GetBestSize());
    slider->SetSigned(true);
    slider->SetValue(30);
    // A signed slider writes a plus before positive values, so 30 reads "+30".
    EXPECT_EQ(slider->ValueBox()->GetText(), "+30");
    // Destroyed with its editor still pushed: the slider pops it first.
    slider->Destroy();
    WaitUntilIdle();
}

TEST_F(SliderWindowTest, EventsGoToTheParentAtOnceWithTheirBitsAndTheCtrlFlag)
{
    Slider* slider = Make(0, 50, 100);
    // Bound after the fixture's own handler, so it is called first. It skips each event, which is
    // how seen_ still fills up.
    EventRecorder events(panel_, {wxEVT_COMMAND_SLIDER_UPDATED});
    const wxRect shaft = slider->Model().Layout().shaft;
    // Column 1 lies left of the shaft and gives the minimum 0; the shaft's last column in the next
    // call gives the maximum 100.
    SendMouseWithCtrl(slider, wxEVT_LEFT_DOWN, wxPoint(1, shaft.y + 8));
    SendMouseWithCtrl(slider, wxEVT_MOTION, wxPoint(shaft.x + shaft.width - 1, shaft.y + 8));
    // Sent without Ctrl on purpose: the flag has to follow each event, not the state at the press.
    SendMouse(slider, wxEVT_LEFT_UP, wxPoint(shaft.x + shaft.width - 1, shaft.y + 8));
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[0].value, 0);
    EXPECT_EQ(seen_[0].bits, 0);
    EXPECT_TRUE(seen_[0].ctrl);
    EXPECT_EQ(seen_[1].value, 100);
    EXPECT_EQ(seen_[1].bits, kSliderDragging);
    EXPECT_EQ(seen_[2].bits, 0);
    EXPECT_FALSE(seen_[2].ctrl);
    EXPECT_EQ(seen_[0].object, slider);
    for (const RecordedEvent& e : events.Events()) {
        // Not queued means the handler ran inside the send call and not from the harness's event
        // pump.
        EXPECT_FALSE(e.queued);
        EXPECT_EQ(e.id, slider->GetId());
    }
    EXPECT_FALSE(slider->HasCapture());
}

TEST_F(SliderWindowTest, TypingOverTheSelectedValueSetsItAtOnce)
{
    Slider* slider = Make(0, 50, 100);
    EventRecorder texts(panel_, {wxEVT_COMMAND_TEXT_UPDATED});
    // Focus as if by keyboard starts editing with the whole value selected, so the next character
    // replaces "50" instead of adding to it.
    slider->SetFocusFromKbd();
    ASSERT_TRUE(slider->Model().IsEditing());
    EXPECT_EQ(slider->ValueBox()->GetSelectedText(), "50");
    SendKey(slider, wxEVT_CHAR, '7');
    EXPECT_EQ(slider->GetValue(), 7);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].value, 7);
    EXPECT_EQ(seen_[0].bits, 0);
    SendKey(slider, wxEVT_CHAR, 'x');  // "7x" reads as 7, and still reports
    EXPECT_EQ(seen_.size(), 2u);
    EXPECT_EQ(slider->GetValue(), 7);
    EXPECT_EQ(texts.Count(wxEVT_COMMAND_TEXT_UPDATED), 0u) << "the value box's own events stay in the slider";
}

TEST_F(SliderWindowTest, APressInTheValueBoxWhoseReleaseTheBoxTakesDoesNotHoldTheSlider)
{
    Slider* slider = Make(0, 50, 100);
    const wxRect box = slider->Model().Layout().innerValueBox;
    // Without the focus the box starts a selection drag of its own and ends
    // it on the release, which the slider never sees.
    Click(slider, box.GetPosition() + wxPoint(box.width / 2, box.height / 2));
    EXPECT_FALSE(slider->HasCapture());
    const wxRect shaft = slider->Model().Layout().shaft;
    Press(slider, wxPoint(shaft.x + shaft.width - 1, shaft.y));
    Release(slider, wxPoint(shaft.x + shaft.width - 1, shaft.y));
    EXPECT_EQ(slider->GetValue(), 100);
    // The press and the release on the shaft report once each. The total of two also shows that
    // the click in the value box reported nothing.
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_FALSE(slider->HasCapture());
}

TEST_F(SliderWindowTest, ParameterValuesDriveValueSwatchAndCheckbox)
{
    Slider* slider = Make(0, 10, 100, kSliderSwatch);
    // The value travels as an untyped pointer, so the variable must have the exact type the kind
    // stands for, here a 32-bit integer for kValueInt.
    const int32_t value = 70;
    EXPECT_TRUE(slider->SetParamValue("x", kValueInt, &value));
    EXPECT_EQ(slider->GetValue(), 70);
    const wxColour red(200, 10, 10);
    // The same name is used with another kind: the kind decides what is set, an integer the value
    // and a colour the swatch.
    EXPECT_TRUE(slider->SetParamValue("x", kValueColour, &red));
    EXPECT_EQ(slider->SwatchColour(), red);
    int32_t out = 0;
    EXPECT_TRUE(slider->GetParamValue("x", kValueInt, &out));
    EXPECT_EQ(out, 70);
    uint8_t checked = 0;
    EXPECT_FALSE(slider->GetParamValue("x", kValueBool, &checked)) << "only the checkbox look has a checked state";
    // The pointer leads to a four-byte integer, so the slider has to refuse the kind without
    // reading a double from it.
    EXPECT_FALSE(slider->SetParamValue("x", kValueDouble, &value));

    const wxImage pixels = RenderControl(*slider);
    const wxRect swatch = slider->Model().Layout().swatch;
    EXPECT_EQ(PixelAt(pixels, swatch.x + swatch.width / 2, swatch.y + swatch.height / 2), red);
    // The swatch has two one-pixel rings around its colour: a dark one on the edge and a light one
    // just inside.
    EXPECT_EQ(PixelAt(pixels, swatch.x, swatch.y), wxColour(30, 30, 30));
    EXPECT_EQ(PixelAt(pixels, swatch.x + 1, swatch.y + 1), wxColour(130, 130, 130));

    EventRecorder buttons(panel_, {wxEVT_COMMAND_BUTTON_CLICKED});
    Click(slider, slider->Model().Layout().button.GetPosition() + wxPoint(5, 5));
    Click(slider, swatch.GetPosition() + wxPoint(5, 5));
    ASSERT_EQ(buttons.Events().size(), 2u);
    // Both parts send the same button event; its integer tells them apart, 0 for the button and 1
    // for the swatch.
    EXPECT_EQ(buttons.Events()[0].integer, 0);
    EXPECT_EQ(buttons.Events()[1].integer, 1);
}

TEST_F(SliderWindowTest, CheckboxLookTogglesAndDrawsItsMark)
{
    Slider* slider = Make(0, 10, 100, kSliderCheckbox);
    EventRecorder boxes(panel_, {wxEVT_COMMAND_CHECKBOX_CLICKED});
    const wxRect box = slider->Model().Layout().bitmap;
    // Kept as the reference for the mark: both images come from the same layout, so they can be
    // compared pixel by pixel.
    const wxImage before = RenderControl(*slider);
    EXPECT_EQ(PixelAt(before, box.x, box.y), wxColour(0x60, 0x60, 0x60));
    EXPECT_EQ(PixelAt(before, box.x + 4, box.y + 4), wxColour(0xb3, 0xb3, 0xb3));
    Click(slider, box.GetPosition() + wxPoint(2, 5));
    ASSERT_EQ(boxes.Events().size(), 1u);
    // The integer is the state after the click, so turning the box on reports 1.
    EXPECT_EQ(boxes.Events()[0].integer, 1);
    uint8_t checked = 0;
    EXPECT_TRUE(slider->GetParamValue("x", kValueBool, &checked));
    EXPECT_EQ(checked, 1);
    const wxImage after = RenderControl(*slider);
    int darker = 0;
    const wxRect mark = slider->Model().Layout().mark;
    for (int y = mark.y; y < mark.GetBottom(); ++y)
        for (int x = mark.x; x < mark.GetRight(); ++x)
            darker += PixelAt(after, x, y).Red() + 40 < PixelAt(before, x, y).Red();
    EXPECT_GT(darker, 5) << "the mark is drawn over the box";
    const uint8_t off = 0;
    EXPECT_TRUE(slider->SetParamValue("x", kValueBool, &off));
    EXPECT_FALSE(slider->Model().IsChecked());
}

TEST_F(SliderWindowTest, TheBandIsTheOrOfPatternAndShaft)
{
    // The value 0 keeps the thumb at the left end.
    Slider* slider = Make(0, 0, 100);
    slider->SetProposedRange(true, 20, 60);
    const wxImage pixels = RenderControl(*slider);
    const wxRect shaft = slider->Model().Layout().shaft;
    ASSERT_EQ(shaft.height, 5) << "the band needs room for its pattern";
    const auto [from, width] = slider->Model().BandColumns();
    ASSERT_GT(width, 10);
    // The shaft's rows from top to bottom without a band: a dark line, a light line, then three
    // rows in the panel's grey. The loop indexes this array by row, so the height of 5 is asserted
    // first.
    const wxColour under[5] = {wxColour(10, 10, 10), wxColour(71, 71, 71), wxColour(50, 50, 50), wxColour(50, 50, 50),
                               wxColour(50, 50, 50)};
    for (int y = 0; y < shaft.height; ++y) {
        for (int x = 0; x < shaft.width; ++x) {
            // The pattern is counted from the band's first column, not from the shaft's, so it
            // moves along with the band.
            const bool hatched = x >= from && x < from + width && SliderHatchAt(x - from, y);
            const wxColour& u = under[y];
            // Red and blue are ORed with 0xff and green stays. The grey row (50, 50, 50) becomes
            // (255, 50, 255) and the dark top row (255, 10, 255).
            const wxColour expected = hatched ? wxColour(u.Red() | 0xff, u.Green(), u.Blue() | 0xff) : u;
            // The thumb hangs below the shaft and may not cover it.
            ASSERT_EQ(PixelAt(pixels, shaft.x + x, shaft.y + y), expected) << x << "," << y;
        }
    }
}

TEST_F(SliderWindowTest, DisabledLookDimsShaftThumbAndText)
{
    Slider* slider = Make(0, 50, 100);
    const wxRect shaft = slider->Model().Layout().shaft;
    const wxRect thumb = slider->Model().Layout().thumb;
    const int s = slider->Model().ThumbSize();
    // A point on the thumb's bottom row near its left corner, clear of the line that runs down the
    // apex column. Disabling does not move the thumb, so the same points serve both images.
    const wxPoint thumbBase(thumb.x + 1, thumb.y + s - 1);
    wxImage pixels = RenderControl(*slider);
    EXPECT_EQ(PixelAt(pixels, shaft.x + 3, shaft.y), wxColour(10, 10, 10));
    EXPECT_EQ(PixelAt(pixels, shaft.x + 3, shaft.y + 1), wxColour(71, 71, 71));
    EXPECT_EQ(PixelAt(pixels, thumbBase.x, thumbBase.y), wxColour(154, 154, 154));
    EXPECT_EQ(PixelAt(pixels, thumb.x + s - 1, thumb.y + 3), wxColour(29, 29, 29)) << "the line in the thumb";
    slider->Enable(false);
    pixels = RenderControl(*slider);
    EXPECT_EQ(PixelAt(pixels, shaft.x + 3, shaft.y), wxColour(29, 29, 29));
    EXPECT_EQ(PixelAt(pixels, shaft.x + 3, shaft.y + 1), wxColour(53, 53, 53));
    EXPECT_EQ(PixelAt(pixels, thumbBase.x, thumbBase.y), wxColour(75, 75, 75));
    // Sent directly to the handlers, past the toolkit's own blocking of disabled windows, so the
    // slider itself has to ignore the key.
    SendKey(slider, wxEVT_CHAR, WXK_RIGHT);
    EXPECT_EQ(slider->GetValue(), 50);
}

TEST_F(SliderWindowTest, GradientBitmapRunsFromStartToEnd)
{
    const Gradient gradient(wxColour(0x70, 0xb9, 0xff), wxColour(0xd5, 0xaa, 0x15), wxRect(0, 0, 256, 4));
    const wxImage ramp = gradient.GetBitmap().ConvertToImage();
    ASSERT_EQ(ramp.GetSize(), wxSize(256, 4));
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(PixelAt(ramp, 0, y), wxColour(0x70, 0xb9, 0xff));
        EXPECT_EQ(PixelAt(ramp, 255, y), wxColour(0xd5, 0xaa, 0x15));
    }
    // A picture shaft has one look, whatever style its setup carries.
    auto* slider = new ImageSlider(panel_, wxID_ANY, gradient.GetBitmap(),
                                   {.a = 0,
                                    .value = 0,
                                    .b = 100,
                                    .position = wxPoint(10, 100),
                                    .size = wxSize(268, 40),
                                    .label = "Warmth",
                                    .style = kSliderCheckbox});
    WaitUntilIdle();
    EXPECT_EQ(slider->Model().Style(), kSliderPlain);
    const wxRect shaft = slider->Model().Layout().shaft;
    ASSERT_EQ(shaft.width, 256);
    EXPECT_EQ(shaft.height, 4);
    slider->SetProposedRange(true, 10, 90);
    const wxImage pixels = RenderControl(*slider);
    // Steps of 15 end on 15 * 17 = 255, so both outer columns are among those checked.
    for (int x = 0; x < 256; x += 15)
        EXPECT_EQ(PixelAt(pixels, shaft.x + x, shaft.y + 1), PixelAt(ramp, x, 1)) << "no band on a picture: " << x;
}

// The hue of the shaft's column under the thumb's apex.
double HueUnderApex(ImageSlider& slider)
{
    const wxImage pixels = RenderControl(slider);
    const SliderLayout& l = slider.Model().Layout();
    const wxColour c = PixelAt(pixels, l.thumb.x + slider.Model().ThumbSize() - 1, l.shaft.y + 2);
    const double r = c.Red(), g = c.Green(), b = c.Blue();
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (mx == mn)
        return -1;
    // The + 6 and fmod keep reds that lean to blue from going negative: (255, 0, 128) gives -0.50,
    // then 5.50, and so about 330 degrees.
    double h = mx == r   ? std::fmod((g - b) / (mx - mn) + 6, 6.0)
               : mx == g ? (b - r) / (mx - mn) + 2
                         : (r - g) / (mx - mn) + 4;
    return h * 60;
}

TEST_F(SliderWindowTest, ASpectrumSliderRescalesItsPictureToEveryWidth)
{
    const wxBitmap hue(HuePicture());
    auto* slider = new ImageSlider(
        panel_, wxID_ANY, hue,
        {.a = 0, .value = 0, .b = 360, .position = wxPoint(10, 100), .size = wxSize(200, 40), .label = "Hue"});
    WaitUntilIdle();
    // The same slider grows and then shrinks below its first width, so the picture has to fit each
    // new size in turn.
    for (int width : {200, 411, 150}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        slider->SetSize(width, 40);
        // The outcome is not looked at here; the assert on the shaft's width stops the test if the
        // new size never arrived.
        WaitUntil([&] { return slider->GetClientSize().x == width; });
        const wxRect shaft = slider->Model().Layout().shaft;
        ASSERT_EQ(shaft.width, width - 12);
        EXPECT_EQ(shaft.height, 5);
        // A shaft column spans 361 / W picture columns, and the apex is cut
        // to a whole column.
        const double tolerance = 2 * 361.0 / shaft.width + 1;
        // These values stay away from 0 and 360, where the hue wraps round and a nearly equal red
        // could measure as far off.
        for (int value : {30, 120, 200, 300}) {
            slider->SetValue(value);
            EXPECT_NEAR(HueUnderApex(*slider), value, tolerance) << value;
        }
        const wxImage pixels = RenderControl(*slider);
        EXPECT_EQ(PixelAt(pixels, shaft.x, shaft.y), wxColour(255, 0, 0));
        // GetRight is the last column inside the shaft. Scaling may leave it just short of full
        // red, hence the small allowance for blue.
        const wxColour last = PixelAt(pixels, shaft.GetRight(), shaft.y);
        EXPECT_TRUE(last.Red() == 255 && last.Green() == 0 && last.Blue() < 20) << "red again at the end";
    }
}

}  // namespace

}  // namespace fxsuite
