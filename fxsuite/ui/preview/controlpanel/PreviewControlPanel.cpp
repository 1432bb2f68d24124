/*
 * Builds the preview's control bar and keeps its child controls, its own fields, the preview and
 * the parent in step. The constructor reads the stored choices, creates and lays out the controls,
 * binds the handlers and then announces the starting choices. A user's click runs a handler that
 * updates the bar and the preview, if one is set, and for some choices posts an event under the
 * bar's own id. SetPreview pushes nothing, so a caller that wants the current tool on a new
 * preview follows it with ReapplyTool.
 */
#include "PreviewControlPanel.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "localization/LocalizationTable.h"
#include "ui/controls/art/XpmBitmaps.h"
#include "ControlPanelArt.h"
#include "ControlPanelStore.h"

namespace fxsuite {

namespace {

using panel_art::PanelIcon;

const wxColour kLabelColour(173, 173, 173);

wxBitmap IconBitmap(PanelIcon icon, bool lit) { return MaskedBitmapFromXpm(panel_art::Icon(icon, lit).Lines()); }

// A radio bar of icons, plain and lit.
RadioButtonBar* NewIconBar(wxWindow* parent, wxWindowID id, const std::vector<PanelIcon>& icons,
                           const std::vector<const char*>& tooltips)
{
    // The vectors run in parallel, one element per segment. The tooltips are indexed without a
    // check, so there must be at least as many of them as icons.
    std::vector<wxBitmap> plain, lit;
    std::vector<wxString> tips;
    for (size_t i = 0; i < icons.size(); ++i) {
        plain.push_back(IconBitmap(icons[i], false));
        lit.push_back(IconBitmap(icons[i], true));
        tips.push_back(TranslateKey(tooltips[i]));
    }
    return new RadioButtonBar(parent, id, static_cast<int>(icons.size()), plain, lit, tips);
}

}  // namespace

PreviewControlPanel::PreviewControlPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         const PreviewControlPanelOptions& options)
    : TopPanel(parent, id, pos, size, "toppanel"),
      options_(options),
      entries_(DisplayTypeList(options.colourModel, options.maskList)),
      inking_(InkingEntriesOf(options.colourModel, options.maskList))
{
    // Read before BuildControls, which takes the view bar's segment and the box's enabled state
    // from viewMode_.
    const ControlPanelSettings stored = ReadControlPanelStore(options_.fullViewSet, options_.browserBar);
    zoomFit_ = stored.zoomFit;
    numerator_ = stored.numerator;
    denominator_ = stored.denominator;
    viewMode_ = stored.viewMode;
    appearance_ = stored.appearance;

    BuildControls();
    LayOutControls();

    // A range of ids: 0 to 2 are the three tool buttons, so one handler serves them all, while
    // kAppearanceId, 3, lies just outside and gets its own.
    Bind(wxEVT_BUTTON, &PreviewControlPanel::OnTool, this, kArrowId, kHandId);
    Bind(wxEVT_BUTTON, &PreviewControlPanel::OnAppearance, this, kAppearanceId);
    Bind(wxEVT_RADIOBOX, &PreviewControlPanel::OnViewBar, this, kViewBarId);
    Bind(wxEVT_RADIOBOX, &PreviewControlPanel::OnBrowserBar, this, kBrowserBarId);
    Bind(wxEVT_COMBOBOX, &PreviewControlPanel::OnDisplayType, this, kDisplayTypeId);
    Bind(wxEVT_CHECKBOX, &PreviewControlPanel::OnPreviewBox, this, kPreviewBoxId);
    Bind(wxEVT_CHECKBOX, &PreviewControlPanel::OnPrintImpression, this, kPrintImpressionId);

    // Comes after the binds so that the notification can reach OnBrowserBar, which keeps the
    // choice and passes it on to the parent.
    if (browserBar_)
        browserBar_->SelectAndNotify(stored.showFilterbrowser);
    // preview_ is still null here, so this lights the button and tells the parent but sets no
    // cursor mode.
    SetTool(stored.tool);
}

