// The filter browser in a real window: categories from the registry, the
// mouse rules with their events, stars and tooltips, the favourites limit
// with its warning, stripes, shortening and scrolling.
#include "BrowserTestSupport.h"

#include "ui/dialog/browser/FavoritesStore.h"
#include "ui/dialog/browser/FilterBrowser.h"

#include "ui/controls/frame/DialogBarModel.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/frame/MessageDialog.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace fxsuite {

namespace browser_gui {

constexpr int kBrowserId = 1015;

// Each test fills favourites if it needs to, calls Make to build the panel, and then drives the
// browser with sent mouse events. Names and stars are found through the rectangles of the last
// painting, so Painted has to run after a change of category and before a click or a look at the
// picture. The browser works on the fixture's own favourites vector through the pointer it is
// given, which lets a test check that vector directly.
class FilterBrowserTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        names = BrowserCategoryNames();
    }
    void TearDown() override
    {
        // The panel was built on what effects->Get() returned, so the registry is released after
        // the base class has done its teardown.
        GuiTest::TearDown();
        effects.reset();
    }

    // The panel in the frame at the size given, painted once.
    void Make(const wxSize& size = wxSize(220, 420))
    {
        // The address of favourites is handed over and the list is read while the browser is
        // built, so a test that starts with stored favourites must set them before calling Make.
        panel = new IPMHostFilterbrowserPanel(Frame(), kBrowserId, effects->Get(), &favourites, &names);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // Proportion 0 keeps the panel at its minimum size instead of stretching it, so the
        // minimum size set below decides what Layout gives it. The frame is 20 pixels larger each
        // way.
        sizer->Add(panel, 0);
        Frame()->SetSizer(sizer);
        Frame()->SetClientSize(size + wxSize(20, 20));
        panel->SetMinSize(size);
        panel->SetSize(size);
        browser = panel->GetBrowser();
        Frame()->Layout();
        Painted();
    }
    // Waits for the list's next painting.
    void Painted()
    {
        browser->Refresh();
        browser->Update();
        // One name rectangle per effect of the category means that the new list has been drawn and
        // not the one before. An empty category passes with zero rectangles as soon as there is a
        // picture. A failed ASSERT here leaves this helper but not the calling test.
        ASSERT_TRUE(WaitUntil([this] {
            return browser->GetPicture().IsOk() &&
                   browser->NameRects().size() == browser->Categories().Count(browser->GetCategory());
        }));
    }
    wxPoint NameCentre(int row) const
    {
        // The rectangles belong to the last painting and row is not checked, so it must be below
        // the number of names drawn.
        const BrowserRect r = browser->NameRects()[size_t(row)];
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    wxPoint StarCentre(int row) const
    {
        const BrowserRect r = browser->StarRects()[size_t(row)];
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    // Returns a copy, so the name stays usable after the browser moves to another category.
    wxString ClassAt(int row) const { return browser->GetCategoryClassNames()[size_t(row)]; }

    std::unique_ptr<EffectsRegistry> effects = std::make_unique<EffectsRegistry>();
    std::vector<std::string> favourites;
    wxArrayString names;
    IPMHostFilterbrowserPanel* panel = nullptr;
    IPMHostFilterbrowser* browser = nullptr;
};

// Names as UTF-8, for readable messages.
template <class Names>
std::vector<std::string> Utf8(const Names& names)
{
    // Takes both wxArrayString and std::vector<wxString>, so the browser's list and the registry's
    // list can be compared as the same type.
    std::vector<std::string> out;
    for (const wxString& name : names)
        out.push_back(name.utf8_string());
    return out;
}

wxColour PictureColour(const wxBitmap& picture, int x, int y)
{
    // The whole bitmap is converted for each call, which is fine for a few samples; a loop over
    // many pixels should convert once, as brightest does below. The point must lie inside the
    // picture.
    const wxImage image = picture.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The expected lists are built by walking the registry's order and keeping the members of each
// tab. This checks both which effects a category holds and that their order is the registry's, not
// that of the table or of the favourites.
TEST_F(FilterBrowserTest, CategoriesComeFromTheRegistryInItsOrder)
{
    // Stored with Ink before Fog, and a name the registry does not list.
    favourites = {"qvr3::Ink", "qvr3::NoSuchEffect", "qvr3::Fog"};
    Make();
    std::vector<wxString> ordered;
    effects->Get()->ListFilterNames(&ordered);
    ASSERT_EQ(ordered.size(), EffectClassOrder().size()) << "the registry lists every effect";
    EXPECT_EQ(Utf8(browser->GetCategoryClassNames()), Utf8(ordered));
    EXPECT_EQ(browser->GetCategoryName(), "All");
    EXPECT_EQ(browser->GetCategoryDisplayNames()[0], effects->Get()->GetDisplayName(ordered[0]));

    // Each tab: the registry's effects of its list, in the registry's order.
    const char* const tabs[] = {"Traditional", "Stylizing", "Landscape", "Portrait", "Wedding", "Nature", "Artistic"};
    // Category 0 is All and 8 is Favorites, so the seven tabs are categories 1 to 7 and their
    // names sit at k - 1.
    for (int k = 1; k <= 7; ++k) {
        const std::set<wxString> members = TableTab(k);
        std::vector<wxString> expected;
        for (const wxString& name : ordered)
            if (members.count(name))
                expected.push_back(name);
        // A table entry that the registry does not list would drop out of expected unnoticed;
        // comparing the sizes catches that before the lists are compared.
        ASSERT_EQ(expected.size(), members.size()) << tabs[k - 1];
        browser->SetCategory(k);
        EXPECT_EQ(browser->GetCategoryName(), tabs[k - 1]);
        EXPECT_EQ(Utf8(browser->GetCategoryClassNames()), Utf8(expected)) << tabs[k - 1];
    }
    // Of the three stored favourites, two are in the registry, so the category has two entries
    // although the vector still has three.
    browser->SetCategory(8);
    EXPECT_EQ(browser->GetCategoryName(), "Favorites");
    ASSERT_EQ(browser->GetCategoryClassNames().size(), 2u) << "the unlisted favourite is left out";
    EXPECT_EQ(browser->GetCategoryClassNames()[0], "qvr3::Fog") << "Fog comes before Ink in the registry";
    EXPECT_EQ(browser->GetCategoryClassNames()[1], "qvr3::Ink");
}

// Releasing on a name sends a clicked event with the class name as its string and the row as its
// integer. The selection stays empty until SetSelection is called from outside, which this test
// does in the dialog's place.
TEST_F(FilterBrowserTest, ReleaseOnANameAsksOnceAndDoubleClickAlways)
{
    Make();
    browser->SetCategory(3);
    Painted();
    // The recorder sits on the frame, the browser's ancestor, so it sees the events after they
    // have travelled up. It also listens for the star's event type, so a name click that toggled a
    // favourite would show in the count.
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED, wxEVT_COMMAND_ENTER});
    const wxString second = ClassAt(1);

    Release(browser, NameCentre(1));
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].type, wxEVT_COMMAND_BUTTON_CLICKED);
    EXPECT_EQ(events.Events()[0].id, kBrowserId);
    EXPECT_EQ(events.Events()[0].string, second);
    EXPECT_EQ(events.Events()[0].integer, 1);
    EXPECT_FALSE(events.Events()[0].queued);
    EXPECT_EQ(browser->GetSelection(), "") << "the dialog selects, not the browser";

    // The dialog selects it; releasing on it again asks nothing.
    browser->SetSelection(second);
    // The new selection is painted before the row's rectangle is used again.
    Painted();
    events.Clear();
    Release(browser, NameCentre(1));
    EXPECT_TRUE(events.Events().empty());
    SendMouse(browser, wxEVT_LEFT_DCLICK, NameCentre(1));
    ASSERT_EQ(events.Count(wxEVT_COMMAND_BUTTON_CLICKED), 1u) << "a double click always asks";
    EXPECT_EQ(events.Events()[0].string, second);

    // Beside a short name, inside its row: nothing.
    events.Clear();
    const BrowserRect name = browser->NameRects()[0];
    // The pixel at x + width is the first one outside the name, so this point lies a little to its
    // right but at the height of the same row. The hit area is the text itself and not the whole
    // row.
    Release(browser, wxPoint(name.x + name.width + 4, name.y + name.height / 2));
    SendMouse(browser, wxEVT_LEFT_DCLICK, wxPoint(name.x + name.width + 4, name.y + name.height / 2));
    EXPECT_TRUE(events.Events().empty());
}

