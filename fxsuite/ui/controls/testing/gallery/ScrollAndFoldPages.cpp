// Gallery pages of the scrolling controls: both scroll bar looks in their
// states, dark and light fold panels with open and folded sections, and the
// quick-save row list.
#include "GalleryRegistry.h"
#include "ui/controls/scrolling/FoldPanel.h"
#include "ui/controls/scrolling/QuickSaveSlotPanel.h"
#include "ui/controls/scrolling/ScrollBar.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace fxsuite {

namespace {

// Builds pages of scroll bars, fold panels and quick-save slots, some with a part under a
// simulated pointer. A page is filled through sizers and laid out by FinishScrollPage; only then
// are pointer positions worked out and sent with SendMouse, because they depend on final sizes.
// Controls that need a pointer, or a second layout, are therefore remembered while the columns are
// built.
const wxColour kFoldPageColour(58, 58, 58);

wxPanel* NewScrollPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    page->SetBackgroundColour(kFoldPageColour);
    // Set before the children are created, which then inherit it.
    page->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    return page;
}

wxStaticText* ScrollCaption(wxWindow* parent, const wxString& text)
{
    auto* caption = new wxStaticText(parent, wxID_ANY, text);
    caption->SetForegroundColour(wxColour(200, 200, 200));
    return caption;
}

// Fits the page to its content and thereby gives the children their final sizes, so code that asks
// for a child's geometry belongs after this call.
wxWindow* FinishScrollPage(wxPanel* page, wxSizer* sizer)
{
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(sizer, 0, wxALL, 10);
    page->SetSizerAndFit(border);
    return page;
}

wxWindow* ScrollBarsPage(wxWindow* parent)
{
    wxPanel* page = NewScrollPage(parent);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    struct Shown {
        ScrollBar* bar;
        // A choice of target and not a coordinate: 0 means the middle of the thumb, 1 the down
        // arrow. Bars with -1 are not put in the list.
        int hoverY;  // -1: no pointer
    };
    std::vector<Shown> hovers;
    for (int look = 0; look < 2; ++look) {
        // Positions run from 0 to range - thumb. With a thumb of 200 in a range of 1000, 800 is
        // the end and 400 the exact middle; a thumb of 100 in 150 covers two thirds of the range.
        const struct {
            const char* caption;
            int position, thumb, range, hover;
        } states[] = {
            {"top", 0, 200, 1000, -1},
            {"middle, thumb hot", 400, 200, 1000, 0},
            {"stretched thumb", 20, 100, 150, -1},
            {look == 0 ? "end" : "end, down arrow hot", 800, 200, 1000, 1},
        };
        for (const auto& s : states) {
            auto* column = new wxBoxSizer(wxVERTICAL);
            column->Add(ScrollCaption(page, wxString(look == 0 ? "Dark: " : "Light: ") + s.caption), 0, wxBOTTOM, 4);
            // The casts give both branches the common base type; the conditional operator cannot
            // join two unrelated derived pointers by itself.
            ScrollBar* bar = look == 0 ? static_cast<ScrollBar*>(new ScrollBarDark(page, wxID_ANY))
                                       : static_cast<ScrollBar*>(new ScrollBarSP(page, wxID_ANY));
            // Keeps the width that the look asks for and fixes the height at 200. The minimum size
            // serves the sizer, while SetSize applies it at once, before SetScrollbar.
            bar->SetMinSize(wxSize(bar->GetMinSize().x, 200));
            bar->SetSize(bar->GetMinSize());
            bar->SetScrollbar(s.position, s.thumb, s.range, true);
            column->Add(bar, 0, wxALIGN_CENTRE_HORIZONTAL);
            columns->Add(column, 0, wxRIGHT, 18);
            if (s.hover >= 0)
                hovers.push_back({bar, s.hover});
        }
    }
    FinishScrollPage(page, columns);
    for (const Shown& h : hovers) {
        const ScrollBarModel& m = h.bar->Model();
        // The thumb's middle comes from the model, which is read after the layout. The arrow is
        // reached 4 pixels above the bottom edge, y = 196 for a bar 200 high.
        const int y = h.hoverY == 0 ? m.ThumbTop() + m.ThumbHeight() / 2 : h.bar->GetSize().y - 4;
        SendMouse(h.bar, wxEVT_MOTION, wxPoint(h.bar->GetSize().x / 2, y));
    }
    return page;
}

wxPanel* SampleSection(wxWindow* parent, int height, const wxColour& colour)
{
    auto* section = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(220, height));
    section->SetBackgroundColour(colour);
    return section;
}

