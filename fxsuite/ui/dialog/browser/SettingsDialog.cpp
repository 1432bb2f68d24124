/*
 * Builds a modal dialog of combo boxes from the stored settings and writes the chosen entries back
 * on OK. MakeSettingsPage turns stored numbers into entry positions with the functions of
 * SettingsDialogRules, and OnOk goes the opposite way. The category page works on the caller's
 * order vector, which the dialog only points to, so the vector must outlive the dialog. Until OK,
 * changes live in the combo boxes and one flag; neither the store nor the order is touched.
 */
#include "SettingsDialog.h"

#include "CategoryTabs.h"

#include "localization/LocalizationTable.h"
#include "ui/controls/lists/ComboBox.h"
#include "ui/controls/frame/DialogBarModel.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/pages/Notebook.h"
#include "ui/controls/panels/Separator.h"
#include "ui/controls/panels/StaticLayoutText.h"
#include "ui/controls/buttons/TextualButton.h"

#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace fxsuite {

namespace {

// Keys are given relative to the dialog's group: "Zoom.Label" becomes
// "@IPMHost.SettingsDialog.IPMHost.Zoom.Label".
wxString SettingsText(const char* key) { return TranslateKey(std::string("@IPMHost.SettingsDialog.IPMHost.") + key); }

wxArrayString Entries(std::initializer_list<wxString> texts)
{
    wxArrayString out;
    for (const wxString& text : texts)
        out.Add(text);
    return out;
}

long ReadStored(const char* key, long fallback)
{
    long value = fallback;
    // Get(false) keeps wxWidgets from creating a config object on demand; without a store the
    // fallback is returned.
    if (wxConfigBase* store = wxConfigBase::Get(false))
        store->Read(key, &value, fallback);
    return value;
}

}  // namespace

wxString CategoryDisplayName(int category)
{
    // The position in this array is the category number used in the order vector, so moving a name
    // relabels a category.
    static const char* const kNames[kCategoryTabCount] = {"Traditional", "Stylizing", "Landscape", "Portrait",
                                                          "Wedding",     "Nature",    "Artistic"};
    if (category < 0 || category >= kCategoryTabCount)
        return wxString();
    return TranslateKey(std::string("@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.") + kNames[category]);
}

SettingsDialog::SettingsDialog(wxWindow* parent, std::vector<int>* categoryOrder, bool layerEnabled)
    : order_(categoryOrder), layerEnabled_(layerEnabled)
{
    Create(parent, wxID_ANY, wxNullBitmap, TranslateKey("@IPMHost.SettingsDialog.Title"), 1, wxDefaultPosition,
           wxSize(500, 550));
    SetBackgroundColour(wxColour(53, 53, 53));
    description_ = new StaticLayoutText(this, wxID_ANY, SettingsText("Description"), wxColour(154, 154, 154));

    notebook_ = new RoundEdgeNotebookPanel(this, wxID_ANY, 0);
    notebook_->AddPage(MakeSettingsPage(notebook_->GetNotebook()), SettingsText("TabName"), true);
    // Without an order there are no tabs to choose. tabs_ then stays empty, which OnOk checks
    // before it applies any choices.
    if (order_ && !order_->empty()) {
        notebook_->AddPage(MakeCategoryPage(notebook_->GetNotebook()), SettingsText("filterlistTabName"), false);
        notebook_->SetSelection(0);
    }

    std::map<int, DialogButtonDesc> buttons;
    buttons[kSlotOk] = {kSlotOk, wxID_OK, TranslateKey("@IPMHost.SettingsDialog.DialogButtons.OK.Label")};
    buttons[kSlotCancel] = {kSlotCancel, wxID_CANCEL,
                            TranslateKey("@IPMHost.SettingsDialog.DialogButtons.Cancel.Label")};
    auto* bar = new DialogButtonPanel(this, buttons, 0);

    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    // A stretching spacer, 50 high, that pushes the description to the right edge and sets the
    // least height of the row.
    heading->Add(1, 50, 1);
    heading->Add(description_, 0, wxTOP | wxRIGHT, 5);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(1, 1);
    middle->Add(notebook_, 1, wxEXPAND);
    middle->Add(1, 1);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(heading, 0, wxEXPAND);
    outer->Add(middle, 1, wxEXPAND);
    outer->Add(bar, 0, wxEXPAND);
    AddContent(outer);

    Fit();
    // Fit may shrink the dialog below its starting size, so that size serves as a floor: a fitted
    // 620 by 480 becomes 620 by 550.
    const wxSize fitted = GetSize();
    SetSize(std::max(fitted.x, 500), std::max(fitted.y, 550));
    Centre(wxBOTH);

    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &SettingsDialog::OnOk, this, wxID_OK);
    // The toolkit ends a dialog on Escape only through a Cancel button of
    // its own kind; this one is drawn. An open list takes its Escape first.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // A char hook event that is not skipped goes no further, so every key but Escape must be
        // skipped to reach the focused control.
        if (event.GetKeyCode() != WXK_ESCAPE)
            event.Skip();
        else if (!CloseFocusedList() && IsModal())
            EndModal(wxID_CANCEL);
    });
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &SettingsDialog::OnReset, this, kSettingsResetId);
}

