// The settings dialog in a real window, against a settings file in a
// temporary home: what it shows for stored values, exactly what OK writes,
// and that Cancel (also after Reset) writes nothing.
#include "BrowserTestSupport.h"

#include "ui/dialog/browser/CategoryTabs.h"
#include "ui/dialog/browser/SettingsDialog.h"

#include "ui/controls/lists/ComboBox.h"
#include "ui/controls/frame/DialogBarModel.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/pages/Notebook.h"
#include "ui/controls/buttons/TextualButton.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/app.h>

#include <functional>

namespace fxsuite {

namespace browser_gui {

// Differs from the results of OK (5100) and Cancel (5101), so a dialog that the steps failed to
// close is seen as a wrong result and does not hang the test.
constexpr int kSettingsStillOpen = -77;

// Goes through the wxItemContainer interface, where GetStringSelection stands for the text of the
// chosen entry and not for text marked in the edit field.
wxString ShownEntry(ComboBox* combo) { return static_cast<wxItemContainer*>(combo)->GetStringSelection(); }

// Each test prepares the settings store, builds the dialog, which reads its values while it is
// built, and then lets Run or ClickOnPage press the buttons. Many tests empty the store once the
// dialog exists, so that the keys found afterwards are those the dialog wrote.
class SettingsDialogTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The dialog takes its texts from this table, as do the calls of TranslateKey in the
        // tests, so it has to be filled before a dialog is built.
        CreateLocalizationTable("en", "US", false);
        LoadBuiltinLocalizationTexts();
    }
    void TearDown() override
    {
        GuiTest::TearDown();
        DestroyLocalizationTable();
    }

    // Shows the dialog modally and runs the steps inside its loop; a dialog
    // still open afterwards ends with kSettingsStillOpen.
    int Run(SettingsDialog& dialog, const std::function<void(SettingsDialog&)>& steps)
    {
        // Queued before ShowModal, which blocks, so the steps run once the dialog's own loop is
        // going.
        wxTheApp->CallAfter([&dialog, steps] {
            steps(dialog);
            // Queued from within the first call, so it runs after the steps. If they pressed OK or
            // Cancel the dialog is no longer modal and its own result stands; otherwise it is
            // ended here.
            wxTheApp->CallAfter([&dialog] {
                if (dialog.IsModal())
                    dialog.EndModal(kSettingsStillOpen);
            });
        });
        return dialog.ShowModal();
    }
    // Clicks a button of a page, with the dialog shown (not yet modal).
    static void ClickOnPage(SettingsDialog& dialog, wxWindow* button)
    {
        dialog.Show();
        // The button must be on the screen before it can be clicked. A failed wait leaves this
        // helper but lets the test go on.
        ASSERT_TRUE(WaitUntil([button] { return button->IsShownOnScreen(); }));
        WaitUntilIdle();
        ClickWindow(button);
        dialog.Hide();
    }
    static void ClickWindow(wxWindow* window)
    {
        Click(window, wxPoint(window->GetSize().x / 2, window->GetSize().y / 2));
    }
    static void ClickSlot(SettingsDialog& dialog, int slot)
    {
        DialogButtonPanel* bar = nullptr;
        // The button bar is looked up among the dialog's direct children by its type.
        for (wxWindow* child : dialog.GetChildren())
            if (auto* panel = dynamic_cast<DialogButtonPanel*>(child))
                bar = panel;
        ASSERT_NE(bar, nullptr);
        ClickWindow(bar->SlotWindow(slot));
    }

    // A member of the fixture, so it is made before SetUp and outlives TearDown; the settings
    // store of each test starts out in its own home.
    TemporaryHome home;
    // Holds category numbers by position. Here Traditional is 0, whereas the browser counts All as
    // 0 and Traditional as 1. The default order is 0123456, and the first four positions are the
    // tabs offered in the dialog.
    std::vector<int> order = SanitiseCategoryTabs(kCategoryTabsDefault);
};

