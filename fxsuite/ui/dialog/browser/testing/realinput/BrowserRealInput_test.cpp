// The filter browser and the settings dialog with real pointer input from
// outside the process: a name and a star clicked through the X server, and
// the settings dialog closed with OK and with Cancel.
#include "ui/dialog/browser/testing/window/BrowserTestSupport.h"

#include "ui/dialog/browser/CategoryTabs.h"
#include "ui/dialog/browser/FilterBrowser.h"
#include "ui/dialog/browser/SettingsDialog.h"

#include "ui/controls/lists/ComboBox.h"
#include "ui/controls/frame/DialogBarModel.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <functional>

namespace fxsuite {

namespace browser_input {

using namespace browser_gui;

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gBrowserInputServer = OwnXServer();

// Stands in for the dialog's own result, 5100 or 5101, so a click that closes nothing fails a
// comparison instead of hanging the test.
constexpr int kDialogStillOpen = -77;

class BrowserRealInputTest : public GuiTest {
protected:
    void SetUp() override
    {
        // Both checks come before the base class sets up its window. GTEST_SKIP leaves SetUp at
        // once, and the test body does not run.
        if (!gBrowserInputServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gBrowserInputServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "no xdotool";
        GuiTest::SetUp();
        // Gives each test the same starting place for the pointer, wherever the test before left
        // it.
        ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740)));
    }
};

TEST_F(BrowserRealInputTest, ANameAndAStarClickedWithThePointer)
{
    EffectsRegistry effects;
    std::vector<std::string> favourites;
    const wxArrayString names = BrowserCategoryNames();
    auto* panel = new IPMHostFilterbrowserPanel(Frame(), 1015, effects.Get(), &favourites, &names);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 0);
    Frame()->SetSizer(sizer);
    Frame()->SetClientSize(260, 440);
    panel->SetMinSize(wxSize(220, 400));
    // The panel sits in the sizer with proportion 0 and takes its minimum height from SetMinSize,
    // so the layout has to follow that call.
    Frame()->Layout();
    IPMHostFilterbrowser* browser = panel->GetBrowser();
    browser->SetCategory(2);
    browser->Refresh();
    // Every Stylizing effect painted; the clicks below take the fourth and
    // the sixth.
    const size_t stylizing = TableTab(2).size();
    // Index 5 is read further down, so at least six effects are needed.
    ASSERT_GT(stylizing, 5u);
    ASSERT_TRUE(WaitUntil([browser, stylizing] { return browser->NameRects().size() == stylizing; }));

    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED, wxEVT_COMMAND_ENTER});
    const BrowserRect name = browser->NameRects()[3];
    ASSERT_TRUE(RealClick(browser, wxPoint(name.x + name.width / 2, name.y + name.height / 2)));
    // The click arrives through the X server and is handled only once events are processed, so the
    // test waits for its effect instead of checking at once.
    ASSERT_TRUE(WaitUntil([&events] { return events.Count(wxEVT_COMMAND_BUTTON_CLICKED) == 1; }));
    EXPECT_EQ(events.Events().back().string, browser->GetCategoryClassNames()[3]);
    EXPECT_EQ(events.Events().back().integer, 1);

    const BrowserRect star = browser->StarRects()[5];
    const wxPoint starCentre(star.x + star.width / 2, star.y + star.height / 2);
    // The pointer first moves without a click, since the hovered star and its tooltip are checked
    // before the star is pressed.
    ASSERT_TRUE(RealMove(browser, starCentre));
    ASSERT_TRUE(WaitUntil([browser] { return browser->HoveredStar() == 5; }));
    EXPECT_EQ(browser->GetToolTipText(),
              TranslateKey("@IPMHost.Toolbar.FilterbrowserTabCtrl.AddFavoriteButton.Tooltip"));
    ASSERT_TRUE(RealClick(browser, starCentre));
    ASSERT_TRUE(WaitUntil([&favourites] { return favourites.size() == 1; }));
    EXPECT_EQ(favourites[0], browser->GetCategoryClassNames()[5].utf8_string());
    EXPECT_EQ(events.Count(wxEVT_COMMAND_ENTER), 1u);
    // The recorder has counted since before the first click, so the 1 here is still the click on
    // the name.
    EXPECT_EQ(events.Count(wxEVT_COMMAND_BUTTON_CLICKED), 1u) << "a star is not a name";
}

// Shows the dialog modally and clicks the bar's button in the slot once its
// loop runs; a dialog still open after ten seconds ends with kDialogStillOpen.
int CloseWithThePointer(SettingsDialog& dialog, int slot)
{
    DialogButtonPanel* bar = nullptr;
    // SettingsDialog hands out no pointer to its button bar, so the bar is found by type among the
    // dialog's direct children.
    for (wxWindow* child : dialog.GetChildren())
        if (auto* panel = dynamic_cast<DialogButtonPanel*>(child))
            bar = panel;
    if (!bar)
        return kDialogStillOpen;
    wxWindow* button = bar->SlotWindow(slot);
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
        // EndModal is valid only for a dialog that is being shown modally, so a dialog that has
        // already ended is left alone.
        if (dialog.IsModal())
            dialog.EndModal(kDialogStillOpen);
    });
    // ShowModal does not return until the dialog ends, so the click has to be queued beforehand;
    // the modal loop then runs it. The guard may be captured by reference because this function's
    // frame stays alive through that loop.
    wxTheApp->CallAfter([&guard, button] {
        // Started before the click, so the time limit holds even if the click misses the button.
        guard.StartOnce(10000);
        RealClick(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    });
    return dialog.ShowModal();
}

TEST_F(BrowserRealInputTest, SettingsClosedWithOkAndWithCancel)
{
    // Declared before the dialogs, so they read and write a settings store of the test's own and
    // no keys from elsewhere can show up in StoredKeys.
    TemporaryHome home;
    CreateLocalizationTable("en", "US", false);
    LoadBuiltinLocalizationTexts();
    std::vector<int> order = SanitiseCategoryTabs(kCategoryTabsDefault);
    {
        SettingsDialog dialog(Frame(), &order, true);
        // A choice is changed before Cancel, so that there is something Cancel could wrongly
        // write.
        dialog.TabChoices()[0]->SetSelection(4);
        EXPECT_EQ(CloseWithThePointer(dialog, kSlotCancel), 5101);
    }
    EXPECT_TRUE(StoredKeys().empty()) << "Cancel writes nothing";
    {
        // A second dialog on the same order vector, after the inner block has destroyed the first.
        SettingsDialog dialog(Frame(), &order, true);
        dialog.TabChoices()[0]->SetSelection(4);
        EXPECT_EQ(CloseWithThePointer(dialog, kSlotOk), 5100);
    }
    // The layer choice is enabled, so "Layer" is among the keys; Reset was not pressed, so the two
    // warning keys are not.
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"AppearanceDefault", "CategoryTabs", "Layer",
                                                      "PreviewModeDefault", "ZoomDefault"}));
    // One digit for each category in tab order: the chosen 4 leads, and category 0 keeps a place
    // further back.
    EXPECT_EQ(wxConfigBase::Get()->Read("CategoryTabs", ""), "4123056");
    DestroyLocalizationTable();
}

}  // namespace browser_input

}  // namespace fxsuite
