/*
 * Turns a text into a small smooth picture by drawing it enlarged in white on black, taking one
 * colour channel as coverage and reducing that by the two factors in the wanted colour. The
 * constructor and SetText run this whole path, while SetColour only recolours the finished
 * picture. When a step fails, a failure picture takes the result's place.
 */
#include "TextBitmap.h"

#include "ui/controls/art/BitmapAdapter.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace fxsuite {

namespace {

TextColour ToTextColour(const wxColour& c) { return {c.Red(), c.Green(), c.Blue()}; }

}  // namespace

TextBitmap::TextBitmap(const wxString& text, const wxColour& colour, const wxFont& font, bool bold, double size,
                       int letterSpacing, int factorX, int factorY, bool withDescent)
    : letterSpacing_(letterSpacing),
      factorX_(factorX),
      factorY_(factorY),
      colour_(colour),
      text_(text),
      bold_(bold),
      size_(size),
      withDescent_(withDescent)
{
    // An invalid font falls back to the toolkit's normal one. Face, weight and pixel size are then
    // overwritten, so only other traits of the given font, such as its slant, carry through.
    font_ = font.IsOk() ? font : *wxNORMAL_FONT;
    font_.SetFaceName("Arial");
    font_.SetWeight(bold_ ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    // The drawing is made large: round(size x 6) pixels high.
    font_.SetPixelSize(wxSize(0, static_cast<int>(size_ * 6 + 0.5)));
    Render();
}

void TextBitmap::SetText(const wxString& text)
{
    text_ = text;
    Render();
}

void TextBitmap::SetColour(const wxColour& colour)
{
    colour_ = colour;
    picture_ = RecolourTextPicture(picture_, ToTextColour(colour_));
}

wxBitmap TextBitmap::GetBitmap() const { return ToWxBitmap(picture_); }

LargeTextDrawing TextBitmap::DrawLarge(const wxString& text, const wxFont& font, int letterSpacing, bool withDescent,
                                       bool* ok)
{
    // A memory DC needs a bitmap selected before it can measure, and the real size is known only
    // after measuring.
    wxBitmap probe(1, 1, 24);
    wxMemoryDC dc(probe);
    dc.SetFont(font);
    int width = 1, height = 1;
    if (!text.empty()) {
        wxCoord w = 0, h = 0, descent = 0;
        dc.GetTextExtent(text, &w, &h, &descent);
        // Spacing goes between characters only: three that measure 30 with a spacing of 6 need 30
        // + 2 * 6 = 42.
        width = w + (static_cast<int>(text.length()) - 1) * letterSpacing;
        height = h + (withDescent ? descent : 0);
    }
    // Empty text, or a negative spacing that uses up the width, still gets a bitmap of at least
    // one pixel.
    wxBitmap large(std::max(width, 1), std::max(height, 1), 24);
    dc.SelectObject(large);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (size_t i = 0; i < text.length(); ++i) {
        // Where the text up to and with this character ends, less the
        // character itself, plus the spacing so far.
        const int upTo = dc.GetTextExtent(text.Left(i + 1)).x;
        const int own = dc.GetTextExtent(text.Mid(i, 1)).x;
        dc.DrawText(text.Mid(i, 1), upTo - own + static_cast<int>(i) * letterSpacing, 0);
    }
    // The bitmap must leave the DC before it is converted, as its pixels may not be accessible
    // while selected.
    dc.SelectObject(wxNullBitmap);

    LargeTextDrawing drawing;
    const wxImage image = large.ConvertToImage();
    *ok = image.IsOk();
    if (!*ok)
        return drawing;
    drawing.width = image.GetWidth();
    drawing.height = image.GetHeight();
    drawing.blue.resize(static_cast<size_t>(drawing.width) * drawing.height);
    // The image holds three bytes per pixel in the order red, green, blue, so blue is at offset 2.
    const unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < drawing.blue.size(); ++i)
        drawing.blue[i] = rgb[i * 3 + 2];
    return drawing;
}

void TextBitmap::Render()
{
    bool ok = false;
    const LargeTextDrawing drawing = DrawLarge(text_, font_, letterSpacing_, withDescent_, &ok);
    if (!ok) {
        picture_ = TextFailurePicture(TextBitmapFailure::kNoDrawing);
        return;
    }
    picture_ = ReduceTextDrawing(drawing, factorX_, factorY_, ToTextColour(colour_));
    if (!picture_.IsOk())
        picture_ = TextFailurePicture(TextBitmapFailure::kNoResult);
}

}  // namespace fxsuite
