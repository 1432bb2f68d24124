/*
 * Swaps effect panels inside one sizer. A cached panel just replaces the visible one; a miss runs
 * the borrowed builder through load, build, control-point reading and unload, and a panel that
 * results is cached under its filter class.
 */
#include "IPMHostFilterDialog.h"

#include "IPMHostXMLBuilder.h"
#include "host/filterlist/IPMHostFilterRegistry.h"

namespace fxsuite {

IPMHostFilterDialog::IPMHostFilterDialog(wxWindow* parent, wxWindowID id, IPMHostFilterRegistry* registry,
                                         IPMHostXMLBuilder* builder, const wxPoint& pos, const wxSize& size, long style,
                                         const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), registry_(registry), builder_(builder)
{
    SetBackgroundColour(wxColour(41, 41, 41, 255));
    sizer_ = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer_);
}

// Only the map's pointers go here; the panels are child windows, which wxWidgets destroys with
// their parent.
IPMHostFilterDialog::~IPMHostFilterDialog() { panels_.clear(); }

wxPanel* IPMHostFilterDialog::GetPanel(const wxString& filterClass) const
{
    const auto it = panels_.find(filterClass);
    return it == panels_.end() ? nullptr : it->second;
}

void IPMHostFilterDialog::ShowFilter(const wxString& filterClass)
{
    if (wxPanel* panel = GetPanel(filterClass)) {
        if (current_ != nullptr && current_ != panel)
            current_->Hide();
        current_ = panel;
        current_->Show();
        Layout();
        return;
    }
    if (current_ != nullptr)
        current_->Hide();
    // Cleared before building, so a failed build leaves GetCurrentPanel null instead of pointing
    // at the hidden panel.
    current_ = nullptr;

    builder_->Load(registry_->GetUIDescription(filterClass), filterClass);
    wxPanel* panel = builder_->BuildPanel(this, registry_->GetFilterIndex(filterClass), filterClass);
    // This call and the next read the loaded document, so both must precede Unload.
    registry_->SetFilterFlag(filterClass, builder_->HasCPDescription());
    builder_->ReadControlPointTypes(registry_->GetControlPointTypes(filterClass));
    builder_->Unload();
    if (panel != nullptr) {
        sizer_->Add(panel, 1, wxEXPAND, 0);
        panels_[filterClass] = panel;
        current_ = panel;
    }
    Layout();
}

}  // namespace fxsuite
