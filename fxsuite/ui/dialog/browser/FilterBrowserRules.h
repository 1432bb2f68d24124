// The filter browser's rules that need no window: the fixed category
// membership, the categories built from the registry's order, the
// favourites toggle, row geometry and hit rectangles, the shortening of a
// name too wide for the list, and the stripes below the last row. Texts are
// UTF-8; widths come from a measuring function the caller supplies.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace fxsuite {

// 0 All, 1 Traditional .. 7 Artistic, 8 Favorites.
constexpr int kBrowserCategoryCount = 9;
constexpr int kBrowserFavoritesCategory = 8;
constexpr size_t kBrowserFavoritesLimit = 16;
// Rows of stripes the empty part of Favorites shows.
constexpr int kBrowserFavoritesStripeRows = 17;
constexpr int kBrowserNameLeft = 20;
constexpr int kBrowserStarLeft = 6;

// Whether the class name belongs to fixed category 1 to 7 (exact match).
bool IsBrowserCategoryMember(int category, const std::string& className);
// The fixed members of category 1 to 7, as class names.
const std::vector<std::string>& BrowserCategoryMembers(int category);

struct BrowserEntry {
    std::string displayName;
    std::string className;
};

// Every effect once, in the registry's order; each category lists indexes
// into the entries, so an effect of several categories has one entry.
struct BrowserCategories {
    std::vector<BrowserEntry> entries;
    std::array<std::vector<size_t>, kBrowserCategoryCount> rows;

    const BrowserEntry& At(int category, size_t row) const { return entries[rows[size_t(category)][row]]; }
    size_t Count(int category) const { return rows[size_t(category)].size(); }
};

// ordered: the registry's class names in its order; displayName gives each
// one's shown name.
BrowserCategories BuildBrowserCategories(const std::vector<std::string>& ordered,
                                         const std::function<std::string(const std::string&)>& displayName,
                                         const std::vector<std::string>& favourites);

bool ContainsFavorite(const std::vector<std::string>& favourites, const std::string& className);

enum class FavoriteToggle {
    kAdded,
    kRemoved,
    kLimitReached,  // nothing changed: the list is full
    kUnknown,       // nothing changed: no such effect
};
// Adds the effect to the favourites and to the end of category 8, or takes
// it out of both.
FavoriteToggle ToggleBrowserFavorite(BrowserCategories& categories, std::vector<std::string>& favourites,
                                     const std::string& className);

// The category a request shows: a negative one Favorites, one past the
// last keeps the current.
int NextBrowserCategory(int current, int requested);

struct BrowserRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const BrowserRect&) const = default;
};

inline int BrowserRowHeight(int tallest) { return tallest + 6; }
// The measured text of row k, vertically centred in its row.
BrowserRect BrowserNameRect(int row, int tallest, int textWidth, int textHeight);
BrowserRect BrowserStarRect(int row, int tallest, int starWidth, int starHeight);
struct BrowserSize {
    int width = 0, height = 0;
    bool operator==(const BrowserSize&) const = default;
};
BrowserSize BrowserBestSize(int widest, int tallest, size_t rows);

struct ShortenedName {
    std::string text;  // what is drawn, with "..." when shortened
    int width = 0;     // the hit width: the text's without the dots
    bool shortened = false;
};
// A name wider than the client loses two characters at a time until it
// leaves 20 pixels free on the right, then gets "..."; it stops at the empty
// text when even that is too wide.
ShortenedName ShortenBrowserName(const std::string& text, int clientWidth,
                                 const std::function<int(const std::string&)>& measure);

// Drops up to n characters (not bytes) from the end of UTF-8 text.
void DropLastCharacters(std::string& text, int n);

// Even rows are the lighter stripe.
inline unsigned char BrowserStripeGrey(int row) { return row % 2 == 0 ? 50 : 44; }

struct BrowserStripe {
    int y = 0, height = 0, row = 0;  // row picks the colour
    bool operator==(const BrowserStripe&) const = default;
};
// What is filled below the last row: in Favorites the stripes go on down to
// 17 rows, elsewhere one fill in the next row's colour reaches the bottom.
std::vector<BrowserStripe> BrowserStripesBelow(size_t rows, int rowHeight, int clientHeight, bool favorites);

}  // namespace fxsuite
