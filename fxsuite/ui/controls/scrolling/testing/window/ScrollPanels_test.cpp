// The scrolling panel and its drawn bar, and the fold panel in a real
// window: when the bar shows, what scrolls, what a page switch or a twirl
// inside does, and the header's clicks and events.
#include "ui/controls/pages/CenteredTabControl.h"
#include "ui/controls/scrolling/FoldPanel.h"
#include "ui/controls/pages/Notebook.h"
#include "ui/controls/scrolling/ScrollPanel.h"
#include "ui/controls/panels/Separator.h"
#include "ui/controls/art/StartupPictures.h"
#include "ui/controls/pages/Twirler.h"
#include "ui/controls/testing/ControlPixels.h"
#include "ui/controls/testing/GuiHarness.h"

#include <functional>

#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace fxsuite {

namespace {

// A content window of a chosen minimum height.
wxPanel* TallContent(wxWindow* parent, int height)
{
    auto* content = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The inner panel carries the height. Proportion 0 keeps it, and wxEXPAND lets only the width
    // follow the content window.
    sizer->Add(new wxPanel(content, wxID_ANY, wxDefaultPosition, wxSize(100, height)), 0, wxEXPAND);
    content->SetSizer(sizer);
    return content;
}

// Builds a ScrollPanel over a content window of known height. The windows hang in the frame's
// window tree and are owned by their parents, so the pointers below are plain observers.
class ScrollPanelTest : public GuiTest {
protected:
    ScrollPanel* MakePanel(int look, bool stretch, int contentHeight)
    {
        // Made on the first call and reused, so one test can create several panels under the same
        // holder.
        if (!holder_) {
            // A frame sizes a sole child to its client area.
            holder_ = new wxPanel(Frame());
            holder_->SetSize(Frame()->GetClientSize());
        }
        auto* panel = new ScrollPanel();
        // Without a border the client area is the full 200 x 150, which the expected sizes and the
        // mouse points in the tests count on.
        panel->Create(holder_, wxID_ANY, wxPoint(10, 10), wxSize(200, 150), wxTAB_TRAVERSAL | wxBORDER_NONE, "panel",
                      look, stretch);
        // The content must be a child of the panel and must be set as the target before
        // UpdateScrollBars, which measures it.
        content_ = TallContent(panel, contentHeight);
        panel->SetTargetWindow(content_);
        panel->UpdateScrollBars();
        return panel;
    }

