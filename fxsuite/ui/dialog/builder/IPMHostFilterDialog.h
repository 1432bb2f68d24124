// The part of the filter dialog that holds one built panel per effect: a
// panel is built the first time its effect is shown, then only shown and
// hidden.
#pragma once

#include <wx/panel.h>
#include <wx/sizer.h>

#include <map>

namespace fxsuite {

class IPMHostFilterRegistry;
class IPMHostXMLBuilder;

class IPMHostFilterDialog : public wxPanel {
public:
    IPMHostFilterDialog(wxWindow* parent, wxWindowID id, IPMHostFilterRegistry* registry, IPMHostXMLBuilder* builder,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxTAB_TRAVERSAL | wxNO_BORDER, const wxString& name = "QVR3.0 Filtertest");
    ~IPMHostFilterDialog() override;

    // A description that yields no panel shows nothing and is not kept, so
    // the next call tries again.
    void ShowFilter(const wxString& filterClass);

    wxPanel* GetCurrentPanel() const { return current_; }
    wxPanel* GetPanel(const wxString& filterClass) const;

private:
    std::map<wxString, wxPanel*> panels_;
    IPMHostFilterRegistry* registry_;
    IPMHostXMLBuilder* builder_;
    wxBoxSizer* sizer_;
    wxPanel* current_ = nullptr;
};

}  // namespace fxsuite
