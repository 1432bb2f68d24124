/*
 * Draws one category of effects as striped rows with a star and a name each, and turns mouse
 * events on them into commands for the dialog. Painting also records a rectangle for each star and
 * name, and the mouse code tests the pointer against these, so hit testing follows the last
 * painting and not the current rows. The list does not change its own selection on a click: it
 * sends an event, and the receiver calls SetSelection. The favourites are shared with the dialog
 * through a pointer. The two windows around the list place it at its full height and shift it by
 * the scroll position.
 */
#include "FilterBrowser.h"

#include "FilterBrowserArt.h"

#include "host/filterlist/IPMHostFilterRegistry.h"
#include "localization/LocalizationTable.h"
#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/art/BitmapRoutines.h"
#include "ui/controls/frame/MessageDialog.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

namespace fxsuite {

namespace {

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.c_str(), text.size()); }

wxBitmap AlphaStar(bool hovered)
{
    BitmapImage picture;
    LoadAlphaBitmap(picture, DrawBrowserStar(hovered).Lines(), 1.0);
    return ToWxBitmap(picture);
}

wxBitmap FavoriteStar()
{
    const XpmText colour = DrawFavoriteStarColour();
    const XpmText mask = DrawFavoriteStarMask();
    BitmapImage picture;
    LoadMaskedBitmap(picture, colour.Lines(), mask.Lines());
    return ToWxBitmap(picture);
}

wxColour StripeColour(int row)
{
    const unsigned char grey = BrowserStripeGrey(row);
    return wxColour(grey, grey, grey);
}

}  // namespace

wxArrayString BrowserCategoryNames()
{
    // The order is that of the category numbers, with Favorites last, as GetCategoryName relies
    // on. Each of the kBrowserCategoryCount places needs a key: one left out would be a null
    // pointer when the loop appends it.
    static const char* const kKeys[kBrowserCategoryCount] = {
        "All", "Traditional", "Stylizing", "Landscape", "Portrait", "Wedding", "Nature", "Artistic", "Favorites"};
    wxArrayString names;
    for (const char* key : kKeys)
        names.Add(TranslateKey(std::string("@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.") + key));
    return names;
}

// ---- the list ----