wxWindow* SettingsDialog::MakeSettingsPage(wxWindow* parent)
{
    auto* page =
        new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    StoredSettings stored;
    stored.zoom = ReadStored("ZoomDefault", -1);
    stored.preview = ReadStored("PreviewModeDefault", -1);
    stored.appearance = ReadStored("AppearanceDefault", -1);
    stored.layer = ReadStored("Layer", 1);
    // Stored numbers are not entry positions: a stored preview mode of 8 selects entry 2. With the
    // layer choice disabled, its entry is 0 whatever the store holds.
    const SettingsChoices chosen = SettingsChoicesFor(stored, layerEnabled_);

    // The selection indexes the entries directly, so it must be a valid position. The rules'
    // functions return only positions that exist in the lists below.
    auto makeCombo = [page](const wxArrayString& entries, int selection) {
        auto* combo = new ComboBox(page, wxID_ANY, entries[size_t(selection)], entries, 0, true);
        combo->SetSelection(selection);
        return combo;
    };
    // Empty strings take up positions too: the last used entry is 3 here because of the blank at
    // 2. Adding, removing or moving an entry in these lists means changing the numbers in
    // SettingsDialogRules.cpp as well.
    zoom_ = makeCombo(Entries({SettingsText("Zoom.Choices.Zoom100"), SettingsText("Zoom.Choices.ZoomFull"), "",
                               SettingsText("Zoom.Choices.LastUsed")}),
                      chosen.zoom);
    preview_ = makeCombo(Entries({SettingsText("Preview.Choices.Normal"), "",
                                  TranslateKey("@CommonCtrl.PreviewControlPanel.Views.SplitView.Tooltip"),
                                  TranslateKey("@CommonCtrl.PreviewControlPanel.Views.SepView.Tooltip"), "",
                                  SettingsText("Preview.Choices.LastUsed")}),
                         chosen.preview);
    appearance_ = makeCombo(
        Entries({SettingsText("Appearance.Choices.LightGray"), SettingsText("Appearance.Choices.MediumGray"),
                 SettingsText("Appearance.Choices.DarkGray"), "", SettingsText("Appearance.Choices.LastUsed")}),
        chosen.appearance);
    layer_ = makeCombo(Entries({SettingsText("Layer.Choices.Current"), SettingsText("Layer.Choices.NewLayer")}),
                       chosen.layer);
    layer_->Enable(layerEnabled_);

    auto* grid = new wxFlexGridSizer(2, 10, 10);
    grid->AddGrowableCol(1);
    auto addRow = [&](const char* label, ComboBox* combo) {
        auto* text = new wxStaticText(page, wxID_ANY, SettingsText(label));
        text->SetFont(GetFont());
        text->SetForegroundColour(wxColour(1, 1, 1));
        grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        auto* holder = new wxBoxSizer(wxHORIZONTAL);
        holder->Add(combo, 1, wxALIGN_CENTER_VERTICAL);
        grid->Add(holder, 1, wxEXPAND);
    };
    addRow("Zoom.Label", zoom_);
    addRow("Preview.Label", preview_);
    addRow("Appearance.Label", appearance_);
    // Two spacers fill one row of the two-column grid and set the layer row apart from the three
    // preview rows.
    grid->Add(1, 1);
    grid->Add(1, 1);
    addRow("Layer.Label", layer_);

    auto* separator = new Separator();
    separator->Create(page, wxID_ANY, wxHORIZONTAL, 0);
    // The click is a command event, which travels up the window tree to the dialog, where the
    // constructor bound this id to OnReset.
    reset_ = new TextualButton(page, kSettingsResetId, SettingsText("Reset.Label"), wxString(), 0);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(separator, 0, wxEXPAND | wxTOP | wxBOTTOM, 10);
    column->Add(reset_, 0, wxALIGN_RIGHT | wxRIGHT, 10);
    page->SetSizer(column);
    return page;
}

