/*
 * Shows one page at a time and keeps an optional tab strip in step with it. AddPage stores a page
 * and its tab; a selection passes through SelectPage, which asks for permission by event, swaps
 * the visible page and reports the change. The strip may have moved its tab before SelectPage
 * runs, which is why a veto moves it back. NotebookArea paints a frame around a page, and
 * RoundEdgeNotebookPanel joins a strip to a notebook of framed pages.
 */
#include "Notebook.h"

#include "HorizontalRoundEdgeControl.h"
#include "RoundEdgeControl.h"
#include "ui/controls/art/StartupPictures.h"

#include <wx/bookctrl.h>
#include <wx/dcbuffer.h>
#include <wx/notebook.h>

namespace fxsuite {

namespace {

const wxColour kAreaInside(219, 219, 219);
constexpr int kFramedMargin = 8;

}  // namespace

Notebook::Notebook(wxWindow* parent, NotebookControlInterface* strip, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "notebook"),
      sizer_(new wxBoxSizer(wxVERTICAL)),
      strip_(strip)
{
    if (strip_)
        strip_->SetNotebook(this);
    SetSizer(sizer_);
}

wxWindow* Notebook::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

wxWindow* Notebook::PreparePage(wxWindow* window)
{
    if (window->GetParent() != this)
        window->Reparent(this);
    return window;
}

void Notebook::AddPage(wxWindow* window, const wxString& label, bool select)
{
    const int index = GetPageCount();
    wxWindow* page = PreparePage(window);
    pages_.push_back(page);
    if (strip_)
        strip_->AddTab(label);
    if (!select)
        page->Hide();
    // A sizer gives hidden windows no room, so the shown page starts at the top. Proportion 0
    // leaves it at its own minimum height while wxEXPAND gives it the full width.
    sizer_->Add(page, 0, wxEXPAND);
    if (!select)
        return;
    // Needs the page in pages_ already, because SelectPage ignores an index outside it.
    SetSelection(index);
    // Refused: only the page that stays is shown.
    if (selected_ != index)
        page->Hide();
}

bool Notebook::SendPageEvent(wxEventType type, int index, int old)
{
    wxNotebookEvent event(type, GetId(), index, old);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
    return event.IsAllowed();
}

void Notebook::SelectPage(int index)
{
    // Also ends a round trip: while the strip is moved back after a veto, selected_ is still the
    // old page, so a call for that tab stops here.
    if (index == selected_ || index < 0 || index >= GetPageCount())
        return;
    const int old = selected_;
    if (old >= 0) {
        if (!SendPageEvent(wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGING, index, old)) {
            // The strip has already moved to the refused tab.
            if (strip_)
                strip_->SelectTab(old);
            return;
        }
        pages_[static_cast<size_t>(old)]->Hide();
    }
    // Set before PAGE_CHANGED goes out, so a handler that calls GetSelection gets the new page.
    // Show comes before Layout, which passes over hidden windows.
    selected_ = index;
    pages_[static_cast<size_t>(index)]->Show();
    Layout();
    if (old >= 0)
        SendPageEvent(wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED, index, old);
}

void Notebook::SetSelection(int index)
{
    SelectPage(index);
    // A refused change leaves the strip on the page that stays.
    const bool refused = index >= 0 && index < GetPageCount() && selected_ != index;
    // With page 0 shown and a change to page 2 vetoed, selected_ stays 0, so SelectTab(2) is not
    // called and the strip keeps the tab that SelectPage restored.
    if (strip_ && !refused)
        strip_->SelectTab(index);
}

NotebookArea::NotebookArea(wxWindow* notebook, wxWindow* window, int top, int left, int right, int bottom)
    : window_(window)
{
    // Set before Create so that the window has this style from the start; wxAutoBufferedPaintDC in
    // HandlePaint relies on it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    SetBackgroundColour(kAreaInside);
    window->Reparent(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    column->AddSpacer(top);
    column->Add(row, 1, wxEXPAND);
    row->AddSpacer(left);
    row->Add(window, 1, wxEXPAND);
    row->AddSpacer(right);
    column->AddSpacer(bottom);
    SetSizer(column);
    Bind(wxEVT_PAINT, &NotebookArea::HandlePaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

// The frame takes 7 pixels on the left, 8 on top and 4 at the bottom. At 200 by 100 the inside
// starts at (7, 8) and is 193 by 88, so it ends at row 95, just above the bottom band. The bands
// stretch one row or column of picture pixels, so they fit any size.
void NotebookArea::Render(wxDC& dc, const wxSize& size) const
{
    const StartupPictures& pictures = StartupPictures::Get();
    const wxBitmap& topLeft = pictures.Bitmap(StartupPicture::kNotebookTopLeft);
    const wxBitmap& bottomLeft = pictures.Bitmap(StartupPicture::kNotebookBottomLeft);
    const wxImage& top = pictures.Strip(StartupPicture::kNotebookTopBand);
    const wxImage& left = pictures.Strip(StartupPicture::kNotebookLeftBand);
    const wxImage& bottom = pictures.Strip(StartupPicture::kNotebookBottomBand);
    const int w = size.x, h = size.y;
    const auto pixel = [](const wxImage& image, int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    const auto fill = [&dc](const wxColour& colour, int x, int y, int width, int height) {
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(x, y, width, height);
    };
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawBitmap(topLeft, 0, 0, true);
    for (int row = 0; row < top.GetHeight(); ++row)
        fill(pixel(top, 0, row), 7, row, w - 7, 1);
    for (int column = 0; column < left.GetWidth(); ++column)
        fill(pixel(left, column, 0), column, 8, 1, h - 4 - 8);
    dc.DrawBitmap(bottomLeft, 0, h - 4, true);
    for (int row = 0; row < bottom.GetHeight(); ++row)
        fill(pixel(bottom, 0, row), 7, h - 4 + row, w - 7, 1);
    fill(kAreaInside, 7, 8, w - 7, h - 12);
}

// The old size must be read before the base call changes it. Growing from 100 to 120 high
// refreshes rows 96 to 99, where the band was; shrinking from 120 to 100 refreshes the same rows,
// where it now belongs.
void NotebookArea::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    const wxSize before = GetSize();
    wxPanel::DoSetSize(x, y, width, height, sizeFlags);
    const wxSize after = GetSize();
    // The bottom band moves with the height; the strip it left and the
    // strip it comes to are painted anew.
    if (after.y > before.y)
        RefreshRect(wxRect(0, before.y - 4, before.x, 4), false);
    else if (after.y < before.y && after.y > 0)
        RefreshRect(wxRect(0, after.y - 4, std::min(before.x, after.x), 4), false);
}

void NotebookArea::HandlePaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc, GetClientSize());
}

wxWindow* RoundEdgeNotebook::PreparePage(wxWindow* window)
{
    // The frame becomes the page: pages_ holds it, and showing or hiding acts on it with the
    // window inside.
    return new NotebookArea(this, window, kFramedMargin, kFramedMargin, kFramedMargin, kFramedMargin);
}

RoundEdgeNotebookPanel::RoundEdgeNotebookPanel(wxWindow* parent, wxWindowID id, long style)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
    wxBoxSizer* sizer;
    NotebookControlInterface* strip;
    if (style & wxNB_LEFT) {
        sizer = new wxBoxSizer(wxHORIZONTAL);
        auto* column = new RoundEdgeControl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVERTICAL);
        strip = column;
        strip_ = column;
    } else {
        sizer = new wxBoxSizer(wxVERTICAL);
        auto* row = new HorizontalRoundEdgeControl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
        strip = row;
        strip_ = row;
    }
    // The strip is made first because the notebook's constructor takes it. The caller's id goes to
    // the notebook and not to this panel, so page events carry it.
    notebook_ = new RoundEdgeNotebook(this, strip, id);
    sizer->Add(strip_, 0, wxEXPAND);
    sizer->Add(notebook_, 1, wxEXPAND);
    SetSizer(sizer);
}

}  // namespace fxsuite