// With an empty store each choice falls back to its default. The numbers 3, 5 and 4 are the
// positions of Use Last Setting in the zoom, preview and appearance lists, and 1 is the separate
// layer.
TEST_F(SettingsDialogTest, NothingStoredShowsLastUsedAndASeparateLayer)
{
    SettingsDialog dialog(Frame(), &order, true);
    EXPECT_EQ(dialog.Choices(), (SettingsChoices{3, 5, 4, 1}));
    EXPECT_EQ(ShownEntry(dialog.ZoomChoice()), TranslateKey("@IPMHost.SettingsDialog.IPMHost.Zoom.Choices.LastUsed"));
    EXPECT_EQ(ShownEntry(dialog.PreviewChoice()),
              TranslateKey("@IPMHost.SettingsDialog.IPMHost.Preview.Choices.LastUsed"));
    EXPECT_EQ(ShownEntry(dialog.AppearanceChoice()),
              TranslateKey("@IPMHost.SettingsDialog.IPMHost.Appearance.Choices.LastUsed"));
    EXPECT_EQ(ShownEntry(dialog.LayerChoice()), "apply the filtered effect to a separate layer");
    EXPECT_TRUE(dialog.LayerChoice()->IsEnabled());
    ASSERT_EQ(dialog.TabChoices().size(), 4u);
    EXPECT_EQ(ShownEntry(dialog.TabChoices()[0]), "Traditional");
    EXPECT_EQ(ShownEntry(dialog.TabChoices()[3]), "Portrait");
    EXPECT_EQ(dialog.TabChoices()[0]->GetCount(), 7u);
    EXPECT_GE(dialog.GetSize().x, 500);
    EXPECT_GE(dialog.GetSize().y, 550);

    dialog.Show();
    WaitUntilIdle();
    SaveBrowserScreenshot(&dialog, "settings-page");
    dialog.Pages()->SetSelection(1);
    WaitUntilIdle();
    SaveBrowserScreenshot(&dialog, "settings-category-tabs");
    dialog.Hide();
}

// The empty entries take up positions in the lists, so they are part of what is checked. Use Last
// Setting is the third readable zoom entry but has index 3 because of the blank before it; adding
// or moving a blank shifts the selection numbers.
TEST_F(SettingsDialogTest, TheSettingsPageEntriesReadInEnglish)
{
    SettingsDialog dialog(Frame(), &order, true);
    struct Case {
        ComboBox* combo;
        std::vector<wxString> entries;
    };
    const Case cases[] = {
        {dialog.ZoomChoice(), {"100%", "Zoom to fit", "", "Use Last Setting"}},
        {dialog.PreviewChoice(),
         {"Single Image View", "", "Split preview", "Side-by-side preview", "", "Use Last Setting"}},
        {dialog.AppearanceChoice(), {"Light Gray", "Medium Gray", "Dark Gray", "", "Use Last Setting"}},
    };
    for (const Case& c : cases) {
        std::vector<wxString> shown;
        for (unsigned i = 0; i < c.combo->GetCount(); ++i)
            shown.push_back(c.combo->GetString(i));
        EXPECT_EQ(shown, c.entries) << c.entries.back();
    }
}

// Starts from stored values, changes some of the choices and compares the complete set of keys
// after OK. Preview and zoom are not touched in the steps, so their values must come from what the
// dialog read when it was built.
TEST_F(SettingsDialogTest, OkWritesExactlyItsKeys)
{
    // A stored 6 is shown as the side-by-side view, but OK writes 4 for it. Neither number is the
    // entry's position in the list, which is 3.
    wxConfigBase::Get()->Write("PreviewModeDefault", 6L);
    wxConfigBase::Get()->Write("ZoomDefault", 1L);
    SettingsDialog dialog(Frame(), &order, true);
    EXPECT_EQ(ShownEntry(dialog.PreviewChoice()),
              TranslateKey("@CommonCtrl.PreviewControlPanel.Views.SepView.Tooltip"));
    EXPECT_EQ(ShownEntry(dialog.ZoomChoice()), "Zoom to fit");
    // The dialog has its values by now. Emptying the store makes sure that each key found after OK
    // was written by OK.
    wxConfigBase::Get()->DeleteAll();

    const int result = Run(dialog, [](SettingsDialog& d) {
        d.AppearanceChoice()->SetSelection(2);
        d.LayerChoice()->SetSelection(0);
        d.TabChoices()[0]->SetSelection(4);  // Wedding on the first tab
        ClickSlot(d, kSlotOk);
    });
    EXPECT_EQ(result, 5100);
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"AppearanceDefault", "CategoryTabs", "Layer",
                                                      "PreviewModeDefault", "ZoomDefault"}));
    wxConfigBase* store = wxConfigBase::Get();
    EXPECT_EQ(store->ReadLong("PreviewModeDefault", 0), 4) << "side-by-side is written as 4";
    EXPECT_EQ(store->ReadLong("ZoomDefault", 0), 1);
    EXPECT_EQ(store->ReadLong("AppearanceDefault", 0), 2);
    // Reads with 9 as the default, so a missing key cannot pass for the stored 0.
    EXPECT_EQ(store->ReadLong("Layer", 9), 0);
    // Wedding is number 4 and goes to the first position, and the 0 that stood there takes its old
    // place, so 0123456 becomes 4123056 and each category still occurs once.
    EXPECT_EQ(store->Read("CategoryTabs", ""), "4123056");
    EXPECT_EQ(CategoryTabsText(order), "4123056") << "the caller's order rearranged";
    EXPECT_NE(home.SettingsText().find("CategoryTabs=4123056"), std::string::npos) << "flushed to the file";
}

