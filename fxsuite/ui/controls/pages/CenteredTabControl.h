// A row of equal tabs between fixed side margins, each side marked by a
// short rule: the tab strip of the filter dialog's pages.
#pragma once

#include "TabStrip.h"

namespace fxsuite {

class CenteredTabControl : public TabStrip {
public:
    CenteredTabControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = 0);

    int TabHeight() const { return tabHeight_; }
    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    TabLayout ComputeLayout() const override;
    wxSize DoGetBestSize() const override;

private:
    int tabHeight_;
};

}  // namespace fxsuite