wxWindow* SettingsDialog::MakeCategoryPage(wxWindow* parent)
{
    auto* page =
        new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    // The entries: every category the order holds, by number.
    wxArrayString entries;
    for (int category = 0; category < kCategoryTabCount; ++category)
        if (std::find(order_->begin(), order_->end(), category) != order_->end()) {
            // Grows in step with the entries, so that entry n of every tab's combo box stands for
            // tabCategories_[n]. An order of 4, 1, 2 gives {1, 2, 4}, and OnOk uses this list to
            // turn an entry back into a category.
            tabCategories_.push_back(category);
            entries.Add(CategoryDisplayName(category));
        }

    auto* grid = new wxFlexGridSizer(2, 10, 10);
    grid->AddGrowableCol(1);
    // An order shorter than the number of tab choices gives one combo box for each category it
    // holds.
    const size_t tabs = std::min<size_t>(kCategoryTabChoices, order_->size());
    for (size_t k = 0; k < tabs; ++k) {
        wxString label = SettingsText("filterlistcategory");
        // The first combo box is labelled 2, the next 3. The number is put in by text replacement,
        // so the translated text never serves as a format string.
        label.Replace("%d", wxString::Format("%d", int(k) + 2));
        auto* text = new wxStaticText(page, wxID_ANY, label);
        text->SetFont(GetFont());
        text->SetForegroundColour(wxColour(1, 1, 1));
        grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        auto* combo = new ComboBox(page, wxID_ANY, CategoryDisplayName((*order_)[k]), entries, 0, true);
        const auto at = std::find(tabCategories_.begin(), tabCategories_.end(), (*order_)[k]);
        // A number in the order that is no known category has no entry, and its combo box is given
        // no selection here.
        if (at != tabCategories_.end())
            combo->SetSelection(static_cast<int>(at - tabCategories_.begin()));
        tabs_.push_back(combo);
        grid->Add(combo, 1, wxEXPAND);
    }
    auto* separator = new Separator();
    separator->Create(page, wxID_ANY, wxHORIZONTAL, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(separator, 0, wxEXPAND | wxTOP | wxBOTTOM, 10);
    page->SetSizer(column);
    return page;
}

void SettingsDialog::PaintClientArea(wxDC& dc, const wxRect& area)
{
    // Without a transparent pen the rectangle would get an outline in the pen's colour.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(area);
}

// Returns entry positions, not stored values; SettingsValuesToWrite does the conversion.
SettingsChoices SettingsDialog::Choices() const
{
    return {zoom_->GetSelection(), preview_->GetSelection(), appearance_->GetSelection(), layer_->GetSelection()};
}

void SettingsDialog::OnOk(wxCommandEvent&)
{
    // The steps below depend on their order: the choices must reach the order vector before
    // WriteCategoryTabs takes it, and the flush comes after the last write, before the dialog
    // ends.
    wxConfigBase* store = wxConfigBase::Get(false);
    if (store) {
        for (const auto& [key, value] : SettingsValuesToWrite(Choices(), layerEnabled_, resetWarnings_))
            store->Write(wxString::FromUTF8(key), value);
    }
    if (order_ && !tabs_.empty()) {
        std::vector<int> choices;
        for (ComboBox* tab : tabs_) {
            const int entry = tab->GetSelection();
            // An entry outside the list, such as no selection, goes in as -1 instead of being
            // dropped, so that choices keeps one place for each tab.
            choices.push_back(entry >= 0 && size_t(entry) < tabCategories_.size() ? tabCategories_[size_t(entry)] : -1);
        }
        ApplyCategoryTabChoices(*order_, choices);
    }
    // Runs even when the category page was left out, as long as the caller passed an order.
    if (order_)
        WriteCategoryTabs(*order_);
    if (store)
        store->Flush();
    EndModal(wxID_OK);
}

void SettingsDialog::OnReset(wxCommandEvent&)
{
    const SettingsChoices reset = ResetSettingsChoices();
    zoom_->SetSelection(reset.zoom);
    preview_->SetSelection(reset.preview);
    appearance_->SetSelection(reset.appearance);
    layer_->SetSelection(reset.layer);
    // Nothing clears this flag again, so changing a combo box after the reset still leaves OK
    // writing both warning keys.
    resetWarnings_ = true;
}

}  // namespace fxsuite