IPMHostFilterbrowser::IPMHostFilterbrowser(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                           long style, IPMHostFilterRegistry* registry,
                                           std::vector<std::string>* favourites, const wxArrayString* categoryNames)
    : favourites_(favourites), registry_(registry), categoryNames_(categoryNames)
{
    // The paint handler covers the whole window, so no background needs to be erased first;
    // together with the empty erase handler below this avoids flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style, wxDefaultValidator, "control");
    plainStar_ = AlphaStar(false);
    hoverStar_ = AlphaStar(true);
    favoriteStar_ = FavoriteStar();

    wxFont font = GetFont();
    font.SetFaceName("Arial");
    font.SetWeight(wxFONTWEIGHT_BOLD);
    // A width of 0 lets the platform choose the one that suits a height of 11 pixels.
    font.SetPixelSize(wxSize(0, 11));
    // The same font measures the names below and draws them in Render; if the two differed, row
    // heights and hit rectangles would not fit the text.
    font_ = font;
    SetFont(font_);

    std::vector<std::string> ordered;
    // Without a registry there are no names to list, and `ordered` stays empty.
    if (registry_) {
        std::vector<wxString> names;
        registry_->ListFilterNames(&names);
        for (const wxString& name : names)
            ordered.push_back(name.utf8_string());
    }
    static const std::vector<std::string> noFavourites;
    categories_ = BuildBrowserCategories(
        ordered,
        [this](const std::string& className) { return registry_->GetDisplayName(FromUtf8(className)).utf8_string(); },
        favourites_ ? *favourites_ : noFavourites);

    // Measured over the entries of all categories and not just the one shown, so the row height
    // stays the same when the category changes.
    for (const BrowserEntry& entry : categories_.entries) {
        int w = 0, h = 0;
        GetTextExtent(FromUtf8(entry.displayName), &w, &h, nullptr, nullptr, &font_);
        widest_ = std::max(widest_, w);
        tallest_ = std::max(tallest_, h);
    }

    Bind(wxEVT_PAINT, &IPMHostFilterbrowser::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    // One handler takes all of these, so that leaving the window, a press or a turn of the wheel
    // also ends the hover state.
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
                             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(type, &IPMHostFilterbrowser::OnMouse, this);
}

wxSize IPMHostFilterbrowser::DoGetBestSize() const
{
    // The height depends on the number of rows in the category shown. The result is cached, so
    // whatever changes that number has to invalidate it, as SetCategory does.
    const BrowserSize best = BrowserBestSize(widest_, tallest_, categories_.Count(category_));
    const wxSize size(best.width, best.height);
    CacheBestSize(size);
    return size;
}

void IPMHostFilterbrowser::SetCategory(int category)
{
    // The category is set and the cached size dropped before the event goes out, because it is
    // handled at once and a handler that asks for the best size must get the new one.
    category_ = NextBrowserCategory(category_, category);
    InvalidateBestSize();
    Refresh();
    // The page numbers 0 and 1 are fixed and do not tell the category; a receiver has to ask
    // GetCategory. The event is sent even when the category stays the same.
    wxNotebookEvent changed(wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED, GetId(), 0, 1);
    changed.SetEventObject(this);
    GetEventHandler()->ProcessEvent(changed);
}

// The selection is a class name and not a row, so it survives a change of category. No event is
// sent from here, so a receiver may call it while handling a click.
void IPMHostFilterbrowser::SetSelection(const wxString& className)
{
    if (className == selection_)
        return;
    selection_ = className;
    Refresh();
}

wxArrayString IPMHostFilterbrowser::GetCategoryDisplayNames() const
{
    wxArrayString out;
    for (size_t row = 0; row < categories_.Count(category_); ++row)
        out.Add(FromUtf8(categories_.At(category_, row).displayName));
    return out;
}

// Row for row in the same order as GetCategoryDisplayNames, so an index into one list fits the
// other as long as the category and its rows stay unchanged.
wxArrayString IPMHostFilterbrowser::GetCategoryClassNames() const
{
    wxArrayString out;
    for (size_t row = 0; row < categories_.Count(category_); ++row)
        out.Add(FromUtf8(categories_.At(category_, row).className));
    return out;
}

wxString IPMHostFilterbrowser::GetCategoryName() const
{
    // Records 0 to 7 take the first names, Favorites the last.
    if (!categoryNames_ || categoryNames_->empty())
        return wxString();
    const size_t count = categoryNames_->size();
    if (category_ == kBrowserFavoritesCategory)
        return categoryNames_->Last();
    // The last name is reserved for Favorites, hence the + 1. With nine names category 7 gives 8 <
    // 9 and takes its name; with only five, category 4 gives 5 < 5 and gets an empty one.
    return size_t(category_) + 1 < count ? (*categoryNames_)[size_t(category_)] : wxString();
}

void IPMHostFilterbrowser::ToggleFavorite(const wxString& className)
{
    if (!favourites_)
        return;
    const FavoriteToggle result = ToggleBrowserFavorite(categories_, *favourites_, className.utf8_string());
    // At the limit the user gets a message, and neither the event nor the repaint below takes
    // place.
    if (result == FavoriteToggle::kLimitReached) {
        MessageDialog warning(this, TranslateKey("@IPMHost.WarningsErrors.TitleWarning"),
                              TranslateKey("@IPMHost.WarningsErrors.WarningTooManyFavsWIN"), kMessageOk);
        warning.ShowModal();
        return;
    }
    if (result == FavoriteToggle::kRemoved && category_ == kBrowserFavoritesCategory) {
        // Queued and not processed at once, since this can run inside OnMouse, which still has
        // work to do on the list; the receiver gets it after the mouse event is finished.
        // wxQueueEvent takes ownership of the event, so it must be on the heap.
        auto* reread = new wxCommandEvent(wxEVT_COMMAND_CHOICE_SELECTED, GetId());
        reread->SetEventObject(this);
        wxQueueEvent(GetEventHandler(), reread);
    }
    Refresh();
}

// The hovered star comes first, so a favourite under the pointer shows the hover picture too. The
// reference is to a member of the list.
const wxBitmap& IPMHostFilterbrowser::StarFor(int row, const std::string& className) const
{
    if (row == hoveredStar_)
        return hoverStar_;
    return favourites_ && ContainsFavorite(*favourites_, className) ? favoriteStar_ : plainStar_;
}

void IPMHostFilterbrowser::Render(wxDC& dc, const wxSize& size)
{
    dc.SetFont(font_);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // These three lists are refilled with one item per row, in row order. Rendering into a context
    // of another size therefore changes what the mouse code hits until the next painting.
    nameRects_.clear();
    starRects_.clear();
    drawnTexts_.clear();
    const int rowHeight = RowHeight();
    // A copy: a handler reached from painting must not pull the rows away.
    const std::vector<size_t> rows = categories_.rows[size_t(category_)];
    // Measures with the context that draws, so a shortened name is fitted with the same text
    // metrics it is drawn with.
    auto measure = [&dc](const std::string& text) {
        int w = 0, h = 0;
        dc.GetTextExtent(FromUtf8(text), &w, &h);
        return w;
    };
    for (size_t k = 0; k < rows.size(); ++k) {
        const BrowserEntry& entry = categories_.entries[rows[k]];
        const int row = static_cast<int>(k);
        const int top = row * rowHeight;
        wxString text = FromUtf8(entry.displayName);
        int w = 0, h = 0;
        dc.GetTextExtent(text, &w, &h);
        BrowserRect name = BrowserNameRect(row, tallest_, w, h);
        // A name that would run past the right edge is shortened, and its rectangle takes the
        // shortened width, so that clicks count on the text as drawn.
        if (kBrowserNameLeft + w > size.x) {
            const ShortenedName shortened = ShortenBrowserName(entry.displayName, size.x, measure);
            text = FromUtf8(shortened.text);
            name.width = shortened.width;
        }
        nameRects_.push_back(name);
        drawnTexts_.push_back(text);

        dc.SetBrush(wxBrush(StripeColour(row)));
        dc.DrawRectangle(0, top, size.x, rowHeight);
        dc.SetTextForeground(*wxBLACK);
        // The black copy lies one pixel above the coloured one drawn next and shows as a dark
        // upper edge. The order matters: drawn second, it would cover the colour.
        dc.DrawText(text, kBrowserNameLeft, name.y - 1);
        // The selection is tested before the hover, so the selected name keeps its colour under
        // the pointer.
        if (FromUtf8(entry.className) == selection_)
            dc.SetTextForeground(wxColour(252, 163, 19));
        else if (row == hoveredName_)
            dc.SetTextForeground(wxColour(255, 255, 255));
        else
            dc.SetTextForeground(wxColour(193, 193, 193));
        dc.DrawText(text, kBrowserNameLeft, name.y);

        const wxBitmap& star = StarFor(row, entry.className);
        const BrowserRect at = BrowserStarRect(row, tallest_, star.GetWidth(), star.GetHeight());
        starRects_.push_back(at);
        dc.DrawBitmap(star, at.x, at.y, true);
    }
    // Continues the stripes from the last row down to the bottom edge. The bitmap starts with
    // undefined content, so an area left out here would show it.
    for (const BrowserStripe& stripe :
         BrowserStripesBelow(rows.size(), rowHeight, size.y, category_ == kBrowserFavoritesCategory)) {
        dc.SetBrush(wxBrush(StripeColour(stripe.row)));
        dc.DrawRectangle(0, stripe.y, size.x, stripe.height);
    }
}

void IPMHostFilterbrowser::OnPaint(wxPaintEvent&)
{
    // Created before the early return, because a paint handler has to make a wxPaintDC even when
    // it draws nothing; otherwise some platforms keep sending paint events.
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    picture_ = wxBitmap(size, 24);
    {
        // The inner block ends the memory context, which releases the bitmap before it is drawn to
        // the window.
        wxMemoryDC memory(picture_);
        Render(memory, size);
    }
    dc.DrawBitmap(picture_, 0, 0);
}

int IPMHostFilterbrowser::RowAt(const std::vector<BrowserRect>& rects, const wxPoint& point, bool last) const
{
    // Rectangles come from the last painting; rows may have gone since.
    const size_t rows = std::min(rects.size(), categories_.Count(category_));
    // `last` matters only where rectangles overlap: a double click takes the lowest matching row,
    // a release the first.
    int found = -1;
    for (size_t k = 0; k < rows; ++k) {
        if (rects[k].Contains(point.x, point.y)) {
            found = static_cast<int>(k);
            if (!last)
                break;
        }
    }
    return found;
}

// The event is processed before this returns, so the receiver may already have changed the
// selection or the category when the caller goes on.
void IPMHostFilterbrowser::SendCommand(wxEventType type, const wxString& text, int integer)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetString(text);
    event.SetInt(integer);
    GetEventHandler()->ProcessEvent(event);
}

