/*
 * Stretches the first column of a gradient picture across a bar and locks the bar's height to the
 * picture's. The size hints fix the height for sizers, DoSetSize does so for direct requests, and
 * Render paints one full-width strip per gradient row.
 */
#include "TopPanel.h"

#include "PanelArt.h"

#include <wx/dcbuffer.h>

namespace fxsuite {

TopPanel::TopPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const wxString& name)
    : wxPanel(parent, id, pos, size, wxBORDER_NONE, name), gradient_(PanelImage(TopPanelGradientArt()))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxColour(53, 53, 53));
    SetSizeHints(-1, gradient_.GetHeight(), -1, gradient_.GetHeight());
    Bind(wxEVT_PAINT, &TopPanel::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

void TopPanel::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // A request for 120 x 60 becomes 120 x 24, while wxDefaultCoord passes through, so a change of
    // width alone keeps its meaning.
    if (height != wxDefaultCoord && gradient_.IsOk())
        height = gradient_.GetHeight();
    wxPanel::DoSetSize(x, y, width, height, sizeFlags);
}

void TopPanel::Render(wxDC& dc, const wxSize& size) const
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int y = 0; y < gradient_.GetHeight(); ++y) {
        dc.SetBrush(wxBrush(wxColour(gradient_.GetRed(0, y), gradient_.GetGreen(0, y), gradient_.GetBlue(0, y))));
        dc.DrawRectangle(0, y, size.x, 1);
    }
}

void TopPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc, GetClientSize());
}

}  // namespace fxsuite
