// The module's one filter dialog: the preview with its navigator and
// control bar, the filter browser with its category tabs, the name panel,
// the chosen effect's panel and the quick-save slots. The host bridge runs
// it modally; it ends with 5100 apply, 5101 cancel, 5102 brush or 5103 new
// layer, and never while the worker filters a buffer: an end chosen then
// waits for that buffer's completion.
#pragma once

#include <wx/string.h>
#include <wx/weakref.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fxplugin.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "imaging/hostservices/ColourConverterPS.h"
#include "params/DynamicParameters.h"
#include "ui/controls/buttons/BaseButton.h"
#include "ui/controls/frame/DialogBase.h"
#include "ui/controls/scrolling/FoldPanel.h"
#include "ui/controls/scrolling/QuickSaveSlotPanel.h"
#include "ui/controls/pages/RoundEdgeControl.h"
#include "ui/controls/values/WindowIds.h"
#include "ui/dialog/controlpoints/ControlPointGroups.h"
#include "ui/dialog/browser/FilterBrowser.h"
#include "ui/dialog/browser/FilterNamePanel.h"
#include "ui/dialog/hostdialog/HostDialogRules.h"
#include "ui/dialog/hostdialog/KeyFocusGuard.h"
#include "ui/dialog/builder/IPMHostFilterDialog.h"
#include "ui/dialog/builder/IPMHostXMLBuilder.h"
#include "ui/dialog/hostdialog/ParamControlChange.h"
#include "ui/dialog/picks/PickingCursors.h"
#include "ui/dialog/controlpoints/QuickSaveStore.h"
#include "ui/preview/queue/FilterThreadManager.h"
#include "ui/preview/navigator/Navigator.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/children/PreviewChildEvent.h"
#include "ui/preview/children/PreviewChildListeners.h"
#include "ui/preview/children/PreviewChildObjectList.h"
#include "ui/preview/controlpanel/PreviewControlPanel.h"
#include "ui/preview/view/PreviewGeometry.h"
#include "ui/preview/children/PreviewUpdateListener.h"
#include "ui/preview/view/WholeImageRender.h"

class wxBoxSizer;
class wxKeyEvent;

namespace fxsuite {

class DialogButtonPanel;

// Window ids the dialog and its parts talk through.
enum : int32_t {
    kControlBarId = 1000,
    kPreviewId = 1001,
    kNavigatorId = 1002,
    kSettingsButtonId = 1003,
    kZoomFitCommand = 1005,
    kZoomOneToOneCommand = 1006,
    kZoomInCommand = 1007,
    kZoomOutCommand = 1008,
    kThreadDoneId = 1009,
    kToolArrowCommand = 1010,
    kToolHandCommand = 1011,
    kToolLoupeCommand = 1012,
    kNamePanelId = 1013,
    kCategoryTabsId = 1014,
    kBrowserId = 1015,
    kShowBrowserCommand = 1016,
    kHideBrowserCommand = 1017,
    kChildCommandD = 1019,
    kChildCommandA = 1020,
    kChildCommandShiftA = 1021,
    // Updates of the selected filter's child list come back through the
    // event queue under this id, after the child's own handling has finished.
    kChildRelayId = 1024,
    kHelpButtonId = 5009,
};

// Whether the layer being filtered is a smart object; kept between
// dialogs. The test asks the record's action query: an error counts as no
// smart object; a record without the query leaves the flag as it was.
bool& SmartObjectFlag();
void TestSmartObject(const FilterRecord* record);

// Opens the help page; tests put their own in place. Null restores the
// default browser.
using HelpLauncher = std::function<bool(const wxString& address)>;
void SetHelpLauncher(HelpLauncher launcher);
// The address of the help page in the module's folder.
wxString HelpPageAddress(const wxString& moduleFolder);

// One accelerator: modifier flags (wxACCEL_*), key code, command id.
struct DialogAccelerator {
    int flags;
    int keyCode;
    int command;
};
const std::vector<DialogAccelerator>& DialogAccelerators();

// What the control bar tells the build: zoom fit or scale, view mode and
// appearance, as it read them from the settings store.
struct ControlBarState {
    bool zoomFit = true;
    int32_t numerator = 1;
    int32_t denominator = 1;
    int32_t viewMode = 1;
    int32_t zoomMode = 0;
    int32_t appearance = 1;
};

class IPMHostDialog : public DialogBase, public PreviewUpdateListener {
public:
    // Builds the whole window without showing it.
    IPMHostDialog(wxWindow* parent, DynamicParametersHostIPM* parameters, FilterRecord* record,
                  IPMHostFilterRegistry* registry);
    ~IPMHostDialog() override;

    void OnPreviewUpdate(PreviewChildObjectList* list, PreviewChildEvent* event, PreviewChildObject* child,
                         const wxRect& rect) override;

    // Geometry always; the views, the control bar and the favourites only
    // when not cancelled.
    void SaveSettings(bool cancelled);
    void ApplyCategoryTabs();
    void ShowError(const wxString& message);

