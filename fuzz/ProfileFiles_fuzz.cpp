// The text files the drive scan reads: profile (ini) files and the two
// hosts' preference files, through the same decoding as the real files.
#include "FuzzSupport.h"

#include "PluginFolderReaders.h"
#include "ProfileFile.h"
#include "TextDecoding.h"

#include <optional>

namespace {

// Every path reads as the input.
class InputFiles : public setup::FileSystemInterface {
public:
    // Keeps a view, not a copy, so the input bytes must outlive this object.
    explicit InputFiles(std::string_view bytes) : bytes_(bytes) {}
    bool FileExists(std::string_view) const override { return true; }
    bool DirExists(std::string_view) const override { return false; }
    bool CreateDir(std::string_view) override { return false; }
    bool ForceDirs(std::string_view) override { return false; }
    std::vector<setup::DirEntry> List(std::string_view, std::string_view) const override { return {}; }
    std::optional<std::string> ReadText(std::string_view) const override
    {
        // Input of exactly kMaxTextBytes is still decoded; one byte more reads as a file that
        // gives no text, although FileExists still says true.
        if (bytes_.size() > kMaxTextBytes)
            return std::nullopt;
        // Decoded afresh on every call, so no state passes from one reader to the next.
        return setup::DecodeTextFile(bytes_);
    }
    setup::CopyResult CopyFile(std::string_view, std::string_view) override { return {}; }
    bool IsFixedDrive(std::string_view) const override { return false; }

private:
    std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputFiles files(fxfuzz::AsText(data, size));
    // The path only has to be plausible, since InputFiles ignores it; the same holds for the two
    // preference files below.
    const setup::ProfileFile ini(files, "C:\\Host\\host.ini");
    for (const char* section : {"PluginFilters", "Settings", ""}) {
        // Looks up each key the file itself lists, then a fixed name that the section may lack.
        // The values are dropped: the target checks that reading ends without a crash, not what it
        // yields.
        for (const std::string& key : ini.ReadKeys(section))
            (void)ini.ReadString(section, key);
        (void)ini.ReadString(section, "Dirs1");
    }
    (void)setup::ReadPrefsPluginsDir(files, "C:\\Host\\prefs.txt");
    (void)setup::ReadCanvasPluginPath(files, "C:\\Host\\settings.txt");
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    // Mixes quoted and bare values, spaces around the equals sign, the same key in two sections,
    // and a section name repeated in another case.
    seeds.Add("profile.ini",
              "; written by hand\r\n[PluginFilters]\r\nDirs1 = \"C:\\Plugins\\8bf\"\r\nDirs2=D:\\More\r\n"
              "[Settings]\r\nDirs1=x\r\n[pluginfilters]\r\nDirs3=late\r\n");
    // The lone byte E9 followed by "s" is not valid UTF-8, so this seed gives the decoder text in
    // another encoding.
    seeds.Add("latin1.ini", "[PluginFilters]\nDirs1=C:\\Fil\xe9s\n");
    // The byte-order mark stands directly before the section header, which is only recognisable at
    // the line start once the mark is removed.
    seeds.Add("bom.ini", "\xef\xbb\xbf[PluginFilters]\nDirs1=C:\\A\n");
    seeds.Add("prefs.plist",
              "<dict>\n\t<key>UseExtraPhotoshopPluginsDir</key>\n<bool>true</bool>\n"
              "\t<key>ExtraPhotoshopPluginsDir</key>\n\t<string>/Plugins/More</string>\n</dict>\n");
    seeds.Add("canvas.txt", "(PPRF:plugInPath, 12) \"C:\\Canvas\\P\"\n");
}
