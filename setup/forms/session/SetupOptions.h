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
};

}  // namespace setup