    // What the tests read.
    Preview* GetPreview() const { return preview_; }
    PreviewControlPanel* GetControlBar() const { return controlBar_; }
    Navigator* GetNavigator() const { return navigator_; }
    IPMHostFilterbrowserPanel* GetBrowserPanel() const { return browser_; }
    RoundEdgeControl* GetCategoryTabs() const { return tabs_; }
    IPMHostFilterNamePanel* GetNamePanel() const { return namePanel_; }
    IPMHostFilterDialog* GetFilterPanels() const { return filterPanels_; }
    QuickSaveSlotPanel* GetQuickSavePanel() const { return quickSave_; }
    FoldPanel* GetControlStack() const { return controlStack_; }
    FoldPanel* GetNavigatorStack() const { return navigatorStack_; }
    DialogButtonPanel* GetButtonPanel() const { return buttons_; }
    FilterThreadManager* GetManager() const { return manager_.get(); }
    WholeImageRender* GetRender() const { return render_.get(); }
    const wxString& GetSelectedFilter() const { return selected_; }
    const std::vector<std::string>& GetFavourites() const { return favourites_; }
    const std::vector<PreviewZoom>& GetViewOptions() const { return viewOptions_; }
    int32_t GetColourClass() const { return colourClass_; }
    int32_t GetPendingResult() const { return pending_.Get(); }
    bool IsImageSizeKnown() const { return imageSizeKnown_; }
    const wxString& GetImageInfoLine() const { return infoLine_; }
    bool IsLoupeStart() const { return loupe_; }
    // Which parameter each control's id stands for.
    const IdNameMap& GetIdNames() const { return names_; }

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    // The build in its order: each step reads what the ones before made.
    void Build();
    void TakeFavourites();
    void WarnOfSmartObject();
    void MeasureImage();
    void ChooseFilter();
    void CreateRender();
    void CreateDialogWindow();
    void CreateChildLists();
    void CreateBuilder();
    void CreateWorkerQueue();
    void CreateButtonBar();
    void LayOutContent(wxSizer* main);
    void RestoreStoredGeometry();
    void ShowChosenFilter();
    void ComputeChosenIntegrals();
    void SetAccelerators();
    void BindDialogEvents();
    // The windows over the button bar, in their creation order.
    wxSizer* CreateMainSizer(const wxString& name);
    void CreateNavigatorStack(const wxString& name);
    void CreateBrowser();
    void CreateCategoryTabs();
    void ReadImageInfo();
    void CreatePreview();
    wxSizer* ArrangeMainSizer();
    FoldPanel* CreateControlPanel(const wxString& name, bool loupe);
    Navigator* CreateNavigator(wxWindow* parent, const wxString& name);
    // The control bar above the preview, and what it tells the build.
    PreviewControlPanel* CreateControlBar();
    void SaveControlBarSettings();
    void ReapplyTool();

    // Control events, parameter changes, picking, tools and filter
    // switching (IPMHostDialogEvents.cpp).
    void BindControlEvents();
    void OnControlEvent(wxCommandEvent& event);
    void OnParamControlChanged(wxCommandEvent& event, const wxString& name);
    void OnPreviewEvent(wxCommandEvent& event);
    void OnNavigatorEvent(wxCommandEvent& event);
    void OnControlPanelEvent(wxCommandEvent& event);
    void OnShowFilterbrowser(wxCommandEvent& event);
    void OnZoomCommand(wxCommandEvent& event);
    void OnToolCommand(wxCommandEvent& event);
    void OnFilterChosen(wxCommandEvent& event);
    void OnCategoryTab(wxCommandEvent& event);
    // Shows the effect of that class name in panel, preview and navigator;
    // `hide` hides the browser and the tabs.
    void SelectFilter(const wxString& name, bool hide);
    void RefreshFiltered();
    void EndPicking();
    void StartPicking(const wxString& previewName, const wxString& navigatorName, PickingCursor cursor);
    void NavigatorPanelControl(const ParamControlEvent& event, const wxString& rest);
    void ResetPendingButton();
    // Shows the eyedropper that started a pick pressed, and the one before
    // it (or, with null, the last one) released.
    void ShowPickingButton(BaseButton* button);
    void ShowFilterbrowser(bool shown);
    // Moves the focus to a window on show that passes the keys on.
    void FocusForKeys();
    // Waits while the worker runs a buffer of that filter object.
    void WaitForRunOf(FilterObjectPreview* filter);
    class EventSide;
    friend class EventSide;

public:
    // The control-point button waiting for a click in the preview.
    const wxString& GetPendingButtonName() const { return pendingButton_.GetName(); }
    // The preview children of that filter, null for an unknown one.
    PreviewChildObjectList* GetChildList(const wxString& filter) const { return ChildListOf(filter); }

private:
    // Control points and quick-save slots (IPMHostDialogControlPoints.cpp).
    void CreateStoredControlPoints();
    void LoadQuickSaveSlotNames();
    void DeleteSelectedControlPoints();
    void ResetControlPoints();
    void AddSelectionControlPoint(const wxPoint& imagePoint, int opacity);
    void AddEffectControlPoint(const wxString& relativeName, const wxPoint& imagePoint);
    // Answers the copy, or null when none was made.
    PreviewChildObject* DuplicateControlPoint(PreviewChildGenericControlPoint* point);
    // Points a Shift-drag moved get no release: their parameters follow now.
    void WriteBackMovedControlPoints(const std::vector<PreviewChildObject*>& moved);
    // "QSS_SetCustomSlot", "QSS_UseCustomSlot", "QSS_UseDefaultSlot";
    // false for any other text.
    bool OnQuickSaveCommand(const wxString& text);
    // The same for the slot an event names (its integer); the one above
    // takes the slot the panel was last clicked on.
    bool OnQuickSaveCommand(const wxString& text, int slot);
    void OnChildObjectEvent(wxCommandEvent& event);
    // The operations' helpers and hooks, made once the builder exists.
    void SetUpControlPoints();
    ControlPointFilter ControlPointFilterOf(const wxString& filterClass);
    PreviewChildObjectList* ChildListOf(const wxString& filterClass) const;
    QuickSaveStore* QuickSave();
    void RefreshAfterControlPoints(int level);
    // The preview's colour under an image point, in RGB; false without a
    // preview or a pixel there.
    bool SamplePreviewColour(const IPMPoint& point, SampledColour* out);