    // The content of the panel made last. A second MakePanel call replaces it, while the earlier
    // panel keeps its own.
    wxPanel* content_ = nullptr;
    wxPanel* holder_ = nullptr;
};

TEST_F(ScrollPanelTest, TheBarShowsOnlyWhileTheContentIsTaller)
{
    struct Case {
        int look;
        bool stretch;
        int contentHeight;
        bool barShown;
        wxSize contentSize;
    };
    // The bar takes its width from the content: 200 - 182 = 18 pixels for look 0 and 200 - 186 =
    // 14 for look 1. A content 400 high still gets a window only 150 high, because scrolling moves
    // the items inside that window and not the window itself.
    const Case cases[] = {
        {0, true, 100, false, wxSize(200, 150)},   // stretched to the panel
        {0, false, 100, false, wxSize(200, 100)},  // its own height
        {0, false, 150, false, wxSize(200, 150)},  // exactly the panel's height
        {0, false, 400, true, wxSize(182, 150)},  {1, true, 400, true, wxSize(186, 150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.look << " " << c.stretch << " " << c.contentHeight);
        ScrollPanel* panel = MakePanel(c.look, c.stretch, c.contentHeight);
        WaitUntilIdle();
        EXPECT_EQ(panel->IsBarShown(), c.barShown);
        EXPECT_EQ(content_->GetSize(), c.contentSize);
        EXPECT_EQ(panel->TargetRect().width, c.contentSize.x);
        if (c.barShown) {
            // The bar stands directly right of the content over the panel's full height, for look
            // 0 at x 182 with a width of 18.
            EXPECT_EQ(panel->GetBar()->GetRect(), wxRect(c.contentSize.x, 0, 200 - c.contentSize.x, 150));
            // The range is the content's height and the thumb is the visible page, so for 400 and
            // 150 the furthest offset is 400 - 150 = 250.
            EXPECT_EQ(panel->GetScrollRange(wxVERTICAL), c.contentHeight);
            EXPECT_EQ(panel->GetScrollThumb(wxVERTICAL), 150);
        }
        // The content goes with its panel, so content_ must not be used again until the next
        // MakePanel sets it.
        panel->Destroy();
    }
}

TEST_F(ScrollPanelTest, TheBarsEventsReachThePanelQueuedAndScrollTheContent)
{
    ScrollPanel* panel = MakePanel(0, false, 400);
    WaitUntilIdle();
    // Recorded at the panel, not at the bar, so an event counts only once it has arrived there.
    EventRecorder events(panel, {wxEVT_SCROLLWIN_THUMBRELEASE, wxEVT_SCROLLWIN_THUMBTRACK});
    ScrollBar* bar = panel->GetBar();
    // A click low on the empty track centres the thumb there.
    Press(bar, wxPoint(9, 130));
    Release(bar, wxPoint(9, 130));
    // This has to be checked before the idle wait, which is what lets the queued event through.
    EXPECT_EQ(events.Count(wxEVT_SCROLLWIN_THUMBRELEASE), 0u);  // queued, not yet handled
    WaitUntilIdle();
    ASSERT_EQ(events.Count(wxEVT_SCROLLWIN_THUMBRELEASE), 1u);
    EXPECT_TRUE(events.Events()[0].queued);
    // Thumb position and view offset share one unit, a pixel of content, so they must agree once
    // the event is handled.
    EXPECT_EQ(panel->GetViewStartY(), bar->GetThumbPosition());
    EXPECT_GT(panel->GetViewStartY(), 0);
    // The content's items move up by the offset.
    wxWindow* item = content_->GetChildren().front();
    // The item started at y 0, so its position is simply the negated offset.
    EXPECT_EQ(item->GetPosition().y, -panel->GetViewStartY());

    // A thumb dragged to the top scrolls back to 0.
    const int thumbMiddle = bar->Model().ThumbTop() + bar->Model().ThumbHeight() / 2;
    Press(bar, wxPoint(9, thumbMiddle));
    // The point lies far above the bar, so the position has to be held at 0 instead of running
    // negative.
    SendMouse(bar, wxEVT_MOTION, wxPoint(9, -300), true);
    Release(bar, wxPoint(9, -300));
    WaitUntilIdle();
    EXPECT_EQ(panel->GetViewStartY(), 0);
    EXPECT_EQ(item->GetPosition().y, 0);
}

// Wheel events are handled directly, without a queue, so the offset is checked with no idle wait
// after ProcessEvent.
TEST_F(ScrollPanelTest, TheWheelScrollsTheContentWithinItsRange)
{
    ScrollPanel* panel = MakePanel(1, false, 400);
    WaitUntilIdle();
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    // A rotation of minus one delta is a single notch towards the user, which scrolls down by one
    // kWheelStep.
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    panel->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(panel->GetViewStartY(), ScrollPanel::kWheelStep);
    EXPECT_EQ(panel->GetScrollPos(wxVERTICAL), ScrollPanel::kWheelStep);
    // A hundred notches in one event overshoot the content by far. The offset stops at 400 - 150 =
    // 250, where the last row of the content meets the panel's lower edge.
    wheel.m_wheelRotation = -120 * 100;
    panel->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(panel->GetViewStartY(), 400 - 150);
}

TEST_F(ScrollPanelTest, TheDownArrowStepsAtOnceAndItsReleaseStopsTheRepeat)
{
    ScrollPanel* panel = MakePanel(1, false, 300);
    WaitUntilIdle();
    ScrollBar* bar = panel->GetBar();
    // The bar of look 1 is 14 wide and 150 high, so this point is in the middle of its width and 5
    // pixels above its lower end, on the down arrow.
    Press(bar, wxPoint(7, 145));
    EXPECT_TRUE(bar->HasCapture());
    EXPECT_TRUE(bar->RepeatTimerRunning());
    // Timer and capture must both be gone as soon as the button is up, before idle processing. A
    // timer left running would go on scrolling.
    Release(bar, wxPoint(7, 145));
    EXPECT_FALSE(bar->RepeatTimerRunning());
    EXPECT_FALSE(bar->HasCapture());
    WaitUntilIdle();
    // Ten pixels of a 113-pixel travel over 150 units.
    EXPECT_EQ(panel->GetViewStartY(), bar->GetThumbPosition());
    // The light bar's minimum length, summed up in a later test, is 13 + 1 + 1 + 22 = 37, and 150
    // - 37 leaves the 113 pixels. Ten of them give 10 x 150 / 113 = 13.27 units, truncated to 13.
    EXPECT_EQ(panel->GetViewStartY(), int(10 * (150.0 / 113.0)));
}

// Builds fold panels under a holder with a fixed font. Tests add sections, then call UpdateLayout
// and wait for idle before they look at the bar, the headers or the events.
class FoldPanelTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // A frame sizes a sole child to its client area.
        holder_ = new wxPanel(Frame());
        holder_->SetSize(Frame()->GetClientSize());
        // Children inherit this font when they are created, so it has to be set before a fold
        // panel is made. A fixed pixel height keeps the measured titles, and with them the header
        // heights, apart from the system's default font.
        holder_->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    }

