// The module's settings store ("Settings.conf") and favourites store
// ("Favorites.conf"), each read and written by the module's own code from a
// configuration folder of this process, each program finding its store in
// a table by its own name (FX_FUZZ_TARGET). A file the shared reader refuses
// is left as it is whatever the run does; an accepted one keeps what was
// read and takes what was written.
#include "FuzzSupport.h"

#include "host/entry/ConfigFiles.h"
#include "host/entry/SettingsStore.h"
#include "ui/dialog/browser/FavoritesStore.h"

#include <wx/config.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>

namespace fxsuite {
namespace {

namespace fs = std::filesystem;

// The configuration folder of this process, made the user's.
const fs::path& ConfigHome()
{
    static const fs::path folder = [] {
        fxfuzz::RemoveLeftovers(fxfuzz::TempFolder());
        const fs::path made = fxfuzz::TempFolder() / ("fxfuzz-" + std::to_string(::getpid()) + "-config");
        setenv("XDG_CONFIG_HOME", made.c_str(), 1);
        fs::create_directories(fs::path(SettingsUserFile().utf8_string()).parent_path());
        return made;
    }();
    static const struct Cleanup {
        ~Cleanup()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanup;
    return folder;
}

void Put(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Held(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Accepted(const fs::path& file)
{
    std::string bytes;
    wxString text, reason;
    bool exists = false;
    return ReadConfigText(file.string(), &bytes, &text, &exists, &reason);
}

// Every entry of the store's top level that the module could ask for, by
// its name in lower case: to the toolkit, a name holding '/' is a path, and
// none of ours holds one. Names it holds twice (differing in case alone, or
// in its '!' of a value the user may not change, which none of ours has)
// go into `twice`: which of the two a read finds is the toolkit's affair.
std::map<wxString, wxString> TopEntries(wxConfigBase& store, std::set<wxString>* twice)
{
    std::map<wxString, wxString> entries;
    wxString name;
    long index = 0;
    for (bool more = store.GetFirstEntry(name, index); more; more = store.GetNextEntry(name, index)) {
        if (name.Contains("/"))
            continue;
        if (!entries.emplace(name.Lower(), store.Read(name, wxString())).second)
            twice->insert(name.Lower());
    }
    return entries;
}

void RunSettings(const std::string& bytes)
{
    const fs::path file = SettingsUserFile().utf8_string();
    Put(file, bytes);
    const bool accepted = Accepted(file);
    InstallSettingsConfig();
    wxConfigBase* store = wxConfigBase::Get(false);
    std::set<wxString> twice;
    std::map<wxString, wxString> read = TopEntries(*store, &twice);
    (void)store->ReadBool("ShowLoupe", false);
    (void)store->ReadLong("QuickSaveSlotCount", 5);
    store->Write("Layer", 7);
    RemoveSettingsConfig();
    if (!accepted) {
        FX_FUZZ_REQUIRE(Held(file) == bytes);
        return;
    }
    // Written back, it reads as it was read, with the new value.
    read["layer"] = "7";
    FX_FUZZ_REQUIRE(Accepted(file));
    InstallSettingsConfig();
    std::map<wxString, wxString> again = TopEntries(*wxConfigBase::Get(false), &twice);
    RemoveSettingsConfig();
    for (const wxString& name : twice) {
        read.erase(name);
        again.erase(name);
    }
    FX_FUZZ_REQUIRE(again == read);
}

void RunFavorites(const std::string& bytes)
{
    const fs::path file = FavoritesStoreFile();
    Put(file, bytes);
    const bool accepted = Accepted(file);
    (void)LoadFavoriteFilters();
    const std::vector<std::string> favourites{"qvr3::Ink", "qvr3::Fog"};
    FX_FUZZ_REQUIRE(SaveFavoriteFilters(favourites) == accepted);
    if (!accepted) {
        FX_FUZZ_REQUIRE(Held(file) == bytes);
        return;
    }
    FX_FUZZ_REQUIRE(LoadFavoriteFilters() == favourites);
}

struct Store {
    std::string_view target;
    void (*run)(const std::string& bytes);
    const char* key;  // a value a file of this store holds
};

constexpr Store kStores[] = {
    {"settings_store", RunSettings, "language"},
    {"favorites_store", RunFavorites, "FavoriteFilters"},
};

consteval const Store& StoreFor(std::string_view target)
{
    for (const Store& row : kStores)
        if (row.target == target)
            return row;
    throw std::logic_error("no settings store is named for this fuzz target");
}

constexpr const Store& kStore = StoreFor(FX_FUZZ_TARGET);

}  // namespace
}  // namespace fxsuite

using namespace fxsuite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)ConfigHome();
    kStore.run(std::string(fxfuzz::AsText(data, size)));
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    const std::string key = kStore.key;
    seeds.Add("plain.conf", key + "=qvr3::Ink,qvr3::Fog,\nShowLoupe=1\nLayer=0\nZoom=\" 2 \"\n");
    seeds.Add("utf16.conf", std::string("\xFF\xFE"
                                        "a\0=\0"
                                        "1\0\n\0",
                                        10));
    // Text starting with U+FEFF, which written in UTF-8 is a byte-order mark.
    seeds.Add("mark.conf", "\xEF\xBB\xBF\xEF\xBB\xBF=g\n" + key + "=a\n");
    // Shapes the toolkit's parser pays for, far past and just within what
    // the reader takes, and long lines it takes.
    std::string deep, deepest, up;
    for (int i = 0; i < 150000; ++i)
        deep += "a/";
    for (int i = 0; i < kConfigMaxDepth; ++i)
        deepest += "g\\/";
    for (int i = 0; i < 20000; ++i)
        up += "../";
    seeds.Add("deep.conf", key + "=a\n[" + deep + "]\n" + key + "=b\n");
    seeds.Add("deepest.conf", key + "=a\n[" + deepest + "]\n" + key + "=b\n[/]\nZoom=\"x\\\"\"\n");
    seeds.Add("quotes.conf", key + "=\"" + std::string(16384, '"') + "\n");
    seeds.Add("up.conf", "[" + up + "]\n" + key + "=a\n");
    seeds.Add("twice.conf", "[a]\n" + key + "=a\n[b]\n[/a]\n" + key + "=b\n");
    seeds.Add("long.conf",
              key + "=\" " + std::string(65536, 'x') + "\\\"x\\\\\"\nLayer=" + std::string(4096, '7') + "\r\n");
}
