/*
 * Checks a collapsible section: a header button that shows or hides a content panel and reports
 * each flip as a page-changed event. The tests click the button with synthetic mouse input and
 * then look at the visibility of the windows, the event that reaches the frame and, through a
 * binder, the stored open state. Further tests cover layout on either side of the header, hover
 * painting and the button's geometry. The fixture keeps pointers to the panels of the twirler made
 * last, so a test that makes several must read them in time.
 */
#include "ui/controls/panels/Separator.h"
#include "ui/controls/pages/Twirler.h"
#include "ui/controls/testing/ControlPixels.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/TestBinder.h"

#include <wx/notebook.h>
#include <wx/panel.h>

namespace fxsuite {

namespace {

class TwirlerTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
        panel_->SetBackgroundColour(wxColour(58, 58, 58));
        panel_->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    }

    // The builder's way: a twirler with 22-pixel lines and a content panel.
    Twirler* MakeTwirler(wxWindow* parent, wxWindowID id, bool open, bool withSecond = false)
    {
        // Both content windows are children of the twirler, which therefore destroys them. The
        // fixture's pointers are overwritten at each call.
        auto* twirler = new Twirler(parent, id, 22, 22);
        content_ = new wxPanel(twirler, wxID_ANY, wxDefaultPosition, wxSize(150, 40));
        second_ = withSecond ? new wxPanel(twirler, wxID_ANY, wxDefaultPosition, wxSize(150, 20)) : nullptr;
        twirler->Setup("Advanced", content_, second_, true, open, true);
        // Size and layout come before any click, because OnButton works from the button's laid-out
        // size.
        twirler->SetSize(wxSize(200, 80));
        twirler->Layout();
        return twirler;
    }

    // The result is in the button's coordinates, not the twirler's, so the mouse events must be
    // sent to the button itself.
    wxPoint OnButton(Twirler* twirler) const
    {
        const wxSize size = twirler->GetButton()->GetClientSize();
        return wxPoint(size.x / 2, size.y / 2);
    }

    wxPanel* panel_ = nullptr;
    wxPanel* content_ = nullptr;
    wxPanel* second_ = nullptr;
    DynamicParameters params_;
};

// Follows one click all the way: button, twirler, page-changed event, then the bound parameter.
// The parameter's name is built from the dialog's name, the element's name and "open".
TEST_F(TwirlerTest, AClosedTwirlerOpensOnAClickAndTheDialogNotesItOpen)
{
    TestBinder binder(params_, panel_, "Foliage");
    BindingElement e;
    e.name = "advanced";
    e.eventType = wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED;
    // The element doesn't listen, so the binder leaves the parameter without a listener; the state
    // still flows from the twirler to the parameter.
    e.listens = false;
    Twirler* twirler = binder.Bind<Twirler>(
        e, [this](wxWindow* parent, wxWindowID id) { return MakeTwirler(parent, id, false); }, [](Twirler*, int) {});
    EXPECT_FALSE(params_.GetParam("Foliage.advanced.open")->GetListener());
    // Starts as the opposite of the expected value, so the check can't pass unless the call writes
    // it. The variables for the event below start out wrong for the same reason.
    bool open = true;
    ASSERT_TRUE(params_.GetBool("Foliage.advanced.open", &open));
    EXPECT_FALSE(open);
    EXPECT_FALSE(twirler->IsOpen());
    EXPECT_FALSE(content_->IsShown());
    EXPECT_FALSE(twirler->GetButton()->IsPressed());

    // Button clicks are recorded as well, so that one escaping from the twirler would raise the
    // count above one.
    EventRecorder events(Frame(), {wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED, wxEVT_COMMAND_BUTTON_CLICKED});
    int selection = -1, oldSelection = -1;
    bool allowed = false;
    Frame()->Bind(wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED, [&](wxBookCtrlEvent& event) {
        selection = event.GetSelection();
        oldSelection = event.GetOldSelection();
        allowed = event.IsAllowed();
        // Without Skip the event would end in this handler, and handlers bound earlier on the
        // frame would not see it.
        event.Skip();
    });
    Click(twirler->GetButton(), OnButton(twirler));

    EXPECT_TRUE(twirler->IsOpen());
    EXPECT_TRUE(content_->IsShown());
    EXPECT_TRUE(twirler->GetButton()->IsPressed());
    ASSERT_EQ(events.Events().size(), 1u);  // the button's own click stays in the twirler
    EXPECT_EQ(events.Events()[0].type, wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED);
    EXPECT_EQ(events.Events()[0].id, twirler->GetId());
    EXPECT_EQ(events.Events()[0].object, twirler);
    // Opening is reported as a change from page 1 to page 0.
    EXPECT_EQ(selection, 0);
    EXPECT_EQ(oldSelection, 1);
    EXPECT_TRUE(allowed);
    ASSERT_TRUE(params_.GetBool("Foliage.advanced.open", &open));
    EXPECT_TRUE(open);
    EXPECT_EQ(binder.Dialog().Handled(), 1);

    // The second click goes the other way and must overwrite the stored true with false.
    Click(twirler->GetButton(), OnButton(twirler));
    EXPECT_FALSE(twirler->IsOpen());
    ASSERT_TRUE(params_.GetBool("Foliage.advanced.open", &open));
    EXPECT_FALSE(open);
}

