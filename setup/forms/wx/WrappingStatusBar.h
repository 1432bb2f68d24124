// A status bar of one field that shows its whole text: wrapped at spaces
// (or inside a word longer than a line) to the field's width, in as many
// lines as it takes, and as tall as they are.
#pragma once

#include <wx/statusbr.h>

#include <functional>
#include <vector>

namespace setup {

// The text in lines no wider than `width` as `measure` gives it, each line
// but the last ending in the space it was broken at, so that the lines
// joined give the text back. A line holds at least one character.
std::vector<wxString> WrapToWidth(const wxString& text, int width, const std::function<int(const wxString&)>& measure);

class WrappingStatusBar : public wxStatusBar {
public:
    explicit WrappingStatusBar(wxWindow* parent);

    // Field 0's text in the lines it is shown in, at the bar's width.
    std::vector<wxString> ShownLines() const;
    // Where the lines are drawn: the room inside field 0.
    wxRect TextRoom() const;

protected:
    void DoUpdateStatusText(int field) override;
    void DrawFieldText(wxDC& dc, const wxRect& rect, int field, int textHeight) override;

private:
    // Asks for the height the lines take, and the frame to lay out again.
    void FitHeight();
    void OnSized(wxSizeEvent& event);
};

}  // namespace setup
