// A text rendered once into an anti-aliased picture and shown over the
// inherited background: the settings dialog's description.
#pragma once

#include "ui/controls/text/TextBitmap.h"

#include <wx/control.h>

#include <memory>

namespace fxsuite {

class StaticLayoutText : public wxControl {
public:
    StaticLayoutText(wxWindow* parent, wxWindowID id, const wxString& text, const wxColour& colour,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    const TextBitmap& GetTextBitmap() const { return *text_; }
    void Render(wxDC& dc, const wxSize& size) const;

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);

    std::unique_ptr<TextBitmap> text_;
};

}  // namespace fxsuite
