// The favourite effects between runs: one text value, "FavoriteFilters",
// in a configuration file of its own ("Favorites.conf" beside the settings
// file). The dialog loads it when it is built and, when it closes other
// than by cancelling, writes its own changes over what the file holds then
// (MergeFavoriteFilters), so two dialogs open at once keep both users'
// changes.
#pragma once

#include <string>
#include <vector>

namespace fxsuite {

inline constexpr const char* kFavoriteFiltersKey = "FavoriteFilters";

// Every name up to each ","; the file is the user's to edit, so a last name
// without its "," is taken as it stands. Empty names between two commas are
// kept (they match no effect).
std::vector<std::string> ParseFavoriteFilters(const std::string& text);
// Every non-empty name followed by ",".
std::string FavoriteFiltersText(const std::vector<std::string>& favourites);

// The list to write when a dialog that read `opened` ends with `now` and
// the store holds `stored`: `stored` without the names this dialog removed,
// then the names it added, in the order they were added; empty names are
// dropped. Past the browser's limit this dialog's additions win, the most
// recent first (the user has just asked for them), and the stored names
// that do not fit go from the end, as a full list in one dialog keeps its
// older names and refuses the newest.
std::vector<std::string> MergeFavoriteFilters(const std::vector<std::string>& opened,
                                              const std::vector<std::string>& now,
                                              const std::vector<std::string>& stored);

// The store's file; empty when the settings file has no place.
std::string FavoritesStoreFile();
// Empty when there is no store or no value.
std::vector<std::string> LoadFavoriteFilters();
// Writes and flushes the value; false when the store could not be written.
bool SaveFavoriteFilters(const std::vector<std::string>& favourites);

}  // namespace fxsuite
