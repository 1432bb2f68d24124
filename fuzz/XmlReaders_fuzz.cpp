// The XML the module reads beside itself: the DOM parser under the
// localization files and the filter list. Built once per reader (FX_FUZZ_XML).
#include "FuzzSupport.h"

#include "host/filterlist/FilterListFile.h"
#include "localization/DOMParser.h"
#include "localization/LocalizationTable.h"

#include <filesystem>

namespace fxsuite {
namespace {

#if FX_FUZZ_XML == 1
void Read(const std::string& text)
{
    GUI_Common::DOMParser parser;
    std::unique_ptr<GUI_Common::DOMTree> tree = parser.parseData(text.data(), text.size());
    (void)tree;
}
#elif FX_FUZZ_XML == 2
void Read(const std::string& text)
{
    CreateLocalizationTable("de", "de", true);
    LoadLocalizationText(text, "@IPMHost");
    (void)TranslateKey("@IPMHost.OK");
    (void)TranslateKey("@IPMHost");
    DestroyLocalizationTable();
}
#else
void Read(const std::string& text)
{
    for (const char* language : {"en", "de"}) {
        std::vector<wxString> names;
        if (!ParseFilterList(text, language, &names))
            FX_FUZZ_REQUIRE(names.empty());
    }
}
#endif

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
    Read(std::string(fxfuzz::AsText(data, size)));
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    const std::filesystem::path data = fxfuzz::SourceDir() / "tests" / "data";
#if FX_FUZZ_XML == 3
    AddFolder(seeds, data / "filterlist");
#else
    AddFolder(seeds, data / "localization");
    AddFolder(seeds, data / "filterlist");
#endif
}