// Colours are read from the browser's own picture after a painting. Row 2 is selected, row 4 is
// hovered and row 3 is neither, so the three text colours can be compared in one picture.
TEST_F(FilterBrowserTest, SelectedAndHoveredNamesAreDrawnInTheirColours)
{
    Make();
    browser->SetCategory(1);
    browser->SetSelection(ClassAt(2));
    Painted();
    SendMouse(browser, wxEVT_MOTION, NameCentre(4));
    EXPECT_EQ(browser->HoveredName(), 4);
    Painted();
    // The brightest pixel of a row's name is its text colour.
    auto brightest = [this](int row) {
        // Smoothed edges of the letters are mixed with the dark stripe and come out darker than
        // the text, so the highest channel sum finds the pure text colour. For the selected row
        // that is 252 + 163 + 19 = 434, still far above the stripe's 3 * 50 = 150.
        const BrowserRect r = browser->NameRects()[size_t(row)];
        const wxImage image = browser->GetPicture().ConvertToImage();
        wxColour best(0, 0, 0);
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) >
                    best.Red() + best.Green() + best.Blue())
                    best = wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
        return best;
    };
    EXPECT_EQ(brightest(2), wxColour(252, 163, 19)) << "selected";
    EXPECT_EQ(brightest(4), wxColour(255, 255, 255)) << "hovered";
    EXPECT_EQ(brightest(3), wxColour(193, 193, 193));
    // Samples the stripe near the left edge, one pixel below the top of the row. Row 2 is even and
    // has the lighter grey, row 3 is odd and has the darker one; the selection changes the text
    // colour but not the stripe.
    EXPECT_EQ(PictureColour(browser->GetPicture(), 2, browser->RowHeight() * 2 + 1), wxColour(50, 50, 50));
    EXPECT_EQ(PictureColour(browser->GetPicture(), 2, browser->RowHeight() * 3 + 1), wxColour(44, 44, 44));
    SaveBrowserScreenshot(panel, "browser-traditional-selected-hovered");

    SendMouse(browser, wxEVT_MOTION, wxPoint(2, 2));
    EXPECT_EQ(browser->HoveredName(), -1) << "leaving the name ends the hover";
}

