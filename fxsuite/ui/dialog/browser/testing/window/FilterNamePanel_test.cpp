// The name panel in a real window: its label and caption, stepping with the
// two buttons through a category with wrap-around, lists that do not hold
// the effect, and the rereading after a favourite leaves Favorites.
#include "BrowserTestSupport.h"

#include "ui/dialog/browser/FilterBrowser.h"
#include "ui/dialog/browser/FilterNamePanel.h"

#include "ui/controls/buttons/IconicButton.h"
#include "ui/controls/panels/ShadowLabel.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/sizer.h>

namespace fxsuite {

namespace browser_gui {

constexpr int kNamePanelId = 1013;

// Puts a name panel above a browser in one frame. The two do not know each other here:
// ShowCategory copies the browser's lists into the panel, and SetCurrentFilter then places the
// panel on one effect and sets the label and the targets of both buttons.
class FilterNamePanelTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        names = BrowserCategoryNames();
        browser = new IPMHostFilterbrowser(Frame(), 1015, wxDefaultPosition, wxSize(200, 300), 0, effects->Get(),
                                           &favourites, &names);
        panel = new IPMHostFilterNamePanel(Frame(), kNamePanelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                           "FilterNamePanel");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 0, wxEXPAND);
        sizer->Add(browser, 1, wxEXPAND);
        Frame()->SetSizer(sizer);
        Frame()->SetClientSize(360, 400);
        Frame()->Layout();
    }
    void TearDown() override
    {
        // The browser was built on this registry, so the registry outlasts the base class's
        // teardown.
        GuiTest::TearDown();
        effects.reset();
    }
    // The dialog's way: the browser's category into the panel.
    void ShowCategory(int category)
    {
        // The category is set first because the three getters below answer for the category that
        // is current when they are called.
        browser->SetCategory(category);
        panel->SetList(browser->GetCategoryClassNames(), browser->GetCategoryDisplayNames(),
                       browser->GetCategoryName());
    }
    void ClickStep(IconicButton* button) { Click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)); }

    std::unique_ptr<EffectsRegistry> effects = std::make_unique<EffectsRegistry>();
    std::vector<std::string> favourites;
    wxArrayString names;
    IPMHostFilterbrowser* browser = nullptr;
    IPMHostFilterNamePanel* panel = nullptr;
};

// One full round with the next button visits each effect and ends where it began, then one step
// back from the first reaches the last. Each button keeps its target's class name as its command
// string and the display name as its tooltip.
TEST_F(FilterNamePanelTest, StepsWrapAroundTheCategory)
{
    ShowCategory(3);
    const wxArrayString classes = browser->GetCategoryClassNames();
    const wxArrayString shown = browser->GetCategoryDisplayNames();
    const size_t n = classes.size();
    ASSERT_EQ(n, TableTab(3).size());
    ASSERT_GE(n, 3u) << "a first, a last and one between";
    EXPECT_EQ(panel->PreviousButton()->GetId(), 5000);
    EXPECT_EQ(panel->NextButton()->GetName(), "btnNextFilter");

    panel->SetCurrentFilter(classes[0]);
    EXPECT_EQ(panel->Label()->GetText(), shown[0]);
    EXPECT_EQ(panel->PreviousButton()->GetCommandString(), classes[n - 1]) << "the first leads back to the last";
    EXPECT_EQ(panel->PreviousButton()->GetToolTipText(), shown[n - 1]);
    EXPECT_EQ(panel->NextButton()->GetCommandString(), classes[1]);
    EXPECT_EQ(panel->NextButton()->GetToolTipText(), shown[1]);
    WaitUntilIdle();
    SaveBrowserScreenshot(panel, "name-panel");

    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    // The panel moves on by itself with each click, without a new SetCurrentFilter. With n = 3 the
    // index goes 1, 2, 0, which is step % n.
    for (size_t step = 1; step <= n; ++step) {
        ClickStep(panel->NextButton());
        EXPECT_EQ(panel->CurrentIndex(), int(step % n)) << step;
    }
    EXPECT_EQ(panel->Label()->GetText(), shown[0]) << "after the last comes the first";
    std::vector<wxString> asked;
    for (const RecordedEvent& e : events.Events())
        if (e.id == kNamePanelId) {
            asked.push_back(e.string);
            EXPECT_EQ(e.integer, 0);
        }
    ASSERT_EQ(asked.size(), n) << "one event per step, from the panel";
    EXPECT_EQ(asked[0], classes[1]);
    EXPECT_EQ(asked[n - 1], classes[0]);

    events.Clear();
    ClickStep(panel->PreviousButton());
    // The round ended at index 0, so one step back wraps to n - 1, and the next button then points
    // at the first effect again.
    EXPECT_EQ(panel->CurrentIndex(), int(n - 1));
    EXPECT_EQ(panel->NextButton()->GetCommandString(), classes[0]);
}

