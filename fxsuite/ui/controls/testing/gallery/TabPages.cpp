// Gallery pages of the page sets: the three tab strips with selected and
// hot tabs, framed notebook pages, and twirlers open, closed and hot.
#include "GalleryRegistry.h"
#include "ui/controls/pages/CenteredTabControl.h"
#include "ui/controls/pages/HorizontalRoundEdgeControl.h"
#include "ui/controls/pages/Notebook.h"
#include "ui/controls/pages/RoundEdgeControl.h"
#include "ui/controls/pages/Twirler.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace fxsuite {

namespace {

// Builds two gallery pages: one of tab strips, one of framed notebooks and twirlers. Each page
// function fills sizers with captioned controls and passes them to FinishTabsPage, which lays them
// out and sizes the panel. Hot looks come afterwards from synthetic mouse events sent to the
// finished controls, because the pointer positions are computed from their laid-out geometry. The
// registration objects at the end offer both page functions to the gallery.
const wxColour kTabsPageColour(58, 58, 58);
const wxColour kTabsCaptionColour(200, 200, 200);

wxPanel* NewTabsPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    page->SetBackgroundColour(kTabsPageColour);
    page->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    return page;
}

wxStaticText* TabsCaption(wxWindow* parent, const wxString& text)
{
    auto* caption = new wxStaticText(parent, wxID_ANY, text);
    caption->SetForegroundColour(kTabsCaptionColour);
    return caption;
}