// Makes three sections: an open one, a folded one and one that cannot be folded. The tall variant
// is meant to overflow: its two open windows, 220 and 40 high, already fill a panel of 260 before
// headers and margins are added, while 60 and 40 leave room.
FoldPanel* SampleFold(wxWindow* parent, int kind, int height, bool tall)
{
    auto* fold = new FoldPanel(parent, kind, false);
    // Kind 0 is dark and kind 2 warm; the last colour serves kind 1.
    const wxColour inside = kind == 0   ? wxColour(41, 41, 41)
                            : kind == 2 ? wxColour(219, 211, 211)
                                        : wxColour(237, 237, 235);
    // Section windows must be children of this inner window, not of the fold panel itself.
    wxWindow* content = fold->GetContent();
    fold->DoAddSection({.title = "Filter controls",
                        .window = SampleSection(content, tall ? 220 : 60, inside),
                        .collapsible = true,
                        .top = 7,
                        .left = 7,
                        .right = 7,
                        .bottom = 7,
                        .hasEffect = kind == 0,
                        .hasReset = kind == 0,
                        .effectTooltip = "Effect on or off",
                        .resetTooltip = "Reset",
                        .command = "controls"});
    // Kept in a variable because Expand finds the section by its window.
    wxPanel* folded = SampleSection(content, 80, inside);
    fold->AddSectionWithBorder("Folded section", folded, true, 7);
    fold->AddSectionWithBorder("Fixed section", SampleSection(content, 40, inside), false, 7);
    fold->Expand(folded, false);
    // The minimum size holds the panel at this size in the page's sizer; SetSize makes it valid
    // for the layout just below.
    fold->SetMinSize(wxSize(270, height));
    fold->SetSize(wxSize(270, height));
    fold->UpdateLayout();
    return fold;
}

wxWindow* FoldPanelsPage(wxWindow* parent)
{
    wxPanel* page = NewScrollPage(parent);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // The first entry must stay a dark one, since the pointer is later sent to made[0].
    const struct {
        const char* caption;
        int kind, height;
        bool tall;
    } folds[] = {
        {"Dark: effect toggle hot, strip below", 0, 300, false},
        {"Dark, taller content: the bar shows", 0, 260, true},
        {"Light: separators, folded second", 1, 260, false},
        {"Warm light: framed areas", 2, 260, false},
    };
    std::vector<FoldPanel*> made;
    for (const auto& f : folds) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(ScrollCaption(page, f.caption), 0, wxBOTTOM, 4);
        FoldPanel* fold = SampleFold(page, f.kind, f.height, f.tall);
        column->Add(fold, 0);
        columns->Add(column, 0, wxRIGHT, 16);
        made.push_back(fold);
    }
    FinishScrollPage(page, columns);
    // Laid out again now that the page's sizer has placed the panels, so the header rectangles
    // read below are current.
    for (FoldPanel* fold : made)
        fold->UpdateLayout();
    FoldPanelButton* header = made[0]->FindHeader(nullptr, true);
    // 4 pixels in from the corner of the effect button, enough to land inside it.
    SendMouse(header, wxEVT_MOTION, header->EffectRect().GetPosition() + wxPoint(4, 4));
    return page;
}

wxWindow* QuickSavePage(wxWindow* parent)
{
    wxPanel* page = NewScrollPage(parent);
    auto* rows = new wxBoxSizer(wxVERTICAL);
    rows->Add(ScrollCaption(page, "Names, empty slots, a shortened name; the third slot's button hot"), 0, wxBOTTOM, 4);
    auto* slots = new QuickSaveSlotPanel(page, wxID_ANY, {.slotCount = 5, .showNumbers = true});
    // Slots without a call here stay empty, which the page also shows.
    slots->SetSlotName(1, "Warm evening");
    slots->SetSlotName(2, "A very long name that cannot fit beside the button");
    slots->SetSlotName(3, "Cold");
    rows->Add(slots, 0);
    FinishScrollPage(page, rows);
    // Repaints right away; the button's size may not be known yet, so the wait below polls for it
    // for up to 2000 ms.
    slots->Update();
    WaitUntil([&] { return slots->ButtonSize().x > 0; }, 2000);
    const wxSize button = slots->ButtonSize();
    // x is half a button's width left of 188, so a button 20 wide is hit at 178; y is 15 * 3 + 6 =
    // 51. Both follow the row geometry and must change with it.
    SendMouse(slots, wxEVT_MOTION, wxPoint(200 - 12 - button.x / 2, 15 * 3 + 6));
    return page;
}

// Pages registered in one source file keep this order in the gallery.
const GalleryRegistration gScrollBarLooks({"scroll_bars", "Scroll bars: dark and light looks in their states",
                                           ScrollBarsPage});
const GalleryRegistration gFoldPanels({"fold_panels", "Fold panels: dark and light, open and folded sections",
                                       FoldPanelsPage});
const GalleryRegistration gQuickSave({"quick_save_slots", "Quick-save slots", QuickSavePage});

}  // namespace

}  // namespace fxsuite