void IPMHostFilterbrowser::ClearStarHover()
{
    // Most mouse events end up here with no star hovered; returning early spares a repaint for
    // each of them.
    if (hoveredStar_ == -1)
        return;
    hoveredStar_ = -1;
    Refresh();
    SetToolTip(wxString());
}

void IPMHostFilterbrowser::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    const wxPoint point = event.GetPosition();
    bool overName = false, overStar = false;
    auto classAt = [this](int row) { return FromUtf8(categories_.At(category_, size_t(row)).className); };

    if (type == wxEVT_MOTION) {
        // The smallest of the three counts, since the rectangles are from the last painting and
        // the category may have fewer rows by now.
        const size_t rows = std::min({nameRects_.size(), starRects_.size(), categories_.Count(category_)});
        for (size_t k = 0; k < rows; ++k) {
            const int row = static_cast<int>(k);
            if (nameRects_[k].Contains(point.x, point.y)) {
                overName = true;
                if (hoveredName_ != row) {
                    hoveredName_ = row;
                    Refresh();
                }
            }
            if (starRects_[k].Contains(point.x, point.y)) {
                overStar = true;
                if (hoveredStar_ != row) {
                    hoveredStar_ = row;
                    Refresh();
                }
                // The tooltip is set only when the painting has as many rows as the category has
                // now; after a change of count the row under the pointer may be another effect.
                if (nameRects_.size() == categories_.Count(category_)) {
                    const bool favourite =
                        favourites_ && ContainsFavorite(*favourites_, categories_.At(category_, k).className);
                    SetToolTip(TranslateKey(favourite
                                                ? "@IPMHost.Toolbar.FilterbrowserTabCtrl.DeleteFavoriteButton.Tooltip"
                                                : "@IPMHost.Toolbar.FilterbrowserTabCtrl.AddFavoriteButton.Tooltip"));
                }
            }
        }
        if (!overStar)
            ClearStarHover();
    } else if (type == wxEVT_LEFT_DCLICK) {
        // Unlike a release, a double click sends the command for the selected name too. Stars are
        // not handled here: the release that follows a double click reaches the next branch and
        // toggles the star again.
        const int row = RowAt(nameRects_, point, true);
        if (row >= 0) {
            SendCommand(wxEVT_COMMAND_BUTTON_CLICKED, classAt(row), 1);
            SetCursor(wxCursor(wxCURSOR_HAND));
        }
        ClearStarHover();
    } else if (type == wxEVT_LEFT_UP) {
        const int nameRow = RowAt(nameRects_, point, false);
        const int starRow = RowAt(starRects_, point, false);
        // Both class names are copied before anything is sent, because a receiver may switch the
        // category and the row numbers would then point to other effects.
        const wxString name = nameRow >= 0 ? classAt(nameRow) : wxString();
        const wxString star = starRow >= 0 ? classAt(starRow) : wxString();
        if (nameRow >= 0 && name != selection_) {
            SendCommand(wxEVT_COMMAND_BUTTON_CLICKED, name, 1);
            SetCursor(wxCursor(wxCURSOR_HAND));
        }
        if (starRow >= 0) {
            // Sent before the toggle, so the receiver still sees the favourites as they were.
            SendCommand(wxEVT_COMMAND_ENTER, star, 0);
            ToggleFavorite(star);
        }
        ClearStarHover();
    } else {
        // Skipped events go on to the default handling, so presses and the wheel are not swallowed
        // by the list.
        event.Skip();
        ClearStarHover();
    }

    // Anything but a movement over a name drops the highlight, even a release on that name; the
    // next movement over it brings it back.
    if (!(type == wxEVT_MOTION && overName) && hoveredName_ != -1) {
        hoveredName_ = -1;
        Refresh();
    }
    SetCursor(wxCursor(type == wxEVT_MOTION && (overName || overStar) ? wxCURSOR_HAND : wxCURSOR_ARROW));
}

