// An icon on a stretched skin, in a small (19 pixels) or large (27 pixels)
// skin set: the buttons of the control-point area.
#pragma once

#include "BaseButton.h"
#include "ui/controls/art/StretchedSkin.h"
#include "ui/controls/art/XpmReader.h"

#include <array>

namespace fxsuite {

class BigIconicButton : public BaseButton {
public:
    // The icons are alpha-coded; an empty disabled icon repeats the icon.
    BigIconicButton(wxWindow* parent, wxWindowID id, XpmLines icon, XpmLines disabledIcon, const wxString& tooltip,
                    bool small);

    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    wxSize DoGetBestSize() const override { return GetMinSize(); }

private:
    wxBitmap icon_;
    wxBitmap disabledIcon_;
    std::array<StretchedSkin, 10> skins_;
};

}  // namespace fxsuite
