/*
 * Works out what the browser's list holds and where its parts lie, from plain values and a
 * caller's measuring function. A category is a list of indexes into one shared entry table, filled
 * in registry order; the toggle later edits the favourites' indexes and the stored names together,
 * so the two arguments must belong to each other. Name, star and total size share one row height,
 * which keeps them in step.
 */
#include "FilterBrowserRules.h"

#include "host/effect/ModuleEffectTable.h"

#include <algorithm>

namespace fxsuite {

namespace {

const std::array<std::vector<std::string>, kModuleEffectCategoryCount>& MemberLists()
{
    // Built on the first call and kept, so references handed out stay valid. Bit k of an effect's
    // categories stands for category k + 1, and members keep the effect table's order.
    static const std::array<std::vector<std::string>, kModuleEffectCategoryCount> lists = [] {
        std::array<std::vector<std::string>, kModuleEffectCategoryCount> out;
        for (const ModuleEffect& effect : kModuleEffects)
            for (int k = 0; k < kModuleEffectCategoryCount; ++k)
                if (effect.categories & (1u << k))
                    out[size_t(k)].push_back(effect.className);
        return out;
    }();
    return lists;
}

}  // namespace

const std::vector<std::string>& BrowserCategoryMembers(int category)
{
    // Categories 0 and 8 have no fixed members and get this list; it is static because a reference
    // to it is returned.
    static const std::vector<std::string> none;
    if (category < 1 || category > kModuleEffectCategoryCount)
        return none;
    return MemberLists()[size_t(category - 1)];
}

bool IsBrowserCategoryMember(int category, const std::string& className)
{
    const std::vector<std::string>& members = BrowserCategoryMembers(category);
    return std::find(members.begin(), members.end(), className) != members.end();
}

bool ContainsFavorite(const std::vector<std::string>& favourites, const std::string& className)
{
    return std::find(favourites.begin(), favourites.end(), className) != favourites.end();
}

BrowserCategories BuildBrowserCategories(const std::vector<std::string>& ordered,
                                         const std::function<std::string(const std::string&)>& displayName,
                                         const std::vector<std::string>& favourites)
{
    BrowserCategories categories;
    for (const std::string& className : ordered) {
        // Taken before the push, so it is the index the new entry is about to get.
        const size_t index = categories.entries.size();
        categories.entries.push_back({displayName(className), className});
        categories.rows[0].push_back(index);
        for (int k = 1; k <= 7; ++k)
            if (IsBrowserCategoryMember(k, className))
                categories.rows[size_t(k)].push_back(index);
        // Walking the registry puts favourites in its order, whereas ToggleBrowserFavorite
        // appends, so a rebuild can reorder category 8. Stored names the registry does not list
        // get no row.
        if (ContainsFavorite(favourites, className))
            categories.rows[kBrowserFavoritesCategory].push_back(index);
    }
    return categories;
}

FavoriteToggle ToggleBrowserFavorite(BrowserCategories& categories, std::vector<std::string>& favourites,
                                     const std::string& className)
{
    std::vector<size_t>& favoriteRows = categories.rows[kBrowserFavoritesCategory];
    if (!ContainsFavorite(favourites, className)) {
        // The limit is checked before the name is looked up, so a full list answers kLimitReached
        // even for an unknown effect.
        if (favourites.size() >= kBrowserFavoritesLimit)
            return FavoriteToggle::kLimitReached;
        const std::vector<size_t>& all = categories.rows[0];
        auto found = std::find_if(all.rbegin(), all.rend(),
                                  [&](size_t i) { return categories.entries[i].className == className; });
        // Both lists are still untouched here; they change only once the entry is found.
        if (found == all.rend())
            return FavoriteToggle::kUnknown;
        favoriteRows.push_back(*found);
        favourites.push_back(className);
        return FavoriteToggle::kAdded;
    }
    std::erase_if(favoriteRows, [&](size_t i) { return categories.entries[i].className == className; });
    // The find cannot miss, as a name not in the list has already returned above.
    favourites.erase(std::find(favourites.begin(), favourites.end(), className));
    return FavoriteToggle::kRemoved;
}

int NextBrowserCategory(int current, int requested)
{
    if (requested < 0)
        return kBrowserFavoritesCategory;
    if (requested < kBrowserCategoryCount)
        return requested;
    return current;
}

BrowserRect BrowserNameRect(int row, int tallest, int textWidth, int textHeight)
{
    const int top = row * BrowserRowHeight(tallest);
    // The 3 is half of the 6 pixels a row has beyond the tallest text. Row 2, tallest 13, text 10:
    // 38 + 1 + 3 = 42.
    return {kBrowserNameLeft, top + (tallest - textHeight) / 2 + 3, textWidth, textHeight};
}

BrowserRect BrowserStarRect(int row, int tallest, int starWidth, int starHeight)
{
    const int top = row * BrowserRowHeight(tallest);
    // The halves are truncated separately: 14 and 11 give 7 - 5 = 2, where (14 - 11) / 2 would
    // give 1.
    return {kBrowserStarLeft, top + tallest / 2 - starHeight / 2 + 2, starWidth, starHeight};
}

BrowserSize BrowserBestSize(int widest, int tallest, size_t rows)
{
    // The 40 covers the 20 pixels left of the name and 20 to its right, so a list of this width
    // shortens nothing.
    return {std::max(widest + 40, 20), static_cast<int>(rows) * BrowserRowHeight(tallest)};
}

void DropLastCharacters(std::string& text, int n)
{
    for (int i = 0; i < n && !text.empty(); ++i) {
        // Continuation bytes of UTF-8 are 10xxxxxx.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        // This takes the lead byte, or a plain ASCII character, once its continuation bytes are
        // gone.
        if (!text.empty())
            text.pop_back();
    }
}

ShortenedName ShortenBrowserName(const std::string& text, int clientWidth,
                                 const std::function<int(const std::string&)>& measure)
{
    ShortenedName out{text, measure(text), false};
    if (kBrowserNameLeft + out.width <= clientWidth)
        return out;
    // Stops at the empty text, however narrow the client.
    while (kBrowserNameLeft + out.width > clientWidth - 20 && !out.text.empty()) {
        DropLastCharacters(out.text, 2);
        out.width = measure(out.text);
    }
    out.text += "...";
    out.shortened = true;
    return out;
}

std::vector<BrowserStripe> BrowserStripesBelow(size_t rows, int rowHeight, int clientHeight, bool favorites)
{
    std::vector<BrowserStripe> out;
    int row = static_cast<int>(rows);
    int y = row * rowHeight;
    if (y >= clientHeight)
        return out;
    if (!favorites) {
        out.push_back({y, clientHeight, row});
        return out;
    }
    // The stripes start at the next free row and end at row 17, whatever the client's height. Each
    // reaches to the client's bottom and overlaps the later ones, so they must be painted in list
    // order.
    while (rowHeight > 0 && y < kBrowserFavoritesStripeRows * rowHeight) {
        out.push_back({y, clientHeight - y, row});
        ++row;
        y += rowHeight;
    }
    return out;
}

}  // namespace fxsuite
