// The dialog's answers to its controls, the preview, the navigator, the
// control bar, the browser and the accelerators.
#include "IPMHostDialog.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>

#include "host/filterobject/IPMFilterObject.h"
#include "imaging/preview/PreviewBufferFiltered.h"
#include "localization/LocalizationTable.h"
#include "ui/controls/buttons/ToolBarButton.h"
#include "ui/dialog/hostdialog/CategoryTabChoice.h"
#include "ui/dialog/picks/ColourPicks.h"
#include "ui/dialog/hostdialog/SplineCurveWrite.h"
#include "ui/preview/controlpoints/PreviewChildGenericControlPoint.h"
#include "ui/preview/children/PreviewChildObject.h"

namespace fxsuite {

namespace {

constexpr int kLoupeZoomSetting = 1;

// Preview event kinds.
enum : int {
    kKindZoom = 1,
    kKindClearStates = 2,
    kKindRubberBand = 3,
    kKindPickDown = 4,
    kKindPickMove = 5,
    kKindPickUp = 6,
    kKindDuplicate = 7,
    kKindMove = 8,
    kKindLoupeFollow = 9,
};

// Rubber-band flags.
constexpr long kBandAlt = 1;
constexpr long kBandShift = 2;

constexpr const char* kPinPickName = "QVR_3_0.Ctrl.View.Pin";

// While a pick waits no tool is shown; the tool comes back when picking
// ends (the bar's SetTool would end the pick at once).
void ClearToolButtons(PreviewControlPanel* bar)
{
    if (!bar)
        return;
    for (int32_t tool = 0; tool <= 2; ++tool)
        if (ToolBarButton* button = bar->GetToolButton(tool)) {
            button->SetPressed(false);
            button->SetActive(false);
        }
}

}  // namespace

// What the parameter rules ask of the dialog.
class IPMHostDialog::EventSide : public ParamControlSide {
public:
    explicit EventSide(IPMHostDialog& dialog) : d_(dialog) {}