    void OnOK(wxCommandEvent& event);
    void OnBrush(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    // The window manager's close: a Cancel.
    void OnClose(wxCloseEvent& event);
    void OnSettings(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnFilterThreadDone(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void Choose(int32_t code);
    bool ForwardKey(wxWindow* focus, const wxKeyEvent& event);

    DynamicParametersHostIPM* parameters_ = nullptr;
    FilterRecord* record_ = nullptr;
    IPMHostFilterRegistry* registry_ = nullptr;

    std::vector<wxString> filterNames_;
    wxString selected_;
    IPMFilterObject* filter_ = nullptr;
    std::vector<std::string> favourites_;
    std::vector<std::string> openedFavourites_;  // as loaded
    wxArrayString categoryNames_;

    std::vector<PreviewChildObjectList*> childLists_;
    std::unique_ptr<PreviewChildSelectListener> selectListener_;
    std::unique_ptr<PreviewChildValueListener> valueListener_;
    WindowIdAllocator ids_;
    IdNameMap names_;
    std::unique_ptr<ColourConverterPS> converter_;
    std::unique_ptr<WholeImageRender> render_;
    std::unique_ptr<FilterThreadManager> manager_;
    std::unique_ptr<IPMHostXMLBuilder> builder_;
    std::unique_ptr<KeyFocusGuard> keyFocus_;
    std::vector<PreviewZoom> viewOptions_;

    ControlBarState bar_;
    PreviewControlPanel* controlBar_ = nullptr;
    Preview* preview_ = nullptr;
    Navigator* navigator_ = nullptr;
    IPMHostFilterbrowserPanel* browser_ = nullptr;
    RoundEdgeControl* tabs_ = nullptr;
    IPMHostFilterNamePanel* namePanel_ = nullptr;
    IPMHostFilterDialog* filterPanels_ = nullptr;
    QuickSaveSlotPanel* quickSave_ = nullptr;
    FoldPanel* controlStack_ = nullptr;
    FoldPanel* navigatorStack_ = nullptr;
    DialogButtonPanel* buttons_ = nullptr;

    int32_t colourClass_ = 0;
    bool imageSizeKnown_ = false;
    bool loupe_ = false;
    wxString fileName_;
    wxString infoLine_;
    PendingResult pending_;
    wxString pickingName_;

    // Children a rubber band selected with Shift, each with the position a
    // move starts from.
    struct PositionEntry {
        PreviewChildObject* child = nullptr;
        wxPoint start;
    };
    std::vector<PositionEntry> positions_;

    // Members of the event handling (IPMHostDialogEvents.cpp).
    PendingControlPointButton pendingButton_;
    // Gone with its panel when the effect changes during a pick.
    wxWeakRef<BaseButton> pickingButton_;

    // Members of control points and quick-save (IPMHostDialogControlPoints.cpp).
    std::unique_ptr<ControlPointGroups> groups_;
    std::unique_ptr<QuickSaveStore> quickSaveStore_;
    // An update of the selected filter's list waiting in the event queue
    // (kChildRelayId); owned here, so one still queued when the dialog goes is
    // freed with it.
    struct ChildEventRecord {
        PreviewChildObjectList* list = nullptr;
        std::unique_ptr<PreviewChildEvent> event;
        PreviewChildObject* child = nullptr;
        wxRect rect;
    };
    std::vector<std::unique_ptr<ChildEventRecord>> childEvents_;
    friend class DialogControlPointsAccess;
};

}  // namespace fxsuite
