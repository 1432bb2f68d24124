// A picture that reports a left-button press at once as a button click to
// its parent; the panel builder's image labels are made of it.
#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

namespace fxsuite {

class ImagePanel : public wxPanel {
public:
    ImagePanel(wxWindow* parent, wxWindowID id, const wxBitmap& picture, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);

    // The picture in the top-left corner, the background elsewhere.
    void Render(wxDC& dc, const wxSize& size) const;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);

    wxBitmap picture_;
};

}  // namespace fxsuite
