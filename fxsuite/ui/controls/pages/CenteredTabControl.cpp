/*
 * Draws a strip of equal tabs from the startup pictures and supplies its geometry to the TabStrip
 * base. ComputeLayout derives the layout from the client width, the tab height and the tab count.
 * Draw reads each tab's rectangle and state and paints from back to front: background, side rules,
 * then for each tab its middle, caps, corners and label.
 */
#include "CenteredTabControl.h"

#include "ui/controls/art/StartupPictures.h"
#include "ui/controls/values/ValueControl.h"

namespace fxsuite {

namespace {

constexpr int kRuleLength = 19;
const wxColour kRuleDark(10, 10, 10);
const wxColour kRuleLight(71, 71, 71);
const wxColour kLabelHot(223, 223, 223);
const wxColour kLabel(152, 152, 152);

const wxBitmap& Piece(StartupPicture role, int state) { return StartupPictures::Get().Bitmap(role, state); }

}  // namespace

CenteredTabControl::CenteredTabControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style)
    : TabStrip(parent, id, pos, size, style, true),
      tabHeight_(StartupPictures::Get().Strip(StartupPicture::kTabMiddle, 0).GetHeight())
{
    // Comes last, once tabHeight_ is set: from here virtual calls reach this class's
    // ComputeLayout, which reads it.
    FinishConstruction();
}

TabLayout CenteredTabControl::ComputeLayout() const
{
    return CenteredTabLayout(GetClientSize().x, tabHeight_, EntryCount());
}

wxSize CenteredTabControl::DoGetBestSize() const
{
    const wxRect area = TabArea();
    // wxWidgets reads -1 in a size as unspecified, so a negative width is raised to 0.
    return wxSize(std::max(area.width, 0), area.height);
}

void CenteredTabControl::Draw(wxDC& dc, const wxSize& size)
{
    const wxColour background = GetEffectiveBackgroundColour(this);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The whole strip, not only the margins: the caps' cut-away corners and
    // any height below the tabs show it too.
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int ruleY = tabHeight_ / 2;
    for (const auto& [colour, row] : {std::pair{kRuleDark, ruleY}, std::pair{kRuleLight, ruleY + 1}}) {
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(0, row, kRuleLength, 1);
        dc.DrawRectangle(size.x - kRuleLength, row, kRuleLength, 1);
    }

    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int count = EntryCount();
    const int charHeight = dc.GetCharHeight();
    for (int i = 0; i < count; ++i) {
        const TabRecord* tab = Entry(i);
        const wxRect r = tab->rect;
        const int s = model_.TabState(i);
        const bool first = i == 0, last = i == count - 1;
        const wxBitmap& left = Piece(first ? StartupPicture::kTabFirstLeftCap : StartupPicture::kTabInnerLeftEdge, s);
        const wxBitmap& right = Piece(last ? StartupPicture::kTabLastRightCap : StartupPicture::kTabInnerRightEdge, s);
        // The right piece sits against the tab's right edge and the middle fills the gap: a tab at
        // 20, 60 wide, with a 5-pixel piece gives rightX 75.
        const int rightX = r.x + r.width - right.GetWidth();
        const wxImage& middle = StartupPictures::Get().Strip(StartupPicture::kTabMiddle, s);
        // Each row is one flat rectangle in the colour of the picture's first column, so the
        // middle fits any width without scaling. The second bound keeps GetRed and the others
        // inside the picture when the tab is taller.
        for (int row = 0; row < r.height && row < middle.GetHeight(); ++row) {
            dc.SetBrush(wxBrush(wxColour(middle.GetRed(0, row), middle.GetGreen(0, row), middle.GetBlue(0, row))));
            dc.DrawRectangle(r.x + left.GetWidth(), r.y + row, rightX - r.x - left.GetWidth(), 1);
        }
        dc.DrawBitmap(left, r.x, r.y, true);
        dc.DrawBitmap(right, rightX, r.y, true);
        // The outer caps' corners take the background.
        dc.SetBrush(wxBrush(background));
        if (first) {
            dc.DrawRectangle(r.x, r.y, 1, 1);
            dc.DrawRectangle(r.x, r.y + r.height - 1, 1, 1);
        }
        if (last) {
            dc.DrawRectangle(r.x + r.width - 1, r.y, 1, 1);
            dc.DrawRectangle(r.x + r.width - 1, r.y + r.height - 1, 1, 1);
        }
        // The lowest bit of the state picks the brighter label, so states 1 and 3 would share it.
        dc.SetTextForeground((s & 1) ? kLabelHot : kLabel);
        dc.DrawText(tab->label, r.x + (first ? 8 : 7), r.y + (tabHeight_ - charHeight) / 2);
    }
}

}  // namespace fxsuite
