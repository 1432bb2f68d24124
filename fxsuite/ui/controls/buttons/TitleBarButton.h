// A button of a dialog's title bar: its picture over the title bar's tile.
#pragma once

#include "BaseButton.h"
#include "ui/controls/art/XpmReader.h"

#include <array>

namespace fxsuite {

class TitleBarButton : public BaseButton {
public:
    // Alpha-coded pictures; the tooltip is also the (never drawn) label.
    TitleBarButton(wxWindow* parent, wxWindowID id, XpmLines normal, XpmLines hot, XpmLines down,
                   const wxString& tooltip);

    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    wxSize DoGetBestSize() const override { return GetMinSize(); }

private:
    std::array<wxBitmap, 10> pictures_;
};

}  // namespace fxsuite