void PreviewControlPanel::BuildControls()
{
    // With this style wxWidgets does not erase the background itself; the bar's paint handler has
    // to cover the whole area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (options_.browserBar) {
        const bool alt = options_.browserIcons == 1;
        browserBar_ = NewIconBar(this, kBrowserBarId,
                                 {alt ? PanelIcon::kBrowserHiddenAlt : PanelIcon::kBrowserHidden,
                                  alt ? PanelIcon::kBrowserSideBar : PanelIcon::kBrowserList},
                                 {"@IPMHost.PreviewControlPanel.Views.FilterbrowserHide.Tooltip",
                                  "@IPMHost.PreviewControlPanel.Views.FilterbrowserTextView.Tooltip"});
    }

    viewsLabel_ = new wxStaticText(this, wxID_ANY, TranslateKey("@CommonCtrl.PreviewControlPanel.Views.Label"));
    if (options_.fullViewSet) {
        viewBar_ = NewIconBar(this, kViewBarId, {PanelIcon::kSingleView, PanelIcon::kSplitView, PanelIcon::kTwoViews},
                              {"@CommonCtrl.PreviewControlPanel.Views.Normal.Tooltip",
                               "@CommonCtrl.PreviewControlPanel.Views.SplitView.Tooltip",
                               "@CommonCtrl.PreviewControlPanel.Views.SepView.Tooltip"});
    } else {
        viewBar_ = NewIconBar(this, kViewBarId,
                              {PanelIcon::kSingleView, PanelIcon::kSplitVertical, PanelIcon::kSplitHorizontal},
                              {"@CommonCtrl.PreviewControlPanel.Views.Normal.Tooltip",
                               "@CommonCtrl.PreviewControlPanel.Views.SplitVert.Tooltip",
                               "@CommonCtrl.PreviewControlPanel.Views.SplitHoriz.Tooltip"});
    }
    // Select raises no event, so the stored mode is shown without running OnViewBar. In the
    // smaller view set a stored mode 6, for example, lights segment 2.
    viewBar_->Select(BarSelectionForMode(viewMode_, options_.fullViewSet));

    if (options_.previewCheckBox) {
        previewBox_ =
            new CheckBox(this, kPreviewBoxId, TranslateKey("@CommonCtrl.PreviewControlPanel.Preview.Label"), false);
        previewBox_->SetValue(true);
        previewBox_->Enable(IsSingleView(viewMode_));
    }

    if (options_.displayTypeCombo) {
        modesLabel_ = new wxStaticText(this, wxID_ANY, TranslateKey("@CommonCtrl.PreviewControlPanel.Modes.Label"));
        // The texts keep the order of entries_, so an index in the list is also an index into
        // entries_. The list needs at least one entry, because texts[0] becomes the combo's first
        // text.
        wxArrayString texts;
        for (const DisplayTypeEntry& entry : entries_)
            texts.Add(entry.key.empty() ? wxString() : TranslateKey(entry.key));
        combo_ = new ComboBox(this, kDisplayTypeId, texts[0], texts, 0, false);
        combo_->Select(0);
    }

    if (options_.printImpressionCheckBox)
        printBox_ = new CheckBox(this, kPrintImpressionId, TranslateKey("@Print Impression"), false);

    NewToolButton(kArrowId, static_cast<int32_t>(PanelIcon::kArrow),
                  "@CommonCtrl.PreviewControlPanel.Tools.Arrow.Tooltip");
    NewToolButton(kLoupeId, static_cast<int32_t>(PanelIcon::kLoupe),
                  "@CommonCtrl.PreviewControlPanel.Tools.Loupe.Tooltip");
    NewToolButton(kHandId, static_cast<int32_t>(PanelIcon::kHand),
                  "@CommonCtrl.PreviewControlPanel.Tools.Hand.Tooltip");
    appearanceButton_ = NewToolButton(kAppearanceId, static_cast<int32_t>(PanelIcon::kLight),
                                      "@CommonCtrl.PreviewControlPanel.Tools.Light.Tooltip");

    // modesLabel_ is null when the options leave out the display-type list.
    for (wxStaticText* label : {viewsLabel_, modesLabel_})
        if (label) {
            label->SetForegroundColour(kLabelColour);
            label->SetFont(GetFont());
        }
}

ToolBarButton* PreviewControlPanel::NewToolButton(int32_t id, int32_t icon, const char* tooltip)
{
    const auto which = static_cast<PanelIcon>(icon);
    auto* button =
        new ToolBarButton(this, id, IconBitmap(which, false), IconBitmap(which, true), TranslateKey(tooltip));
    // Ids 0 to 2 double as indexes into toolButtons_. The appearance button's id, 3, would fall
    // past the three slots, so its pointer is returned to the caller instead.
    if (id >= kArrowId && id <= kHandId)
        toolButtons_[id] = button;
    return button;
}

