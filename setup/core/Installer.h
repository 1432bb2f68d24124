// The copying itself: the package's files into each chosen plug-in folder,
// with progress, Cancel and a message for each failure.
#pragma once

#include "FileSystemInterface.h"
#include "HostDetector.h"
#include "InstallerUiInterface.h"
#include "SetupRegistry.h"
#include "SetupSettings.h"

#include <optional>
#include <string>
#include <vector>

namespace setup {

enum class InstallOutcome {
    NotStarted,     // refused before anything was copied
    Cancelled,      // the progress window's Cancel stopped it
    Completed,      // the user stays in the program
    CompletedExit,  // the user chose to end the program
    Failed,         // some destination lacks files; said so, the user stays
};

// What installing into one destination came to.
enum class InstallStatus {
    Installed,  // every payload file is in place
    Failed,     // some are not: see the failures
    Cancelled,  // the progress window's Cancel stopped it
};
struct InstallResult {
    InstallStatus status = InstallStatus::Installed;
    // What is missing: folders that could not be made and files that could
    // not be copied (full target paths), refused [files] entries, or a host
    // whose folder is no longer known.
    std::vector<std::string> failures;
};

// Copies the payload named in [files] into every ticked host's plug-in folder
// and the custom folder, with two-level progress and a message for every
// folder that cannot be created and every file that cannot be copied.
// Paths from setup.ini never reach outside the program's folder or the
// destination, and an empty destination is never taken as the current folder.
class Installer {
public:
    Installer(const SetupSettings& settings, SetupRegistry& registry, FileSystemInterface& files,
              InstallerUiInterface& ui, const HostDetector& detector);

    // [options] subdir, applied when the main window starts.
    void SetSubDir(std::string subDir) { subDir_ = std::move(subDir); }
    const std::string& SubDir() const { return subDir_; }

    InstallOutcome InstallClick();
    // Installs into one destination: a host-table row, or the custom folder
    // when no row is given.
    InstallResult InstallToHost(std::optional<std::size_t> row);
    // The payload's paths relative to the program's folder, in copying order.
    // Entries that would reach outside it are left out, reported, and added
    // to `refused` when given.
    std::vector<std::string> BuildPayload(std::vector<std::string>* refused = nullptr);

private:
    void ShowError(const std::string& text);
    // The end of an installation that ran through with failures.
    InstallOutcome ReportFailures(const std::vector<std::string>& failures, int failedDestinations, int total);

    const SetupSettings& settings_;
    SetupRegistry& registry_;
    FileSystemInterface& files_;
    InstallerUiInterface& ui_;
    const HostDetector& detector_;
    std::string subDir_;
};

}  // namespace setup
