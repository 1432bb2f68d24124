// Windows ini files read as Windows reads them: setup.ini and the hosts' own
// settings.
#pragma once

#include "FileSystemInterface.h"

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// Reads a Windows profile (ini) file the way the Windows profile functions
// do: the file is read afresh for every lookup; section and key names match
// without regard to case; only the first section of a name is searched and
// its first key of a name wins; spaces around names and values are dropped
// and one pair of matching quotes around a value is removed; lines starting
// with ";" are comments. A missing file, section or key reads as "".
class ProfileFile {
public:
    ProfileFile(const FileSystemInterface& files, std::string path);

    std::string ReadString(std::string_view section, std::string_view key) const;
    // The keys of a section in file order, duplicates included.
    std::vector<std::string> ReadKeys(std::string_view section) const;

    const std::string& Path() const { return path_; }

private:
    const FileSystemInterface& files_;
    std::string path_;
};

}  // namespace setup