// A star goes through a full round: hover, add, hover again with the other tooltip, and remove.
// The favourites vector is checked after each release, and the event carries the class name and
// the row.
TEST_F(FilterBrowserTest, StarsToggleWithTheMatchingTooltip)
{
    Make();
    browser->SetCategory(2);
    Painted();
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED, wxEVT_COMMAND_ENTER});
    const wxString first = ClassAt(0);

    SendMouse(browser, wxEVT_MOTION, StarCentre(0));
    EXPECT_EQ(browser->HoveredStar(), 0);
    EXPECT_EQ(browser->GetToolTipText(), "Add this filter to the favorites");
    Release(browser, StarCentre(0));
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].type, wxEVT_COMMAND_ENTER);
    EXPECT_EQ(events.Events()[0].string, first);
    EXPECT_EQ(events.Events()[0].integer, 0);
    EXPECT_EQ(favourites, std::vector<std::string>{first.utf8_string()});
    // The release also ends the hover and clears the tooltip, so the mouse has to be moved onto
    // the star again before the second tooltip can be read.
    EXPECT_EQ(browser->HoveredStar(), -1);
    EXPECT_EQ(browser->GetToolTipText(), "");

    Painted();
    SendMouse(browser, wxEVT_MOTION, StarCentre(0));
    // The comparison with the translated key would also pass if that key gave the text for adding,
    // so the change of text is checked on its own first.
    EXPECT_NE(browser->GetToolTipText(), "Add this filter to the favorites");
    EXPECT_EQ(browser->GetToolTipText(),
              TranslateKey("@IPMHost.Toolbar.FilterbrowserTabCtrl.DeleteFavoriteButton.Tooltip"));
    // The mouse leaves the star and the list is painted again, so the sample shows the favourite's
    // plain star and not its hovered look.
    SendMouse(browser, wxEVT_MOTION, wxPoint(2, 2));
    Painted();
    // The favourite's star is red where the star is solid.
    const BrowserRect star = browser->StarRects()[0];
    const wxColour red = PictureColour(browser->GetPicture(), star.x + 5, star.y + 5);
    EXPECT_GT(red.Red(), red.Green() + 60);

    Release(browser, StarCentre(0));
    EXPECT_TRUE(favourites.empty());
}