// Each gap is the left border of the control that follows it, so a control left out by the options
// takes its gap with it. The stretch spacer takes up the spare width and pushes the tools to the
// right end.
void PreviewControlPanel::LayOutControls()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const auto add = [row](wxWindow* window, int border) {
        if (window)
            row->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    };
    add(browserBar_, 20);
    add(viewsLabel_, 12);
    add(viewBar_, 8);
    add(previewBox_, 60);
    add(modesLabel_, 60);
    add(combo_, 8);
    add(printBox_, 68);
    row->AddStretchSpacer();
    add(toolButtons_[kToolArrow], 8);
    add(toolButtons_[kToolLoupe], 2);
    add(toolButtons_[kToolHand], 2);
    // A right border of 2 plus the spacer of 10 leaves 12 pixels after the last button.
    if (appearanceButton_)
        row->Add(appearanceButton_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
    row->AddSpacer(10);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(3);
    column->Add(row, 1, wxEXPAND);
    column->AddSpacer(2);
    SetSizer(column);
}

// Adds the width the list still lacks: if it is 120 pixels wide and wants 150, the bar asks for 30
// more. A list wider than its wish changes nothing, so the result is not less than the base
// class's.
wxSize PreviewControlPanel::DoGetBestSize() const
{
    wxSize best = TopPanel::DoGetBestSize();
    // The list's face follows its entry, so the bar grows with the widest wish.
    if (combo_) {
        const int more = combo_->GetBestSize().x - combo_->GetSize().x;
        if (more > 0)
            best.x += more;
    }
    return best;
}

// The bar keeps a plain pointer and does not delete it. A preview that goes away before the bar
// must be replaced here first, since later clicks call through the pointer.
void PreviewControlPanel::SetPreview(Preview* preview) { preview_ = preview; }

// Clicks, the stored start value and ReapplyTool all come through here. Both states of all three
// buttons are written each time, so the button lit before goes dark.
void PreviewControlPanel::SetTool(int32_t tool)
{
    if (tool != -1)
        tool_ = ToolFromStored(tool);
    for (int32_t t = kToolArrow; t <= kToolHand; ++t) {
        toolButtons_[t]->SetPressed(t == tool_);
        toolButtons_[t]->SetActive(t == tool_);
    }
    if (preview_)
        preview_->SetCursorMode(CursorModeForTool(tool_));
    Post(wxEVT_COMMAND_ENTER, tool_);
}

// The scale itself survives fitting, so switching the fit off brings back the last one.
void PreviewControlPanel::GetScale(int32_t* numerator, int32_t* denominator) const
{
    *numerator = zoomFit_ ? 0 : numerator_;
    *denominator = zoomFit_ ? 0 : denominator_;
}

// Leaves zoomFit_ alone: a scale set while fitting is kept but not reported until
// SetZoomFit(false).
void PreviewControlPanel::SetScale(int32_t numerator, int32_t denominator)
{
    numerator_ = numerator;
    denominator_ = denominator;
}

// Folds whatever is not 1 or 2 into 0, so a 7 would be reported and saved as 0.
int32_t PreviewControlPanel::GetAppearance() const { return appearance_ == 1 || appearance_ == 2 ? appearance_ : 0; }

int32_t PreviewControlPanel::GetDisplayType() const
{
    if (!combo_)
        return 0;
    const int entry = combo_->GetSelection();
    return entry >= 0 && static_cast<size_t>(entry) < entries_.size() ? entries_[size_t(entry)].displayType : 0;
}

void PreviewControlPanel::SetFilterbrowserShown(int32_t choice)
{
    if (browserBar_)
        browserBar_->Select(choice);
}

// Switches the run of entries described by inking_. If the run is 9 and 10 and entry 10 is
// selected, disabling it moves the selection to entry 0 and gives the preview that entry's type.
// This path posts no event to the parent, and enabling the run again does not restore the old
// selection.
void PreviewControlPanel::EnableInkingTypes(bool enable)
{
    if (!combo_)
        return;
    const int32_t selected = combo_->GetSelection();
    bool chosen = false;
    for (int32_t i = 0; i < inking_.count; ++i) {
        const int32_t entry = inking_.first + i;
        if (static_cast<size_t>(entry) >= entries_.size())
            continue;
        combo_->SetItemEnabled(entry, enable);
        chosen = chosen || entry == selected;
    }
    if (!enable && chosen) {
        combo_->Select(0);
        ApplyDisplayEntry(0);
    }
}

void PreviewControlPanel::SaveSettings()
{
    ControlPanelSettings s;
    s.zoomFit = zoomFit_;
    s.numerator = numerator_;
    s.denominator = denominator_;
    s.viewMode = viewMode_;
    s.appearance = GetAppearance();
    s.tool = tool_;
    // The bar is asked first because SetFilterbrowserShown changes its selection without touching
    // browserChoice_.
    s.showFilterbrowser = browserBar_ ? browserBar_->GetSelection() : browserChoice_;
    WriteControlPanelStore(s, browserBar_ != nullptr);
}

