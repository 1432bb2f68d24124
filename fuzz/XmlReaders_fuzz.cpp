// The XML the module reads beside itself: the DOM parser under the
// localization files and the filter list. Built once per reader, each
// program finding its reader in a table by its own name (FX_FUZZ_TARGET).
#include "FuzzSupport.h"

#include "host/filterlist/FilterListFile.h"
#include "localization/DOMParser.h"
#include "localization/LocalizationTable.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace fxsuite {
namespace {

void ReadDom(const std::string& text)
{
    GUI_Common::DOMParser parser;
    std::unique_ptr<GUI_Common::DOMTree> tree = parser.parseData(text.data(), text.size());
    (void)tree;
}

void ReadLocalization(const std::string& text)
{
    CreateLocalizationTable("de", "de", true);
    LoadLocalizationText(text, "@IPMHost");
    (void)TranslateKey("@IPMHost.OK");
    (void)TranslateKey("@IPMHost");
    DestroyLocalizationTable();
}

void ReadFilterList(const std::string& text)
{
    for (const char* language : {"en", "de"}) {
        std::vector<wxString> names;
        if (!ParseFilterList(text, language, &names))
            FX_FUZZ_REQUIRE(names.empty());
    }
}

struct XmlReader {
    std::string_view target;
    void (*read)(const std::string& text);
    bool localizationSeeds;  // the localization files start it too, not only the filter lists
};

constexpr XmlReader kXmlReaders[] = {
    {"dom_parser", ReadDom, true},
    {"localization", ReadLocalization, true},
    {"filter_list", ReadFilterList, false},
};

consteval const XmlReader& XmlReaderFor(std::string_view target)
{
    for (const XmlReader& row : kXmlReaders)
        if (row.target == target)
            return row;
    throw std::logic_error("no XML reader is named for this fuzz target");
}

constexpr const XmlReader& kReader = XmlReaderFor(FX_FUZZ_TARGET);

void AddFolder(fxfuzz::SeedWriter& seeds, const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::string name = std::filesystem::relative(entry.path(), folder).string();
        for (char& c : name)
            if (c == '/')
                c = '-';
        seeds.AddFile(name, entry.path());
    }
}

}  // namespace
}  // namespace fxsuite

using namespace fxsuite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kReader.read(std::string(fxfuzz::AsText(data, size)));
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    const std::filesystem::path data = fxfuzz::SourceDir() / "tests" / "data";
    if (kReader.localizationSeeds)
        AddFolder(seeds, data / "localization");
    AddFolder(seeds, data / "filterlist");
}
