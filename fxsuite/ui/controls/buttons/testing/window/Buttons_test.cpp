/*
 * Drives the buttons with simulated mouse input and direct parameter calls on a real panel, then
 * checks look numbers, click events, sizes and painted pixels. The fixture makes a new panel and
 * icon button for each test, so no press or look carries over. Looks are compared as numbers: 0
 * plain, 1 hot, 2 down, 3 down and hot, 4 disabled, and being active adds 5, as in 1 to 6 and 4 to
 * 9. The pixel tests paint through RenderControl or straight into a bitmap and compare against the
 * panel's colour.
 */
#include "ui/controls/buttons/BigIconicButton.h"
#include "ui/controls/buttons/IconicButton.h"
#include "ui/controls/buttons/TextualButton.h"
#include "ui/controls/buttons/TitleBarButton.h"
#include "ui/controls/buttons/ToolBarButton.h"
#include "ui/controls/testing/ControlPixels.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/TestIcons.h"

#include <wx/panel.h>

namespace fxsuite {

namespace {

// Stands for "nothing painted here" in the pixel tests, so it must differ from the colours of the
// icons and skins used.
const wxColour kPanelColour(0, 120, 0);

// Counts the look changes it is told of.
class CountingButton : public IconicButton {
public:
    using IconicButton::IconicButton;
    // Earlier moves may have raised it already, so tests compare it with a value saved just before
    // the step.
    int lookChanges = 0;

protected:
    void OnLookChanged() override { ++lookChanges; }
};

class ButtonTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
        panel_->SetBackgroundColour(kPanelColour);
        button_ = new CountingButton(panel_, wxID_HIGHEST + 7, normal_.Lines(), {}, {}, {}, "tip", wxPoint(10, 10));
        WaitUntilIdle();
    }

    // leftDown marks the motion as a drag with the button held; false is plain hovering.
    void Move(const wxPoint& p, bool leftDown) { SendMouse(button_, wxEVT_MOTION, p, leftDown); }

    const XpmText normal_ = TestIconXpm(20, 16, {200, 40, 40});
    wxPanel* panel_ = nullptr;
    CountingButton* button_ = nullptr;
    // Both points are in the button's own coordinates: it is 20 by 16, so x 8 lies on it and x 60
    // well to its right.
    const wxPoint inside_{8, 8};
    const wxPoint outside_{60, 8};
};

TEST_F(ButtonTest, PressDragOutAndReleaseSendsNothing)
{
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    struct Case {
        bool pressed;
        int held, outside;  // looks while held inside and after dragging out
    };
    // While held inside, both cases look down and hot (3). Dragged out, the first falls back to
    // plain (0), but the second keeps its own pressed flag and looks down without hot (2).
    for (const Case c : {Case{false, 3, 0}, Case{true, 3, 2}}) {
        button_->SetPressed(c.pressed);
        Move(inside_, false);
        Press(button_, inside_);
        EXPECT_EQ(button_->VisualState(), c.held);
        // The capture is what lets the button see the drag and the release beyond its edge; the
        // release must give it back.
        EXPECT_TRUE(button_->HasCapture());
        Move(outside_, true);
        EXPECT_EQ(button_->VisualState(), c.outside);
        Release(button_, outside_);
        EXPECT_EQ(button_->VisualState(), c.outside);
        EXPECT_FALSE(button_->HasCapture());
        // Releasing outside neither sets nor clears the pressed flag.
        EXPECT_EQ(button_->IsPressed(), c.pressed);
    }
    EXPECT_EQ(events.Events().size(), 0u);
}

TEST_F(ButtonTest, ClickRuleAndCommandString)
{
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    button_->SetCommandString("colorpicker");
    Click(button_, inside_);
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].id, button_->GetId());
    EXPECT_EQ(events.Events()[0].string, "colorpicker");
    EXPECT_FALSE(events.Events()[0].queued);
    // The pointer is still over the button after the click, so it is hot rather than plain.
    EXPECT_EQ(button_->VisualState(), 1);

    // Down and no toggle: drawn down, no click.
    button_->SetPressed(true);
    EXPECT_EQ(button_->VisualState(), 3);  // stays hot
    Click(button_, inside_);
    EXPECT_EQ(events.Events().size(), 1u);

    // As a toggle it clicks and stays down: only its owner clears it.
    button_->SetToggleButton(true);
    // Two clicks take the count from 1 to 3: a toggle that is already down still sends.
    Click(button_, inside_);
    Click(button_, inside_);
    EXPECT_EQ(events.Events().size(), 3u);
    EXPECT_TRUE(button_->IsPressed());
    EXPECT_EQ(button_->VisualState(), 3);
    button_->SetPressed(false);
    EXPECT_EQ(button_->VisualState(), 1);

    // A lost capture forgets the press.
    Press(button_, inside_);
    // The release that follows lands inside, yet the count stays at 3 because the press is no
    // longer known.
    SendCaptureLost(button_);
    Release(button_, inside_);
    EXPECT_EQ(events.Events().size(), 3u);
}

