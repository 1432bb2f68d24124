/*
 * Renders a text to a picture at construction, then takes its best size from that picture and
 * paints it over the effective background colour.
 */
#include "StaticLayoutText.h"

#include "ui/controls/values/ValueControl.h"

#include <wx/dcbuffer.h>

namespace fxsuite {

StaticLayoutText::StaticLayoutText(wxWindow* parent, wxWindowID id, const wxString& text, const wxColour& colour,
                                   const wxPoint& pos, const wxSize& size)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxBORDER_NONE, wxDefaultValidator, "control");
    text_ = std::make_unique<TextBitmap>(text, colour, GetFont(), false, 10.5, 4, 5, 6, false);
    if (size != wxDefaultSize)
        SetInitialSize(size);
    // Drops any best size cached before the picture existed, so the next query measures the
    // picture.
    InvalidateBestSize();
    Bind(wxEVT_PAINT, &StaticLayoutText::OnPaint, this);
}

wxSize StaticLayoutText::DoGetBestSize() const
{
    // Create can ask for a size before the constructor has made the picture; the 1 x 1 answer is
    // not cached here.
    if (!text_)
        return wxSize(1, 1);
    const BitmapImage& picture = text_->GetPicture();
    const wxSize best(picture.GetWidth(), picture.GetHeight());
    CacheBestSize(best);
    return best;
}

void StaticLayoutText::Render(wxDC& dc, const wxSize& size) const
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetEffectiveBackgroundColour(this)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.DrawBitmap(text_->GetBitmap(), 0, 0, true);
}

void StaticLayoutText::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc, GetClientSize());
}

}  // namespace fxsuite
