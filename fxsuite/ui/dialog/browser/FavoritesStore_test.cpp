#include "FavoritesStore.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fxsuite {

TEST(FavoritesStore, TextReadAndWritten)
{
    const struct {
        const char* text;
        std::vector<std::string> names;
        const char* written;
    } cases[] = {
        {"", {}, ""},
        {"qvr3::Fog,", {"qvr3::Fog"}, "qvr3::Fog,"},
        {"qvr3::Ink,qvr3::Fog,", {"qvr3::Ink", "qvr3::Fog"}, "qvr3::Ink,qvr3::Fog,"},
        // Edited by hand: the last name without its comma is still a name.
        {"qvr3::Ink,qvr3::Fog", {"qvr3::Ink", "qvr3::Fog"}, "qvr3::Ink,qvr3::Fog,"},
        {"qvr3::Fog", {"qvr3::Fog"}, "qvr3::Fog,"},
        // Empty names are kept in the list but never written.
        {",,qvr3::Fog,", {"", "", "qvr3::Fog"}, "qvr3::Fog,"},
        {",", {""}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseFavoriteFilters(c.text), c.names) << c.text;
        EXPECT_EQ(FavoriteFiltersText(c.names), c.written) << c.text;
    }
}

TEST(FavoritesStore, SavedBesideTheSettingsAndReadBack)
{
    namespace fs = std::filesystem;
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    const fs::path home = fs::temp_directory_path() / ("favstore-" + std::to_string(::getpid()));
    fs::remove_all(home);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);

    const std::string file = FavoritesStoreFile();
    EXPECT_EQ(fs::path(file).filename(), "Favorites.conf");
    EXPECT_EQ(fs::path(file).parent_path().filename(), "Tintora 3.0 Omnia");
    EXPECT_TRUE(LoadFavoriteFilters().empty()) << "no file yet";

    const std::vector<std::string> favourites = {"qvr3::Ink", "", "qvr3::Fog"};
    ASSERT_TRUE(SaveFavoriteFilters(favourites));
    EXPECT_EQ(LoadFavoriteFilters(), (std::vector<std::string>{"qvr3::Ink", "qvr3::Fog"}));

    // A hand-edited value without the last comma loads at once.
    {
        std::ofstream edited(file);
        edited << "FavoriteFilters=qvr3::Vignette,qvr3::Ink\n";
    }
    EXPECT_EQ(LoadFavoriteFilters(), (std::vector<std::string>{"qvr3::Vignette", "qvr3::Ink"}));

    fs::remove_all(home);
    if (saved)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace fxsuite