// The pointer over a tab, as a user's hover would leave it.
void Hover(TabStrip* strip, int tab)
{
    // Aims at the middle of the tab: a rectangle at x 100, 80 wide and 19 high from y 0, gives the
    // point (140, 9). The rectangle is read at the time of the call, so the strip should have its
    // final size by then.
    const wxRect r = strip->Model().TabRect(tab);
    SendMouse(strip, wxEVT_MOTION, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

// Fitting happens here, so all content must be in the sizer before the call. The margin is 10
// pixels on each side.
wxWindow* FinishTabsPage(wxPanel* page, wxSizer* sizer)
{
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(sizer, 0, wxALL, 10);
    page->SetSizerAndFit(border);
    return page;
}

wxWindow* TabStripsPage(wxWindow* parent)
{
    wxPanel* page = NewTabsPage(parent);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* rows = new wxBoxSizer(wxVERTICAL);

    rows->Add(TabsCaption(page, "Centred tabs: second selected, third hot"), 0, wxBOTTOM, 4);
    auto* centred = new CenteredTabControl(page, wxID_ANY, wxDefaultPosition, wxSize(326, 19));
    for (const char* label : {"Basic", "Colour", "Detail", "Finish"})
        centred->AddTab(label);
    // Tab indexes start at 0, so 1 is \"Colour\", the second tab. The selection follows the loop
    // because the tab has to exist first.
    centred->SelectTab(1);
    rows->Add(centred, 0, wxBOTTOM, 16);

    rows->Add(TabsCaption(page, "Light tabs: first selected; the pointer over the second (no hot look)"), 0, wxBOTTOM,
              4);
    auto* light = new HorizontalRoundEdgeControl(page, wxID_ANY, wxDefaultPosition, wxSize(326, 30));
    light->AddTab("General", true);
    light->AddTab("Colour management");
    light->AddTab("About");
    rows->Add(light, 0, wxBOTTOM, 16);
    columns->Add(rows, 0, wxRIGHT, 20);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(TabsCaption(page, "Category column: second selected, spacer, last tab"), 0, wxBOTTOM, 4);
    auto* categories = new RoundEdgeControl(page, wxID_ANY, wxDefaultPosition, wxSize(30, 560), wxVERTICAL);
    for (const char* label : {"Colour", "Tone", "Light", "Detail", "Style"})
        categories->AddTab(label);
    // The spacer goes between \"Style\" and \"Favourites\" by the order of the calls. The tab
    // selected below stands before it, so its index does not depend on how the spacer is counted.
    categories->AddPlaceholderTab();
    categories->AddTab("Favourites");
    categories->SelectTab(1);
    // The column's own minimum is its tabs' height; here it stands taller,
    // so the spacer shows.
    column->Add(categories, 1);
    // The 560 pixels cover the caption and the strip together. The strip's proportion of 1 gives
    // it whatever height the caption leaves.
    column->SetMinSize(wxSize(-1, 560));
    columns->Add(column, 0);

    FinishTabsPage(page, columns);
    // Both hovers wait for the layout above. The first gives the centred strip its hot tab; the
    // second shows that the light strip looks the same under the pointer.
    Hover(centred, 2);
    Hover(light, 1);
    return page;
}

wxPanel* SampleContent(wxWindow* parent, const wxString& text, const wxColour& background)
{
    auto* content = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(220, 60));
    content->SetBackgroundColour(background);
    auto* label = new wxStaticText(content, wxID_ANY, text, wxPoint(6, 6));
    // Red alone stands for brightness, which works because the backgrounds passed in are near
    // greys: 205 gives black text, 72 the light caption colour.
    label->SetForegroundColour(background.Red() > 128 ? *wxBLACK : kTabsCaptionColour);
    return content;
}

wxWindow* NotebooksAndTwirlersPage(wxWindow* parent)
{
    wxPanel* page = NewTabsPage(parent);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* books = new wxBoxSizer(wxVERTICAL);
    books->Add(TabsCaption(page, "Framed pages, tabs on the left and on top"), 0, wxBOTTOM, 4);
    auto* left = new RoundEdgeNotebookPanel(page, wxID_ANY, wxNB_LEFT);
    left->SetMinSize(wxSize(300, 300));
    // Each content panel is a child of the inner notebook, not of the frame around it. Wrapping
    // the name in wxString makes the comparison one of text; two plain char pointers would compare
    // addresses. It is true for \"Display\" alone.
    for (const char* name : {"General", "Display", "Advanced"})
        left->AddPage(SampleContent(left->GetNotebook(), wxString(name) + " settings", wxColour(205, 205, 205)), name,
                      wxString(name) == "Display");
    books->Add(left, 0, wxBOTTOM, 16);
    auto* top = new RoundEdgeNotebookPanel(page, wxID_ANY, 0);
    top->SetMinSize(wxSize(300, 140));
    for (const char* name : {"Plug-in", "Colour management"})
        top->AddPage(SampleContent(top->GetNotebook(), wxString(name) + " page", wxColour(205, 205, 205)), name,
                     wxString(name) == "Plug-in");
    books->Add(top, 0);
    columns->Add(books, 0, wxRIGHT, 20);

    auto* twirlers = new wxBoxSizer(wxVERTICAL);
    twirlers->Add(TabsCaption(page, "Twirlers: open, closed, hot"), 0, wxBOTTOM, 4);
    // Overwritten on each pass, so after the loop it points to the last twirler, \"Hot section\".
    // A section added after that one would take over the hot look.
    Twirler* hot = nullptr;
    // std::pair deduces const char* for each title whatever its length, which gives the three
    // elements the single type a braced list needs.
    for (const auto& [title, open] :
         {std::pair{"Open section", true}, std::pair{"Closed section", false}, std::pair{"Hot section", false}}) {
        auto* twirler = new Twirler(page, wxID_ANY, 22, 22);
        twirler->Setup(title, SampleContent(twirler, "Section content", wxColour(72, 72, 76)), nullptr, true, open,
                       true);
        // Only the width is set anew. The height is read back after Setup, so it can take the
        // content into account.
        twirler->SetMinSize(wxSize(260, twirler->GetMinSize().y));
        twirlers->Add(twirler, 0, wxBOTTOM | wxEXPAND, 12);
        hot = twirler;
    }
    columns->Add(twirlers, 0);

    FinishTabsPage(page, columns);
    // The centre is in the button's own coordinates and is computed after the layout, when the
    // button has its size. Entering comes before moving, the order a real pointer produces.
    TwirlerButton* button = hot->GetButton();
    const wxPoint centre(button->GetSize().x / 2, button->GetSize().y / 2);
    SendMouse(button, wxEVT_ENTER_WINDOW, centre);
    SendMouse(button, wxEVT_MOTION, centre);
    return page;
}

// Only the function's address is stored at start-up; the strips are created when the gallery calls
// it.
const GalleryRegistration gTabStrips({"tab_strips", "Tab strips: centred, light and the category column",
                                      TabStripsPage});
const GalleryRegistration gNotebooksAndTwirlers({"notebooks_twirlers", "Framed notebook pages and twirlers",
                                                 NotebooksAndTwirlersPage});

}  // namespace

}  // namespace fxsuite
