// The push buttons of the dialog button bar: a skin in one of three kinds
// and a label rendered once into a picture, recoloured with the button's
// look unless a colour of its own was set. The button with id 5100 is the
// active one and Return or keypad Enter on it clicks it.
#pragma once

#include "ui/controls/buttons/BaseButton.h"
#include "ui/controls/text/TextBitmap.h"

#include <wx/image.h>

#include <array>
#include <memory>

namespace fxsuite {

constexpr int kDialogOkId = 5100;

class DialogButton : public BaseButton {
public:
    // Kind 0 (28 pixels high), 1 (23) or 2 (18).
    DialogButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& tooltip, int kind,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    ~DialogButton() override;

    void SetLabel(const wxString& label) override;
    // Fixes the label's colour for every look.
    bool SetForegroundColour(const wxColour& colour) override;
    bool Enable(bool enable = true) override;

    int Kind() const { return kind_; }
    bool HasCustomColour() const { return customColour_; }
    // The colour the label was last rendered in.
    const wxColour& LabelColour() const { return labelColour_; }
    // The label's colour in a look, by the kind's table.
    static wxColour KindColour(int kind, int state);

    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    void OnLookChanged() override;
    wxSize DoGetBestSize() const override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void Recolour(const wxColour& colour);

    std::array<wxBitmap, 10> left_;
    std::array<wxImage, 10> middle_;
    std::array<wxBitmap, 10> right_;
    std::unique_ptr<TextBitmap> text_;
    int kind_;
    bool customColour_ = false;
    wxColour labelColour_;
};

}  // namespace fxsuite
