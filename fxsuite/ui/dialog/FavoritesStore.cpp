/*
 * Keeps the favourite filter names as one comma-separated string under a single key of a
 * configuration file that lies beside the user's settings file. Saving joins the names, and
 * loading splits them again. Both find the file through FavoritesStoreFile, whose empty result
 * means there is nowhere to store: loading then gives an empty list and saving answers false.
 */
#include "FavoritesStore.h"

#include "host/entry/SettingsStore.h"

#include <wx/fileconf.h>
#include <wx/filename.h>

#include <memory>

namespace fxsuite {

// Empty pieces between commas are kept, but a trailing comma adds none: "A,,B," gives "A", "" and
// "B".
std::vector<std::string> ParseFavoriteFilters(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t comma = text.find(',', at);
        if (comma == std::string::npos) {
            out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

// Each name ends with a comma, the last included. Commas are not escaped, so a name must not
// contain one.
std::string FavoriteFiltersText(const std::vector<std::string>& favourites)
{
    std::string text;
    for (const std::string& name : favourites)
        if (!name.empty())
            text += name + ",";
    return text;
}

std::string FavoritesStoreFile()
{
    const wxString settings = SettingsUserFile();
    if (settings.empty())
        return std::string();
    return wxFileName(wxFileName(settings).GetPath(), "Favorites.conf").GetFullPath().utf8_string();
}

namespace {

std::unique_ptr<wxFileConfig> OpenFavoritesStore(const std::string& path)
{
    wxFileName::Mkdir(wxFileName(wxString::FromUTF8(path)).GetPath(), 0700, wxPATH_MKDIR_FULL);
    auto store = std::make_unique<wxFileConfig>(wxString(kSettingsAppName) + "/Favorites", kSettingsVendorName,
                                                wxString::FromUTF8(path), wxString(), wxCONFIG_USE_LOCAL_FILE);
    // Keeps a "$" in a name literal instead of expanding it as an environment variable.
    store->SetExpandEnvVars(false);
    return store;
}

}  // namespace

std::vector<std::string> LoadFavoriteFilters()
{
    const std::string path = FavoritesStoreFile();
    // Checked before opening, since OpenFavoritesStore would create the folder.
    if (path.empty() || !wxFileName::FileExists(wxString::FromUTF8(path)))
        return {};
    wxString text;
    OpenFavoritesStore(path)->Read(kFavoriteFiltersKey, &text, wxString());
    return ParseFavoriteFilters(text.utf8_string());
}

bool SaveFavoriteFilters(const std::vector<std::string>& favourites)
{
    const std::string path = FavoritesStoreFile();
    if (path.empty())
        return false;
    std::unique_ptr<wxFileConfig> store = OpenFavoritesStore(path);
    // Write only changes the copy in memory; Flush puts it on disk and reports whether that
    // worked.
    return store->Write(kFavoriteFiltersKey, wxString::FromUTF8(FavoriteFiltersText(favourites))) && store->Flush();
}

}  // namespace fxsuite