    // The kind selects the look: 0 is the dark one, 1 the light one with separators, 2 the warm
    // light one. The default height has room for a few short sections, and tests that need the bar
    // to appear pass 200.
    FoldPanel* MakeFold(int kind, int height = 300)
    {
        auto* fold = new FoldPanel(holder_, kind, false);
        fold->SetSize(10, 10, 260, height);
        return fold;
    }

    static wxPanel* Section(FoldPanel* fold, int height)
    {
        // A section's window is a child of the panel's content window, not of the fold panel,
        // since the content is what gets laid out and scrolled.
        return new wxPanel(fold->GetContent(), wxID_ANY, wxDefaultPosition, wxSize(200, height));
    }

    static wxPoint HeaderMiddle(FoldPanelButton* header)
    {
        return wxPoint(header->GetClientSize().x / 2, header->GetClientSize().y / 2);
    }

    wxPanel* holder_ = nullptr;
};

TEST_F(FoldPanelTest, ATwirlerInsideReMeasuresAndShowsOrHidesTheBar)
{
    FoldPanel* fold = MakeFold(0, 200);
    auto* twirler = new Twirler(fold->GetContent(), wxID_ANY, 22, 22);
    // At 300 pixels the inner panel alone is taller than the 200-pixel fold panel, so opening the
    // twirler must bring up the bar. Closed, only the 22-pixel button row counts.
    auto* inner = new wxPanel(twirler, wxID_ANY, wxDefaultPosition, wxSize(150, 300));
    twirler->Setup("More", inner, nullptr, false, false, true);
    fold->AddSection("Tools", twirler, true);
    fold->UpdateLayout();
    WaitUntilIdle();
    EXPECT_FALSE(fold->IsBarShown());

    // Nothing here calls UpdateLayout after the click. The fold panel has to notice the changed
    // height by itself.
    Click(twirler->GetButton(), wxPoint(5, 5));
    WaitUntilIdle();
    EXPECT_TRUE(twirler->IsOpen());
    EXPECT_TRUE(fold->IsBarShown());
    Click(twirler->GetButton(), wxPoint(5, 5));
    WaitUntilIdle();
    EXPECT_FALSE(fold->IsBarShown());
}

TEST_F(FoldPanelTest, ATabPageSwitchInsideReMeasures)
{
    FoldPanel* fold = MakeFold(1, 200);
    auto* holder = new wxPanel(fold->GetContent());
    auto* strip = new CenteredTabControl(holder, 31, wxPoint(0, 0), wxSize(200, 19));
    // The strip and the notebook are given the same number, 31, and the notebook also gets the
    // strip it works with.
    auto* notebook = new Notebook(holder, strip, 31);
    notebook->AddPage(new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxSize(200, 50)), "Short", true);
    notebook->AddPage(new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxSize(200, 400)), "Tall", false);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(strip, 0, wxEXPAND);
    // With proportion 0 the notebook takes its own height, which follows the selected page. Below
    // the 19-pixel strip that is 50, which fits into 200, or 400, which does not.
    sizer->Add(notebook, 0, wxEXPAND);
    holder->SetSizer(sizer);
    fold->AddSection("Pages", holder, true);
    fold->UpdateLayout();
    WaitUntilIdle();
    EXPECT_FALSE(fold->IsBarShown());
    // As with the twirler, the switch alone has to cause the new measurement, in both directions.
    notebook->SetSelection(1);
    WaitUntilIdle();
    EXPECT_TRUE(fold->IsBarShown());
    notebook->SetSelection(0);
    WaitUntilIdle();
    EXPECT_FALSE(fold->IsBarShown());
}

