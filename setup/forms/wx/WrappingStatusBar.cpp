/*
 * Wraps field 0's text and sizes the bar to hold the result. Text updates and size changes both
 * lead to FitHeight, which counts the lines from ShownLines; painting asks ShownLines again, so
 * the height and the drawn lines come from the same wrapping.
 */
#include "WrappingStatusBar.h"

#include <wx/dcclient.h>
#include <wx/frame.h>

#include <algorithm>

namespace setup {

namespace {

// Between the field's edge and its text, as the toolkit's own bar leaves it.
constexpr int kTextMargin = 2;

}  // namespace

// Empty text gives no lines. With a width of 5 and one unit per character, "hello world" fits 5,
// has its space at index 5 and is cut at 6, giving "hello " and "world".
std::vector<wxString> WrapToWidth(const wxString& text, int width, const std::function<int(const wxString&)>& measure)
{
    std::vector<wxString> lines;
    wxString rest = text;
    while (!rest.empty()) {
        if (measure(rest) <= width) {
            lines.push_back(rest);
            break;
        }
        // The longest start that fits, then back to its last space.
        size_t fits = 1;
        while (fits < rest.length() && measure(rest.Left(fits + 1)) <= width)
            ++fits;
        // Looks one character past the fit, so a space just beyond the edge still serves as the
        // break. Without a usable space the cut is at fits, which is at least 1, so the loop
        // always advances.
        const size_t space = rest.Left(fits + 1).find_last_of(' ');
        const size_t cut = space != wxString::npos && space > 0 ? space + 1 : fits;
        lines.push_back(rest.Left(cut));
        rest = rest.Mid(cut);
    }
    return lines;
}

WrappingStatusBar::WrappingStatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, wxSTB_SIZEGRIP)
{
    Bind(wxEVT_SIZE, &WrappingStatusBar::OnSized, this);
}

wxRect WrappingStatusBar::TextRoom() const
{
    wxRect field;
    GetFieldRect(0, field);
    return field.Deflate(kTextMargin, 0);
}

std::vector<wxString> WrappingStatusBar::ShownLines() const
{
    const wxString text = GetStatusText(0);
    const int width = TextRoom().width;
    // Wrapping to no width would put each character on a line of its own.
    if (width <= 0)
        return {text};
    return WrapToWidth(text, width, [this](const wxString& s) { return GetTextExtent(s).x; });
}

void WrappingStatusBar::DoUpdateStatusText(int field)
{
    wxStatusBar::DoUpdateStatusText(field);
    FitHeight();
}

void WrappingStatusBar::DrawFieldText(wxDC& dc, const wxRect& rect, int field, int textHeight)
{
    if (field != 0)
        return wxStatusBar::DrawFieldText(dc, rect, field, textHeight);
    const std::vector<wxString> lines = ShownLines();
    int y = rect.y + std::max(0, (rect.height - textHeight * int(lines.size())) / 2);
    for (const wxString& line : lines) {
        dc.DrawText(line, rect.x + kTextMargin, y);
        y += textHeight;
    }
}

void WrappingStatusBar::FitHeight()
{
    // One line keeps the height the toolkit's bar takes; each further one adds its own.
    const int lines = int(ShownLines().size());
    const int line = GetCharHeight();
    const int wanted = 11 * line / 10 + 2 * GetBorderY() + std::max(lines - 1, 0) * line;
    // SetSize below can raise another size event, which comes back here through OnSized; this
    // return ends that circle.
    if (wanted == GetMinHeight())
        return;
    SetMinHeight(wanted);
    SetMinSize(wxSize(-1, wanted));
    SetSize(wxSize(GetSize().x, wanted));
    if (auto* frame = dynamic_cast<wxFrame*>(GetParent()))
        frame->SendSizeEvent();
}

void WrappingStatusBar::OnSized(wxSizeEvent& event)
{
    event.Skip();
    // Another width may take another number of lines.
    CallAfter([this] { FitHeight(); });
}

}  // namespace setup
