/*
 * Draws a column of tabs on top of TabStrip, which handles the mouse, selection and painting. The
 * constructor builds the art pieces once, then starts the base class's layout pass, which calls
 * back into ComputeLayout and OnLaidOut. A tab's rotated label picture sets its height, so a new
 * label leads to a new layout and a repaint. Draw paints the strip column by column, then the tabs
 * in the rectangles the layout stored.
 */
#include "RoundEdgeControl.h"

#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/art/BitmapRoutines.h"
#include "TabArt.h"
#include "ui/controls/text/TextBitmap.h"

namespace fxsuite {

namespace {

using P = RoundEdgePiece;

constexpr int kBandWidth = 5;
const wxColour kBand(49, 49, 49);
const wxColour kRightLine(31, 31, 31);
const wxColour kLabelColour(193, 193, 193);

wxBitmap AlphaPiece(P piece)
{
    BitmapImage picture;
    LoadAlphaBitmap(picture, RoundEdgeArt(piece).Lines(), 1.0);
    return ToWxBitmap(picture);
}

wxBitmap MaskedPiece(P piece)
{
    BitmapImage picture;
    LoadMaskedBitmap(picture, RoundEdgeArt(piece).Lines(), RoundEdgeMaskArt(piece).Lines());
    return ToWxBitmap(picture);
}

wxImage StripPiece(P piece) { return ToWxImage(ReadXpm(RoundEdgeArt(piece).Lines())); }

}  // namespace

RoundEdgeControl::RoundEdgeControl(wxWindow* parent, wxWindowID id, const wxPoint&, const wxSize& size, long style)
    : TabStrip(parent, id, wxDefaultPosition, size, wxBORDER_NONE, false), vertical_((style & wxVERTICAL) != 0)
{
    background_ = StripPiece(P::kBackground);
    skins_[kOrdinary] = {AlphaPiece(P::kTop), AlphaPiece(P::kBottom), StripPiece(P::kMiddle)};
    skins_[kOrdinarySelected] = {AlphaPiece(P::kTopSelected), AlphaPiece(P::kBottomSelected),
                                 StripPiece(P::kMiddleSelected)};
    skins_[kLast] = {MaskedPiece(P::kLastTop), MaskedPiece(P::kLastBottom), StripPiece(P::kLastMiddle)};
    skins_[kLastSelected] = {MaskedPiece(P::kLastTopSelected), MaskedPiece(P::kLastBottomSelected),
                             StripPiece(P::kLastMiddleSelected)};
    // Comes last: the first layout calls TabWidth, which reads background_, and from here it
    // reaches this class's overrides, as it would not from the base constructor.
    FinishConstruction();
}

wxBitmap RoundEdgeControl::RenderLabel(const wxString& label) const
{
    TextBitmap text(label, kLabelColour, GetFont(), true, 9, 0, 5, 5, true);
    BitmapImage picture = text.GetPicture();
    TextBitmap::RotateLeft(picture);
    return ToWxBitmap(picture);
}

std::unique_ptr<TabRecord> RoundEdgeControl::MakeTab(const wxString& label)
{
    // A null record is how the base class recognises a spacer: it takes up an index, but AddTab
    // does not select it.
    if (label == kSpacer)
        return nullptr;
    auto tab = TabStrip::MakeTab(label);
    tab->picture = RenderLabel(label);
    return tab;
}

void RoundEdgeControl::SetTabLabel(int index, const wxString& label, bool visible)
{
    if (index < 0 || index >= EntryCount() || !tabs_[static_cast<size_t>(index)])
        return;
    TabRecord& tab = *tabs_[static_cast<size_t>(index)];
    tab.label = label;
    tab.picture = RenderLabel(label);
    tab.visible = visible;
    RelayOut();
}

void RoundEdgeControl::RelayOut()
{
    LayoutTabs();
    Refresh(false);
}

std::vector<RoundEdgeEntry> RoundEdgeControl::Entries() const
{
    std::vector<RoundEdgeEntry> entries;
    // Hidden tabs are measured like visible ones, which keeps their room in the column.
    for (const auto& tab : tabs_)
        entries.push_back(tab ? RoundEdgeEntry{false, tab->picture.GetHeight()} : RoundEdgeEntry{true, 0});
    return entries;
}

TabLayout RoundEdgeControl::ComputeLayout() const
{
    if (!vertical_) {
        TabLayout none;
        none.area = wxRect(GetClientSize());
        none.tabs.resize(tabs_.size());
        return none;
    }
    return RoundEdgeTabLayout(GetClientSize(), TabWidth(), Entries());
}

void RoundEdgeControl::OnLaidOut()
{
    if (vertical_)
        SetMinSize(RoundEdgeMinSize(TabWidth(), Entries()));
}

wxSize RoundEdgeControl::DoGetBestSize() const { return wxSize(TabWidth() + kBandWidth, TabArea().height); }

void RoundEdgeControl::Draw(wxDC& dc, const wxSize& size)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int x = 0; x < size.x; ++x) {
        // Columns past the picture's 25 take the plain band colour: in a strip 30 wide these are
        // 25 to 28, and column 29 is the right line.
        wxColour colour = kBand;
        if (x < background_.GetWidth())
            colour = wxColour(background_.GetRed(x, 0), background_.GetGreen(x, 0), background_.GetBlue(x, 0));
        dc.SetBrush(wxBrush(x == size.x - 1 ? kRightLine : colour));
        dc.DrawRectangle(x, 0, 1, size.y);
    }
    if (!vertical_)
        return;
    for (int i = 0; i < EntryCount(); ++i)
        DrawTab(dc, i);
    // Drawn a second time, on top, because the end pieces overhang each tab's rectangle and the
    // neighbour below would cover part of the selected one.
    DrawTab(dc, GetSelection());
}

void RoundEdgeControl::DrawTab(wxDC& dc, int index)
{
    const TabRecord* tab = Entry(index);
    if (!tab || !tab->visible)
        return;
    const bool selected = index == GetSelection();
    const bool last = index == EntryCount() - 1;
    const Skin& skin = skins_[(last ? kLast : kOrdinary) + (selected ? 1 : 0)];
    int x = tab->rect.x, w = tab->rect.width;
    const int y = tab->rect.y, h = tab->rect.height;
    if (selected) {
        // Selected pieces are 17 pixels wide, not 18; the shift keeps the right edges in line.
        ++x;
        --w;
    }
    const int topHeight = skin.top.GetHeight(), bottomHeight = skin.bottom.GetHeight();
    // The end pieces overhang the rectangle by this much: a top piece 18 high gives 18 / 2 - 2 =
    // 7, so it starts 7 above y and the bottom piece ends 7 below the rectangle.
    const int a = topHeight / 2 - 2;
    const int t = topHeight - (last ? 10 : 0);
    dc.DrawBitmap(skin.top, x, y - a, false);
    dc.DrawBitmap(skin.bottom, x, y + h - bottomHeight + a, false);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 0; i < skin.middle.GetWidth(); ++i) {
        dc.SetBrush(wxBrush(wxColour(skin.middle.GetRed(i, 0), skin.middle.GetGreen(i, 0), skin.middle.GetBlue(i, 0))));
        // Fills the gap between the ends. An ordinary tab 72 high is filled from y + 11 up to y +
        // 61, which is 14 + 72 - 18 - 18 = 50 rows.
        dc.DrawRectangle(x + i, y + t - a, 1, 2 * a + h - bottomHeight - t);
    }
    dc.DrawBitmap(tab->picture, x + 5, y + 16, true);
}

}  // namespace fxsuite