// Sixteen favourites are added directly, then a release on the star of a seventeenth row has to
// open the warning and leave the list as it was. The browser still shows All, so row numbers and
// indices into all name the same effects.
TEST_F(FilterBrowserTest, TheSeventeenthFavouriteIsRefusedWithAWarning)
{
    Make();
    const wxArrayString all = browser->GetCategoryClassNames();
    for (size_t i = 0; i < 16; ++i)
        browser->ToggleFavorite(all[i]);
    ASSERT_EQ(favourites.size(), 16u);
    Painted();

    bool warned = false;
    wxString message;
    // The release below does not come back until the modal warning is closed, so the code that
    // presses OK is queued beforehand and runs inside the box's own event loop. Without it the
    // test would wait there for a user.
    wxTheApp->CallAfter([&] {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* box = dynamic_cast<MessageDialog*>(top);
            // The frame and other windows are in this list too; a message box counts only while it
            // is modal.
            if (!box || !box->IsModal())
                continue;
            warned = true;
            message = box->MessageText()->GetLabel();
            wxWindow* ok = box->ButtonPanel()->SlotWindow(kSlotOk);
            Click(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
        }
    });
    Release(browser, StarCentre(20));
    EXPECT_TRUE(warned);
    message.Replace("\n", " ");  // wrapped to the box's width
    EXPECT_EQ(message, TranslateKey("@IPMHost.WarningsErrors.WarningTooManyFavsWIN"));
    EXPECT_EQ(favourites.size(), 16u);
    EXPECT_FALSE(ContainsFavorite(favourites, all[20].utf8_string()));

    // A favourite's star still removes it.
    Release(browser, StarCentre(3));
    EXPECT_EQ(favourites.size(), 15u);
    EXPECT_FALSE(ContainsFavorite(favourites, all[3].utf8_string()));
}

// A removal while Favorites is shown takes a row out of the visible list, so the browser posts a
// choice event that tells others to read the lists again. The event has to arrive later through
// the event queue and not during the click.
TEST_F(FilterBrowserTest, RemovingAFavouriteWhileFavoritesShowsQueuesARereading)
{
    favourites = {"qvr3::Fog", "qvr3::Ink"};
    Make();
    // A category of -1 means the last one, Favorites, which has number 8.
    browser->SetCategory(-1);
    EXPECT_EQ(browser->GetCategory(), 8);
    Painted();
    EventRecorder events(Frame(), {wxEVT_COMMAND_CHOICE_SELECTED});
    Release(browser, StarCentre(0));
    EXPECT_EQ(events.Events().size(), 0u) << "queued, not sent at once";
    WaitUntilIdle();
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_TRUE(events.Events()[0].queued);
    EXPECT_EQ(events.Events()[0].id, kBrowserId);
    // Fog was row 0 and is gone; Ink is left, and the browser's own list already shows this.
    EXPECT_EQ(browser->GetCategoryClassNames().size(), 1u);

    // Elsewhere a removal needs no rereading.
    browser->SetCategory(0);
    Painted();
    events.Clear();
    // Ink is still a favourite, so this call removes it, now with All on show. All keeps its rows
    // whatever the favourites are, so no event is expected even after the queue has run dry.
    browser->ToggleFavorite("qvr3::Ink");
    WaitUntilIdle();
    EXPECT_TRUE(events.Events().empty());
}

// With no names to draw, the background still has stripes for rows 0 to 16. Even rows are the
// lighter grey and odd rows the darker one, sampled at half the height of each row.
TEST_F(FilterBrowserTest, EmptyFavoritesPaintSeventeenStripes)
{
    Make(wxSize(220, 600));
    browser->SetCategory(8);
    Painted();
    const int rowHeight = browser->RowHeight();
    // The sample below the stripes is taken at 18 * rowHeight, so the window has to be taller than
    // that or the point would fall outside the picture.
    ASSERT_GT(browser->GetClientSize().y, 18 * rowHeight);
    for (int row = 0; row < 17; ++row)
        EXPECT_EQ(PictureColour(browser->GetPicture(), 50, row * rowHeight + rowHeight / 2),
                  row % 2 == 0 ? wxColour(50, 50, 50) : wxColour(44, 44, 44))
            << row;
    // The seventeenth stripe is row 16, an even one, so the area below it has the lighter grey.
    EXPECT_EQ(PictureColour(browser->GetPicture(), 50, 18 * rowHeight), wxColour(50, 50, 50))
        << "the last stripe reaches the bottom";
    SaveBrowserScreenshot(panel, "browser-favorites-empty");
}