// Reset changes the choices in the dialog and notes that the warnings are wanted again, but the
// store stays empty until OK. The two ShowWarning keys are then written as 1; after an OK without
// Reset they are not among the keys.
TEST_F(SettingsDialogTest, ResetThenOkBringsBackTheWarnings)
{
    wxConfigBase::Get()->Write("ZoomDefault", 1L);
    wxConfigBase::Get()->Write("Layer", 0L);
    SettingsDialog dialog(Frame(), &order, true);
    EXPECT_EQ(dialog.LayerChoice()->GetSelection(), 0);
    wxConfigBase::Get()->DeleteAll();
    ClickOnPage(dialog, dialog.ResetButton());
    EXPECT_TRUE(dialog.ResetWarnings());
    EXPECT_EQ(dialog.Choices(), (SettingsChoices{3, 5, 4, 1}));
    EXPECT_TRUE(StoredKeys().empty()) << "nothing written before OK";
    const int result = Run(dialog, [](SettingsDialog& d) { ClickSlot(d, kSlotOk); });
    EXPECT_EQ(result, 5100);
    EXPECT_EQ(StoredKeys(),
              (std::vector<std::string>{"AppearanceDefault", "CategoryTabs", "Layer", "PreviewModeDefault",
                                        "ShowWarningDelCP", "ShowWarningResetCP", "ZoomDefault"}));
    // Use Last Setting is stored as -1 and not as its list position 3.
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("ZoomDefault", 0), -1);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("ShowWarningDelCP", 0), 1);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("Layer", 0), 1);
}

// Takes both ways of changing something, Reset and another tab choice, and then cancels. The
// settings file, the keys and the caller's order all have to be as they were.
TEST_F(SettingsDialogTest, CancelWritesNothingEvenAfterReset)
{
    wxConfigBase::Get()->Write("ZoomDefault", 1L);
    wxConfigBase::Get()->Write("CategoryTabs", "6543210");
    // Without this the values might still be only in memory, and the text read below would not be
    // the state to compare with.
    wxConfigBase::Get()->Flush();
    const std::string before = home.SettingsText();
    // Read after the write above, so the dialog starts from 6543210 and a change to the caller's
    // order would show.
    order = ReadCategoryTabs();
    SettingsDialog dialog(Frame(), &order, true);
    ClickOnPage(dialog, dialog.ResetButton());
    EXPECT_TRUE(dialog.ResetWarnings());
    const int result = Run(dialog, [](SettingsDialog& d) {
        d.TabChoices()[1]->SetSelection(0);
        ClickSlot(d, kSlotCancel);
    });
    EXPECT_EQ(result, 5101);
    EXPECT_EQ(home.SettingsText(), before);
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"CategoryTabs", "ZoomDefault"}));
    EXPECT_EQ(CategoryTabsText(order), "6543210") << "the order is left alone";
}

// Passing false disables the layer choice and shows the current layer. The stored 7 is neither of
// the values 0 and 1 that the choice stands for, so finding it after OK proves that the key was
// not written.
TEST_F(SettingsDialogTest, WithoutASeparateLayerTheLayerIsLeftAlone)
{
    wxConfigBase::Get()->Write("Layer", 7L);
    SettingsDialog dialog(Frame(), &order, false);
    EXPECT_EQ(ShownEntry(dialog.LayerChoice()), "apply the filtered effect to the current layer");
    EXPECT_FALSE(dialog.LayerChoice()->IsEnabled());
    const int result = Run(dialog, [](SettingsDialog& d) { ClickSlot(d, kSlotOk); });
    EXPECT_EQ(result, 5100);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("Layer", 0), 7);
}

// The tab choices can be set to the same category, but the stored text must still name each of the
// seven categories once.
TEST_F(SettingsDialogTest, TabsSetToOneCategoryStillWriteAPermutation)
{
    std::vector<int> empty;
    {
        // The inner block destroys this dialog before the next one is built on the same frame.
        SettingsDialog withoutTabs(Frame(), &empty, true);
        EXPECT_TRUE(withoutTabs.TabChoices().empty()) << "no category page for an empty order";
    }
    SettingsDialog dialog(Frame(), &order, true);
    const int result = Run(dialog, [](SettingsDialog& d) {
        // The first two tabs on Landscape, the third on Traditional.
        d.TabChoices()[0]->SetSelection(2);
        d.TabChoices()[1]->SetSelection(2);
        d.TabChoices()[2]->SetSelection(0);
        ClickSlot(d, kSlotOk);
    });
    EXPECT_EQ(result, 5100);
    const wxString written = wxConfigBase::Get()->Read("CategoryTabs", "");
    // The result agrees with swapping tab by tab. From 0123456, putting 2 on the first tab gives
    // 2103456, putting 2 on the second gives 1203456, and the third already has 0.
    EXPECT_EQ(written, "1203456");
    // Reading the text back through the sanitiser must give the same text, which shows that it is
    // a valid order needing no repair.
    EXPECT_EQ(CategoryTabsText(SanitiseCategoryTabs(written.utf8_string())), written.utf8_string());
}

}  // namespace browser_gui

}  // namespace fxsuite
