/*
 * Converts the favourites between a list and one comma-separated text, and keeps that text under
 * one key of a configuration file next to the settings file. Loading and saving both open the file
 * through the same helper, so a file it turns down loads as no favourites and is not written over.
 * Merging touches no file: a caller loads the stored list, merges its own changes into it and
 * saves the result.
 */
#include "FavoritesStore.h"

#include "FilterBrowserRules.h"
#include "host/entry/ConfigFiles.h"
#include "host/entry/SettingsStore.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/sstream.h>

#include <algorithm>
#include <memory>

namespace fxsuite {

std::vector<std::string> ParseFavoriteFilters(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        // For "a,b," the commas at 1 and 3 give "a" and "b" and leave `at` at 4, the size, so the
        // final comma adds no empty name.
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

std::string FavoriteFiltersText(const std::vector<std::string>& favourites)
{
    std::string text;
    for (const std::string& name : favourites)
        if (!name.empty())
            text += name + ",";
    return text;
}

std::vector<std::string> MergeFavoriteFilters(const std::vector<std::string>& opened,
                                              const std::vector<std::string>& now,
                                              const std::vector<std::string>& stored)
{
    const auto holds = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    std::vector<std::string> added;
    for (const std::string& name : now)
        if (!name.empty() && !holds(opened, name) && !holds(added, name))
            added.push_back(name);
    // More additions than fit only from a list edited past the limit by
    // hand: the latest are kept.
    if (added.size() > kBrowserFavoritesLimit)
        added.erase(added.begin(), added.end() - kBrowserFavoritesLimit);
    std::vector<std::string> merged;
    for (const std::string& name : stored) {
        // A name another dialog stored meanwhile is in neither `opened` nor `now`, so it does not
        // count as removed here.
        const bool removed = holds(opened, name) && !holds(now, name);
        if (!name.empty() && !removed && !holds(added, name))
            merged.push_back(name);
    }
    // `added` was cut to the limit above, so this unsigned subtraction cannot wrap. With a limit
    // of 16, sixteen stored names and one addition, min(16, 16 - 1) keeps the first fifteen.
    merged.resize(std::min(merged.size(), kBrowserFavoritesLimit - added.size()));
    merged.insert(merged.end(), added.begin(), added.end());
    return merged;
}

std::string FavoritesStoreFile()
{
    const wxString settings = SettingsUserFile();
    if (settings.empty())
        return std::string();
    return wxFileName(wxFileName(settings).GetPath(), "Favorites.conf").GetFullPath().utf8_string();
}

namespace {

// The store as read from its file: null with the reason when the file is
// there but is not a file, too large, not text, or of a shape no store of
// ours has; then it is never replaced.
std::unique_ptr<wxFileConfig> OpenFavoritesStore(const std::string& path, wxString* reason)
{
    std::string bytes;
    bool exists = false;
    wxString text;
    std::unique_ptr<wxFileConfig> store;
    if (ReadConfigText(path, &bytes, &text, &exists, reason))
        store = ParseConfigText(text, reason);
    // A null store must come with its reason, which is reported here for both callers.
    if (!store)
        ReportUnusableSettings(path, *reason);
    return store;
}

}  // namespace

std::vector<std::string> LoadFavoriteFilters()
{
    const std::string path = FavoritesStoreFile();
    if (path.empty())
        return {};
    wxString reason;
    std::unique_ptr<wxFileConfig> store = OpenFavoritesStore(path, &reason);
    if (!store)
        return {};
    wxString text;
    // A missing key reads as the empty default, which parses to an empty list.
    store->Read(kFavoriteFiltersKey, &text, wxString());
    return ParseFavoriteFilters(text.utf8_string());
}

bool SaveFavoriteFilters(const std::vector<std::string>& favourites)
{
    const std::string path = FavoritesStoreFile();
    if (path.empty())
        return false;
    wxString reason;
    std::unique_ptr<wxFileConfig> store = OpenFavoritesStore(path, &reason);
    bool saved = false;
    // The value is set in the store just read, so other entries in the file are written back with
    // it.
    if (store && store->Write(kFavoriteFiltersKey, wxString::FromUTF8(FavoriteFiltersText(favourites)))) {
        wxStringOutputStream text;
        // The steps stop at the first failure: the folder has to exist before the file can be
        // replaced, and the file is replaced only once the whole text has been produced.
        saved = store->Save(text, wxConvUTF8) && MakeFolderFor(path, &reason) &&
                ReplaceConfigFile(path, text.GetString().utf8_string(), &reason);
    }
    if (!saved)
        ReportUnsavedSettings(path, reason);
    return saved;
}

}  // namespace fxsuite
