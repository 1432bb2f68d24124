/*
 * Walks the fixed drives depth first and records the plug-in folders of image programs it
 * recognises by file name. ScanDrives starts ScanFolder at each root, which hands plain files to
 * CheckScannedFile; that picks a table rule or one of the format readers by lower-cased name. Hits
 * end in Store, which writes a temporary path to the registry and notes the value name in found_,
 * the source of the final count. Escape makes ScanFolder return false up through the recursion,
 * and what was stored until then stays.
 */
#include "DriveScanner.h"

#include "AsciiText.h"
#include "MessageTable.h"
#include "PathText.h"
#include "PluginFolderReaders.h"
#include "ProfileFile.h"

namespace setup {

namespace {

// Characters here are bytes, as in the single-byte texts the hosts write.
std::string Mid(std::string_view text, std::size_t dropFront, std::size_t dropBack)
{
    // A text no longer than both cuts together gives an empty string; without this test the
    // unsigned subtraction below would wrap. Cutting 1 and 1 from the six characters "C:\P",
    // quotes included, leaves C:\P.
    if (text.size() <= dropFront + dropBack)
        return {};
    return std::string(text.substr(dropFront, text.size() - dropFront - dropBack));
}

}  // namespace

DriveScanner::DriveScanner(SetupRegistry& registry, const FileSystemInterface& files, KeyboardInterface& keyboard,
                           InstallerUiInterface& ui)
    : registry_(registry), files_(files), keyboard_(keyboard), ui_(ui)
{
}

void DriveScanner::ScanDrives()
{
    ui_.ShowScan();
    ui_.ShowStatus(kScanningText);
    found_.clear();
    bool anyDrive = false;
    bool stopped = false;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (!files_.IsFixedDrive(root))
            continue;
        anyDrive = true;
        // False means that Escape was pressed, so the remaining drives are skipped too.
        if (!ScanFolder(root, 0)) {
            stopped = true;
            break;
        }
    }
    if (!anyDrive) {
        // Otherwise the scan would end at once and silently.
        ui_.SetScanLabel(kNoDrivesText);
        ui_.RepaintScan();
        ui_.ShowStatus(kNoDrivesText);
    } else {
        ui_.ShowStatus(ReplaceAll(stopped ? kScanStoppedText : kScanFoundText, "#n", std::to_string(found_.size())));
    }
    ui_.HideScan();
}

bool DriveScanner::ScanFolder(std::string_view folder, int depth)
{
    // Tested once on entering a folder, so files of a folder already being read are still checked
    // until the next subfolder is entered.
    if (keyboard_.EscapePressed())
        return false;
    if (depth < 3) {
        ui_.SetScanLabel(folder);
        ui_.RepaintScan();
    }
    const std::vector<DirEntry> entries = files_.List(folder, "*");
    for (const DirEntry& entry : entries) {
        if (entry.kind == EntryKind::Folder) {
            // The added backslash keeps the folder text ready for appending names at the next
            // level.
            if (!ScanFolder(std::string(folder) + entry.name + "\\", depth + 1))
                return false;
        } else if (entry.kind == EntryKind::File) {
            CheckScannedFile(AddBackslash(folder), entry.name);
        }
    }
    return true;
}

void DriveScanner::Store(std::string_view valueName, std::string_view folder)
{
    registry_.StoreTempPath(valueName, folder);
    found_.emplace(valueName);
}

// Keeps a missing or blank setting from being stored and counted as a found program.
void DriveScanner::StoreIfNotEmpty(std::string_view valueName, std::string_view folder)
{
    if (!folder.empty())
        Store(valueName, folder);
}

std::string DriveScanner::ReadIni(std::string_view path, std::string_view section, std::string_view key) const
{
    // Each call builds its own ProfileFile, so CheckUlead32 creates up to sixteen for one file.
    return ProfileFile(files_, std::string(path)).ReadString(section, key);
}

void DriveScanner::CheckScannedFile(std::string_view folder, std::string_view name)
{
    const std::string lower = ToLowerAscii(name);
    const std::size_t dot = lower.rfind('.');
    // The extension keeps its dot and is empty for a name without one, which is how aiprefs gets
    // past the .ini and .exe exits below.
    const std::string ext = dot == std::string::npos ? std::string() : lower.substr(dot);
    const std::string path = std::string(folder) + std::string(name);
    const std::string dir(folder);

    struct IniRule {
        const char* file;
        const char* section;
        const char* key;
        const char* valueName;
    };
    static constexpr IniRule kIniRules[] = {
        {"pd.ini", "PhotoDeluxe 1.0", "PLUGINDIRECTORY", "PDL"},
        {"photoshp.ini", "Photoshop", "PlugInDirectory", "PS2"},
        {"photos30.ini", "Photoshop", "PlugInDirectory", "PS3"},
        {"photos40.ini", "Photoshop", "PlugInDirectory", "PS4"},
        {"iep.ini", "Settings", "Plugin Path", "IEP4"},
        {"xres.ini", "Main", "PluginDirectory", "xR2"},
    };
    for (const IniRule& rule : kIniRules) {
        if (lower != rule.file)
            continue;
        const std::string folderFound = ReadIni(path, rule.section, rule.key);
        StoreIfNotEmpty(rule.valueName, folderFound);
        // Remembered across folders, so that the program file met later in the walk does not
        // replace the configured path with the default folder.
        if (lower == "iep.ini" && !folderFound.empty())
            iepIniFound_ = true;
        return;
    }
    if (lower == "ulead32.ini")
        return CheckUlead32(path);
    if (lower == "qfxwin.ini")
        return CheckQfxWin(path);
    if (ext == ".ini")
        return;

    // Program files whose plug-ins live in a known folder beside them.
    struct ExeRule {
        const char* file;
        const char* subfolder;
        const char* valueName;
    };
    static constexpr ExeRule kExeRules[] = {
        {"premiere.exe", "plugins", "Pm42"},
        {"afterfx.exe", "plug-ins", "AFX41"},
        {"darkroom.exe", "DDStuff\\Plugins", "DD"},
    };
    for (const ExeRule& rule : kExeRules) {
        if (lower != rule.file)
            continue;
        if (files_.DirExists(dir + rule.subfolder))
            Store(rule.valueName, dir + rule.subfolder + "\\");
        return;
    }
    if (lower == "image explorer pro.exe") {
        if (!iepIniFound_)
            Store("IEP4", dir + "Plugins");
        return;
    }
    if (lower == "imagen.exe")
        return CheckImagen(dir);
    if (ext == ".exe")
        return;

    if (lower == "aiprefs")
        return CheckAiPrefs(path);
    if (lower.starts_with("fireworks") && ext == ".txt")
        return CheckFireworksPrefs(dir, path);
}