// With a single entry both neighbours of index 0 are index 0 itself. A step still sends its event
// and leaves the index where it was.
TEST_F(FilterNamePanelTest, ACategoryOfOneLeadsToItselfBothWays)
{
    // The favourite is added before the category is shown, since ShowCategory copies the list as
    // it is at that moment.
    browser->ToggleFavorite("qvr3::Ink");
    ShowCategory(8);
    ASSERT_EQ(browser->GetCategoryClassNames().size(), 1u);
    panel->SetCurrentFilter("qvr3::Ink");
    EXPECT_EQ(panel->PreviousButton()->GetCommandString(), "qvr3::Ink");
    EXPECT_EQ(panel->NextButton()->GetCommandString(), "qvr3::Ink");
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    ClickStep(panel->NextButton());
    EXPECT_EQ(panel->CurrentIndex(), 0);
    ASSERT_FALSE(events.Events().empty());
    EXPECT_EQ(events.Events().back().string, "qvr3::Ink");
}

// When the effect is not in the panel's lists, SetCurrentFilter changes nothing: label and both
// targets stay as the last successful call left them. This is tried with an unknown name, with
// another category and with empty lists.
TEST_F(FilterNamePanelTest, ListsWithoutTheEffectKeepLabelAndTargets)
{
    ShowCategory(2);
    // This is a copy, so it still holds the names of category 2 after the browser has moved on to
    // category 3 below.
    const wxArrayString classes = browser->GetCategoryClassNames();
    panel->SetCurrentFilter(classes[3]);
    const wxString label = panel->Label()->GetText();
    const wxString previous = panel->PreviousButton()->GetCommandString();
    const wxString next = panel->NextButton()->GetCommandString();

    panel->SetCurrentFilter("qvr3::NoSuchEffect");
    EXPECT_EQ(panel->Label()->GetText(), label);
    EXPECT_EQ(panel->PreviousButton()->GetCommandString(), previous);

    // Lists of another category that lack the current effect, and empty lists.
    ShowCategory(3);
    panel->SetCurrentFilter(classes[3]);
    EXPECT_EQ(panel->NextButton()->GetCommandString(), next);
    panel->SetList(wxArrayString(), wxArrayString(), "Favorites");
    panel->SetCurrentFilter(classes[3]);
    EXPECT_EQ(panel->PreviousButton()->GetCommandString(), previous);
    EXPECT_EQ(panel->NextButton()->GetCommandString(), next);
    EXPECT_EQ(panel->Label()->GetText(), label);
}

// Plays the dialog's part in the exchange between browser and panel: a removal in Favorites posts
// an event, and the handler copies the shorter lists into the panel and sets the current effect
// again so that the targets are worked out anew.
TEST_F(FilterNamePanelTest, RemovingAFavouriteWhileShownRetargetsTheSteps)
{
    favourites = {"qvr3::Fog", "qvr3::Ink", "qvr3::Vignette"};
    // A new browser reads the favourites at its start.
    browser->Destroy();
    browser = new IPMHostFilterbrowser(Frame(), 1015, wxDefaultPosition, wxSize(200, 300), 0, effects->Get(),
                                       &favourites, &names);
    Frame()->GetSizer()->Add(browser, 1, wxEXPAND);
    Frame()->Layout();
    ShowCategory(8);
    panel->SetCurrentFilter("qvr3::Fog");
    EXPECT_EQ(panel->NextButton()->GetCommandString(), "qvr3::Ink");

    // The dialog rereads the lists on the browser's queued choice event.
    int rereadings = 0;
    Frame()->Bind(wxEVT_COMMAND_CHOICE_SELECTED, [&](wxCommandEvent&) {
        ++rereadings;
        panel->SetList(browser->GetCategoryClassNames(), browser->GetCategoryDisplayNames(),
                       browser->GetCategoryName());
        // The new lists need this call to take effect on the buttons; with SetList alone the next
        // button would still lead to the removed Ink.
        panel->SetCurrentFilter("qvr3::Fog");
    });
    browser->ToggleFavorite("qvr3::Ink");
    // The handler runs from the event queue, so the panel has its new targets only after this
    // wait.
    WaitUntilIdle();
    EXPECT_EQ(rereadings, 1);
    // The list was Fog, Ink, Vignette and is now Fog, Vignette. From Fog, at index 0 of two, both
    // the step forward and the step back reach Vignette.
    EXPECT_EQ(panel->NextButton()->GetCommandString(), "qvr3::Vignette");
    EXPECT_EQ(panel->PreviousButton()->GetCommandString(), "qvr3::Vignette");
}

}  // namespace browser_gui

}  // namespace fxsuite
