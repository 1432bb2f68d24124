// A label on a stretched skin in five colour kinds: the "button" elements,
// the settings dialog and the control-point area. Drawn off screen.
#pragma once

#include "BaseButton.h"
#include "ButtonLook.h"
#include "ui/controls/art/StretchedSkin.h"

#include <array>

namespace fxsuite {

class TextualButton : public BaseButton {
public:
    // A kind outside 0 to 4 gives a button without skin.
    TextualButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& tooltip, int kind);

    // One colour for every look.
    bool SetForegroundColour(const wxColour& colour) override;

    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    wxSize DoGetBestSize() const override;

private:
    int height_;
    TextualColours colours_;
    std::array<StretchedSkin, 10> skins_;
};

}  // namespace fxsuite