void DriveScanner::CheckUlead32(const std::string& path)
{
    for (int i = 1; i <= 8; ++i) {
        const std::string n = std::to_string(i);
        // A slot counts only when its UseDir number is nonzero, with 0 as the fallback. UseDir3=1
        // with PLUGINDIR3=D:\X stores D:\X under PiP3.
        if (ParseIntOr(ReadIni(path, "PLUG IN", "UseDir" + n), 0) != 0)
            StoreIfNotEmpty("PiP" + n, ReadIni(path, "PLUG IN", "PLUGINDIR" + n));
    }
}

void DriveScanner::CheckQfxWin(const std::string& path)
{
    for (const std::string& line : ReadFileLines(files_, path)) {
        if (!line.starts_with("PluginFilePath,"))
            continue;
        // 15 is the length of the prefix including its comma. From PluginFilePath,"C:\P"; the part
        // before the semicolon is "C:\P", and Mid then drops the quotes. Without a semicolon the
        // value is empty.
        const std::string_view rest = std::string_view(line).substr(15);
        const std::size_t semicolon = rest.find(';');
        const std::string_view value =
            semicolon == std::string_view::npos ? std::string_view() : Trim(rest.substr(0, semicolon));
        // Stored even when empty, which un-lists the row again.
        Store("QFX7", Mid(value, 1, 1));
        return;
    }
}

void DriveScanner::CheckImagen(std::string_view folder)
{
    const std::string list = std::string(folder) + "plugdirs.cfg";
    if (!files_.FileExists(list))
        return;
    const std::vector<std::string> lines = ReadFileLines(files_, list);
    // The number follows the line's position, so an empty second line leaves INP2 unset while the
    // third still becomes INP3. Lines after the eighth are ignored.
    for (std::size_t k = 0; k < lines.size() && k < 8; ++k)
        StoreIfNotEmpty("INP" + std::to_string(k + 1), lines[k]);
}

void DriveScanner::CheckAiPrefs(const std::string& path)
{
    bool inPlugins = false;
    for (const std::string& line : ReadFileLines(files_, path)) {
        // Once set, the flag stays set, so the first matching name line after the opening of the
        // plug-ins block is taken; earlier name lines belong to other blocks.
        inPlugins = inPlugins || line.starts_with("/plugins {");
        if (!inPlugins || !line.starts_with("\t/name ("))
            continue;
        // Reducing backslash pairs until none is left turns every run of
        // backslashes into one; done in one pass.
        std::string folder;
        // The 8 covers the tab, /name, the space and the opening parenthesis; the 1 drops the
        // closing one. C:\\P becomes C:\P. The empty test must precede back(), which is undefined
        // on an empty string.
        for (char c : Mid(line, 8, 1))
            if (c != '\\' || folder.empty() || folder.back() != '\\')
                folder.push_back(c);
        StoreIfNotEmpty("I7", folder);
        return;
    }
}

void DriveScanner::CheckFireworksPrefs(std::string_view folder, const std::string& path)
{
    for (const std::string& line : ReadFileLines(files_, path)) {
        if (!line.starts_with("(ExtraPhotoshopPluginsDir)"))
            continue;
        // The key with its parentheses takes 26 characters; two more are the separator and the
        // opening delimiter, and the last character is the closing one.
        const std::string found = Mid(line, 28, 1);
        // Only a preferences file inside a version's installation folder counts.
        for (int n = 1; n <= 7; ++n) {
            const std::string install = registry_.ReadRegistryText(
                RegRoot::LocalMachine, "Software\\Macromedia\\Fireworks\\" + std::to_string(n) + "\\Installation",
                "InstallPath");
            // The scanned folder ends in a backslash, so the registry path needs one before
            // comparing. The loop goes on after a match, so versions sharing a folder each get
            // their value.
            if (AddBackslash(install) == folder)
                StoreIfNotEmpty("Fw" + std::to_string(n), found);
        }
        return;
    }
}

}  // namespace setup