TEST_F(FoldPanelTest, AClickFoldsACollapsibleSectionOnceAndTellsTheParent)
{
    FoldPanel* fold = MakeFold(0);
    wxPanel* first = Section(fold, 60);
    fold->AddSection("First", first, true);
    fold->UpdateLayout();
    WaitUntilIdle();
    // Listening at the frame, two levels above the fold panel, shows that the event travels up
    // through the parents.
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    FoldPanelButton* header = fold->FindHeader(first, false);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->GetSize().y, 21);

    // Press, release, then the double click's second press and release.
    Press(header, HeaderMiddle(header));
    Release(header, HeaderMiddle(header));
    // The toolkit sends a double click in place of the second press, so a quick second click
    // arrives as this event and a release.
    SendMouse(header, wxEVT_LEFT_DCLICK, HeaderMiddle(header), true);
    Release(header, HeaderMiddle(header));
    // If the second pair counted as a click, the section would be open again and there would be
    // two events.
    EXPECT_FALSE(fold->IsExpanded(first));
    ASSERT_EQ(events.Count(wxEVT_COMMAND_BUTTON_CLICKED), 1u);
    EXPECT_EQ(events.Events()[0].id, fold->GetId());
    EXPECT_EQ(events.Events()[0].string, "");

    // A press released outside the header does nothing.
    Press(header, HeaderMiddle(header));
    // The header is 21 pixels high, so y 200 is well outside. The release must still give up the
    // mouse capture although it does not count as a click.
    Release(header, wxPoint(5, 200));
    EXPECT_FALSE(fold->IsExpanded(first));
    EXPECT_FALSE(header->IsCaptured());
    EXPECT_EQ(events.Count(wxEVT_COMMAND_BUTTON_CLICKED), 1u);
    // The section is still folded from the first click, so one more click opens it.
    Click(header, HeaderMiddle(header));
    EXPECT_TRUE(fold->IsExpanded(first));
}

TEST_F(FoldPanelTest, SectionsFoundByWindowAndExpand)
{
    FoldPanel* fold = MakeFold(0);
    wxPanel* first = Section(fold, 40);
    wxPanel* second = Section(fold, 40);
    // The first section is not collapsible and the second is, so both header types sit in one
    // panel.
    fold->AddSection("", first, false);
    fold->AddSectionWithBorder("Second", second, true, 7);
    fold->UpdateLayout();
    WaitUntilIdle();
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    FoldPanelButton* fixed = fold->FindHeader(first, false);
    ASSERT_TRUE(fixed);
    // A dark header with an empty title is still 21 pixels high.
    EXPECT_EQ(fixed->GetSize().y, 21);
    // Without folding there is no arrow to draw, and its rectangle shrinks to a width of 1.
    EXPECT_EQ(fixed->ArrowRect().width, 1);
    // A non-collapsible header ignores clicks, but Expand folds it.
    Click(fixed, HeaderMiddle(fixed));
    EXPECT_TRUE(fold->IsExpanded(first));
    EXPECT_EQ(events.Count(wxEVT_COMMAND_BUTTON_CLICKED), 0u);
    // A null window stands for the first section here, in Expand as well as in IsExpanded.
    fold->Expand(nullptr, false);
    EXPECT_FALSE(fold->IsExpanded(first));
    EXPECT_FALSE(fold->IsExpanded(nullptr));
    // An unchanged state still re-measures and sends.
    fold->Expand(second, true);
    // One event comes from folding through null and one from expanding the second section, which
    // was open already.
    EXPECT_EQ(events.Count(wxEVT_COMMAND_BUTTON_CLICKED), 2u);

    // Unknown windows: nothing.
    wxPanel stranger(Frame());
    EXPECT_FALSE(fold->IsExpanded(&stranger));
    fold->Expand(&stranger, false);
    fold->SetTitle(&stranger, "X");
    // Unlike Expand, SetTitle does not take null as the first section, so that header keeps its
    // title.
    fold->SetTitle(nullptr, "X");
    EXPECT_EQ(events.Count(wxEVT_COMMAND_BUTTON_CLICKED), 2u);
    EXPECT_EQ(fixed->GetLabel(), "");
    fold->SetTitle(second, "Renamed");
    EXPECT_EQ(fold->FindHeader(second, false)->GetLabel(), "Renamed");
}

