/*
 * Builds a foldable section from a header row and up to two windows, and the toggle button that
 * sits in that row. The button works out its rectangles in LayOut when it is built or resized, and
 * Draw paints from them. A click travels up as a command event to the panel, where HandleTwirl
 * flips the button and the windows, sends a page-changed event and lays the panel out again. Setup
 * has to run after the constructor that takes widths, because that one creates the sizer Setup
 * fills.
 */
#include "Twirler.h"

#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/art/BitmapRoutines.h"
#include "ui/controls/buttons/ButtonLook.h"
#include "ui/controls/panels/Separator.h"
#include "TabArt.h"

#include <wx/notebook.h>

namespace fxsuite {

namespace {

const wxColour kTitleHot(154, 154, 154);
const wxColour kTitle(119, 119, 119);
const wxColour kLineDark(10, 10, 10);
const wxColour kLineLight(71, 71, 71);

wxBitmap ArrowPicture(bool open, bool hot)
{
    BitmapImage picture;
    LoadAlphaBitmap(picture, TwirlerArrowArt(open, hot).Lines(), 1.0);
    return ToWxBitmap(picture);
}

}  // namespace

TwirlerButton::TwirlerButton(wxWindow* parent, wxWindowID id, const wxString& title, bool open, bool arrowAfterText)
    : BaseButton(parent, id, title, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      title_(title),
      arrowAfterText_(arrowAfterText)
{
    // The order must match the index in Arrow(): 2 for open plus 1 for hot. The pictures also have
    // to exist before LayOut, which reads the size of the first.
    arrows_ = {ArrowPicture(false, false), ArrowPicture(false, true), ArrowPicture(true, false),
               ArrowPicture(true, true)};
    SetToggleButton(true);
    SetPressed(open);
    LayOut();
}

wxSize TwirlerButton::DoGetBestSize() const
{
    const wxSize text = GetTextExtent(title_);
    // Text of 50 by 11 gives a width of 50 + 2 * 5 + 3 = 63 at a height of 11.
    const wxSize best(text.x + 2 * (text.y / 2) + 3, text.y);
    CacheBestSize(best);
    return best;
}

void TwirlerButton::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // Read before the base call, which changes it. A negative width or height is not compared, so
    // a move that passes -1 for both does no layout here.
    const wxSize before = GetClientSize();
    BaseButton::DoSetSize(x, y, width, height, sizeFlags);
    if ((width >= 0 && width != before.x) || (height >= 0 && height != before.y)) {
        LayOut();
        Refresh();
    }
}

void TwirlerButton::LayOut()
{
    const wxSize text = GetTextExtent(title_);
    const wxSize client = GetClientSize();
    const int w = client.x, h = client.y, tw = text.x, th = text.y;
    if (arrowAfterText_) {
        const wxSize arrow = arrows_[0].GetSize();
        textRect_ = wxRect(0, (h - th) / 2, tw, th);
        arrowRect_ = wxRect(w - arrow.x, 1, arrow.x, arrow.y);
        // The last value is a bottom edge, not a height. With a 200 by 21 client, 50 by 11 text
        // and an arrow 10 wide, the text starts at y 5 and the line gets x 50, width 140 and
        // bottom 16.
        lineRect_ = wxRect(tw, textRect_.y, w - arrow.x - tw, textRect_.y + th);
    } else {
        // The side comes out odd, so the triangle has a middle pixel for its tip: a text height of
        // 11 gives 5, and 16 gives 9.
        const int s = (th / 4) * 2 + 1;
        textRect_ = wxRect(w - tw, (h - th) / 2, tw, th);
        arrowRect_ = wxRect(w - tw - s - 4, (h - s) / 2, s, s);
        lineRect_ = wxRect();
    }
}

wxColour TwirlerButton::TitleColour() const
{
    // Only the form with the arrow after the text dims when the pointer is away; the other keeps
    // the lighter grey.
    return arrowAfterText_ && !IsHotState(VisualState()) ? kTitle : kTitleHot;
}

void TwirlerButton::Draw(wxDC& dc, const wxSize& size)
{
    FillBackground(dc, wxRect(size));
    const bool open = IsPressed();
    if (arrowAfterText_) {
        dc.DrawBitmap(Arrow(open, IsHotState(VisualState())), arrowRect_.x, arrowRect_.y, true);
        dc.SetBrush(wxBrush(kLineDark));
        dc.DrawRectangle(lineRect_.x + 1, size.y / 2 - 1, lineRect_.width, 1);
        dc.SetBrush(wxBrush(kLineLight));
        dc.DrawRectangle(lineRect_.x + 1, size.y / 2, lineRect_.width, 1);
    } else {
        const int x = arrowRect_.x, y = arrowRect_.y, s = arrowRect_.width;
        wxPoint corners[3];
        // With s = 5 the open triangle has corners (0,2), (4,2) and (2,4) from the arrow's origin
        // and points down; the closed one has (2,0), (4,2) and (2,4) and points right.
        if (open) {
            corners[0] = wxPoint(x, y + s - s / 2 - 1);
            corners[1] = wxPoint(x + s - 1, y + s - s / 2 - 1);
            corners[2] = wxPoint(x + s / 2, y + s - 1);
        } else {
            corners[0] = wxPoint(x + s - s / 2 - 1, y);
            corners[1] = wxPoint(x + s - 1, y + s / 2);
            corners[2] = wxPoint(x + s - s / 2 - 1, y + s - 1);
        }
        dc.SetBrush(wxBrush(kTitleHot));
        dc.SetPen(wxPen(kTitleHot));
        dc.DrawPolygon(3, corners);
        dc.SetPen(*wxTRANSPARENT_PEN);
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(TitleColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(title_, textRect_.x, textRect_.y);
}

wxIMPLEMENT_DYNAMIC_CLASS(Twirler, wxPanel);

Twirler::Twirler(wxWindow* parent, wxWindowID id, int leadingWidth, int trailingWidth)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "twirler"),
      leadingWidth_(leadingWidth),
      trailingWidth_(trailingWidth),
      sizer_(new wxBoxSizer(wxVERTICAL))
{
    SetSizer(sizer_);
    // Bound by id, so it can be set up before Setup creates the button.
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &Twirler::HandleTwirl, this, kButtonId);
}

void Twirler::Setup(const wxString& title, wxWindow* content, wxWindow* second, bool fit, bool open, bool headerFirst)
{
    content_ = content;
    second_ = second;
    fit_ = fit;
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    auto* leading = new Separator;
    leading->Create(this, wxID_ANY, wxHORIZONTAL, Separator::kDark, wxDefaultPosition, wxSize(leadingWidth_, 2), 0,
                    "separator");
    button_ = new TwirlerButton(this, kButtonId, title, open, true);
    auto* trailing = new Separator;
    trailing->Create(this, wxID_ANY, wxHORIZONTAL, Separator::kDark, wxDefaultPosition, wxSize(trailingWidth_, 2), 0,
                     "separator");
    header->Add(leading, 0, wxALIGN_CENTER_VERTICAL);
    // The proportion of 1 gives the button the width that the two separators leave.
    header->Add(button_, 1, wxALIGN_CENTER_VERTICAL);
    header->Add(trailing, 0, wxALIGN_CENTER_VERTICAL);

    const auto addWindows = [this] {
        for (wxWindow* window : {content_, second_}) {
            if (window)
                sizer_->Add(window, 0, wxEXPAND);
        }
    };
    if (!headerFirst)
        addWindows();
    sizer_->Add(0, 0);
    sizer_->Add(header, 0, wxEXPAND);
    // Leaves five pixels below the header, which separate it from the windows when they follow it.
    sizer_->Add(5, 5);
    if (headerFirst)
        addWindows();
    if (content_)
        content_->Show(open);
    if (second_)
        second_->Show(!open);
    // Must come after the Show calls, since a sizer leaves hidden windows out of its minimum size.
    if (fit_)
        SetMinSize(sizer_->GetMinSize());
}

bool Twirler::IsOpen() const { return content_ && content_->IsShown(); }

void Twirler::HandleTwirl(wxCommandEvent&)
{
    // Button and content each flip from their own state; they agree because Setup starts both from
    // the same open flag.
    if (button_)
        button_->SetPressed(!button_->IsPressed());
    if (content_) {
        const bool wasShown = content_->IsShown();
        content_->Show(!wasShown);
        if (second_)
            second_->Show(wasShown);
    }
    // The event carries selection 0 and old selection 1 in both directions, so a listener has to
    // ask IsOpen. It goes out after the windows have switched and before Layout, which then takes
    // in whatever a handler changed.
    wxNotebookEvent event(wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED, GetId(), 0, 1);
    event.Allow();
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
    Layout();
    Refresh();
}

}  // namespace fxsuite