    DynamicParameters& Parameters() override { return *d_.parameters_; }
    bool HasFilter(const wxString& filter) override { return d_.registry_->HasFilter(filter); }
    IPMEffectInterface* EffectInterface(const wxString& filter) override
    {
        return d_.registry_->GetEffectInterface(filter);
    }
    PendingControlPointButton& PendingButton() override { return d_.pendingButton_; }
    void Refresh() override { d_.RefreshFiltered(); }
    void EndPicking() override { d_.EndPicking(); }
    void ShowPickingButton(BaseButton* button) override { d_.ShowPickingButton(button); }
    void StartPicking(const wxString& previewName, const wxString& navigatorName, PickingCursor cursor) override
    {
        d_.StartPicking(previewName, navigatorName, cursor);
    }
    void AddControlPoint(ControlPointAdd kind, const wxString& relativeName, const IPMPoint& point) override
    {
        const wxPoint at(point.x, point.y);
        switch (kind) {
        case ControlPointAdd::kSelectionOpaque: d_.AddSelectionControlPoint(at, 100); return;
        case ControlPointAdd::kSelectionClear: d_.AddSelectionControlPoint(at, 0); return;
        case ControlPointAdd::kEffect: d_.AddEffectControlPoint(relativeName, at); return;
        }
    }
    void ClearControlPoints() override { d_.ResetControlPoints(); }
    void DeleteSelectedControlPoints() override { d_.DeleteSelectedControlPoints(); }
    bool SampleColour(const IPMPoint& point, SampledColour* out) override { return d_.SamplePreviewColour(point, out); }
    bool ChooseColour(const wxColour& current, wxColour* chosen) override
    {
        return PickColourChain(d_.record_, &d_, d_.colourClass_, current, chosen);
    }
    void WriteSplineCurve(const ParamControlEvent& event, const wxString& name) override
    {
        if (auto* editor = dynamic_cast<SplineControl*>(event.source))
            fxsuite::WriteSplineCurve(*d_.parameters_, name, event.integer, *editor);
        else
            fxsuite::WriteSplineCurve(*d_.parameters_, name, event.integer, nullptr, SplineSampler());
    }
    void NavigatorPanelControl(const ParamControlEvent& event, const wxString& rest) override
    {
        d_.NavigatorPanelControl(event, rest);
    }

private:
    IPMHostDialog& d_;
};

void IPMHostDialog::BindControlEvents()
{
    Bind(wxEVT_COMMAND_ENTER, &IPMHostDialog::OnControlPanelEvent, this, kControlBarId);
    Bind(wxEVT_RADIOBOX, &IPMHostDialog::OnShowFilterbrowser, this, kControlBarId);
    Bind(wxEVT_MENU, &IPMHostDialog::OnShowFilterbrowser, this, kShowBrowserCommand);
    Bind(wxEVT_MENU, &IPMHostDialog::OnShowFilterbrowser, this, kHideBrowserCommand);
    Bind(wxEVT_MENU, &IPMHostDialog::OnZoomCommand, this, kZoomFitCommand);
    Bind(wxEVT_MENU, &IPMHostDialog::OnZoomCommand, this, kZoomOneToOneCommand);
    Bind(wxEVT_MENU, &IPMHostDialog::OnToolCommand, this, kToolArrowCommand, kToolLoupeCommand);
    Bind(wxEVT_COMMAND_ENTER, &IPMHostDialog::OnPreviewEvent, this, kPreviewId);
    Bind(wxEVT_COMMAND_ENTER, &IPMHostDialog::OnNavigatorEvent, this, kNavigatorId);
    // The navigator's own preview reports under an id of its own.
    if (navigator_ && navigator_->GetPreview())
        navigator_->GetPreview()->Bind(wxEVT_COMMAND_ENTER, &IPMHostDialog::OnNavigatorEvent, this);
    Bind(wxEVT_BUTTON, &IPMHostDialog::OnFilterChosen, this, kNamePanelId);
    Bind(wxEVT_BUTTON, &IPMHostDialog::OnFilterChosen, this, kBrowserId);
    Bind(wxEVT_CHOICE, &IPMHostDialog::OnCategoryTab, this, kCategoryTabsId);
    Bind(wxEVT_CHOICE, &IPMHostDialog::OnCategoryTab, this, kBrowserId);
    // A star toggled in the browser: the browser keeps the favourites itself.
    Bind(
        wxEVT_COMMAND_ENTER, [](wxCommandEvent&) {}, kBrowserId);
    Bind(wxEVT_COMMAND_ENTER, &IPMHostDialog::OnChildObjectEvent, this, kChildRelayId);
}

void IPMHostDialog::OnControlEvent(wxCommandEvent& event)
{
    if (const wxString* name = names_.Find(event.GetId())) {
        // The rules may build or destroy panels: the name is copied first.
        const wxString fullName = *name;
        OnParamControlChanged(event, fullName);
        return;
    }
    // The slot panel names its slot in the integer; without one the row
    // under the pointer is taken.
    if (event.GetInt() >= 1)
        OnQuickSaveCommand(event.GetString(), event.GetInt());
    else
        OnQuickSaveCommand(event.GetString());
}

void IPMHostDialog::OnParamControlChanged(wxCommandEvent& event, const wxString& name)
{
    EventSide side(*this);
    if (HandleParamControlChange(side, DescribeControlEvent(event), name))
        event.Skip();
}

void IPMHostDialog::RefreshFiltered() { RefreshAfterControlPoints(1); }

void IPMHostDialog::ResetPendingButton() { pendingButton_.Reset(*parameters_); }

void IPMHostDialog::EndPicking()
{
    ReapplyTool();
    if (navigator_)
        navigator_->UpdatePreviewMode();
}

void IPMHostDialog::StartPicking(const wxString& previewName, const wxString& navigatorName, PickingCursor cursor)
{
    const PickingCursorArt art = PickingCursorPicture(cursor);
    const wxImage image = PickingCursorImage(cursor);
    if (preview_)
        preview_->SetPickCursors(previewName, image, nullptr, art.hotSpot.x, art.hotSpot.y, -1, -1);
    ClearToolButtons(controlBar_);
    if (navigator_) {
        if (navigator_->IsPlacingPin())
            navigator_->SetLoupeFollows(true);
        navigator_->SetCursors(navigatorName, image, nullptr, art.hotSpot.x, art.hotSpot.y, -1, -1);
    }
}

void IPMHostDialog::NavigatorPanelControl(const ParamControlEvent& event, const wxString& rest)
{
    if (event.type == ParamControlEvent::Type::kPreview) {
        // The press and the moves of a pin placement wait for its release.
        if (event.integer != kKindPickUp)
            return;
        ReapplyTool();
        if (!navigator_)
            return;
        if (event.extra != 0 && preview_) {
            navigator_->FollowPoint(preview_, event.point);
            navigator_->SetLoupeFollows(false);
        } else {
            navigator_->SetLoupeFollows(true);
        }
        return;
    }
    if (!rest.StartsWith("Pin") || !preview_ || !navigator_)
        return;
    if (navigator_->IsPlacingPin()) {
        navigator_->SetLoupeFollows(true);
        ReapplyTool();
    } else if (navigator_->IsLoupePinned()) {
        navigator_->SetLoupeFollows(true);
    } else {
        navigator_->UpdatePreviewMode();
        navigator_->BeginPinPlacement();
        const PickingCursorArt art = PickingCursorPicture(PickingCursor::kPin);
        preview_->SetPickCursors(kPinPickName, PickingCursorImage(PickingCursor::kPin), nullptr, art.hotSpot.x,
                                 art.hotSpot.y, -1, -1);
        ClearToolButtons(controlBar_);
        navigator_->UpdatePreviewMode();
        ResetPendingButton();
    }
}

void IPMHostDialog::OnNavigatorEvent(wxCommandEvent& event)
{
    const int kind = event.GetInt();
    if (kind != kKindPickDown && kind != kKindPickMove && kind != kKindPickUp)
        return;
    wxCommandEvent forwarded(event);
    forwarded.SetId(kPreviewId);
    OnParamControlChanged(forwarded, event.GetString());
}

void IPMHostDialog::OnPreviewEvent(wxCommandEvent& event)
{
    switch (event.GetInt()) {
    case kKindZoom: {
        const auto* scale = static_cast<const int32_t*>(event.GetClientData());
        // The bar keeps the fit or the scale chosen, which it saves for an
        // opening at the last zoom used.
        if (controlBar_) {
            controlBar_->SetZoomFit(event.GetExtraLong() == PreviewGeometry::kZoomFit);
            if (scale)
                controlBar_->SetScale(scale[0], scale[1]);
        }
        if (!navigator_)
            return;
        const bool loupe = event.GetExtraLong() == kLoupeZoomSetting;
        if (!loupe && navigator_->IsPlacingPin()) {
            navigator_->SetLoupeFollows(true);
            ReapplyTool();
        }
        navigator_->SetLoupeMode(loupe, false);
        if (navigatorStack_)
            navigatorStack_->SetTitle(navigator_, TranslateKey(loupe ? "@IPMHost.CtrlPanel.View.Loupe.Title"
                                                                     : "@IPMHost.CtrlPanel.View.Navigator.Title"));
        return;
    }
    case kKindClearStates:
        for (PreviewChildObjectList* list : childLists_) {
            if (!list)
                continue;
            for (auto it = list->Begin(); it != list->End(); ++it)
                (*it)->ClearState();
        }
        return;
    case kKindRubberBand: {
        positions_.clear();
        const auto* band = static_cast<const IPMRect*>(event.GetClientData());
        PreviewChildObjectList* list = ChildListOf(selected_);
        if (!band || !list)
            return;
        const long flags = event.GetExtraLong();
        const wxRect rect(band->x, band->y, band->w, band->h);
        for (auto it = list->Begin(); it != list->End(); ++it) {
            PreviewChildObject* child = *it;
            if (child->GetRect().Intersects(rect)) {
                if (!(flags & kBandAlt))
                    child->SetState(1);
                else if (flags & kBandShift)
                    child->ClearState();
            } else if (!(flags & (kBandAlt | kBandShift))) {
                child->ClearState();
            }
            if ((flags & kBandShift) && child->GetState() != 0)
                positions_.push_back({child, child->GetPosition()});
        }
        return;
    }
    case kKindPickDown:
    case kKindPickMove:
    case kKindPickUp: OnParamControlChanged(event, event.GetString()); return;
    case kKindDuplicate: {
        auto* slot = static_cast<PreviewChildObject**>(event.GetClientData());
        if (!slot || !*slot)
            return;
        PreviewChildObject* copy = nullptr;
        if (auto* point = dynamic_cast<PreviewChildGenericControlPoint*>(*slot))
            copy = DuplicateControlPoint(point);
        else
            copy = (*slot)->Clone();
        *slot = copy;
        return;
    }
    case kKindMove: {
        const auto* offset = static_cast<const IPMPoint*>(event.GetClientData());
        if (!offset)
            return;
        std::vector<PreviewChildObject*> moved;
        for (const PositionEntry& entry : positions_) {
            entry.child->SetPosition(entry.start + wxPoint(offset->x, offset->y));
            moved.push_back(entry.child);
        }
        WriteBackMovedControlPoints(moved);
        return;
    }
    case kKindLoupeFollow: {
        const auto* point = static_cast<const IPMPoint*>(event.GetClientData());
        if (event.GetExtraLong() == 0 || !navigator_ || !navigator_->IsLoupeMode() || !point)
            return;
        if (navigator_->IsLoupePinned())
            navigator_->SetLoupeFollows(true);
        else if (navigator_->IsPlacingPin())
            ReapplyTool();
        else
            navigator_->SetFollowFlag(true);
        if (preview_)
            navigator_->FollowPoint(preview_, *point);
        navigator_->SetLoupeFollows(false);
        return;
    }
    default: return;
    }
}

void IPMHostDialog::OnControlPanelEvent(wxCommandEvent& event)
{
    if (event.GetInt() == -1)
        return;
    if (navigator_) {
        if (navigator_->IsPlacingPin())
            navigator_->SetLoupeFollows(true);
        navigator_->UpdatePreviewMode();
    }
    ResetPendingButton();
}

void IPMHostDialog::ShowFilterbrowser(bool shown)
{
    if (browser_ && tabs_) {
        // Hiding the window that holds the focus leaves the focus with no
        // window on show, and then no key reaches the dialog at all; the
        // focus moves on first (also when the dialog is not active now).
        wxWindow* focus = wxWindow::FindFocus();
        if (!shown && (!focus || browser_->IsDescendant(focus) || tabs_->IsDescendant(focus)))
            FocusForKeys();
        browser_->Show(shown);
        tabs_->Show(shown);
    }
    if (controlBar_)
        controlBar_->SetFilterbrowserShown(shown ? 1 : 0);
    Layout();
}

void IPMHostDialog::FocusForKeys()
{
    // The preview is on show whatever else is hidden (once the dialog is)
    // and takes no keys itself, so they all reach the dialog's key hook;
    // the toolkit lets a window hold the focus only when it says it can.
    if (preview_ && preview_->IsShown()) {
        preview_->SetCanFocus(true);
        preview_->SetFocus();
    } else {
        SetFocus();
    }
}

void IPMHostDialog::OnShowFilterbrowser(wxCommandEvent& event)
{
    bool shown = event.GetInt() != 0;
    if (event.GetId() == kShowBrowserCommand)
        shown = true;
    else if (event.GetId() == kHideBrowserCommand)
        shown = false;
    ShowFilterbrowser(shown);
}

void IPMHostDialog::OnZoomCommand(wxCommandEvent& event)
{
    if (!preview_)
        return;
    double x = 0, y = 0;
    preview_->GetViewCentre(&x, &y);
    const IPMPoint centre{int32_t(x), int32_t(y)};
    switch (event.GetId()) {
    case kZoomFitCommand: preview_->ZoomToFit(); return;
    case kZoomOneToOneCommand: preview_->ZoomTo(centre); return;
    case kZoomInCommand: preview_->ZoomStep(true, centre); return;
    case kZoomOutCommand: preview_->ZoomStep(false, centre); return;
    default: return;
    }
}

void IPMHostDialog::OnToolCommand(wxCommandEvent& event)
{
    if (!controlBar_)
        return;
    switch (event.GetId()) {
    case kToolArrowCommand: controlBar_->SetTool(0); return;
    case kToolHandCommand: controlBar_->SetTool(2); return;
    case kToolLoupeCommand: controlBar_->SetTool(1); return;
    default: return;
    }
}

void IPMHostDialog::OnFilterChosen(wxCommandEvent& event)
{
    const wxString name = event.GetString();
    if (name.empty() || !registry_->HasFilter(name))
        return;
    SelectFilter(name, event.GetInt() == 1);
}

void IPMHostDialog::WaitForRunOf(FilterObjectPreview* filter)
{
    // A filter object is prepared only while none of its buffers runs: a
    // quick switch back waits for the worker to finish the old run; its
    // completion arrives as a queued event.
    auto runsFilter = [this, filter] {
        const PreviewBuffer* inFlight = manager_ ? manager_->GetBufferInFlight() : nullptr;
        // The language's cast: the toolkit's macro casts down before it
        // checks the type.
        const auto* filtered = dynamic_cast<const PreviewBufferFiltered*>(inFlight);
        return filtered && filtered->GetFilter() == filter;
    };
    while (filter && runsFilter() && wxTheApp) {
        if (wxTheApp->HasPendingEvents())
            wxTheApp->ProcessPendingEvents();
        else
            wxMilliSleep(1);
    }
}

void IPMHostDialog::SelectFilter(const wxString& name, bool hide)
{
    // A run of the chosen effect still on the worker ends first, while the
    // dialog is wholly on the old effect: events handled during the wait
    // never meet a half-made switch.
    WaitForRunOf(registry_->GetFilterObject(name));

    // 1. Any picking ends.
    EndPicking();

    // 2. The old effect's points leave the preview.
    if (PreviewChildObjectList* old = ChildListOf(selected_))
        old->ClearAllFlag();
    selected_ = name;
    parameters_->SetString("SelectedFilter", name, false);

    // 3. Its panel and quick-save slots.
    if (filterPanels_)
        filterPanels_->ShowFilter(name);
    if (controlStack_)
        controlStack_->UpdateScrollBars();
    LoadQuickSaveSlotNames();

    // 4. Its points come in.
    PreviewChildObjectList* list = ChildListOf(name);
    if (list)
        list->SetAllFlag(true);
    ResetPendingButton();
    filter_ = registry_->GetFilterObject(name);

    // 5. Stored points, made once.
    if (list && list->GetCount() == 0)
        CreateStoredControlPoints();

    // 6. A new coarse render; the old one goes once nothing reads it.
    auto render = std::make_unique<WholeImageRender>(record_, converter_.get(), filter_, 8, manager_.get());
    manager_->SetMainBuffer(render->GetFiltered());
    if (preview_)
        preview_->SetFilter(filter_, render.get());
    if (navigator_)
        navigator_->SetSource(filter_, render.get());
    std::swap(render_, render);
    render.reset();
    if (filter_ && render_->GetFiltered() && render_->GetFiltered()->IsKindOf(wxCLASSINFO(PreviewBufferFiltered)))
        filter_->ComputeIntegrals(render_->GetFiltered());

    // 7. Name panel and browser follow.
    if (namePanel_)
        namePanel_->SetCurrentFilter(name);
    if (browser_)
        browser_->GetBrowser()->SetSelection(name);

    // 8. The dialog is laid out anew (hiding the browser does so).
    if (hide)
        ShowFilterbrowser(false);
    else
        Layout();
}

void IPMHostDialog::OnCategoryTab(wxCommandEvent&)
{
    if (!tabs_ || !browser_)
        return;
    IPMHostFilterbrowser* browser = browser_->GetBrowser();
    browser->SetCategory(CategoryForTab(tabs_->GetSelection()));
    const wxArrayString names = browser->GetCategoryClassNames();
    if (!names.empty()) {
        if (namePanel_)
            namePanel_->SetList(names, browser->GetCategoryDisplayNames(), browser->GetCategoryName());
        if (names.Index(selected_) == wxNOT_FOUND)
            SelectFilter(names[0], false);
    }
    if (namePanel_)
        namePanel_->SetCurrentFilter(selected_);
    browser->SetSelection(selected_);
}

}  // namespace fxsuite
