// The control bar over a live preview: its buttons change the preview's
// tool, view mode, appearance and display type, its choices reach the
// parent with the bar's own id, it starts from the settings store, and the
// gallery gets a picture of the bar for each colour model.
#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "host/entry/SettingsStore.h"
#include "host/filterobject/IPMFilterObject.h"
#include "params/DynamicParameters.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/controlpanel/PreviewControlPanel.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewEffectScene.h"

namespace fxsuite {
namespace {

// Lies outside the ids 0 to 8 of the bar's controls, so an event recorded with this id cannot be a
// control's own.
constexpr wxWindowID kPanelId = 1003;

// A store of its own in a temporary folder while the test runs.
class PanelStore {
public:
    // The process id in the folder's name keeps test processes running side by side apart, and a
    // folder left by an earlier process with the same id is cleared first. The variable is set
    // before the store is installed, so that the store lands in the temporary folder.
    PanelStore()
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("fxsuite_panel_gui_" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::remove_all(folder_);
        // The old value is copied at once, because setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            old_ = old;
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        InstallSettingsConfig();
    }
    // Undoes the constructor in reverse: the store goes while the variable still points at its
    // folder, then the variable is restored, then the folder is deleted. A variable that was unset
    // or empty before ends up unset; the XDG rules treat the two alike.
    ~PanelStore()
    {
        RemoveSettingsConfig();
        if (old_.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        std::filesystem::remove_all(folder_);
    }
    // A copy would restore the variable and delete the folder a second time.
    PanelStore(const PanelStore&) = delete;
    PanelStore& operator=(const PanelStore&) = delete;

private:
    std::filesystem::path folder_;
    std::string old_;
};

// A 200 x 150 image in a 320 x 200 preview under the bar.
void WithPanelPreview(wxFrame* frame, const std::function<void(Preview*, FilterRecord&)>& body)
{
    const fxhost::HostImage image = previewhost::MakeImage(200, 150, plugInModeRGBColor);
    previewhost::RunEffectScene(image, "qvr3::BrillianceWarmth", [&](previewhost::EffectScene& s) {
        frame->SetClientSize(720, 240);
        // Appearance 1 equals the bar's own default, so preview and bar start out agreeing.
        auto* preview = new Preview(frame, 1001,
                                    {.record = &s.record,
                                     .filter = s.filter,
                                     .render = &s.render,
                                     .manager = &s.manager,
                                     .position = wxPoint(0, 30),
                                     .size = wxSize(320, 200),
                                     .appearance = 1});
        WaitUntilIdle();
        // A body that points a panel at this preview must destroy the panel before it returns,
        // since the preview is destroyed below and the panel holds only a plain pointer.
        body(preview, s.record);
        ASSERT_TRUE(WaitUntil([&] { return !s.manager.IsBusy(); }, 30000));
        preview->Destroy();
        WaitUntilIdle();
    });
}

PreviewControlPanel* NewPanel(wxWindow* parent, const PreviewControlPanelOptions& options, int y = 0, int width = 720)
{
    // The width is a minimum. A bar whose best width is 800 becomes 800 wide even if 720 was asked
    // for, so its controls have room and the clicks meet them.
    auto* panel = new PreviewControlPanel(parent, kPanelId, wxPoint(0, y), wxSize(width, 24), options);
    panel->SetSize(std::max(panel->GetBestSize().x, width), TopPanel::kHeight);
    panel->Layout();
    return panel;
}

wxPoint PanelMiddle(const wxRect& rect) { return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }

// The click point comes from the bar's own geometry, so the tests follow a change of icon or
// segment size.
void ClickSegment(RadioButtonBar* bar, int segment) { Click(bar, PanelMiddle(bar->Geometry().SegmentRect(segment))); }

void ClickBox(CheckBox* box) { Click(box, PanelMiddle(box->GetLayout().box)); }

void ClickButton(wxWindow* button) { Click(button, PanelMiddle(wxRect(button->GetClientSize()))); }

// The last event of a type the parent saw.
const RecordedEvent* LastPanelEvent(const EventRecorder& recorder, wxEventType type)
{
    // Stays null if no event of the type was seen. The result points into the recorder's list, so
    // callers ask again after further events instead of keeping it.
    const RecordedEvent* last = nullptr;
    for (const RecordedEvent& e : recorder.Events())
        if (e.type == type)
            last = &e;
    return last;
}

using ControlPanelTest = GuiTest;

TEST_F(ControlPanelTest, ButtonsDriveThePreviewAndTheParentHearsWithTheBarsId)
{
    // Outlives the whole scene, so the bar reads from and saves to this empty store. Nothing is
    // stored yet, and the bar therefore starts from its defaults.
    PanelStore store;
    WithPanelPreview(Frame(), [&](Preview* preview, FilterRecord&) {
        // Has to listen before the bar is built, because the constructor already announces the
        // browser choice and the tool.
        EventRecorder parent(Frame(),
                             {wxEVT_COMMAND_ENTER, wxEVT_COMMAND_COMBOBOX_SELECTED, wxEVT_COMMAND_RADIOBOX_SELECTED,
                              wxEVT_COMMAND_CHECKBOX_CLICKED, wxEVT_COMMAND_BUTTON_CLICKED});
        PreviewControlPanelOptions options;
        options.browserBar = true;
        options.printImpressionCheckBox = true;
        PreviewControlPanel* panel = NewPanel(Frame(), options);
        WaitUntilIdle();
        // Built: the stored browser choice was announced, then the tool.
        ASSERT_NE(LastPanelEvent(parent, wxEVT_COMMAND_RADIOBOX_SELECTED), nullptr);
        EXPECT_EQ(LastPanelEvent(parent, wxEVT_COMMAND_RADIOBOX_SELECTED)->integer, 1);
        ASSERT_NE(LastPanelEvent(parent, wxEVT_COMMAND_ENTER), nullptr);
        EXPECT_EQ(LastPanelEvent(parent, wxEVT_COMMAND_ENTER)->id, kPanelId);
        EXPECT_EQ(LastPanelEvent(parent, wxEVT_COMMAND_ENTER)->integer, kToolArrow);

        panel->SetPreview(preview);
        // The tool announced during construction had no preview to act on, so it is applied again
        // here.
        panel->ReapplyTool();
        EXPECT_EQ(preview->GetCursorMode(), 2);

        struct ToolStep {
            int32_t tool, cursorMode;
        };
        // The cursor modes do not follow the tool numbers: loupe 1 gives 3, hand 2 gives 1 and
        // arrow 0 gives 2. The arrow is already the current tool, so it comes last to make each
        // step a real change.
        for (const ToolStep step : {ToolStep{kToolLoupe, 3}, ToolStep{kToolHand, 1}, ToolStep{kToolArrow, 2}}) {
            SCOPED_TRACE(step.tool);
            ClickButton(panel->GetToolButton(step.tool));
            EXPECT_EQ(panel->GetTool(), step.tool);
            EXPECT_EQ(preview->GetCursorMode(), step.cursorMode);
            for (int32_t t = kToolArrow; t <= kToolHand; ++t) {
                EXPECT_EQ(panel->GetToolButton(t)->IsPressed(), t == step.tool);
                EXPECT_EQ(panel->GetToolButton(t)->IsActive(), t == step.tool);
            }
            EXPECT_EQ(LastPanelEvent(parent, wxEVT_COMMAND_ENTER)->id, kPanelId);
            EXPECT_EQ(LastPanelEvent(parent, wxEVT_COMMAND_ENTER)->integer, step.tool);
        }
        // No button's own click travels past the bar.
        EXPECT_EQ(parent.Count(wxEVT_COMMAND_BUTTON_CLICKED), 0u);

        // Views: the split disables the box, the box clears the effect, and
        // back in the single view the cleared box holds.
        ClickSegment(panel->GetViewBar(), 1);
        // The modes in this part are 8 for the split, 4 for two views, and 1 or 0 for the single
        // view with or without the effect.
        EXPECT_EQ(preview->GetViewMode(), 8);
        EXPECT_FALSE(panel->GetPreviewBox()->IsEnabled());
        ClickSegment(panel->GetViewBar(), 0);
        EXPECT_EQ(preview->GetViewMode(), 1);
        EXPECT_TRUE(panel->GetPreviewBox()->IsEnabled());
        ClickBox(panel->GetPreviewBox());
        EXPECT_FALSE(panel->IsEffectShown());
        EXPECT_EQ(preview->GetViewMode(), 0);
        ClickSegment(panel->GetViewBar(), 2);
        EXPECT_EQ(preview->GetViewMode(), 4);
        ClickSegment(panel->GetViewBar(), 0);
        // Mode 4 does not tell whether the effect is shown, so the 0 here proves that the bar
        // remembered the cleared box.
        EXPECT_EQ(preview->GetViewMode(), 0);
        ClickBox(panel->GetPreviewBox());
        EXPECT_EQ(preview->GetViewMode(), 1);

        // Appearance cycles 1, 2, 0.
        ASSERT_EQ(panel->GetAppearance(), 1);
        ClickButton(panel->GetAppearanceButton());
        EXPECT_EQ(preview->GetAppearance(), 2);
        ClickButton(panel->GetAppearanceButton());
        EXPECT_EQ(preview->GetAppearance(), 0);
        EXPECT_EQ(panel->GetAppearance(), 0);

        // Display type: InkingColour chosen from the list, then the inking
        // entries switched off fall back to the whole image.
        parent.Clear();
        panel->GetDisplayTypeCombo()->ListPopup()->SendItemEvent(10);
        ASSERT_TRUE(WaitUntil([&] { return LastPanelEvent(parent, wxEVT_COMMAND_COMBOBOX_SELECTED) != nullptr; }));
        EXPECT_EQ(LastPanelEvent(parent, wxEVT_COMMAND_COMBOBOX_SELECTED)->id, kPanelId);
        EXPECT_EQ(LastPanelEvent(parent, wxEVT_COMMAND_COMBOBOX_SELECTED)->integer, 10);
        // Entry and display type are different numbers: the parent gets the list index, 10, while
        // the preview gets that entry's type, 16.
        EXPECT_EQ(preview->GetDisplayType(), 16);
        // Selects the entry explicitly, since EnableInkingTypes falls back only when the combo's
        // own selection lies in the inking run.
        panel->GetDisplayTypeCombo()->Select(10);
        panel->EnableInkingTypes(false);
        EXPECT_EQ(panel->GetDisplayTypeCombo()->GetSelection(), 0);
        EXPECT_EQ(preview->GetDisplayType(), 0);
        // The run is entries 9 and 10; entry 6 lies outside it and must stay enabled.
        EXPECT_FALSE(panel->GetDisplayTypeCombo()->IsItemEnabled(9));
        EXPECT_FALSE(panel->GetDisplayTypeCombo()->IsItemEnabled(10));
        EXPECT_TRUE(panel->GetDisplayTypeCombo()->IsItemEnabled(6));
        panel->EnableInkingTypes(true);
        EXPECT_TRUE(panel->GetDisplayTypeCombo()->IsItemEnabled(10));

        // The browser bar and the print box are only passed on.
        ClickSegment(panel->GetBrowserBar(), 0);
        EXPECT_EQ(LastPanelEvent(parent, wxEVT_COMMAND_RADIOBOX_SELECTED)->id, kPanelId);
        EXPECT_EQ(LastPanelEvent(parent, wxEVT_COMMAND_RADIOBOX_SELECTED)->integer, 0);
        ClickBox(panel->GetPrintImpressionBox());
        ASSERT_NE(LastPanelEvent(parent, wxEVT_COMMAND_CHECKBOX_CLICKED), nullptr);
        EXPECT_EQ(LastPanelEvent(parent, wxEVT_COMMAND_CHECKBOX_CLICKED)->id, kPanelId);
        // The box is created clear, so the first click reports 1.
        EXPECT_EQ(LastPanelEvent(parent, wxEVT_COMMAND_CHECKBOX_CLICKED)->integer, 1);
        // The "Preview" box is the bar's own business.
        for (const RecordedEvent& e : parent.Events())
            EXPECT_EQ(e.id, kPanelId);

        panel->SaveSettings();
        wxConfigBase* config = wxConfigBase::Get(false);
        // The values are what the clicks left behind: the single view with its effect, appearance
        // 0 after two steps, the arrow, and browser choice 0. The fallback -9 matches none of
        // them, so a key that was not written fails the check.
        EXPECT_EQ(config->ReadLong("PreviewMode", -9), 1);
        EXPECT_EQ(config->ReadLong("Appearance", -9), 0);
        EXPECT_EQ(config->ReadLong("Tool", -9), 0);
        EXPECT_EQ(config->ReadLong("ShowFilterbrowser", -9), 0);
        // Destroyed inside the body, while the preview it points to still exists.
        panel->Destroy();
        WaitUntilIdle();
    });
}

TEST_F(ControlPanelTest, StartsFromTheStoredChoices)
{
    PanelStore store;
    wxConfigBase* config = wxConfigBase::Get(false);
    // Written before the bar is created, because its constructor is where the store is read.
    config->Write("PreviewMode", 6L);
    config->Write("Tool", 1L);
    config->Write("Appearance", 2L);
    config->Write("ZoomDefault", 0L);
    PreviewControlPanelOptions options;
    options.fullViewSet = false;
    options.colourModel = kPanelGrey;
    PreviewControlPanel* panel = NewPanel(Frame(), options);
    EXPECT_EQ(panel->GetViewMode(), 6);
    // Mode 6 belongs to the smaller view set chosen above, where it is the last segment. It is a
    // split, so the box below is disabled.
    EXPECT_EQ(panel->GetViewBar()->GetSelection(), 2);
    EXPECT_FALSE(panel->GetPreviewBox()->IsEnabled());
    EXPECT_EQ(panel->GetTool(), kToolLoupe);
    EXPECT_TRUE(panel->GetToolButton(kToolLoupe)->IsPressed());
    EXPECT_EQ(panel->GetAppearance(), 2);
    EXPECT_FALSE(panel->GetZoomFit());
    // Start values that GetScale cannot return here, so the checks show that both numbers were
    // written.
    int32_t n = -1, d = -1;
    panel->GetScale(&n, &d);
    // Fitting is off and no scale was stored, which leaves the default of 1 to 1.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(panel->GetBrowserBar(), nullptr);
    EXPECT_EQ(panel->GetPrintImpressionBox(), nullptr);

    // The grey list has one inking entry; the other model's list stays whole.
    ComboBox* combo = panel->GetDisplayTypeCombo();
    // Entries 0 to 4, of which only the last is an inking entry. Selecting it first makes the
    // fallback to entry 0 visible.
    ASSERT_EQ(combo->GetCount(), 5u);
    combo->Select(4);
    panel->EnableInkingTypes(false);
    EXPECT_EQ(combo->GetSelection(), 0);
    EXPECT_FALSE(combo->IsItemEnabled(4));
    EXPECT_TRUE(combo->IsItemEnabled(2));

    // The stored scale is still 1 to 1, but GetScale hides it while fitting.
    panel->SetZoomFit(true);
    panel->GetScale(&n, &d);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(d, 0);
    panel->Destroy();
    WaitUntilIdle();
}

// The picture is read from the screen, so the window must be shown, painted and not covered by
// another one.
bool SavePanelShot(wxWindow* window, const std::string& name)
{
    const std::filesystem::path folder(FX_GALLERY_DIR);
    std::filesystem::create_directories(folder);
    return SaveScreenRect(window->GetScreenRect(), (folder / (name + ".png")).string());
}

TEST_F(ControlPanelTest, GalleryShowsTheBarForEachColourModel)
{
    struct Shot {
        const char* name;
        int32_t model;
        bool mask, full, browser;
    };
    // Between them the shots cover both view sets and both kinds of list: the grey one takes the
    // smaller set, the mask one the mask's display types, and the first adds the browser bar and
    // the print box.
    const Shot shots[] = {
        {"control_panel_rgb", kPanelRGB, false, true, true},     {"control_panel_cmyk", kPanelCMYK, false, true, false},
        {"control_panel_grey", kPanelGrey, false, false, false}, {"control_panel_lab", kPanelLab, false, true, false},
        {"control_panel_mask", kPanelRGB, true, true, false},
    };
    auto* frame = new wxFrame(Frame(), wxID_ANY, "bars", wxPoint(0, 0));
    // One strip of 30 pixels for each of the five shots, so the last bar starts at y 120. A
    // further shot needs a taller frame.
    frame->SetClientSize(1000, 5 * 30);
    std::vector<PreviewControlPanel*> panels;
    int y = 0;
    for (const Shot& shot : shots) {
        PreviewControlPanelOptions options;
        options.colourModel = shot.model;
        options.maskList = shot.mask;
        options.fullViewSet = shot.full;
        options.browserBar = shot.browser;
        options.printImpressionCheckBox = shot.browser;
        panels.push_back(NewPanel(frame, options, y, 1000));
        y += 30;
    }
    // Lit choices show in the pictures: the hand, a split view.
    panels[1]->SetTool(kToolHand);
    // SelectAndNotify rather than Select, so that OnViewBar runs and the bar's mode follows the
    // lit segment.
    panels[2]->GetViewBar()->SelectAndNotify(1);
    frame->Show();
    // Being shown is not enough: the wait for idle after it gives the bars time to paint before
    // their pixels are read.
    ASSERT_TRUE(WaitUntil([&] { return panels.back()->IsShownOnScreen(); }));
    WaitUntilIdle();
    for (size_t i = 0; i < panels.size(); ++i)
        EXPECT_TRUE(SavePanelShot(panels[i], shots[i].name)) << shots[i].name;
    // The bars are children of this frame and go with it, so the pointers in panels must not be
    // used after this.
    frame->Destroy();
    WaitUntilIdle();
}

}  // namespace
}  // namespace fxsuite
