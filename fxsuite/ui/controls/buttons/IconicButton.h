// A button that is only its pictures: normal, hot, down and hot-down, the
// missing ones standing in for each other.
#pragma once

#include "BaseButton.h"
#include "ui/controls/art/XpmReader.h"

#include <array>

namespace fxsuite {

class IconicButton : public BaseButton {
public:
    // Empty hot, down or hot-down pictures fall back to earlier ones.
    IconicButton(wxWindow* parent, wxWindowID id, XpmLines normal, XpmLines hot, XpmLines down, XpmLines hotDown,
                 const wxString& tooltip, const wxPoint& pos = wxDefaultPosition);

    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    wxSize DoGetBestSize() const override { return GetMinSize(); }

private:
    std::array<wxBitmap, 10> pictures_;
};

}  // namespace fxsuite
