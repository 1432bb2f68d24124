/*
 * Paints a thin line whose look picks one of two routes: a table of two-tone colours, or a plain
 * colour or image given by the caller. Both the constructor and Create make the window, work out
 * the thickness and end in Setup, which fixes that thickness and binds painting. A
 * default-constructed object needs Create before use.
 */
#include "Separator.h"

#include <wx/dcbuffer.h>

namespace fxsuite {

namespace {

struct TwoTone {
    int look;
    wxColour background, first, second;
};

// Looks without a row here, such as kImageOrColour, are painted by the other route. In each row
// the background equals the first tone.
const TwoTone kTwoTones[] = {
    {Separator::kDark, {10, 10, 10}, {10, 10, 10}, {71, 71, 71}},
    {Separator::kLight, {200, 200, 200}, {200, 200, 200}, {233, 233, 233}},
    {Separator::kPale, {215, 215, 215}, {215, 215, 215}, {255, 255, 255}},
};

// Returns null for a look without a row; callers take that as the sign that it isn't two-tone.
const TwoTone* FindTwoTone(int look)
{
    for (const TwoTone& t : kTwoTones) {
        if (t.look == look)
            return &t;
    }
    return nullptr;
}

// Relies on Render having set a transparent pen; with an outline pen, one-pixel lines would take
// the pen's colour.
void Fill(wxDC& dc, const wxColour& colour, int x, int y, int w, int h)
{
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, w, h);
}

}  // namespace

Separator::Separator(wxWindow* parent, wxWindowID id, int orientation, const wxPoint& pos, const wxSize& size,
                     const wxColour& colour, const wxImage& image, const wxString& name)
    : orientation_(orientation), look_(kImageOrColour)
{
    wxControl::Create(parent, id, pos, size, wxBORDER_NONE, wxDefaultValidator, name);
    int thickness = orientation_ == wxHORIZONTAL ? size.y : size.x;
    // A valid colour wins and the image is not even stored. Otherwise a valid image sets the
    // thickness: a vertical separator with an image 6 pixels wide becomes 6 wide, whatever the
    // size says.
    if (!colour.IsOk()) {
        image_ = image;
        if (image_.IsOk())
            thickness = orientation_ == wxHORIZONTAL ? image_.GetHeight() : image_.GetWidth();
    } else {
        SetBackgroundColour(colour);
    }
    Setup(thickness, size);
}

bool Separator::Create(wxWindow* parent, wxWindowID id, int orientation, int look, const wxPoint& pos,
                       const wxSize& size, long style, const wxString& name)
{
    // A failed creation returns before any field is changed or handler bound.
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name))
        return false;
    orientation_ = orientation;
    look_ = look;
    image_ = wxImage();
    if (const TwoTone* tone = FindTwoTone(look_))
        SetBackgroundColour(tone->background);
    Setup(2, size);
    return true;
}

// Equal minimum and maximum pin the thickness, while the length may grow freely from one pixel.
// Setup also binds the paint handler, so it should run once per window.
void Separator::Setup(int thickness, const wxSize& size)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (orientation_ == wxHORIZONTAL)
        SetSizeHints(1, thickness, -1, thickness);
    else
        SetSizeHints(thickness, 1, thickness, -1);
    if (size != wxDefaultSize)
        SetInitialSize(size);
    Bind(wxEVT_PAINT, &Separator::OnPaint, this);
}

void Separator::Render(wxDC& dc, const wxSize& size) const
{
    const int w = size.x, h = size.y;
    dc.SetPen(*wxTRANSPARENT_PEN);
    Fill(dc, GetBackgroundColour(), 0, 0, w, h);
    // The two tones take the first two rows or columns; any further pixels keep the background
    // filled in before.
    if (const TwoTone* tone = FindTwoTone(look_)) {
        if (orientation_ == wxHORIZONTAL) {
            Fill(dc, tone->first, 0, 0, w, 1);
            Fill(dc, tone->second, 0, 1, w, 1);
        } else {
            Fill(dc, tone->first, 0, 0, 1, h);
            Fill(dc, tone->second, 1, 0, 1, h);
        }
        return;
    }
    // Only the image's top row is read, each pixel stretched down the full height. Columns beyond
    // the image's width keep the background.
    if (look_ == kImageOrColour && orientation_ == wxVERTICAL && image_.IsOk()) {
        for (int i = 0; i < image_.GetWidth(); ++i)
            Fill(dc, wxColour(image_.GetRed(i, 0), image_.GetGreen(i, 0), image_.GetBlue(i, 0)), i, 0, 1, h);
    }
}

void Separator::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc, GetClientSize());
}

}  // namespace fxsuite
