// A large text with a one-colour drop shadow and a small caption above it,
// over a vertical gradient: the current filter's name in the filter dialog.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/panel.h>

namespace fxsuite {

// The text's 15-pixel font gives way to this one when the text is too wide.
constexpr int kShadowLabelFontHeight = 15;
constexpr int kShadowLabelSmallFontHeight = 12;
constexpr int kShadowLabelCaptionHeight = 9;
constexpr int kShadowLabelLeft = 20;

struct ShadowLabelRows {
    int text;
    int caption;
};
// Where the text and the caption stand in a label of that height.
ShadowLabelRows ShadowLabelRowsFor(int height, bool smallFont);

class ShadowLabel : public wxPanel {
public:
    ShadowLabel(wxWindow* parent, wxWindowID id, const wxString& text, const wxImage& gradient,
                const wxColour& textColour, const wxColour& shadowColour, const wxPoint& shadowOffset,
                const wxSize& size);

    void SetText(const wxString& text);
    // Shown from the next rendering on.
    void SetCaption(const wxString& caption) { caption_ = caption; }
    const wxString& GetText() const { return text_; }
    // The off-screen picture the window shows; invalid until the first paint.
    const wxBitmap& GetPicture() const { return picture_; }

private:
    void Render();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    wxString text_, caption_;
    wxColour textColour_, shadowColour_;
    wxPoint shadowOffset_;
    wxImage gradient_;
    wxBitmap picture_;
};

}  // namespace fxsuite
