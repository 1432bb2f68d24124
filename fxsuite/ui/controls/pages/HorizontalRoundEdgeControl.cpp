/*
 * Paints a row of tabs as wide as their labels above a page-coloured area, with corner pieces
 * joining the selected tab to it. Each label is rendered to a bitmap when its tab is made, and the
 * bitmap's width feeds ComputeLayout. The layout also takes the selection, so it has to be worked
 * out again when that changes. Draw puts down the background, base lines and body first, then the
 * tabs over them.
 */
#include "HorizontalRoundEdgeControl.h"

#include "ui/controls/art/BitmapAdapter.h"
#include "TabArt.h"
#include "ui/controls/text/TextBitmap.h"
#include "ui/controls/values/ValueControl.h"

namespace fxsuite {

namespace {

const wxColour kLabelColour(105, 105, 105);
const wxColour kTopRow(246, 246, 246);
const wxColour kBody(233, 233, 233);
const wxColour kBaseLight(227, 227, 227);
const wxColour kBaseDark(201, 201, 201);

wxBitmap Piece(HorizontalTabPiece piece)
{
    wxImage image = ToWxImage(ReadXpm(HorizontalTabArt(piece).Lines()));
    // With a mask a pixel is either fully drawn or left out; Draw asks for this with the last
    // argument of DrawBitmap.
    if (image.HasAlpha())
        image.ConvertAlphaToMask();
    return wxBitmap(image);
}

void Fill(wxDC& dc, const wxColour& colour, int x, int y, int w, int h)
{
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, w, h);
}

}  // namespace

HorizontalRoundEdgeControl::HorizontalRoundEdgeControl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                       const wxSize& size, long style)
    : TabStrip(parent, id, pos, size, style, true)
{
    pieces_[kLeftEnd] = Piece(HorizontalTabPiece::kLeftEnd);
    pieces_[kRightEnd] = Piece(HorizontalTabPiece::kRightEnd);
    pieces_[kLeftCorner] = Piece(HorizontalTabPiece::kLeftCorner);
    pieces_[kRightCorner] = Piece(HorizontalTabPiece::kRightCorner);
    // The pieces must be loaded first, since their heights make up the tab height; the extra 2 are
    // the light and dark base lines in Draw. FinishConstruction follows because ComputeLayout
    // reads this height.
    tabHeight_ = pieces_[kLeftEnd].GetHeight() + pieces_[kLeftCorner].GetHeight() + 2;
    FinishConstruction();
}

std::unique_ptr<TabRecord> HorizontalRoundEdgeControl::MakeTab(const wxString& label)
{
    auto tab = TabStrip::MakeTab(label);
    tab->picture = TextBitmap(label, kLabelColour, GetFont(), false, 10.5, 4, 5, 6, false).GetBitmap();
    return tab;
}

TabLayout HorizontalRoundEdgeControl::ComputeLayout() const
{
    std::vector<int> widths;
    for (const auto& tab : tabs_)
        widths.push_back(tab->picture.GetWidth());
    return HorizontalTabLayout(GetClientSize().x, tabHeight_, widths, GetSelection());
}

void HorizontalRoundEdgeControl::RepaintTab(int index)
{
    // An index outside the tabs, such as -1, is ignored. The area grows by two pixels on each
    // side: a tab at 40, 60 wide, refreshes columns 38 to 101.
    if (index >= 0 && index < model_.Count())
        RefreshRect(wxRect(model_.TabRect(index)).Inflate(2, 0), false);
}

wxSize HorizontalRoundEdgeControl::DoGetBestSize() const
{
    const wxRect area = TabArea();
    return wxSize(std::max(area.width, 0), area.height);
}

void HorizontalRoundEdgeControl::Draw(wxDC& dc, const wxSize& size)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    Fill(dc, GetEffectiveBackgroundColour(this), 0, 0, size.x, tabHeight_ - 2);
    Fill(dc, kBaseLight, 0, tabHeight_ - 2, size.x, 1);
    Fill(dc, kBaseDark, 0, tabHeight_ - 1, size.x, 1);
    Fill(dc, kBody, 0, tabHeight_, size.x, size.y - tabHeight_);
    const int lw = pieces_[kLeftEnd].GetWidth(), rw = pieces_[kRightEnd].GetWidth();
    for (int i = 0; i < EntryCount(); ++i) {
        const TabRecord* tab = Entry(i);
        const wxRect& r = tab->rect;
        Fill(dc, kTopRow, r.x + lw, r.y, r.width - rw - lw, 1);
        Fill(dc, kBody, r.x + lw, r.y + 1, r.width - rw - lw, r.height - 1);
        dc.DrawBitmap(pieces_[kLeftEnd], r.x, r.y, true);
        dc.DrawBitmap(pieces_[kRightEnd], r.x + r.width - rw, r.y, true);
        if (i == GetSelection()) {
            // The left corner starts 7 columns before the left end piece stops; the right corner
            // starts in the same column as the right end piece.
            dc.DrawBitmap(pieces_[kLeftCorner], r.x + lw - 7, r.y + 17, true);
            dc.DrawBitmap(pieces_[kRightCorner], r.x + r.width - rw, r.y + 17, true);
        }
        dc.DrawBitmap(tab->picture, r.x + 4, r.y + 6, true);
    }
}

}  // namespace fxsuite
