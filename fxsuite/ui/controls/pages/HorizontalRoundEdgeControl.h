// A row of light tabs as wide as their labels, the selected one taller and
// joined to the page below: the strip on top of the settings pages.
#pragma once

#include "TabStrip.h"

#include <array>

namespace fxsuite {

class HorizontalRoundEdgeControl : public TabStrip {
public:
    HorizontalRoundEdgeControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                               const wxSize& size = wxDefaultSize, long style = 0);

    int TabHeight() const { return tabHeight_; }
    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    std::unique_ptr<TabRecord> MakeTab(const wxString& label) override;
    TabLayout ComputeLayout() const override;
    void RepaintTab(int index) override;
    wxSize DoGetBestSize() const override;

private:
    enum { kLeftEnd, kRightEnd, kLeftCorner, kRightCorner };
    std::array<wxBitmap, 4> pieces_;
    int tabHeight_;
};

}  // namespace fxsuite
