// The command line and environment of `setup`: the registry file, the drive
// map and where its package is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// What a run of `setup` works on, from its command line and environment.
struct SetupOptions {
    static constexpr std::string_view kRegistryVariable = "SETUP_REGISTRY";
    static constexpr std::string_view kUsage =
        "Usage: setup [--registry FILE] [--drives MAP]\n"
        "  --registry FILE  registry file (default: $SETUP_REGISTRY, else\n"
        "                   $XDG_CONFIG_HOME/tamsell-setup/registry.reg)\n"
        "  --drives MAP     drive letters for Windows paths, such as \"C=/srv/c;D=/mnt/d\"\n";

    // What `setup --help` prints: what the installer does, its package, the
    // registry file and the drive map.
    static constexpr std::string_view kHelp =
        "\n"
        "setup installs the photo effect plug-ins into the image editors of this\n"
        "machine. It finds the editors' plug-in folders through a registry file and,\n"
        "when asked, a scan of the drives, lists the editors found, and copies the\n"
        "plug-in files into the plug-in folder of every editor you tick, and into\n"
        "the folder after \"Also install in...\" when that is ticked.\n"
        "\n"
        "The package folder. setup runs from its package folder, which holds:\n"
        "  setup        this program\n"
        "  setup.ini    the installer's settings: texts, picture, options, and in\n"
        "               [files] the files to install\n"
        "  license.txt  the agreement to accept before anything is installed\n"
        "  setup.bmp    the picture at the left of the window\n"
        "  fxsuite.so, tonefx*.so, edgefx*.so  the plug-in modules, with their help\n"
        "The build makes it: after cmake --build BUILD it is BUILD/package/.\n"
        "\n"
        "The registry file stands in for the Windows registry: keys in brackets and\n"
        "\"name\"=\"text\" values below them (backslashes doubled), such as\n"
        "  ; where \"Also install in...\" starts when setup.ini names no folder\n"
        "  [HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\n"
        "  \"ProgramFilesPath\"=\"C:\\\\Program Files\"\n"
        "Image editors are found by the keys and values they write there. setup\n"
        "writes the plug-in folders its probes and scans find to the same file,\n"
        "under HKEY_CURRENT_USER\\Software\\Tamsell\\Temp, so the next run knows them;\n"
        "that key is removed when you cancel the installer and confirm.\n"
        "\n"
        "The drive map says which folder each Windows drive letter is: with\n"
        "--drives \"C=/srv/c\" the path C:\\Editor\\Plugins is /srv/c/Editor/Plugins.\n"
        "Only mapped drives are scanned; paths starting with / are used as they are.\n"
        "\n"
        "Settings: setup itself keeps nothing but that registry file, by default\n"
        "$SETUP_REGISTRY, else $XDG_CONFIG_HOME/tamsell-setup/registry.reg (with\n"
        "~/.config when XDG_CONFIG_HOME is not set).\n"
        "\n"
        "Exit status:\n"
        "  0  the window was closed\n"
        "  1  the window could not be made (a box says why)\n"
        "  2  a bad command line\n"
        "  3  no display to open the window on (DISPLAY unset, or its X server\n"
        "     not reachable)\n";

    // What a run without a display prints, and its exit status.
    static constexpr std::string_view kNoDisplayMessage =
        "setup: no display to open the installer's window on: set DISPLAY to a running X server\n";
    static constexpr int kNoDisplayExit = 3;

    std::filesystem::path registryFile;
    std::string driveMap;
    // Folder of the program, ending in "/", where setup.ini and the payload lie.
    std::string programFolder;
    std::filesystem::path currentFolder;
    bool help = false;

    // Reads the arguments after the program name. `environment` looks up a
    // variable (nothing when unset). Returns nothing and sets `error` on a
    // bad command line.
    using Environment = std::optional<std::string> (*)(std::string_view name);
    static std::optional<SetupOptions> Parse(const std::vector<std::string>& args, Environment environment,
                                             std::string& error);
    // The process's own environment.
    static std::optional<std::string> ProcessEnvironment(std::string_view name);
    // The folder of the running program (from /proc/self/exe), ending in "/";
    // "" when it cannot be found.
    static std::string RunningProgramFolder();
    // Whether a program folder holds an installer package (its setup.ini).
    static bool IsPackageFolder(const std::string& programFolder);
    // What to tell a user who started setup outside its package: what was
    // looked for, where, and how to get the package.
    static std::string OutsidePackageMessage(const std::string& programFolder);
    // The same in one line, for the window's status line.
    static std::string OutsidePackageNotice(const std::string& programFolder);
};

}  // namespace setup
