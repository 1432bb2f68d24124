// The filter browser at the side of the filter dialog: the effects of one
// category as an owner-drawn list of names with a star in front of each,
// inside a vertically scrolling panel. A click on a name asks the dialog to
// switch effects; a star adds the effect to the favourites or removes it.
#pragma once

#include "FilterBrowserRules.h"

#include "ui/controls/scrolling/ScrollPanel.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/font.h>
#include <wx/panel.h>

#include <string>
#include <vector>

class wxBoxSizer;

namespace fxsuite {

class IPMHostFilterRegistry;

// The list itself: it draws the rows and handles the mouse. It sends, with
// its own id, a button-clicked event (class name, integer 1) for a name
// released on that is not the selection or double-clicked, a command-enter
// event (class name) before a star toggles, and a queued choice-selected
// event when a favourite leaves the Favorites category on show.
class IPMHostFilterbrowser : public wxControl {
public:
    // Neither the registry, the favourites nor the category names (all nine,
    // Favorites last) are owned.
    IPMHostFilterbrowser(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         IPMHostFilterRegistry* registry, std::vector<std::string>* favourites,
                         const wxArrayString* categoryNames);

    // A negative category shows Favorites, one past the last keeps the
    // current; always repaints and tells the scroll panel.
    void SetCategory(int category);
    int GetCategory() const { return category_; }
    void SetSelection(const wxString& className);
    const wxString& GetSelection() const { return selection_; }
    wxArrayString GetCategoryDisplayNames() const;
    wxArrayString GetCategoryClassNames() const;
    wxString GetCategoryName() const;
    void ToggleFavorite(const wxString& className);

    // What the last painting laid out, one per row of the category shown.
    const std::vector<BrowserRect>& NameRects() const { return nameRects_; }
    const std::vector<BrowserRect>& StarRects() const { return starRects_; }
    int HoveredName() const { return hoveredName_; }
    int HoveredStar() const { return hoveredStar_; }
    int RowHeight() const { return BrowserRowHeight(tallest_); }
    int Tallest() const { return tallest_; }
    int Widest() const { return widest_; }
    const BrowserCategories& Categories() const { return categories_; }
    // The texts the last painting drew, one per row.
    const std::vector<wxString>& DrawnTexts() const { return drawnTexts_; }
    // The last painting, as drawn off screen.
    const wxBitmap& GetPicture() const { return picture_; }
    // Paints the whole list into any device context of that size, laying
    // out the hit rectangles.
    void Render(wxDC& dc, const wxSize& size);

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void ClearStarHover();
    void SendCommand(wxEventType type, const wxString& text, int integer);
    int RowAt(const std::vector<BrowserRect>& rects, const wxPoint& point, bool last) const;
    const wxBitmap& StarFor(int row, const std::string& className) const;

    std::vector<std::string>* favourites_;
    wxBitmap plainStar_, hoverStar_, favoriteStar_;
    IPMHostFilterRegistry* registry_;
    int category_ = 0;
    std::vector<BrowserRect> nameRects_, starRects_;
    std::vector<wxString> drawnTexts_;
    int hoveredStar_ = -1;
    int hoveredName_ = -1;
    wxString selection_;
    BrowserCategories categories_;
    wxFont font_;
    const wxArrayString* categoryNames_;
    int widest_ = 0;
    int tallest_ = 0;
    wxBitmap picture_;
};

class IPMHostFilterbrowserPanel;

// The scroll panel's content: the list, laid out at its full height and
// shifted up by the scroll position.
class IPMHostFilterbrowserContWin : public wxPanel {
public:
    IPMHostFilterbrowserContWin(IPMHostFilterbrowserPanel* owner, wxWindowID id, long style);
    bool Layout() override;
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

private:
    IPMHostFilterbrowserPanel* owner_;
    wxBoxSizer* sizer_;
};

// What the dialog places in its layout: a scroll panel named "filterbrowser"
// with the dark bar, holding the list.
class IPMHostFilterbrowserPanel : public ScrollPanel {
public:
    IPMHostFilterbrowserPanel(wxWindow* parent, wxWindowID id, IPMHostFilterRegistry* registry,
                              std::vector<std::string>* favourites, const wxArrayString* categoryNames);

    IPMHostFilterbrowser* GetBrowser() const { return browser_; }
    IPMHostFilterbrowserContWin* GetContent() const { return content_; }

private:
    IPMHostFilterbrowserContWin* content_ = nullptr;
    IPMHostFilterbrowser* browser_ = nullptr;
};

// The nine translated category names, in the browser's order.
wxArrayString BrowserCategoryNames();

}  // namespace fxsuite