TEST_F(ButtonTest, ActiveAndDisabledLooks)
{
    Move(inside_, false);
    EXPECT_EQ(button_->VisualState(), 1);
    // Taken after the move, so that only the change from 1 to 6 is counted below.
    const int changes = button_->lookChanges;
    button_->SetActive(true);
    EXPECT_EQ(button_->VisualState(), 6);
    EXPECT_EQ(button_->lookChanges, changes + 1);
    button_->SetActive(true);  // unchanged look: not told again
    EXPECT_EQ(button_->lookChanges, changes + 1);
    EXPECT_TRUE(button_->Enable(false));
    EXPECT_EQ(button_->VisualState(), 9);
    // Enable returns whether the state changed, so the second call with the same value gives
    // false.
    EXPECT_FALSE(button_->Enable(false));
    // Being active is kept apart from being enabled: clearing it while disabled moves the look
    // from 9 to 4.
    button_->SetActive(false);
    EXPECT_EQ(button_->VisualState(), 4);
    // Disabled, the hot look was lost; the next move brings it back.
    EXPECT_TRUE(button_->Enable(true));
    EXPECT_EQ(button_->VisualState(), 0);
    Move(inside_, false);
    EXPECT_EQ(button_->VisualState(), 1);
    SendMouse(button_, wxEVT_LEAVE_WINDOW, outside_);
    EXPECT_EQ(button_->VisualState(), 0);

    // The panel is disabled before its child exists, so the child gets no Enable call of its own
    // and must find its look at construction.
    auto* disabledPanel = new wxPanel(panel_);
    disabledPanel->Enable(false);
    auto* born = new TextualButton(disabledPanel, wxID_ANY, "OK", "", 0);
    EXPECT_EQ(born->VisualState(), 4);
}

TEST_F(ButtonTest, ListenerTakesBoolOnly)
{
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    const uint8_t on = 1;
    const int32_t seven = 7;
    EXPECT_TRUE(button_->SetParamValue("F.b", kValueBool, &on));
    EXPECT_TRUE(button_->IsPressed());
    // No mouse event was sent in this test, so the button is down without being hot.
    EXPECT_EQ(button_->VisualState(), 2);
    EXPECT_FALSE(button_->SetParamValue("F.b", kValueInt, &seven));
    uint8_t out = 0;
    EXPECT_TRUE(button_->GetParamValue("F.b", kValueBool, &out));
    EXPECT_EQ(out, 1);
    // A refused read must leave the caller's variable as it was; -5 would show a stray write.
    int32_t untouched = -5;
    EXPECT_FALSE(button_->GetParamValue("F.b", kValueInt, &untouched));
    EXPECT_EQ(untouched, -5);
    EXPECT_EQ(events.Events().size(), 0u);
    EXPECT_FALSE(button_->AcceptsFocusFromKeyboard());
    EXPECT_EQ(button_->GetName(), "button");
}

TEST_F(ButtonTest, LabelsAndBestSizes)
{
    // The icon button was made without a label and ignores one set later.
    button_->SetLabel("never");
    EXPECT_EQ(button_->GetLabel(), "");

    // A short label is widened to the width of "_CANCEL_" unless kButtonExactWidth asks for its
    // own width; an empty one gives a fixed 10 by 10.
    auto* wide = new BaseButton(panel_, wxID_ANY, "a");
    auto* exact = new BaseButton(panel_, wxID_ANY, "a", wxDefaultPosition, wxDefaultSize, kButtonExactWidth);
    auto* bare = new BaseButton(panel_, wxID_ANY, "");
    EXPECT_EQ(wide->GetBestSize(), wide->GetTextExtent("_CANCEL_"));
    EXPECT_EQ(exact->GetBestSize(), exact->GetTextExtent("a"));
    EXPECT_EQ(bare->GetBestSize(), wxSize(10, 10));
    wide->SetLabel("longer label than cancel");
    EXPECT_EQ(wide->GetLabel(), "longer label than cancel");

    for (int kind = 0; kind < kTextualKinds; ++kind) {
        auto* textual = new TextualButton(panel_, wxID_ANY, "Apply", "", kind);
        EXPECT_EQ(textual->GetBestSize(), wxSize(textual->GetTextExtent("Apply").x + 22, TextualSkinHeight(kind)));
        EXPECT_EQ(textual->GetSize().y, TextualSkinHeight(kind));
    }

    const XpmText icon = TestAlphaIconXpm(21, 13, 180);
    // The 21 by 13 icon gets 2 pixels more in width either way; the last argument decides between
    // 6 and 14 more in height.
    EXPECT_EQ((new BigIconicButton(panel_, wxID_ANY, icon.Lines(), {}, "", true))->GetSize(), wxSize(23, 19));
    EXPECT_EQ((new BigIconicButton(panel_, wxID_ANY, icon.Lines(), {}, "", false))->GetSize(), wxSize(23, 27));
    EXPECT_EQ(button_->GetSize(), wxSize(20, 16));
    EXPECT_EQ(button_->GetToolTipText(), "tip");
    auto* tool = new ToolBarButton(panel_, wxID_ANY, TestIconBitmap(12, 10, {0, 0, 255}), wxBitmap(), "tool");
    // The 12 by 10 icon has no say in the size, whereas the title bar button below takes the size
    // of its picture.
    EXPECT_EQ(tool->GetSize(), wxSize(24, 18));
    EXPECT_EQ(tool->GetMaxSize(), wxSize(24, 18));
    auto* title = new TitleBarButton(panel_, wxID_ANY, icon.Lines(), icon.Lines(), icon.Lines(), "Close");
    EXPECT_EQ(title->GetSize(), wxSize(21, 13));
    EXPECT_EQ(title->GetLabel(), "Close");
}

