// The bar above the preview: view choice, the "Preview" box, display type,
// appearance and mouse tool, and in the combined plug-in the filter
// browser's choice. It drives the preview directly and tells its parent
// through command events carrying the bar's own id:
// - command-enter, the tool (0 arrow, 1 loupe, 2 hand) as its integer,
//   whenever a tool is set or applied again;
// - combo-box-selected, the display-type entry as its integer;
// - radio-box-selected, the filter-browser choice as its integer;
// - check-box-clicked, the print-impression box as its integer.
// Its starting state comes from the settings store; SaveSettings writes it.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/bitmap.h>

#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/lists/ComboBox.h"
#include "ui/controls/buttons/RadioButtonBar.h"
#include "ui/controls/buttons/ToolBarButton.h"
#include "ui/controls/panels/TopPanel.h"
#include "ControlPanelRules.h"
#include "ui/preview/view/Preview.h"

class wxBoxSizer;
class wxStaticText;

namespace fxsuite {

struct PreviewControlPanelOptions {
    // 0 RGB, 1 CMYK, 2 grey, 3 Lab.
    int32_t colourModel = kPanelRGB;
    // Single, split and two views; else single, vertical and horizontal split.
    bool fullViewSet = true;
    // The display types of a mask instead of the colour model's.
    bool maskList = false;
    bool browserBar = false;
    // Which pair of filter-browser icons: 0 list, 1 side bar.
    int32_t browserIcons = 0;
    bool displayTypeCombo = true;
    bool previewCheckBox = true;
    bool printImpressionCheckBox = false;
};

class PreviewControlPanel : public TopPanel {
public:
    // Ids of the bar's controls, local to it.
    enum : int32_t {
        kArrowId = 0,
        kLoupeId = 1,
        kHandId = 2,
        kAppearanceId = 3,
        kViewBarId = 4,
        kBrowserBarId = 5,
        kDisplayTypeId = 6,
        kPreviewBoxId = 7,
        kPrintImpressionId = 8,
    };

    PreviewControlPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        const PreviewControlPanelOptions& options);

    // The preview driven from now on (may be null); nothing is applied yet.
    void SetPreview(Preview* preview);
    Preview* GetPreview() const { return preview_; }

    // -1 keeps the current tool.
    void SetTool(int32_t tool);
    void ReapplyTool() { SetTool(tool_); }
    int32_t GetTool() const { return tool_; }

    bool GetZoomFit() const { return zoomFit_; }
    // (0, 0) while fitting.
    void GetScale(int32_t* numerator, int32_t* denominator) const;
    void SetScale(int32_t numerator, int32_t denominator);
    void SetZoomFit(bool fit) { zoomFit_ = fit; }

    int32_t GetAppearance() const;
    int32_t GetViewMode() const { return viewMode_; }
    bool IsEffectShown() const { return effectShown_; }
    int32_t GetDisplayType() const;

    // Selects the browser choice without an event; nothing without the bar.
    void SetFilterbrowserShown(int32_t choice);
    void EnableInkingTypes(bool enable);
    void SaveSettings();

    // The controls, null when the options leave them out.
    ToolBarButton* GetToolButton(int32_t tool) const;
    ToolBarButton* GetAppearanceButton() const { return appearanceButton_; }
    RadioButtonBar* GetViewBar() const { return viewBar_; }
    RadioButtonBar* GetBrowserBar() const { return browserBar_; }
    ComboBox* GetDisplayTypeCombo() const { return combo_; }
    CheckBox* GetPreviewBox() const { return previewBox_; }
    CheckBox* GetPrintImpressionBox() const { return printBox_; }
    const PreviewControlPanelOptions& GetOptions() const { return options_; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void BuildControls();
    void LayOutControls();
    ToolBarButton* NewToolButton(int32_t id, int32_t icon, const char* tooltip);
    void SetViewMode(int32_t mode);
    void ApplyDisplayEntry(int32_t entry);
    void Post(wxEventType type, int32_t value);
    // Events posted by the bar itself pass its own handlers by.
    bool FromOwnControl(const wxEvent& event) const;

    void OnTool(wxCommandEvent& event);
    void OnAppearance(wxCommandEvent& event);
    void OnViewBar(wxCommandEvent& event);
    void OnBrowserBar(wxCommandEvent& event);
    void OnDisplayType(wxCommandEvent& event);
    void OnPreviewBox(wxCommandEvent& event);
    void OnPrintImpression(wxCommandEvent& event);

    PreviewControlPanelOptions options_;
    Preview* preview_ = nullptr;
    int32_t viewMode_ = 1;
    bool effectShown_ = true;
    bool zoomFit_ = true;
    int32_t numerator_ = 1, denominator_ = 1;
    int32_t appearance_ = 1;
    int32_t tool_ = kToolArrow;
    int32_t browserChoice_ = 1;
    std::vector<DisplayTypeEntry> entries_;
    InkingEntries inking_;

    ToolBarButton* toolButtons_[3] = {nullptr, nullptr, nullptr};
    ToolBarButton* appearanceButton_ = nullptr;
    RadioButtonBar* viewBar_ = nullptr;
    RadioButtonBar* browserBar_ = nullptr;
    ComboBox* combo_ = nullptr;
    CheckBox* previewBox_ = nullptr;
    CheckBox* printBox_ = nullptr;
    wxStaticText* viewsLabel_ = nullptr;
    wxStaticText* modesLabel_ = nullptr;
};

}  // namespace fxsuite
