// The package's setup.ini: the installer's messages, its look, its options
// and the files it copies.
#pragma once

#include "FileSystemInterface.h"

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The installer's settings file "setup.ini" in the program's folder. Every
// lookup reads the file afresh, so an edit is seen at once; a missing file,
// section or key reads as "".
class SetupSettings {
public:
    // `programFolder` ends in a separator ("C:\Setup\" or "/opt/setup/").
    SetupSettings(const FileSystemInterface& files, std::string programFolder);

    std::string ReadSetupValue(std::string_view section, std::string_view key) const;
    // A decimal integer setting; a missing value or one that is not a number
    // gives the fallback.
    int ReadSetupInt(std::string_view section, std::string_view key, int fallback) const;
    // The keys of a section in file order.
    std::vector<std::string> ReadSetupKeys(std::string_view section) const;

    const std::string& ProgramFolder() const { return programFolder_; }
    std::string SettingsPath() const { return programFolder_ + "setup.ini"; }

private:
    const FileSystemInterface& files_;
    std::string programFolder_;
};

}  // namespace setup
