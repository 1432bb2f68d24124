// The drive scan behind the magnifier button, for hosts that can be found
// only by their files.
#pragma once

#include "FileSystemInterface.h"
#include "InstallerUiInterface.h"
#include "KeyboardInterface.h"
#include "SetupRegistry.h"

#include <set>
#include <string>
#include <string_view>

namespace setup {

// Walks every fixed drive and, for the file names of hosts that leave no
// usable registry trace, parks the plug-in folder the file reveals in the
// temporary key. Escape stops the whole scan; links to folders are never
// entered, so a link cycle cannot keep the scan going.
class DriveScanner {
public:
    DriveScanner(SetupRegistry& registry, const FileSystemInterface& files, KeyboardInterface& keyboard,
                 InstallerUiInterface& ui);

    void ScanDrives();
    // Scans a folder ending in "\"; false when Escape stopped the scan.
    bool ScanFolder(std::string_view folder, int depth);
    // Matches one file of a folder ending in "\" and stores what it reveals.
    void CheckScannedFile(std::string_view folder, std::string_view name);

    // Set once an "iep.ini" gave the Image Explorer Pro folder; from then on
    // the program file of that host is ignored for the rest of the run.
    bool IepIniFound() const { return iepIniFound_; }

private:
    // Parks a plug-in folder the scan found, and counts it.
    void Store(std::string_view valueName, std::string_view folder);
    void StoreIfNotEmpty(std::string_view valueName, std::string_view folder);
    std::string ReadIni(std::string_view path, std::string_view section, std::string_view key) const;
    void CheckUlead32(const std::string& path);
    void CheckQfxWin(const std::string& path);
    void CheckImagen(std::string_view folder);
    void CheckAiPrefs(const std::string& path);
    void CheckFireworksPrefs(std::string_view folder, const std::string& path);

    SetupRegistry& registry_;
    const FileSystemInterface& files_;
    KeyboardInterface& keyboard_;
    InstallerUiInterface& ui_;
    bool iepIniFound_ = false;
    // The value names parked by this scan: a folder found twice counts once.
    std::set<std::string, std::less<>> found_;
};

}  // namespace setup
