// The filter dialog in a real window over fxhost's host: what it builds,
// how it ends and with which code, what it stores, its keys and its help.
#include "HostDialogHarness.h"
#include "XSession.h"

#include <wx/debug.h>
#include <wx/filename.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "host/entry/ModuleFolder.h"
#include "ui/controls/buttons/CheckBox.h"
#include "ui/dialog/browser/FavoritesStore.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/view/PreviewAppearance.h"
#include "ui/preview/queue/PreviewBufferFilterThread.h"

namespace fxsuite {
namespace dialoggui {
namespace {

// Each test hands RunDialog a set of steps that run inside the modal loop, keeps what they see in
// locals, and checks the returned code and the stored settings once the dialog has ended. Settings
// written through Store() beforehand steer how that dialog is built, and a second run in the same
// test reads what the first one stored. Steps let the preview settle first, because a busy preview
// queue puts off the end of the dialog. This pointer is where the assert handler leaves its
// records; it is null except while the first-opening test collects them in a local vector.
std::vector<std::string>* gDialogAssertions = nullptr;

// Notes the assertion as one line of text and returns, so the dialog runs on and the test can
// judge the whole list at the end. With no list set, the assertion is dropped.
void RecordDialogAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                           const wxString& msg)
{
    if (gDialogAssertions)
        gDialogAssertions->push_back(file.utf8_string() + ":" + std::to_string(line) + " " + func.utf8_string() + " " +
                                     cond.utf8_string() + " " + msg.utf8_string());
}

// Asks whether the entry exists, not what it holds, so a section stored as false still counts. The
// tests look for ShowQSS this way to tell an OK from a Cancel.
bool StoreHas(const char* key) { return wxConfigBase::Get()->HasEntry(key); }

// Waits until the dialog is on screen and its preview has nothing left to filter.
void WaitUntilSettled(IPMHostDialog& dialog)
{
    // A failed ASSERT returns from this helper only. The caller's steps carry on with an unsettled
    // dialog, so further failures after this one may be mere consequences.
    ASSERT_TRUE(WaitUntil([&] { return dialog.IsShownOnScreen(); }, 10000));
    // A bound only for a run that never ends: a loaded machine takes seconds
    // to filter a sanitized preview.
    const bool idle = WaitUntil([&] { return !dialog.GetManager()->IsBusy(); }, 60000);
    ASSERT_TRUE(idle) << "the preview is still busy: in flight " << dialog.GetManager()->GetBufferInFlight()
                      << ", queued " << dialog.GetManager()->GetQueue().size() << ", stopped "
                      << dialog.GetManager()->IsStopped() << ", effect " << dialog.GetSelectedFilter().utf8_string();
    // Lets events still waiting in the loop be handled before the caller looks at the dialog.
    WaitUntilIdle();
}

// Saves the dialog's picture into the gallery and reads it back from there.
// The toolkit draws it into memory: the screen is shared with other test
// programs, whose windows may stand in front of the dialog.
wxImage DialogShot(IPMHostDialog& dialog, const std::string& name)
{
    WaitUntilSettled(dialog);
    EXPECT_TRUE(fxtest::DrawToolkitWindowNow(dialog.GetHandle())) << name;
    const fxtest::ScreenPixels pixels = fxtest::DrawToolkitWidget(dialog.GetHandle());
    EXPECT_FALSE(pixels.Empty()) << name;
    // EXPECT does not return, so an empty drawing has to leave here. The caller then gets an
    // invalid image, which the gallery test catches with IsOk.
    if (pixels.Empty())
        return {};
    // The false leaves the new pixels uncleared, since the copy below fills them. That holds only
    // if the drawing is packed RGB without row padding: 240 by 160 pixels must be 240 * 160 * 3 =
    // 115200 bytes. Fewer would leave random pixels, more would write past the image.
    wxImage drawn(pixels.width, pixels.height, false);
    std::memcpy(drawn.GetData(), pixels.rgb.data(), pixels.rgb.size());
    const std::filesystem::path folder(FX_GALLERY_DIR);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / (name + ".png")).string();
    EXPECT_TRUE(drawn.SaveFile(file, wxBITMAP_TYPE_PNG)) << name;
    // Reading the file back makes the callers' checks apply to the picture that was saved. PNG is
    // lossless, so exact colours can still be compared.
    return wxImage(file, wxBITMAP_TYPE_PNG);
}

// Reports a smart object and success.
OSErr AnswerSmartObject(Boolean* smart)
{
    *smart = 1;
    return noErr;
}

// Sets the same answer as the query above but returns an error. A caller that looked only at the
// flag would take the layer for a smart object; the tests expect it to go by the error.
OSErr FailSmartObjectQuery(Boolean* smart)
{
    *smart = 1;
    return -1;
}

// These live at namespace scope because the record holds just a pointer to them, which must stay
// valid through a whole host run.
FxActionQuerySuite gSmartQuery{1, &AnswerSmartObject};
FxActionQuerySuite gFailingQuery{1, &FailSmartObjectQuery};

// The fold headers of the dialog's right column hold every panel title in
// each of the six languages, measured with the fonts this machine has: the
// longest (French "EMPLACEMENTS DE SAUVEGARDE RAPIDE") is made smaller rather
// than cut at the panel's edge, and a title that fits keeps its size.
void ExpectEveryLanguagesPanelTitlesFit(IPMHostDialog& dialog)
{
    // Loupe and navigator are two modes of one panel, so two headers stand for three titles. Each
    // title is tried in both headers.
    const char* const titles[] = {"Toolbar.QuickSaveSlotsCtrl.Title.Label", "CtrlPanel.View.Loupe.Title",
                                  "CtrlPanel.View.Navigator.Title"};
    FoldPanelButton* const headers[] = {dialog.GetControlStack()->FindHeader(dialog.GetQuickSavePanel(), false),
                                        dialog.GetNavigatorStack()->FindHeader(dialog.GetNavigator(), false)};
    for (FoldPanelButton* header : headers) {
        ASSERT_NE(header, nullptr);
        const wxString shown = header->GetLabel();
        // A short title gives the full, unshrunk text height. It has to be taken before the long
        // titles are set, as it is the reference for the check after the loop.
        header->SetLabel("LUPE");
        const int fullHeight = header->TitleRect().height;
        for (const BuiltinText& t : BuiltinIPMHostTexts()) {
            // Compares the characters of the keys, as the same key in two tables need not have the
            // same address.
            if (std::none_of(std::begin(titles), std::end(titles),
                             [&](const char* key) { return std::string(key) == t.key; }))
                continue;
            for (const char* text : {t.en, t.de, t.es, t.fr, t.ja, t.ko}) {
                // A text can lack a translation, which the table holds as null; there is nothing
                // to measure then.
                if (!text)
                    continue;
                header->SetLabel(wxString::FromUTF8(text));
                const wxRect title = header->TitleRect();
                EXPECT_GT(title.width, 0) << text;
                // Width alone would also pass for a title shrunk to nothing, hence the check above
                // that it is greater than zero.
                EXPECT_LE(title.width, header->TitleRoom()) << text << " is cut at the header's edge";
            }
        }
        // Going back to the short title shows that the shrinking is worked out anew for each label
        // and does not stick after a long one.
        header->SetLabel("LUPE");
        EXPECT_EQ(header->TitleRect().height, fullHeight) << "a title that fits was made smaller";
        header->SetLabel(shown);
    }
}

TEST_F(HostDialogTest, FirstOpeningBuildsEveryPartWithoutAnAssertionAndCancelStoresOnlyTheGeometry)
{
    std::vector<std::string> assertions;
    // The list has to be in place before the handler is installed, and the handler stays for the
    // whole run, so assertions from building and destroying the dialog are caught as well as those
    // from the steps.
    gDialogAssertions = &assertions;
    const wxAssertHandler_t previous = wxSetAssertHandler(RecordDialogAssertion);
    // The flag outlives a dialog and a test, so it is put into a known state before the run.
    SmartObjectFlag() = false;
    Store()->Write("Zoom", 0L);
    wxString selected;
    DialogSetup setup;
    // The parameters exist only inside the host's Start call, so the chosen filter is copied out
    // here, after the dialog has ended and before they are destroyed.
    setup.after = [&](DynamicParametersHostIPM& params) { params.GetString("SelectedFilter", &selected); };
    wxString shown;
    const int32_t code = RunDialog(setup, [&](IPMHostDialog& dialog) {
        WaitUntilSettled(dialog);
        shown = dialog.GetSelectedFilter();
        EXPECT_EQ(dialog.GetNamePanel()->GetName(), "FilterNamePanel");
        EXPECT_FALSE(shown.empty());
        EXPECT_NE(dialog.GetFilterPanels()->GetCurrentPanel(), nullptr) << "the chosen effect's panel is shown";
        EXPECT_NE(dialog.GetButtonPanel()->SlotWindow(4), nullptr) << "brush allowed";
        EXPECT_EQ(dialog.GetViewOptions(), (std::vector<PreviewZoom>{{0, 0}, {1, 1}, {3, 1}}));
        // 240 * 160 = 38400 pixels, or 0.0384 megapixels, which shows as 0.0 with one decimal. The
        // ISO value and the model come from the harness's EXIF block.
        EXPECT_EQ(dialog.GetImageInfoLine(), "(0.0 MP, ISO 400, Cam 5D2)");
        EXPECT_EQ(dialog.GetColourClass(), 0);
        EXPECT_FALSE(dialog.IsLoupeStart()) << "1:1 starts the navigator";
        EXPECT_FALSE(dialog.GetNavigator()->IsLoupeMode());
        EXPECT_TRUE(dialog.GetNavigatorStack()->IsExpanded(dialog.GetNavigator()));
        EXPECT_EQ(dialog.GetQuickSavePanel()->GetSlotCount(), kQuickSaveSlotsDefault);
        EXPECT_FALSE(dialog.GetControlStack()->IsExpanded(dialog.GetQuickSavePanel()));
        EXPECT_TRUE(dialog.GetBrowserPanel()->IsShown());
        DialogShot(dialog, "dialog_first_opened");
        ExpectEveryLanguagesPanelTitlesFit(dialog);
        // Collapsed and expanded the other way: Cancel must not store it.
        dialog.GetControlStack()->Expand(dialog.GetQuickSavePanel(), true);
        SendHookKey(dialog, WXK_ESCAPE);
    });
    // Both are undone before the local vector goes out of scope; otherwise a later assertion would
    // write through a dangling pointer.
    wxSetAssertHandler(previous);
    gDialogAssertions = nullptr;
    EXPECT_EQ(code, kResultCancel);
    // The text after << is evaluated only when the check fails, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(assertions.empty()) << assertions.front();
    EXPECT_EQ(selected, shown) << "the first listed filter is recorded";
    EXPECT_TRUE(StoreHas("DialogWidth"));
    EXPECT_FALSE(StoreHas("ShowQSS"));
    EXPECT_FALSE(StoreHas("ShowLoupe"));
    EXPECT_TRUE(LoadFavoriteFilters().empty());
}

TEST_F(HostDialogTest, OkEndsWithTheLayerSettingUnlessTheBrushIsDisabledOrTheLayerIsASmartObject)
{
    // `code` is what OK must return and `brushButton` whether slot 4 must exist. The two are
    // separate: a stored layer 0 makes OK apply but keeps the brush, while a disabled brush or a
    // smart object removes the button and also turns a stored layer 1 into an apply.
    struct Case {
        const char* name;
        long layer;  // -1: not stored
        bool disableBrush;
        FxActionQuerySuite* query;
        int32_t code;
        bool brushButton;
    } cases[] = {
        {"layer missing", -1, false, nullptr, kResultNewLayer, true},
        {"layer 0", 0, false, nullptr, kResultApply, true},
        {"brush disabled", 1, true, nullptr, kResultApply, false},
        {"smart object", 1, false, &gSmartQuery, kResultApply, false},
        {"failing query", 1, false, &gFailingQuery, kResultNewLayer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one settings store. Without this, the value written by one case would
        // still be there for the next, and the missing-entry case needs it really absent.
        Store()->DeleteEntry("Layer");
        if (c.layer >= 0)
            Store()->Write("Layer", c.layer);
        // This test sets no warning handler, so a smart object message box would wait for an
        // answer that nobody gives.
        Store()->Write("showWarningSmartObject", false);
        SmartObjectFlag() = false;
        DialogSetup setup;
        setup.actionQuery = c.query;
        setup.parameters = [&](DynamicParametersHostIPM& params) {
            if (c.disableBrush)
                params.SetBool("disable_brush", true, false);
        };
        bool brush = false;
        const int32_t code = RunDialog(setup, [&](IPMHostDialog& dialog) {
            WaitUntilSettled(dialog);
            brush = dialog.GetButtonPanel()->SlotWindow(4) != nullptr;
            // Bar slots used in these tests: 0 is OK, 1 is Cancel, 2 is Help and 4 is the brush.
            ClickSlot(dialog, 0);
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(brush, c.brushButton);
        EXPECT_TRUE(StoreHas("ShowQSS")) << "OK stores the sections";
        // An entry left from this case would let the next one pass the check above without storing
        // anything.
        Store()->DeleteEntry("ShowQSS");
    }
    SmartObjectFlag() = false;
}

TEST_F(HostDialogTest, SmartObjectWarningComesFirstAndItsTickSilencesItForGood)
{
    SmartObjectFlag() = false;
    int warnings = 0;
    DialogSetup setup;
    setup.actionQuery = &gSmartQuery;
    // The harness queues this call before it builds the dialog, so it runs in the message box's
    // own modal loop. In the second run no box is found and the count stays at 1.
    setup.warning = [&](MessageDialog& box) {
        ++warnings;
        EXPECT_EQ(box.Style(), kMessageOkNotAgain);
        // The tick must be set before the click, since the click closes the box that reads it.
        box.ButtonPanel()->GetCheckBox()->SetValue(true);
        wxWindow* ok = box.ButtonPanel()->SlotWindow(0);
        wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
        click.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(click);
    };
    const auto cancel = [](IPMHostDialog& dialog) {
        WaitUntilSettled(dialog);
        ClickSlot(dialog, 1);
    };
    EXPECT_EQ(RunDialog(setup, cancel), kResultCancel);
    EXPECT_EQ(warnings, 1);
    // Starts as true so that a missing entry fails the check. The dialog itself is cancelled, so
    // the tick must be stored independently of how the dialog ends.
    bool again = true;
    Store()->Read("showWarningSmartObject", &again);
    EXPECT_FALSE(again);
    EXPECT_EQ(RunDialog(setup, cancel), kResultCancel);
    EXPECT_EQ(warnings, 1) << "never again";
    SmartObjectFlag() = false;
}

TEST_F(HostDialogTest, ARecordWithoutTheActionQueryKeepsTheSmartObjectFlag)
{
    // Value initialisation leaves actionQuery null, which is the first case. The flag is started
    // at true and then has to go to false and back to true, so a call that did nothing would be
    // noticed at each later step.
    FilterRecord record{};
    SmartObjectFlag() = true;
    TestSmartObject(&record);
    EXPECT_TRUE(SmartObjectFlag());
    record.actionQuery = &gFailingQuery;
    TestSmartObject(&record);
    EXPECT_FALSE(SmartObjectFlag());
    record.actionQuery = &gSmartQuery;
    TestSmartObject(&record);
    EXPECT_TRUE(SmartObjectFlag());
    SmartObjectFlag() = false;
}

// Starts a block of the preview on the worker, or on this thread when no
// worker may start; the queue is busy until its completion is handled.
PreviewBuffer* StartBlockRun(IPMHostDialog& dialog)
{
    // The preview's results can include the manager's main buffer. It is passed over because the
    // callers want a run of one of the preview's own blocks.
    for (PreviewBuffer* block : dialog.GetPreview()->GetBlockResults()) {
        if (block == dialog.GetManager()->GetMainBuffer())
            continue;
        block->Refresh(false);
        dialog.GetManager()->AddBuffer(block);
        dialog.GetManager()->ProcessNext();
        return block;
    }
    // Nothing was started because the preview has no block of its own. Callers assert on this, as
    // their clicks would otherwise meet an idle queue and end the dialog at once.
    return nullptr;
}

TEST_F(HostDialogTest, OkWhileAWorkerFiltersABufferEndsAtItsCompletionAndLaterChoicesChangeNothing)
{
    SmartObjectFlag() = false;
    Store()->Write("Zoom", 0L);  // blocks of the preview's own at 1:1
    bool stayedOpen = false;
    int32_t pendingSeen = 0;
    const int32_t code = RunDialog({}, [&](IPMHostDialog& dialog) {
        WaitUntilSettled(dialog);
        // Busy from the start until the completion has been handled here.
        ASSERT_NE(StartBlockRun(dialog), nullptr);
        ASSERT_TRUE(dialog.GetManager()->IsBusy());
        // The clicks and the key are processed synchronously and nothing here pumps the loop until
        // WaitUntil below. So even if the worker finishes early, its completion cannot be handled
        // yet, and the dialog must still be open when IsModal is read. The first OK sets the
        // pending result; the second OK, the Cancel and Escape must leave it alone.
        ClickSlot(dialog, 0);
        ClickSlot(dialog, 0);
        ClickSlot(dialog, 1);
        SendHookKey(dialog, WXK_ESCAPE);
        stayedOpen = dialog.IsModal();
        pendingSeen = dialog.GetPendingResult();
        EXPECT_TRUE(dialog.GetPreview()->IsBusyShown());
        EXPECT_TRUE(WaitUntil([&] { return !dialog.IsModal(); }, 30000));
        EXPECT_FALSE(dialog.GetManager()->IsBusy());
    });
    EXPECT_TRUE(stayedOpen);
    // No Layer entry was written, so OK stands for a new layer.
    EXPECT_EQ(pendingSeen, kResultNewLayer);
    EXPECT_EQ(code, kResultNewLayer);
    EXPECT_TRUE(StoreHas("ShowQSS")) << "the Cancel in between did not count";
}

TEST_F(HostDialogTest, CancelWhileARunThatGotNoWorkerIsPendingEndsAtItsCompletion)
{
    SmartObjectFlag() = false;
    Store()->Write("Zoom", 0L);
    bool busyAtClick = false;
    const int32_t code = RunDialog({}, [&](IPMHostDialog& dialog) {
        WaitUntilSettled(dialog);
        // Switched on only after settling, so that the refusal concerns just the block started
        // next. That run then happens on this thread, yet the queue stays busy until its
        // completion is handled.
        PreviewBufferFilterThread::RefuseStartsForTesting(true);
        ASSERT_NE(StartBlockRun(dialog), nullptr);
        busyAtClick = dialog.GetManager()->IsBusy();
        ClickSlot(dialog, 1);
        ClickSlot(dialog, 0);
        EXPECT_TRUE(WaitUntil([&] { return !dialog.IsModal(); }, 30000));
        PreviewBufferFilterThread::RefuseStartsForTesting(false);
    });
    // Repeats the reset inside the steps, because a failed ASSERT there leaves the lambda early
    // and the refusal would carry over to later tests.
    PreviewBufferFilterThread::RefuseStartsForTesting(false);
    EXPECT_TRUE(busyAtClick);
    EXPECT_EQ(code, kResultCancel);
    EXPECT_FALSE(StoreHas("ShowQSS")) << "the OK in between did not count";
}

TEST_F(HostDialogTest, EscapeEndsPickingFirstAndZoomKeysNeedCtrlAlone)
{
    Store()->Write("Zoom", 0L);
    int32_t afterFirstEscape = kStillOpen;
    const int32_t code = RunDialog({}, [&](IPMHostDialog& dialog) {
        WaitUntilSettled(dialog);
        Preview* preview = dialog.GetPreview();
        // Ctrl is required and Alt spoils it, while Shift does no harm, as the numeric minus with
        // Ctrl and Shift shows.
        struct Key {
            int code;
            int mods;
            bool zooms;
        } keys[] = {
            {'+', wxMOD_NONE, false},
            {'+', wxMOD_ALT | wxMOD_CONTROL, false},
            {'+', wxMOD_CONTROL, true},
            {'-', wxMOD_ALT, false},
            {'-', wxMOD_CONTROL, true},
            {WXK_NUMPAD_ADD, wxMOD_CONTROL, true},
            {WXK_NUMPAD_SUBTRACT, wxMOD_CONTROL | wxMOD_SHIFT, true},
            {'=', wxMOD_CONTROL, true},
            {WXK_SUBTRACT, wxMOD_CONTROL, true},
        };
        for (const Key& k : keys) {
            // Taken afresh for each key, since every key acts on the zoom the previous one left.
            const PreviewZoom before = preview->GetGeometry().GetZoom();
            const int32_t modeBefore = preview->GetGeometry().GetZoomMode();
            SendHookKey(dialog, k.code, k.mods);
            // A change of mode counts as zooming even if the zoom value happens to come out the
            // same.
            const bool zoomed =
                !(preview->GetGeometry().GetZoom() == before) || preview->GetGeometry().GetZoomMode() != modeBefore;
            EXPECT_EQ(zoomed, k.zooms) << k.code << " mods " << k.mods;
        }
        preview->SetPickMode("qvr3.pick", *wxCROSS_CURSOR, *wxSTANDARD_CURSOR);
        ASSERT_TRUE(preview->IsPickMode());
        // The first Escape may only leave pick mode; the second one, with no picking left to end,
        // cancels the dialog.
        SendHookKey(dialog, WXK_ESCAPE);
        EXPECT_FALSE(preview->IsPickMode());
        afterFirstEscape = dialog.IsModal() ? kStillOpen : 0;
        SendHookKey(dialog, WXK_ESCAPE);
    });
    EXPECT_EQ(afterFirstEscape, kStillOpen);
    EXPECT_EQ(code, kResultCancel);
}

TEST_F(HostDialogTest, OkStoresTheSectionsAndFavouritesAndTheNextOpeningReadsThem)
{
    // Out of range on purpose: 250 is cut to 100 slots here, and the 0 written before the second
    // opening is raised to 1.
    Store()->Write("QuickSaveSlotCount", 250L);
    const int32_t first = RunDialog({}, [&](IPMHostDialog& dialog) {
        WaitUntilSettled(dialog);
        EXPECT_EQ(dialog.GetQuickSavePanel()->GetSlotCount(), 100);
        dialog.GetControlStack()->Expand(dialog.GetQuickSavePanel(), true);
        dialog.GetNavigatorStack()->Expand(dialog.GetNavigator(), false);
        dialog.GetBrowserPanel()->GetBrowser()->ToggleFavorite("qvr3::Ink");
        ClickSlot(dialog, 0);
    });
    EXPECT_EQ(first, kResultNewLayer);
    // Both start as the opposite of what is expected, so an entry that was not stored fails the
    // checks.
    bool qss = false, loupe = true;
    Store()->Read("ShowQSS", &qss);
    Store()->Read("ShowLoupe", &loupe);
    EXPECT_TRUE(qss);
    EXPECT_FALSE(loupe);
    EXPECT_EQ(LoadFavoriteFilters(), std::vector<std::string>{"qvr3::Ink"});

    Store()->Write("QuickSaveSlotCount", 0L);
    RunDialog({}, [&](IPMHostDialog& dialog) {
        WaitUntilSettled(dialog);
        EXPECT_EQ(dialog.GetQuickSavePanel()->GetSlotCount(), 1);
        EXPECT_TRUE(dialog.GetControlStack()->IsExpanded(dialog.GetQuickSavePanel()));
        EXPECT_FALSE(dialog.GetNavigatorStack()->IsExpanded(dialog.GetNavigator()));
        EXPECT_EQ(dialog.GetFavourites(), std::vector<std::string>{"qvr3::Ink"});
        ClickSlot(dialog, 1);
    });
}

TEST_F(HostDialogTest, HiddenBrowserGivesThePreviewItsWidthAndTheWindowHoldsItsMinimum)
{
    int withBrowser = 0, browserWidth = 0;
    RunDialog({}, [&](IPMHostDialog& dialog) {
        WaitUntilSettled(dialog);
        const wxSize minimum = dialog.GetSizer()->GetMinSize();
        // Asks for far less than the content needs; the window must stop at its sizer's minimum
        // and at no less than 640 wide.
        dialog.SetSize(100, 100);
        EXPECT_GE(dialog.GetSize().x, minimum.x);
        EXPECT_GE(dialog.GetSize().y, minimum.y);
        EXPECT_GE(dialog.GetSize().x, 640);
        // The layout after the resize has to be finished before the widths are read, as the second
        // run is measured against them.
        WaitUntilIdle();
        withBrowser = dialog.GetPreview()->GetSize().x;
        browserWidth = dialog.GetBrowserPanel()->GetSize().x + dialog.GetCategoryTabs()->GetSize().x;
        ClickSlot(dialog, 1);
    });
    Store()->Write("ShowFilterbrowser", false);
    // Zoom 1 is the fit setting, which opens the loupe, where the 0 of the first test opens the
    // navigator at 1:1.
    Store()->Write("Zoom", 1L);
    RunDialog({}, [&](IPMHostDialog& dialog) {
        WaitUntilSettled(dialog);
        EXPECT_FALSE(dialog.GetBrowserPanel()->IsShown());
        EXPECT_FALSE(dialog.GetCategoryTabs()->IsShown());
        EXPECT_GE(dialog.GetPreview()->GetSize().x, withBrowser + browserWidth);
        EXPECT_TRUE(dialog.IsLoupeStart()) << "fit starts the loupe";
        EXPECT_TRUE(dialog.GetNavigator()->IsLoupeMode());
        DialogShot(dialog, "dialog_browser_hidden_loupe");
        ClickSlot(dialog, 1);
    });
}

TEST_F(HostDialogTest, HelpHandsTheLauncherThePageInTheModuleFolder)
{
    std::vector<wxString> opened;
    // The launcher is kept beyond the dialog and captures the local vector by reference, so it is
    // cleared again before the test returns.
    SetHelpLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    RunDialog({}, [&](IPMHostDialog& dialog) {
        WaitUntilSettled(dialog);
        ClickSlot(dialog, 2);
        // Help must leave the dialog open, which is why a Cancel follows.
        EXPECT_TRUE(dialog.IsModal());
        ClickSlot(dialog, 1);
    });
    SetHelpLauncher(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], HelpPageAddress(GetPluginFolder()));
    EXPECT_TRUE(opened[0].StartsWith("file://")) << opened[0];
    EXPECT_TRUE(opened[0].EndsWith("/Help/index.html")) << opened[0];
}

// Where no browser opens the page, the box names the page's file so the
// user can open it.
TEST_F(HostDialogTest, HelpThatCannotOpenNamesThePageFile)
{
    SetHelpLauncher([](const wxString&) { return false; });
    wxString said;
    RunDialog({}, [&](IPMHostDialog& dialog) {
        WaitUntilSettled(dialog);
        // Queued before the click because ClickSlot does not return while the box is open; the
        // call runs in the box's modal loop, reads the text and closes it. If no box appears, the
        // text stays empty and the comparison fails.
        wxTheApp->CallAfter([&said] {
            if (MessageDialog* box = OpenMessageBox()) {
                said = box->MessageText()->GetLabel();
                said.Replace("\n", " ");  // the box wraps long lines
                box->EndModal(kMessageResultOk);
            }
        });
        ClickSlot(dialog, 2);
        ClickSlot(dialog, 1);
    });
    SetHelpLauncher(nullptr);
    const wxString page = GetPluginFolder() + "/Help/index.html";
    EXPECT_EQ(said.utf8_string(),
              ("The help page could not be opened in a browser. Open it yourself: " + wxFileName(page).GetFullPath())
                  .utf8_string());
}

// A picture of the dialog in each appearance of its preview, checked for
// what the preview must show there: the frame around the views in the
// appearance's own colour, and the image inside them.
TEST_F(HostDialogTest, GalleryEachAppearance)
{
    RunDialog({}, [&](IPMHostDialog& dialog) {
        for (int appearance = 0; appearance < 3; ++appearance) {
            SCOPED_TRACE(appearance);
            Preview* preview = dialog.GetPreview();
            preview->SetAppearance(appearance, true);
            const wxImage shot = DialogShot(dialog, "dialog_appearance_" + std::to_string(appearance));
            // A failed ASSERT leaves the steps before the Cancel at the end; the harness then
            // closes the dialog itself with kStillOpen.
            ASSERT_TRUE(shot.IsOk());
            wxRect place = preview->GetScreenRect();
            // Turns screen coordinates into positions in the picture, whose origin is the dialog's
            // corner. A preview at (300, 250) in a dialog at (100, 200) lies at (200, 50).
            place.Offset(-dialog.GetScreenPosition());
            ASSERT_TRUE(wxRect(shot.GetSize()).Contains(place));
            const PreviewRgb frame = PreviewSkinFor(appearance).background;
            // The small test image sits in the middle of a frame that fills
            // the rest; the filtered image is black and white in places.
            int framePixels = 0;
            int darkPixels = 0;
            int lightPixels = 0;
            for (int y = place.y; y < place.GetBottom(); ++y)
                for (int x = place.x; x < place.GetRight(); ++x) {
                    const int r = shot.GetRed(x, y), g = shot.GetGreen(x, y), b = shot.GetBlue(x, y);
                    // Frame pixels are counted first and skipped, so an appearance with a very
                    // dark or light frame cannot pass for image content below.
                    if (r == frame.r && g == frame.g && b == frame.b) {
                        ++framePixels;
                        continue;
                    }
                    // The comparison adds 1 or 0. Dark means that even the strongest channel is
                    // under 40, light that even the weakest is over 190, so saturated colours
                    // count as neither.
                    darkPixels += std::max({r, g, b}) < 40;
                    lightPixels += std::min({r, g, b}) > 190;
                }
            const int area = place.width * place.height;
            // For a preview of 600 by 400, an area of 240000, this asks for more than 120000 frame
            // pixels, 1200 dark ones and 480 light ones.
            EXPECT_GT(framePixels, area / 2) << "the frame is not in its colour";
            EXPECT_GT(darkPixels, area / 200) << "the views show no image";
            EXPECT_GT(lightPixels, area / 500) << "the views show no image";
        }
        ClickSlot(dialog, 1);
    });
}

}  // namespace
}  // namespace dialoggui
}  // namespace fxsuite
