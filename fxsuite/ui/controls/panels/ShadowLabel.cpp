/*
 * Draws the label once into an off-screen bitmap and copies that to the window at each paint. The
 * bitmap is made at the first paint, redrawn when the text changes and dropped when the size does,
 * so the next paint builds it again. Render needs the bitmap to exist, and SetText and OnPaint
 * make sure of that before calling it.
 */
#include "ShadowLabel.h"

#include "ui/controls/values/ValueControl.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

namespace fxsuite {

// Integer arithmetic throughout. A height of 60 puts the text at 34, or 35 with the small font,
// and the caption at 22; the extra pixel lowers the smaller text a little.
ShadowLabelRows ShadowLabelRowsFor(int height, bool smallFont)
{
    return {3 * height / 5 - 2 + (smallFont ? 1 : 0), 2 * height / 3 - 18};
}

ShadowLabel::ShadowLabel(wxWindow* parent, wxWindowID id, const wxString& text, const wxImage& gradient,
                         const wxColour& textColour, const wxColour& shadowColour, const wxPoint& shadowOffset,
                         const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, size, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel"),
      text_(text),
      textColour_(textColour),
      shadowColour_(shadowColour),
      shadowOffset_(shadowOffset),
      gradient_(gradient)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ShadowLabel::OnPaint, this);
    Bind(wxEVT_SIZE, &ShadowLabel::OnSize, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

void ShadowLabel::SetText(const wxString& text)
{
    // Before the first paint there is no picture to draw on; the stored text is then picked up
    // when OnPaint makes one.
    text_ = text;
    if (picture_.IsOk())
        Render();
    Refresh(true);
}

void ShadowLabel::Render()
{
    const int w = picture_.GetWidth(), h = picture_.GetHeight();
    wxMemoryDC dc(picture_);
    // Row y of the gradient's first column colours row y of the label, so the gradient is used
    // only when the heights agree.
    if (gradient_.IsOk() && gradient_.GetHeight() == h) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        for (int y = 0; y < h; ++y) {
            dc.SetBrush(wxBrush(wxColour(gradient_.GetRed(0, y), gradient_.GetGreen(0, y), gradient_.GetBlue(0, y))));
            dc.DrawRectangle(0, y, w, 1);
        }
    }
    wxFont font = ControlFont(GetFont(), kShadowLabelFontHeight);
    dc.SetFont(font);
    // The 25 pixels are the left margin of 20 plus 5 on the right. In a label 200 wide, a text of
    // 175 keeps the large font and one of 176 gets the small one.
    const bool tooWide = dc.GetTextExtent(text_).x + 25 > w;
    if (tooWide)
        font.SetPixelSize(wxSize(0, kShadowLabelSmallFontHeight));
    wxFont caption = font;
    caption.SetPixelSize(wxSize(0, kShadowLabelCaptionHeight));
    const ShadowLabelRows rows = ShadowLabelRowsFor(h, tooWide);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    auto draw = [&](const wxColour& colour, int dx, int dy) {
        dc.SetTextForeground(colour);
        dc.SetFont(font);
        dc.DrawText(text_, kShadowLabelLeft + dx, rows.text + dy);
        dc.SetFont(caption);
        dc.DrawText(caption_, kShadowLabelLeft + dx, rows.caption + dy);
    };
    // The shadow goes first so that the text covers it; with no offset it would lie hidden behind
    // the text, so it is skipped.
    if (shadowOffset_ != wxPoint(0, 0))
        draw(shadowColour_, shadowOffset_.x, shadowOffset_.y);
    draw(textColour_, 0, 0);
    // The bitmap must be released from the memory context before OnPaint draws it on the window.
    dc.SelectObject(wxNullBitmap);
}

void ShadowLabel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!picture_.IsOk()) {
        const wxSize size = GetClientSize();
        // A collapsed window can have a client size of zero, which is no valid bitmap size, hence
        // at least one pixel each way.
        picture_ = wxBitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
        Render();
    }
    dc.DrawBitmap(picture_, 0, 0, false);
}

void ShadowLabel::OnSize(wxSizeEvent& event)
{
    // Made again at the next paint for the new size.
    if (picture_.IsOk() && picture_.GetSize() != GetClientSize()) {
        picture_ = wxBitmap();
        Refresh(false);
    }
    // Lets the panel's own size handling, such as sizer layout, still run.
    event.Skip();
}

}  // namespace fxsuite
