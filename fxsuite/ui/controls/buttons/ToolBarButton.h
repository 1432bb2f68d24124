// A button of the preview's control bar: an icon on the shared 24 by 18
// skin, another icon while the button is active.
#pragma once

#include "BaseButton.h"

namespace fxsuite {

class ToolBarButton : public BaseButton {
public:
    ToolBarButton(wxWindow* parent, wxWindowID id, const wxBitmap& icon, const wxBitmap& activeIcon,
                  const wxString& tooltip, const wxPoint& pos = wxDefaultPosition);

    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    wxSize DoGetBestSize() const override { return GetMinSize(); }

private:
    wxBitmap icon_;
    wxBitmap activeIcon_;
};

}  // namespace fxsuite
