// The filter dialog's settings: how the preview starts, where OK puts the
// result, bringing back the silenced control-point warnings, and which
// categories the four category tabs show. OK writes to the settings store
// and ends with 5100; Cancel writes nothing.
#pragma once

#include "SettingsDialogRules.h"

#include "ui/controls/frame/DialogBase.h"

#include <vector>

namespace fxsuite {

class ComboBox;
class RoundEdgeNotebookPanel;
class StaticLayoutText;
class TextualButton;

constexpr int kSettingsResetId = 1000;

// The translated name of category 0 (Traditional) to 6 (Artistic); empty
// for any other number.
wxString CategoryDisplayName(int category);

class SettingsDialog : public DialogBase {
public:
    // The order belongs to the caller, who rearranges its category tabs by
    // it after OK; without entries the category page is left out.
    SettingsDialog(wxWindow* parent, std::vector<int>* categoryOrder, bool layerEnabled);

    void PaintClientArea(wxDC& dc, const wxRect& area) override;

    SettingsChoices Choices() const;
    ComboBox* ZoomChoice() const { return zoom_; }
    ComboBox* PreviewChoice() const { return preview_; }
    ComboBox* AppearanceChoice() const { return appearance_; }
    ComboBox* LayerChoice() const { return layer_; }
    const std::vector<ComboBox*>& TabChoices() const { return tabs_; }
    TextualButton* ResetButton() const { return reset_; }
    RoundEdgeNotebookPanel* Pages() const { return notebook_; }
    bool ResetWarnings() const { return resetWarnings_; }

private:
    wxWindow* MakeSettingsPage(wxWindow* parent);
    wxWindow* MakeCategoryPage(wxWindow* parent);
    void OnOk(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);

    ComboBox* zoom_ = nullptr;
    ComboBox* preview_ = nullptr;
    ComboBox* appearance_ = nullptr;
    TextualButton* reset_ = nullptr;
    ComboBox* layer_ = nullptr;
    std::vector<ComboBox*> tabs_;
    std::vector<int> tabCategories_;  // the category of each tab combo box's entry
    StaticLayoutText* description_ = nullptr;
    RoundEdgeNotebookPanel* notebook_ = nullptr;
    std::vector<int>* order_;
    bool resetWarnings_ = false;
    bool layerEnabled_;
};

}  // namespace fxsuite