// A request for 9 is refused and category 4 stays, while -1 is turned into 8. All three calls send
// a page-changed event at once, including the refused one.
TEST_F(FilterBrowserTest, CategoryRequestsOutOfRange)
{
    Make();
    EventRecorder events(Frame(), {wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED});
    browser->SetCategory(4);
    browser->SetCategory(9);
    EXPECT_EQ(browser->GetCategory(), 4);
    browser->SetCategory(-1);
    EXPECT_EQ(browser->GetCategory(), 8);
    ASSERT_EQ(events.Events().size(), 3u) << "every request tells the scroll panel";
    // Index 1 is the event of the refused request for 9, the case where an event is least
    // expected.
    EXPECT_EQ(events.Events()[1].id, kBrowserId);
    EXPECT_FALSE(events.Events()[1].queued);
}

// The panel is made half as wide as usual so that some names cannot fit. DrawnTexts, NameRects and
// the display names share the row as their index, which lets each shortened text be compared with
// its full name.
TEST_F(FilterBrowserTest, ATooWideNameEndsInDots)
{
    Make(wxSize(110, 420));
    browser->SetCategory(1);
    Painted();
    const int width = browser->GetClientSize().x;
    bool shortened = false;
    for (size_t row = 0; row < browser->DrawnTexts().size(); ++row) {
        const wxString& text = browser->DrawnTexts()[row];
        if (!text.EndsWith("..."))
            continue;
        shortened = true;
        // The last 20 pixels of the row stay free of text. With a client width of 110, for
        // example, a shortened name has to end at 90 or before.
        EXPECT_LE(kBrowserNameLeft + browser->NameRects()[row].width, width - 20) << text;
        // Without its three dots the text must be the beginning of the full name, so letters are
        // cut from the end and nowhere else.
        EXPECT_TRUE(browser->GetCategoryDisplayNames()[row].StartsWith(text.Left(text.size() - 3))) << text;
    }
    // The loop passes without checking anything when no name was shortened, so at least one is
    // required.
    EXPECT_TRUE(shortened);
    SaveBrowserScreenshot(panel, "browser-traditional-shortened");
}

// The browser is as tall as all its rows and the panel shows a part of it. Scrolling moves the
// browser upwards inside the panel, so an offset of 100 appears as a y position of -100.
TEST_F(FilterBrowserTest, AFullCategoryScrollsInThePanel)
{
    Make(wxSize(220, 300));
    Painted();
    EXPECT_TRUE(panel->IsBarShown());
    EXPECT_EQ(browser->GetSize().y, effects->Get()->GetFilterCount() * browser->RowHeight())
        << "laid out at its full height";
    SaveBrowserScreenshot(panel, "browser-all");
    panel->ScrollToY(100);
    WaitUntilIdle();
    EXPECT_EQ(browser->GetPosition().y, -100);

    // A short category fits: no bar, no shift.
    browser->SetCategory(8);
    WaitUntilIdle();
    EXPECT_FALSE(panel->IsBarShown());
    EXPECT_EQ(browser->GetPosition().y, 0);
}

// Follows the favourites through a save and a load. The file keeps the order in which they were
// added, Ink before Fog, while the browser shows them in the registry's order, Fog before Ink.
TEST_F(FilterBrowserTest, FavouritesSavedAtTheEndAreReadAtTheStart)
{
    // Has to exist before the first load, so that loading and saving use the temporary home and
    // not the user's settings.
    TemporaryHome home;
    favourites = LoadFavoriteFilters();
    Make();
    browser->ToggleFavorite("qvr3::Ink");
    browser->ToggleFavorite("qvr3::Fog");
    ASSERT_TRUE(SaveFavoriteFilters(favourites));

    std::vector<std::string> again = LoadFavoriteFilters();
    EXPECT_EQ(again, (std::vector<std::string>{"qvr3::Ink", "qvr3::Fog"}));
    // Built on the stack after again, so it is destroyed first and its pointer to that vector
    // stays valid for as long as it lives.
    IPMHostFilterbrowser second(Frame(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, effects->Get(), &again, &names);
    second.SetCategory(8);
    EXPECT_EQ(second.GetCategoryClassNames()[0], "qvr3::Fog");
    EXPECT_EQ(second.GetCategoryClassNames()[1], "qvr3::Ink");
}

}  // namespace browser_gui

}  // namespace fxsuite