TEST_F(FoldPanelTest, LightSectionsAreSeparatedFromTheSecondOn)
{
    FoldPanel* fold = MakeFold(1);
    for (int i = 0; i < 3; ++i)
        fold->AddSection(wxString::Format("S%d", i), Section(fold, 20), true);
    fold->UpdateLayout();
    int separators = 0;
    bool firstIsHeader = false;
    const wxSizerItemList& items = fold->GetContentSizer()->GetChildren();
    // A sizer item without a window yields null, and the cast of a null pointer is null again, so
    // such items count as 0.
    for (wxSizerItem* item : items)
        separators += dynamic_cast<Separator*>(item->GetWindow()) ? 1 : 0;
    firstIsHeader = dynamic_cast<FoldPanelButton*>(items.front()->GetWindow()) != nullptr;
    // Three sections have two gaps between them, so the first item in the sizer is a header and
    // not a separator.
    EXPECT_EQ(separators, 2);
    EXPECT_TRUE(firstIsHeader);
    EXPECT_EQ(fold->GetLastHeader()->GetSize().y, 17);
}

TEST_F(FoldPanelTest, EffectToggleResetAndTheListener)
{
    FoldPanel* fold = MakeFold(0);
    // Before any section the label and the listener do nothing.
    const int32_t off = 0;
    fold->SetLabel("Nothing");
    EXPECT_FALSE(fold->SetParamValue("UpdateVirtualSize", 1, &off));

    // Designated initialisers have to follow the order in which the members are declared. The
    // command is the tail of the event strings, here effect.grain and reset.grain.
    fold->DoAddSection({.title = "Grain",
                        .window = Section(fold, 40),
                        .collapsible = true,
                        .hasEffect = true,
                        .hasReset = true,
                        .effectTooltip = "On/off",
                        .resetTooltip = "Reset",
                        .command = "grain"});
    fold->UpdateLayout();
    WaitUntilIdle();
    FoldPanelButton* header = fold->GetLastHeader();
    EventRecorder events(Frame(), {wxEVT_COMMAND_CHECKBOX_CLICKED, wxEVT_COMMAND_BUTTON_CLICKED});
    // Three pixels inside the toggle's corner, so the click hits the toggle and not the rest of
    // the header, which would fold the section.
    const wxPoint effect = header->EffectRect().GetPosition() + wxPoint(3, 3);
    Click(header, effect);
    Click(header, effect);
    ASSERT_EQ(events.Count(wxEVT_COMMAND_CHECKBOX_CLICKED), 2u);
    // The toggle starts switched on, so the first click reports 0 and the second reports 1.
    EXPECT_EQ(events.Events()[0].integer, 0);
    EXPECT_EQ(events.Events()[1].integer, 1);
    EXPECT_EQ(events.Events()[0].string, "effect.grain");
    EXPECT_EQ(events.Events()[0].id, fold->GetId());
    EXPECT_TRUE(fold->IsExpanded(nullptr));  // the toggle does not fold

    events.Clear();
    Click(header, header->ResetRect().GetPosition() + wxPoint(3, 3));
    ASSERT_EQ(events.Count(wxEVT_COMMAND_BUTTON_CLICKED), 1u);
    EXPECT_EQ(events.Events()[0].string, "reset.grain");
    EXPECT_EQ(events.Events()[0].id, fold->GetId());

    // Hovering the toggle marks it; leaving clears it.
    SendMouse(header, wxEVT_MOTION, effect);
    EXPECT_TRUE(header->EffectHover());
    SendMouse(header, wxEVT_LEAVE_WINDOW, wxPoint(-1, -1));
    EXPECT_FALSE(header->EffectHover());

    // The listener: Int drives the toggle; other types are ignored.
    events.Clear();
    const double one = 1.0;
    fold->SetParamValue("UpdateVirtualSize", 3, &one);
    EXPECT_TRUE(header->GetEffectState());
    fold->SetParamValue("grain.enabled", 1, &off);
    EXPECT_FALSE(header->GetEffectState());
    // Setting the state through the listener sends no event, so a value coming from outside is not
    // reported back as a user's click.
    EXPECT_EQ(events.Events().size(), 0u);
    fold->SetLabel("Film grain");
    EXPECT_EQ(header->GetLabel(), "Film grain");
    EXPECT_EQ(fold->GetParamValue("x", 1, nullptr), false);
}