ToolBarButton* PreviewControlPanel::GetToolButton(int32_t tool) const
{
    return tool >= kToolArrow && tool <= kToolHand ? toolButtons_[tool] : nullptr;
}

void PreviewControlPanel::SetViewMode(int32_t mode)
{
    // Compares the old mode with the new one, so it must run before viewMode_ is assigned. Going
    // from 1 to 8 disables the box; going from 8 to 4 leaves it as it is.
    if (previewBox_ && IsSingleView(viewMode_) != IsSingleView(mode))
        previewBox_->Enable(IsSingleView(mode));
    viewMode_ = mode;
    if (preview_)
        preview_->SetViewMode(mode);
}

void PreviewControlPanel::ApplyDisplayEntry(int32_t entry)
{
    const int32_t type =
        entry >= 0 && static_cast<size_t>(entry) < entries_.size() ? entries_[size_t(entry)].displayType : 0;
    if (preview_)
        preview_->SetDisplayType(type);
    // The list's face is as wide as its entry.
    if (combo_)
        combo_->InvalidateBestSize();
    // Cached best sizes are dropped before Layout, or the sizer would go on using the width of the
    // previous entry.
    InvalidateBestSize();
    Layout();
}

// ProcessEvent runs the handlers at once, so the parent has dealt with the event before Post
// returns. As a command event it climbs from the bar to its parents until one handles it.
void PreviewControlPanel::Post(wxEventType type, int32_t value)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetInt(value);
    GetEventHandler()->ProcessEvent(event);
}

// A child's event names the child as its object, while Post names the bar. The check matters when
// the bar's own id equals a control's: with id 5, a posted radio-box event would enter
// OnBrowserBar, which would post it again without end.
bool PreviewControlPanel::FromOwnControl(const wxEvent& event) const { return event.GetEventObject() != this; }

void PreviewControlPanel::OnTool(wxCommandEvent& event)
{
    if (!FromOwnControl(event)) {
        // Skipping lets the event travel on to the parent.
        event.Skip();
        return;
    }
    // Ids and tool numbers run in step, so the button with id 1 gives tool 1, the loupe. The click
    // is not skipped and ends here.
    SetTool(event.GetId() - kArrowId);
}

void PreviewControlPanel::OnAppearance(wxCommandEvent& event)
{
    if (!FromOwnControl(event)) {
        event.Skip();
        return;
    }
    // Steps from 1 to 2 and from 2 to 0. No event is posted, so the parent learns the value by
    // asking GetAppearance.
    appearance_ = NextAppearance(appearance_);
    if (preview_)
        preview_->SetAppearance(appearance_, false);
}

void PreviewControlPanel::OnViewBar(wxCommandEvent& event)
{
    if (!FromOwnControl(event)) {
        event.Skip();
        return;
    }
    // In the full view set segment 1 gives mode 8 and segment 2 gives 4. Segment 0 depends on
    // effectShown_: mode 1 with the effect, 0 without.
    SetViewMode(ViewModeForBar(event.GetInt(), options_.fullViewSet, effectShown_));
}

void PreviewControlPanel::OnBrowserBar(wxCommandEvent& event)
{
    if (!FromOwnControl(event)) {
        event.Skip();
        return;
    }
    browserChoice_ = event.GetInt();
    Post(wxEVT_COMMAND_RADIOBOX_SELECTED, browserChoice_);
}

void PreviewControlPanel::OnDisplayType(wxCommandEvent& event)
{
    if (!FromOwnControl(event)) {
        event.Skip();
        return;
    }
    const int32_t entry = event.GetInt();
    // The preview changes before the parent is told, so the parent's handler already finds the new
    // display type there.
    ApplyDisplayEntry(entry);
    Post(wxEVT_COMMAND_COMBOBOX_SELECTED, entry);
}

void PreviewControlPanel::OnPreviewBox(wxCommandEvent& event)
{
    if (!FromOwnControl(event)) {
        event.Skip();
        return;
    }
    // Kept apart from the mode because a split mode does not record it; OnViewBar needs it to
    // choose between 0 and 1 on the way back.
    effectShown_ = event.GetInt() != 0;
    SetViewMode(ViewModeForPreviewBox(viewMode_, effectShown_));
}

void PreviewControlPanel::OnPrintImpression(wxCommandEvent& event)
{
    if (!FromOwnControl(event)) {
        event.Skip();
        return;
    }
    // The bar keeps no field for this box and SaveSettings does not store it, so acting on it is
    // left to the parent.
    Post(wxEVT_COMMAND_CHECKBOX_CLICKED, event.GetInt());
}

}  // namespace fxsuite
