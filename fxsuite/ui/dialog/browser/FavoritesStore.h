// The favourite effects between runs: one text value, "FavoriteFilters",
// in a configuration file of its own ("Favorites.conf" beside the settings
// file). The dialog loads it when it is built and saves it when it closes
// other than by cancelling.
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

// The store's file; empty when the settings file has no place.
std::string FavoritesStoreFile();
// Empty when there is no store or no value.
std::vector<std::string> LoadFavoriteFilters();
// Writes and flushes the value; false when the store could not be written.
bool SaveFavoriteFilters(const std::vector<std::string>& favourites);

}  // namespace fxsuite