TEST_F(FoldPanelTest, TheStripBelowShorterContentShowsTheBottomLines)
{
    FoldPanel* fold = MakeFold(0, 200);
    fold->AddSection("Short", Section(fold, 40), true);
    fold->UpdateLayout();
    WaitUntilIdle();
    const int b = fold->GetContent()->GetSize().y;
    // The panel paints the strip itself, from the content's lower edge down to row 199, so the
    // content has to end well above that.
    ASSERT_LT(b, 196);
    wxBitmap canvas(fold->GetClientSize(), 24);
    {
        wxMemoryDC dc(canvas);
        // Red marks what Render leaves alone. The check at b - 1 relies on it: above the strip the
        // panel must not paint.
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        fold->Render(dc);
    }
    const wxImage image = canvas.ConvertToImage();
    ASSERT_EQ(image.GetHeight(), 200);
    // The strip has a lighter line on top, a plain body, a dark last row and a line down its right
    // edge, each checked with one pixel.
    EXPECT_EQ(PixelAt(image, 10, b), wxColour(72, 72, 72)) << PixelAt(image, 10, b).GetAsString();
    EXPECT_EQ(PixelAt(image, 10, b + 5), wxColour(53, 53, 53));
    EXPECT_EQ(PixelAt(image, 10, 199), wxColour(41, 41, 41)) << PixelAt(image, 10, 199).GetAsString();
    EXPECT_EQ(PixelAt(image, fold->GetContent()->GetSize().x - 1, b + 5), wxColour(62, 62, 62));
    EXPECT_EQ(PixelAt(image, 10, b - 1), wxColour(255, 0, 0));  // the content's own
}

TEST_F(ScrollPanelTest, TheFirstDarkBarFillsTheSharedThumbCaps)
{
    ScrollPanel* dark = MakePanel(0, false, 400);
    // content_ now belongs to the light panel. Only the bars are examined from here on.
    ScrollPanel* light = MakePanel(1, false, 400);
    const StartupPictures& skins = StartupPictures::Get();
    const wxBitmap& top = skins.Bitmap(StartupPicture::kScrollDarkThumbTop);
    ASSERT_TRUE(top.IsOk());
    EXPECT_EQ(top.GetSize(), wxSize(12, 6));
    // Two caps of 6 pixels, the height of the picture above, with 8 pixels between them make 20.
    EXPECT_EQ(dark->GetBar()->Model().Metrics().thumbFixed, 6 + 8 + 6);
    // The window's own minimum counts the fixed thumb with the margins; the
    // static lengths that owners reserve are a little more generous.
    EXPECT_EQ(dark->GetBar()->GetMinSize(), wxSize(ScrollBarDark::kWidth, 20 + 4 + 5));
    EXPECT_EQ(light->GetBar()->GetMinSize(), wxSize(ScrollBarSP::kWidth, 13 + 1 + 1 + 2 * 11));
    EXPECT_EQ(dark->GetScrollBarMinLength(), 30);
    EXPECT_EQ(light->GetScrollBarMinLength(), 38);
    EXPECT_EQ(light->GetBar()->Model().Metrics().thumbX, 2);
    // The dark thumb's picture is 12 wide, so 3 pixels on either side centre it in the 18-pixel
    // bar.
    EXPECT_EQ(dark->GetBar()->Model().Metrics().thumbX, 3);
}