// ---- content window ----

IPMHostFilterbrowserContWin::IPMHostFilterbrowserContWin(IPMHostFilterbrowserPanel* owner, wxWindowID id, long style)
    : owner_(owner)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(owner, id, wxDefaultPosition, wxDefaultSize, style, "panel");
    sizer_ = new wxBoxSizer(wxVERTICAL);
    // The window owns the sizer from here on; the member is kept for Layout.
    SetSizer(sizer_);
    Bind(wxEVT_MOUSEWHEEL, [](wxMouseEvent& event) { event.Skip(); });
    // Draws nothing, but the paint context must still be made to mark the area as painted.
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { wxPaintDC dc(this); });
}

bool IPMHostFilterbrowserContWin::Layout()
{
    const int scroll = owner_->GetViewStartY();
    const wxSize minimum = sizer_->GetMinSize();
    const wxSize client = GetClientSize();
    // With a minimum height of 600, a client height of 400 and a scroll position of 50, the list
    // is placed at -50 with its full 600. With a client height of 700 it starts at 0 and is
    // stretched to 700, whatever the scroll position.
    if (client.y < minimum.y)
        sizer_->SetDimension(0, -scroll, client.x, minimum.y);
    else
        sizer_->SetDimension(0, 0, client.x, client.y);
    return true;
}