// The twirler starts open and is checked before each click: open, closed, open. Exactly one of the
// two panels may be visible each time.
TEST_F(TwirlerTest, TheSecondWindowShowsExactlyWhileTheContentIsHidden)
{
    Twirler* twirler = MakeTwirler(panel_, wxID_ANY, true, true);
    for (int click = 0; click < 3; ++click) {
        EXPECT_NE(content_->IsShown(), second_->IsShown()) << click;
        EXPECT_EQ(twirler->IsOpen(), content_->IsShown()) << click;
        EXPECT_EQ(twirler->IsOpen(), click % 2 == 0) << click;
        Click(twirler->GetButton(), OnButton(twirler));
    }
}

// IsOpen goes by the content, so it stays false with none to show, while the button's pressed
// state flips and the event is still sent.
TEST_F(TwirlerTest, WithoutContentTheArrowStillFlipsAndTheEventGoes)
{
    auto* twirler = new Twirler(panel_, wxID_ANY, 22);
    twirler->Setup("Empty", nullptr, nullptr, false, false, true);
    twirler->SetSize(wxSize(200, 30));
    twirler->Layout();
    EventRecorder events(Frame(), {wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED});
    Click(twirler->GetButton(), OnButton(twirler));
    EXPECT_TRUE(twirler->GetButton()->IsPressed());
    EXPECT_FALSE(twirler->IsOpen());
    EXPECT_EQ(events.Events().size(), 1u);
}

// The pointer is put on the middle of the button rather than on the arrow, which shows that the
// whole header reacts: the arrow goes from 150 to 210 and the title from 119 to 154.
TEST_F(TwirlerTest, HoveringLightsTheArrowAndTheTitle)
{
    Twirler* twirler = MakeTwirler(panel_, wxID_ANY, false);
    TwirlerButton* button = twirler->GetButton();
    const wxRect arrow = button->ArrowRect();
    const wxPoint tip(arrow.x + 4, arrow.y + arrow.height / 2);  // inside the closed arrow
    // Has to be rendered before the mouse events, as the comparison needs the unlit state.
    const wxImage cold = RenderControl(*button);
    EXPECT_EQ(button->TitleColour(), wxColour(119, 119, 119));

    SendMouse(button, wxEVT_ENTER_WINDOW, OnButton(twirler));
    SendMouse(button, wxEVT_MOTION, OnButton(twirler));
    EXPECT_EQ(button->VisualState(), 1);
    EXPECT_EQ(button->TitleColour(), wxColour(154, 154, 154));
    const wxImage hot = RenderControl(*button);
    EXPECT_EQ(PixelAt(cold, tip.x, tip.y), wxColour(150, 150, 150));
    EXPECT_EQ(PixelAt(hot, tip.x, tip.y), wxColour(210, 210, 210));
    // The header's two-tone line lies between the title and the arrow.
    const int y = button->GetClientSize().y / 2;
    const int x = button->LineRect().x + 3;
    // The dark row is the one just above the middle and the light row lies on it.
    EXPECT_EQ(PixelAt(hot, x, y - 1), wxColour(10, 10, 10));
    EXPECT_EQ(PixelAt(hot, x, y), wxColour(71, 71, 71));
    EXPECT_EQ(PixelAt(hot, 0, 0), wxColour(58, 58, 58));
}

