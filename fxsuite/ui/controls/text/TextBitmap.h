// A text rendered once into an anti-aliased picture with alpha: drawn large
// character by character, then averaged down by the enlargement factors.
// Labels of frames, buttons, tabs and fold headers are drawn with it.
#pragma once

#include "TextBitmapReduction.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

namespace fxsuite {

class TextBitmap {
public:
    // Needs the toolkit started.
    TextBitmap(const wxString& text, const wxColour& colour, const wxFont& font, bool bold, double size,
               int letterSpacing, int factorX, int factorY, bool withDescent);

    void SetText(const wxString& text);
    // Recolours the rendered picture; its shape stays.
    void SetColour(const wxColour& colour);
    // Premultiplied RGBA.
    const BitmapImage& GetPicture() const { return picture_; }
    // The picture as a toolkit bitmap, through the library's adapter.
    wxBitmap GetBitmap() const;
    const wxFont& GetFont() const { return font_; }

    static void RotateLeft(BitmapImage& picture) { picture = RotatePictureLeft(picture); }

    // The large drawing alone, for the reduction: white text on black.
    static LargeTextDrawing DrawLarge(const wxString& text, const wxFont& font, int letterSpacing, bool withDescent,
                                      bool* ok);

private:
    void Render();

    int letterSpacing_;
    int factorX_, factorY_;
    wxColour colour_;
    wxString text_;
    bool bold_;
    double size_;
    bool withDescent_;
    BitmapImage picture_;
    wxFont font_;
};

}  // namespace fxsuite
