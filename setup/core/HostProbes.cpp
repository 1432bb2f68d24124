/*
 * Works out plug-in folders from install paths, settings files and preferences, and parks each
 * under a value name of its own in the temporary key. The probes share no state and none reads
 * what another stored, so a probe that gives up early does not affect the rest. An empty text
 * stands for "not found" throughout: it ends a probe or skips one store, which leaves a folder
 * parked earlier in place.
 */
#include "HostProbes.h"

#include "PathText.h"
#include "PluginFolderReaders.h"
#include "ProfileFile.h"

namespace setup {

namespace {

constexpr RegRoot kCU = RegRoot::CurrentUser;
constexpr RegRoot kLM = RegRoot::LocalMachine;
constexpr std::string_view kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Characters here are bytes, as in the single-byte texts the hosts write.
std::string DropFirst(std::string_view text, std::size_t n)
{
    // A text of n characters or fewer gives an empty result, which the callers then do not store:
    // "1;" without its first two characters leaves nothing.
    return text.size() > n ? std::string(text.substr(n)) : std::string();
}

std::string DropLast(std::string_view text, std::size_t n)
{
    // The test also keeps size() - n from wrapping around below zero; "ab" shortened by 3 gives an
    // empty text.
    return text.size() > n ? std::string(text.substr(0, text.size() - n)) : std::string();
}

}  // namespace

HostProbes::HostProbes(SetupRegistry& registry, const FileSystemInterface& files, KeyboardInterface& keyboard)
    : registry_(registry), files_(files), keyboard_(keyboard)
{
}

std::string HostProbes::Read(RegRoot root, std::string_view keyPath, std::string_view valueName) const
{
    return registry_.ReadRegistryText(root, keyPath, valueName);
}

void HostProbes::StoreIfNotEmpty(std::string_view valueName, std::string_view folder)
{
    if (!folder.empty())
        registry_.StoreTempPath(valueName, folder);
}

void HostProbes::RunAll()
{
    DetectFreeHand8();
    DetectPhotoLine();
    DetectPhotoDraw();
    DetectPhotoPaint9();
    DetectPhotoPaint12();
    DetectPhotoImpact();
    DetectPainter9();
    DetectFireworks();
    DetectCanvas();
    DetectXaraXtreme();
}

void HostProbes::DetectFreeHand8()
{
    const std::string install = Read(kLM, "SOFTWARE\\Macromedia\\FreeHand\\8\\Installation", "InstallPath");
    const std::string xtras = Read(kLM, "SOFTWARE\\Macromedia\\FreeHand\\8\\English", "XtrasDir");
    // Both parts are needed, since the second is appended to the first: "C:\FreeHand 8" and
    // "English\Xtras" give "C:\FreeHand 8\English\Xtras".
    if (!install.empty() && !xtras.empty())
        registry_.StoreTempPath("Fh8", AddBackslash(install) + xtras);
}

void HostProbes::DetectPhotoLine()
{
    constexpr std::string_view key = "Software\\Computerinsel\\PhotoLine\\Settings";
    // Two characters stand in front of the folder: "1;C:\PhotoLine\Plugins" is stored as
    // "C:\PhotoLine\Plugins".
    StoreIfNotEmpty("Pl5P1", DropFirst(Read(kCU, key, "PlugInPath"), 2));
    StoreIfNotEmpty("Pl5P2", DropFirst(Read(kCU, key, "PlugInPath2"), 2));
}

void HostProbes::DetectPhotoDraw()
{
    const std::string install = Read(kCU, "Software\\Microsoft\\PhotoDraw\\1.0", "InstallDest");
    // The two PhotoDraw folders are independent; the additional one is stored even without an
    // install path.
    if (!install.empty())
        registry_.StoreTempPath("PD2KP1", AddBackslash(install) + "PhotoDraw\\PlugIns");
    StoreIfNotEmpty("PD2KP2", Read(kCU, "Software\\Microsoft\\PhotoDraw\\1.0\\Settings", "AdditionalPlugInPath"));
}

// Shared by both PHOTO-PAINT versions, which differ in the registry key, the ini name and the
// prefix of the value names.
void HostProbes::DetectPhotoPaint(std::string_view keyPath, std::string_view iniName, std::string_view prefix)
{
    const std::string workspace = Read(kCU, keyPath, "LastWorkspaceUsed");
    if (workspace.empty())
        return;
    // The ini file lies in a folder named like the workspace file without its four-character
    // extension: "C:\WS\User.cpw" leads to "C:\WS\User\" plus iniName.
    const ProfileFile ini(files_, AddBackslash(DropLast(workspace, 4)) + std::string(iniName));
    // Gaps do not end the loop, and the entry keeps its number: Dirs3 becomes PP9P3 even without
    // Dirs2. The last three characters are cut, so "C:\Plugins,1;" gives "C:\Plugins".
    for (int n = 1; n <= 8; ++n) {
        const std::string dir = ini.ReadString("PluginFilters", "Dirs" + std::to_string(n));
        if (!dir.empty())
            StoreIfNotEmpty(std::string(prefix) + std::to_string(n), DropLast(dir, 3));
    }
}

void HostProbes::DetectPhotoPaint9()
{
    DetectPhotoPaint("Software\\Corel\\Corel PHOTO-PAINT\\9", "photopnt.ini", "PP9P");
}

void HostProbes::DetectPhotoPaint12()
{
    DetectPhotoPaint("Software\\Corel\\CorelDraw\\12.0\\CorelPHOTO-PAINT", "CorelPP.ini", "PP12P");
}

void HostProbes::DetectPhotoImpact()
{
    constexpr std::string_view base = "Software\\Ulead Systems\\Ulead PhotoImpact\\";
    for (int n = 5; n <= 12; ++n) {
        const std::string path = Read(kLM, std::string(base) + std::to_string(n) + ".0\\installer", "Path");
        if (!path.empty())
            registry_.StoreTempPath("Pi" + std::to_string(n), path + "\\plugin");
    }
    // Read separately because the loop builds only keys ending in ".0"; the value name has no dot.
    const std::string path = Read(kLM, std::string(base) + "8.5\\installer", "Path");
    if (!path.empty())
        registry_.StoreTempPath("Pi85", path + "\\plugin");
}

void HostProbes::DetectPainter9()
{
    const std::string path =
        Read(kLM, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Painter IX.exe", "Path");
    // The stored path carries its own trailing separator.
    if (!path.empty())
        registry_.StoreTempPath("Pt9", path + "Plugins");
}

void HostProbes::DetectFireworks()
{
    int version = 0;
    // Counts down and stops at the first version with an install path, so the newest wins. If its
    // preferences yield nothing, older versions are not tried.
    for (int n = 8; n >= 1 && version == 0; --n)
        if (!Read(kLM, "Software\\Macromedia\\Fireworks\\" + std::to_string(n) + "\\Installation", "InstallPath")
                 .empty())
            version = n;
    if (version == 0)
        return;
    const std::string appData = Read(kCU, kShellFolders, "AppData");
    if (appData.empty())
        return;
    const std::string n = std::to_string(version);
    // Searches the tree because the file may lie in a subfolder such as "en". Escape during the
    // search gives an empty path, and nothing is stored.
    const std::string prefs = FindFileInTree(files_, keyboard_, appData + "\\Macromedia\\Fireworks " + n,
                                             "Fireworks " + n + " Preferences.txt");
    if (prefs.empty())
        return;
    StoreIfNotEmpty("Fw" + n, ReadPrefsPluginsDir(files_, prefs));
}

void HostProbes::DetectCanvasVersion(std::string_view keyPath, std::string_view settingsFile,
                                     std::string_view valueName)
{
    // The value only shows that this version is installed; its text is not used.
    if (Read(kLM, keyPath, "OLE2RegID").empty())
        return;
    const std::string appData = Read(kCU, kShellFolders, "AppData");
    if (appData.empty())
        return;
    // The settings path is appended as it stands, so settingsFile has to begin with a backslash.
    StoreIfNotEmpty(valueName, ReadCanvasPluginPath(files_, appData + std::string(settingsFile)));
}

void HostProbes::DetectCanvas()
{
    DetectCanvasVersion("Software\\Deneba\\Canvas 9", "\\Deneba\\Canvas9\\CVAppData.set", "Cv9");
    DetectCanvasVersion("Software\\ACD Systems\\Canvas X", "\\ACD Systems\\Canvas X\\CVAppData.set", "Cv10");
}

void HostProbes::DetectXaraXtreme()
{
    const std::string root = Read(kLM, "Software\\Xara\\Xara Xtreme", "XaraX Root Dir");
    if (!root.empty())
        registry_.StoreTempPath("XX", root + "\\Xara Picture Editor\\PSplug-ins");
}

}  // namespace setup