TEST_F(TwirlerTest, HeaderRowAndPlacesOfTheWindows)
{
    Twirler* first = MakeTwirler(panel_, wxID_ANY, true);
    EXPECT_EQ(first->GetName(), "twirler");
    EXPECT_EQ(first->GetButton()->GetId(), Twirler::kButtonId);
    EXPECT_FALSE(first->AcceptsFocusFromKeyboard());
    int separators = 0;
    // The child list also holds the button and the content panel, so the cast picks out the
    // separators; there must be two, 22 wide and 2 high.
    for (wxWindow* child : first->GetChildren()) {
        if (auto* line = dynamic_cast<Separator*>(child)) {
            ++separators;
            EXPECT_EQ(line->GetName(), "separator");
            EXPECT_EQ(line->GetSize(), wxSize(22, 2));
            EXPECT_EQ(line->GetLook(), Separator::kDark);
        }
    }
    EXPECT_EQ(separators, 2);
    EXPECT_GT(content_->GetPosition().y, first->GetButton()->GetPosition().y);
    EXPECT_EQ(first->GetMinSize(), first->GetSizer()->GetMinSize());

    auto* below = new Twirler(panel_, wxID_ANY, 10, 30);
    auto* content = new wxPanel(below, wxID_ANY, wxDefaultPosition, wxSize(100, 30));
    // The fourth argument chooses the side: false puts the content above the header, true below it
    // as in MakeTwirler. The last one decides whether the sizer's minimum becomes the window's,
    // and with false the minimum stays unset.
    below->Setup("Below", content, nullptr, false, true, false);
    below->SetSize(wxSize(200, 80));
    below->Layout();
    EXPECT_LT(content->GetPosition().y, below->GetButton()->GetPosition().y);
    EXPECT_EQ(below->GetMinSize(), wxDefaultSize);

    // The builder makes it by its class name.
    wxObject* made = wxCreateDynamicObject("Twirler");
    EXPECT_NE(dynamic_cast<Twirler*>(made), nullptr);
    // The object was default-constructed and never created as a window, so it has no parent to
    // destroy it and is deleted directly.
    delete made;
}

// The halves are integer divisions: a text 13 pixels high adds 2 * 6 + 3 = 15 to the text's width.
// At a width of 120 the arrow takes the last 11 pixels from x = 109, and the line fills what lies
// between the text and the arrow.
TEST_F(TwirlerTest, TheButtonIsAsWideAsTheTitleAndTwoHalfHeights)
{
    auto* button = new TwirlerButton(panel_, wxID_ANY, "Details", true, true);
    const wxSize text = button->GetTextExtent("Details");
    EXPECT_EQ(button->GetBestSize(), wxSize(text.x + 2 * (text.y / 2) + 3, text.y));
    button->SetSize(wxSize(120, text.y));
    EXPECT_EQ(button->ArrowRect(), wxRect(120 - 11, 1, 11, 11));
    EXPECT_EQ(button->TextRect(), wxRect(0, 0, text.x, text.y));
    EXPECT_EQ(button->LineRect().x, text.x);
    EXPECT_EQ(button->LineRect().width, 120 - 11 - text.x);
}

}  // namespace

}  // namespace fxsuite
