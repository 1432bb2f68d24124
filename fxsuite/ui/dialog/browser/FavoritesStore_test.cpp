#include "FavoritesStore.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// Names "n0".."n19" for lists near the limit.
std::vector<std::string> Numbered(int from, int to)
{
    std::vector<std::string> names;
    for (int i = from; i < to; ++i)
        names.push_back("n" + std::to_string(i));
    return names;
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A dialog's own changes written over what another dialog saved while it
// was open.
TEST(FavoritesStore, ADialogsChangesGoOverWhatTheStoreHoldsAtTheEnd)
{
    using Names = std::vector<std::string>;
    const struct {
        const char* name;
        Names opened, now, stored, written;
    } cases[] = {
        {"nothing changed anywhere", {"Ink"}, {"Ink"}, {"Ink"}, {"Ink"}},
        {"the other dialog's addition is kept", {"Ink"}, {"Ink", "Fog"}, {"Ink", "Glow"}, {"Ink", "Glow", "Fog"}},
        {"no change here keeps the other's", {"Ink"}, {"Ink"}, {"Ink", "Glow"}, {"Ink", "Glow"}},
        {"a removal here takes the name out", {"Ink", "Fog"}, {"Fog"}, {"Ink", "Fog", "Glow"}, {"Fog", "Glow"}},
        {"the other's removal stays removed", {"Ink", "Fog"}, {"Ink", "Fog", "Glow"}, {"Fog"}, {"Fog", "Glow"}},
        {"removed and added again here is no change", {"Ink", "Fog"}, {"Fog", "Ink"}, {"Fog"}, {"Fog"}},
        {"added in both is written once, as added here", {}, {"Fog"}, {"Fog", "Ink"}, {"Ink", "Fog"}},
        {"additions in the order made", {}, {"Fog", "Ink", "Glow"}, {}, {"Fog", "Ink", "Glow"}},
        {"empty names are dropped", {"", "Ink"}, {"", "Ink", "Fog"}, {"", "Ink", ""}, {"Ink", "Fog"}},
        {"a store gone empty keeps this dialog's additions", {"Ink"}, {"Ink", "Fog"}, {}, {"Fog"}},
        // Past the limit this dialog's additions win; the stored names that
        // do not fit go from the end.
        {"two additions over fifteen stored", Numbered(0, 14), Joined(Numbered(0, 14), {"Fog", "Ink"}), Numbered(0, 15),
         Joined(Numbered(0, 14), {"Fog", "Ink"})},
        {"sixteen stored by another, one added here", Numbered(0, 10), Joined(Numbered(0, 10), {"Fog"}),
         Numbered(0, 16), Joined(Numbered(0, 15), {"Fog"})},
        {"a hand-edited list of twenty, trimmed", Numbered(0, 20), Numbered(0, 20), Numbered(0, 20), Numbered(0, 16)},
        {"more additions than fit keep the latest", {}, Numbered(0, 18), {"Ink"}, Numbered(2, 18)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MergeFavoriteFilters(c.opened, c.now, c.stored), c.written) << c.name;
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

// A store of a shape none of ours has, which would take the toolkit's
// parser down (groups nested past its stack) or flood standard error (a
// warning quoting the whole line for each stray quote), is named once on
// standard error as unusable, loads as no favourites, and a later save
// leaves it as it is.
TEST(FavoritesStore, StoreOfAShapeNoneOfOursHasIsNamedOnceAndKept)
{
    namespace fs = std::filesystem;
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    std::string deep = "[";
    for (int i = 0; i < 150000; ++i)
        deep += "a/";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"deep", deep + "]\nFavoriteFilters=qvr3::Fog,\n"},
        {"quotes", "FavoriteFilters=\"" + std::string(2000, '"') + "qvr3::Fog,\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path home = fs::temp_directory_path() / ("favshape-" + std::to_string(::getpid()) + c.name);
        fs::remove_all(home);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        const std::string file = FavoritesStoreFile();
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << c.text;

        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(LoadFavoriteFilters().empty());
        EXPECT_FALSE(SaveFavoriteFilters({"qvr3::Ink"}));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("fxsuite: settings are neither read from nor saved to " + file + ": ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err.substr(0, 2000);
        std::stringstream kept;
        kept << std::ifstream(file, std::ios::binary).rdbuf();
        EXPECT_TRUE(kept.str() == c.text);
        fs::remove_all(home);
    }
    if (saved)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace fxsuite