void IPMHostFilterbrowserContWin::ScrollWindow(int dx, int dy, const wxRect*)
{
    // The rectangle is dropped, so the whole window moves and the list with it.
    wxPanel::ScrollWindow(dx, dy, nullptr);
}

// ---- scroll panel ----

IPMHostFilterbrowserPanel::IPMHostFilterbrowserPanel(wxWindow* parent, wxWindowID id, IPMHostFilterRegistry* registry,
                                                     std::vector<std::string>* favourites,
                                                     const wxArrayString* categoryNames)
{
    const long style = wxBORDER_NONE | wxTAB_TRAVERSAL;
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, "filterbrowser", kDarkBar, true);
    content_ = new IPMHostFilterbrowserContWin(this, wxID_ANY, style);
    SetTargetWindow(content_);
    // The caller's id goes to the list and not to this panel, because the list sends its events
    // under its own id.
    browser_ = new IPMHostFilterbrowser(content_, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, registry,
                                        favourites, categoryNames);
    content_->GetSizer()->Add(browser_, 1, wxEXPAND);
    // Taken after the list was added, so it holds the best size for the category shown first.
    const wxSize minimum = content_->GetSizer()->GetMinSize();
    // The width leaves room for the scroll bar beside the list. The height asks only for the
    // shortest bar, so the panel can be smaller than the list and scroll it.
    SetMinSize(wxSize(minimum.x + GetScrollBarWidth(), GetScrollBarMinLength()));
    content_->SetVirtualSize(minimum);
    // Comes last, once the content has its virtual size, from which the bars are worked out.
    UpdateScrollBars();
}

}  // namespace fxsuite
