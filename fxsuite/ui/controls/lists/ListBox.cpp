/*
 * Keeps three vectors in step: the texts, the marks inside the ListSelection and one rectangle per
 * entry, so index i means the same entry in all of them. Appending and resizing rebuild the
 * rectangles. A left press is matched against them, handed to the selection as an entry or -1, and
 * then announced by a queued event. Painting reads the same rectangles and marks, so what is drawn
 * and what is hit agree.
 */
#include "ListBox.h"

#include "ui/controls/values/ParamValueRecords.h"
#include "ui/controls/values/ValueControl.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

namespace fxsuite {

ListBox::ListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 const std::vector<wxString>& texts, long style, const wxValidator& validator, const wxString& name)
{
    // wxAutoBufferedPaintDC, used in the paint handler, asserts unless the window has this
    // background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style, validator, name);
    // The texts go straight into the vectors rather than through Append, which would lay out the
    // rows before font_ is set.
    for (const wxString& text : texts) {
        texts_.push_back(text);
        selection_.Append();
    }
    // Rows are measured in the painting font, and laid out again whenever
    // the width changes, so a click anywhere on a row hits it.
    font_ = ControlFont(GetFont(), 11);
    SetFont(font_);
    selection_.SetSingle(HasFlag(wxLB_SINGLE));
    LayOut();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayOut();
        event.Skip();
    });
    Bind(wxEVT_PAINT, &ListBox::HandlePaint, this);
    // Swallowing the erase event avoids flicker; Draw covers the whole client area itself.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &ListBox::HandleLeftDown, this);
    // The second press of a quick pair arrives as a double click. Handled as a press, it lets two
    // fast Ctrl clicks toggle an entry twice.
    Bind(wxEVT_LEFT_DCLICK, &ListBox::HandleLeftDown, this);
    // Other mouse events end here, except the wheel, which the parents see.
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MOTION,
          wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DCLICK})
        Bind(type, [](wxMouseEvent&) {});
}

int ListBox::Append(const wxString& text)
{
    texts_.push_back(text);
    const int index = selection_.Append();
    InvalidateBestSize();
    LayOut();
    return index;
}

void ListBox::Clear()
{
    texts_.clear();
    rows_.clear();
    selection_.Clear();
    InvalidateBestSize();
}

// Adds to out without emptying it, and answers only the number of marks: with {7} in out and
// entries 1 and 3 marked, out becomes {7, 1, 3} and the answer is 2.
int ListBox::GetSelections(std::vector<int>& out) const
{
    const std::vector<int> marked = selection_.Selections();
    out.insert(out.end(), marked.begin(), marked.end());
    return static_cast<int>(marked.size());
}

bool ListBox::SetParamValue(const wxString& name, int type, const void* value)
{
    int32_t index;
    if (name.AfterLast('.') != "selectedIndex" || !ParamValueIn(type, value).ReadInt(index))
        return false;
    // An index outside the list changes no mark, yet the parameter still counts as handled.
    // Without wxLB_SINGLE the new mark joins those already set.
    selection_.SetSelection(index);
    Refresh();
    return true;
}

bool ListBox::GetParamValue(const wxString&, int, void*) { return false; }

int ListBox::RowHeight() const
{
    // The painting font, whatever font the owner gives the window later, so
    // the painted text always fits its row.
    int height = 0;
    GetTextExtent("Text!", nullptr, &height, nullptr, nullptr, &font_);
    return height;
}

wxSize ListBox::DoGetBestSize() const { return wxSize(22, ListBestHeight(GetCount(), RowHeight())); }

// Rows start one pixel in, leaving room for the frame that Draw paints: with a row height of 13,
// row 2 starts at y = 27. Needs font_ to be set.
void ListBox::LayOut()
{
    const int h = RowHeight();
    const int width = GetClientSize().x - 2;
    rows_.clear();
    for (int i = 0; i < GetCount(); ++i)
        rows_.emplace_back(1, 1 + i * h, width, h);
    Refresh();
}

void ListBox::HandleLeftDown(wxMouseEvent& event)
{
    if (GetCount() == 0)
        return;
    // A press beside or below the rows leaves hit at -1, which clears the marks unless Ctrl is
    // held in a list of several marks.
    int hit = -1;
    for (int i = 0; i < GetCount() && hit < 0; ++i) {
        if (rows_[static_cast<size_t>(i)].Contains(event.GetPosition()))
            hit = i;
    }
    selection_.Click(hit, event.ControlDown(), event.ShiftDown());
    wxCommandEvent selected(wxEVT_COMMAND_LISTBOX_SELECTED, GetId());
    selected.SetEventObject(this);
    selected.SetInt(selection_.Lowest());
    GetEventHandler()->AddPendingEvent(selected);
    Refresh();
}

void ListBox::HandlePaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, GetClientSize());
}

void ListBox::Draw(wxDC& dc, const wxSize& size)
{
    // A bitmap cannot be made with a zero or negative size.
    if (size.x <= 0 || size.y <= 0)
        return;
    wxBitmap canvas(size, 24);
    {
        // The inner block ends the memory DC's life, which releases the canvas before it is drawn
        // to dc.
        wxMemoryDC memory(canvas);
        memory.SetPen(*wxTRANSPARENT_PEN);
        memory.SetFont(font_);
        const auto fill = [&memory](const wxColour& colour, int x, int y, int w, int h) {
            memory.SetBrush(wxBrush(colour));
            memory.DrawRectangle(x, y, w, h);
        };
        const int w = size.x, h = size.y;
        fill(background_, 1, 1, w - 2, h - 2);
        fill(wxColour(10, 10, 10), 0, 0, w, 1);
        fill(wxColour(10, 10, 10), 0, 1, 1, h - 1);
        fill(wxColour(63, 63, 63), w - 1, 1, 1, h - 1);
        fill(wxColour(63, 63, 63), 1, h - 1, w - 2, 1);
        const int textHeight = memory.GetTextExtent("Text").y;
        for (int i = 0; i < GetCount(); ++i) {
            const wxRect& row = rows_[static_cast<size_t>(i)];
            if (selection_.IsSelected(i)) {
                fill(wxColour(110, 110, 110), row.x, row.y, row.width, row.height);
                memory.SetTextForeground(*wxWHITE);
            } else {
                memory.SetTextForeground(wxColour(154, 154, 154));
            }
            memory.DrawText(texts_[static_cast<size_t>(i)], 6, row.y + (row.height - textHeight) / 2);
        }
    }
    dc.DrawBitmap(canvas, 0, 0);
}

}  // namespace fxsuite