TEST_F(FoldPanelTest, TheDarkHeaderDrawsItsArrowClosedAndOpen)
{
    FoldPanel* fold = MakeFold(0);
    wxPanel* section = Section(fold, 40);
    fold->AddSection("Arrow", section, true);
    fold->UpdateLayout();
    WaitUntilIdle();
    FoldPanelButton* header = fold->FindHeader(section, false);
    // Draws the header into a bitmap of its own, so the result does not depend on what is visible
    // on screen. The region covers the whole header, and the inner block releases the bitmap
    // before it is converted.
    auto render = [&] {
        wxBitmap canvas(header->GetClientSize(), 24);
        {
            wxMemoryDC dc(canvas);
            header->Render(dc, wxRegion(wxRect(header->GetClientSize())));
        }
        return canvas.ConvertToImage();
    };
    const wxColour arrow(108, 108, 108), background(53, 53, 53);
    wxImage image = render();
    // Edges are smoothed: the checks keep inside the triangles.
    EXPECT_EQ(PixelAt(image, 10, 10), arrow);  // open: pointing down
    EXPECT_EQ(PixelAt(image, 8, 11), arrow);
    // One row above the open triangle the plain background shows, which sets it apart from an
    // arrow drawn too high.
    EXPECT_EQ(PixelAt(image, 9, 7), background);
    EXPECT_EQ(PixelAt(image, 100, 0), wxColour(72, 72, 72));
    EXPECT_EQ(PixelAt(image, header->GetClientSize().x - 1, 5), wxColour(62, 62, 62));
    fold->Expand(section, false);
    image = render();
    EXPECT_EQ(PixelAt(image, 9, 9), arrow);  // closed: pointing right
    EXPECT_EQ(PixelAt(image, 9, 11), arrow);
    // Column 5 lies left of the closed triangle, so this pixel must stay background.
    EXPECT_EQ(PixelAt(image, 5, 10), background);
}

TEST_F(FoldPanelTest, TheWarmLightKindFramesItsAreasAndTitlesItsHeadersInItsOwnColours)
{
    FoldPanel* fold = MakeFold(2, 200);
    wxPanel* section = Section(fold, 40);
    fold->AddSectionWithBorder("Warm", section, true, 7);
    fold->UpdateLayout();
    WaitUntilIdle();
    EXPECT_EQ(fold->GetKind(), 2);
    // The two items are the header and the framed area.
    EXPECT_EQ(fold->GetContentSizer()->GetItemCount(), 2u) << "no separator before the first section";
    FoldPanelButton* header = fold->FindHeader(section, false);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetBestSize().y, 21) << "a rendered title picture, as in the dark kind";
    // The cast confirms that a section added with a border sits in a FoldPanelArea, whose Render
    // is called directly below.
    auto* area = dynamic_cast<FoldPanelArea*>(header->GetArea());
    ASSERT_NE(area, nullptr);
    // The red ground makes any pixel that the paint function leaves out stand out in the colour
    // checks.
    const auto rendered = [](wxWindow* window, const std::function<void(wxDC&)>& paint) {
        wxBitmap canvas(window->GetClientSize(), 24);
        {
            wxMemoryDC dc(canvas);
            dc.SetBackground(*wxRED_BRUSH);
            dc.Clear();
            paint(dc);
        }
        return canvas.ConvertToImage();
    };
    const wxImage inside = rendered(area, [&](wxDC& dc) { area->Render(dc); });
    const wxSize size = area->GetClientSize();
    // Only the area's own painting reaches the bitmap, so the section window lying over its middle
    // does not hide the fill.
    EXPECT_EQ(PixelAt(inside, size.x / 2, size.y / 2), wxColour(219, 211, 211));
    // The border is 7 pixels wide and the line runs 3 pixels in, within that margin.
    EXPECT_EQ(PixelAt(inside, size.x / 2, 3), wxColour(168, 156, 156)) << "the frame's line along the top";
    EXPECT_EQ(PixelAt(inside, 3, size.y / 2), wxColour(168, 156, 156)) << "and down the left";
    const wxImage line =
        rendered(header, [&](wxDC& dc) { header->Render(dc, wxRegion(wxRect(header->GetClientSize()))); });
    const wxColour panel = fold->GetBackgroundColour();
    EXPECT_EQ(PixelAt(line, header->GetClientSize().x - 2, 2), panel) << "the header shows the panel's colour";
    EXPECT_NE(panel, wxColour(237, 237, 235));
    // This is the background of the dark header tested above, so the warm kind cannot have fallen
    // back to it.
    EXPECT_NE(panel, wxColour(53, 53, 53));
    bool titled = false;
    // Starting at column 16 skips the arrow, which the dark header draws around column 9. The
    // first pixel that differs from the panel's colour ends both loops.
    for (int x = 16; x < 80 && !titled; ++x)
        for (int y = 0; y < line.GetHeight() && !titled; ++y)
            titled = PixelAt(line, x, y) != panel;
    EXPECT_TRUE(titled) << "the title is drawn";
}

}  // namespace

}  // namespace fxsuite
