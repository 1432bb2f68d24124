/*
 * Turns the command line and environment into the installer's options, and judges whether the
 * running program sits in a package folder. Parse reads the arguments from left to right and gives
 * up at the first bad one, with the reason in its error text; it reads the environment only
 * through the function passed to it. The folder from RunningProgramFolder, which ends in a slash
 * or is empty when unknown, is the form that the package test and both outside-package texts work
 * on.
 */
#include "SetupOptions.h"

#include "DriveMap.h"

#include <cstdlib>
#include <system_error>

namespace setup {

namespace {

std::optional<std::filesystem::path> DefaultRegistryFile(SetupOptions::Environment environment)
{
    std::filesystem::path config;
    // A relative XDG_CONFIG_HOME counts as unset, as the XDG base directory rules ask, and HOME
    // decides: /home/u gives /home/u/.config/tamsell-setup/registry.reg.
    if (auto xdg = environment("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/')
        config = *xdg;
    else if (auto home = environment("HOME"); home && !home->empty())
        config = std::filesystem::path(*home) / ".config";
    else
        return std::nullopt;
    return config / "tamsell-setup" / "registry.reg";
}

}  // namespace

std::optional<SetupOptions> SetupOptions::Parse(const std::vector<std::string>& args, Environment environment,
                                                std::string& error)
{
    SetupOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // Only the first equals sign splits, so --drives=C=/srv/c gives the value C=/srv/c.
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (name != "--registry" && name != "--drives") {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return std::nullopt;
            }
            // Stepping the index here keeps the loop from reading the value as an option.
            value = args[++i];
        }
        if (name == "--registry") {
            if (value->empty()) {
                error = "option --registry needs a file";
                return std::nullopt;
            }
            options.registryFile = *value;
        } else {
            std::string mapError;
            // Parsed only to refuse a bad map early; the options keep the text itself.
            if (!DriveMap::Parse(*value, &mapError)) {
                error = "bad drive map \"" + *value + "\": " + mapError;
                return std::nullopt;
            }
            options.driveMap = *value;
        }
    }
    // An empty --registry was refused above, so empty here means the option was not given. Help
    // goes through without a registry file.
    if (options.registryFile.empty()) {
        if (auto file = environment(kRegistryVariable); file && !file->empty())
            options.registryFile = *file;
        else if (auto fallback = DefaultRegistryFile(environment))
            options.registryFile = *fallback;
        else if (!options.help) {
            error = "no registry file: give --registry or set SETUP_REGISTRY or HOME";
            return std::nullopt;
        }
    }
    return options;
}

std::optional<std::string> SetupOptions::ProcessEnvironment(std::string_view name)
{
    // A string_view need not end in a null, which getenv requires, hence the copy. A variable set
    // to nothing comes back as "", not as nullopt.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::string SetupOptions::RunningProgramFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return {};
    std::string folder = exe.parent_path().string();
    // A program directly in the root has the parent "/", which must not get a second slash.
    if (!folder.ends_with('/'))
        folder += '/';
    return folder;
}

bool SetupOptions::IsPackageFolder(const std::string& programFolder)
{
    std::error_code ec;
    // Without the empty test, an unknown folder would look for setup.ini in the current folder.
    return !programFolder.empty() && std::filesystem::is_regular_file(programFolder + "setup.ini", ec);
}

namespace {

std::string ShownFolder(const std::string& programFolder)
{
    return programFolder.empty() ? std::string("the program's folder") : programFolder;
}

}  // namespace

std::string SetupOptions::OutsidePackageNotice(const std::string& programFolder)
{
    return "Not an installer package: no setup.ini in " + ShownFolder(programFolder) +
           ". Start setup from the package folder the build makes (BUILD/package/setup).";
}

std::string SetupOptions::OutsidePackageMessage(const std::string& programFolder)
{
    const std::string folder = ShownFolder(programFolder);
    std::string text = "setup: this is not an installer package: setup looked for setup.ini in " + folder +
                       " and found none, so it has no title, picture or agreement and nothing to install.\n"
                       "  The package folder holds setup, setup.ini, license.txt, setup.bmp and the plug-in "
                       "modules (fxsuite.so, tonefx*.so, edgefx*.so).\n"
                       "  The build makes it: run cmake --build BUILD, then BUILD/package/setup.\n";
    // A program in a build's bin folder has the package beside that folder.
    std::error_code ec;
    // The first parent_path only drops the trailing slash: /b/bin/ becomes /b/bin, then /b, giving
    // /b/package/setup.
    const std::filesystem::path beside =
        std::filesystem::path(programFolder).parent_path().parent_path() / "package" / "setup";
    if (!programFolder.empty() && IsPackageFolder(beside.parent_path().string() + "/") &&
        std::filesystem::is_regular_file(beside, ec))
        text += "  Here that is " + beside.string() + "\n";
    return text;
}

}  // namespace setup