TEST_F(ButtonTest, FixedSizeKindsCutTheirCornersInTheBackground)
{
    const XpmText alpha = TestAlphaIconXpm(30, 10, 250);
    auto* big = new BigIconicButton(panel_, wxID_ANY, alpha.Lines(), {}, "", false);
    auto* tool = new ToolBarButton(panel_, wxID_ANY, TestIconBitmap(12, 10, {0, 0, 255}), wxBitmap(), "");
    const std::vector<std::pair<const char*, wxImage>> images = {
        {"iconic", RenderControl(*button_)}, {"bigiconic", RenderControl(*big)}, {"toolbar", RenderControl(*tool)}};
    // The corners must show the panel and the centre must not, so a control that painted nothing
    // at all would fail too.
    for (const auto& [what, image] : images) {
        const int w = image.GetWidth() - 1, h = image.GetHeight() - 1;
        for (const wxPoint& p : {wxPoint(0, 0), wxPoint(w, 0), wxPoint(0, h), wxPoint(w, h)})
            EXPECT_EQ(PixelAt(image, p.x, p.y), kPanelColour) << what << " " << p.x << "," << p.y;
        EXPECT_NE(PixelAt(image, w / 2, h / 2), kPanelColour) << what;
    }
    // The icons sit in the middle: the tool bar's blue, the big button's grey.
    const wxImage& toolImage = images[2].second;
    // Centred on 24 by 18, the 12 by 10 icon covers x 6 to 17 and y 4 to 13, so this point lies
    // well inside it.
    EXPECT_EQ(PixelAt(toolImage, 12, 9), wxColour(0, 0, 255));
    EXPECT_EQ(PixelAt(images[1].second, 16, 13), wxColour(250, 250, 250));
}

TEST_F(ButtonTest, MagentaMiddleRowsStayBackground)
{
    // A made-up skin: edges of 3 pixels, a middle column whose row 2 is
    // exactly magenta and row 3 almost.
    wxImage middle(1, 6);
    const wxColour rows[] = {{10, 10, 10}, {90, 90, 90}, {255, 0, 255}, {254, 0, 255}, {90, 90, 90}, {10, 10, 10}};
    for (int y = 0; y < 6; ++y)
        middle.SetRGB(0, y, rows[y].Red(), rows[y].Green(), rows[y].Blue());
    wxImage edge(3, 6);
    edge.SetRGB(wxRect(0, 0, 3, 6), 30, 30, 30);
    const StretchedSkin skin{wxBitmap(edge), middle, wxBitmap(edge)};

    // On a width of 20 the edges take x 0 to 2 and 17 to 19, which leaves 3 to 16 for the middle.
    // The columns 3, 10 and 16 below are its first, an inner one and its last.
    wxBitmap canvas(20, 10, 24);
    {
        wxMemoryDC dc(canvas);
        dc.SetBackground(wxBrush(kPanelColour));
        dc.Clear();
        // The skin starts at y 2, so its row y lands on canvas row 2 + y: the magenta row 2 is
        // looked for at 4.
        DrawStretchedSkin(dc, skin, 2, 20, true);
    }
    const wxImage image = canvas.ConvertToImage();
    for (int y = 0; y < 6; ++y) {
        const wxColour expected = y == 2 ? kPanelColour : rows[y];
        for (int x : {3, 10, 16})
            EXPECT_EQ(PixelAt(image, x, 2 + y), expected) << x << "," << y;
        EXPECT_EQ(PixelAt(image, 1, 2 + y), wxColour(30, 30, 30));
        EXPECT_EQ(PixelAt(image, 18, 2 + y), wxColour(30, 30, 30));
    }

    // A real textual button paints its whole skin height and its corners.
    auto* textual = new TextualButton(panel_, wxID_ANY, "Go", "", 1);
    textual->SetSize(60, 27);
    const wxImage drawn = RenderControl(*textual);
    EXPECT_EQ(PixelAt(drawn, 0, 0), kPanelColour);  // rounded corner
    EXPECT_NE(PixelAt(drawn, 30, 1), kPanelColour);
}

}  // namespace

}  // namespace fxsuite
