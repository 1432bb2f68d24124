// The Windows drive letters of the installer, each a folder on this machine.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace setup {

// Which Linux folder stands for each Windows drive letter. The mapped drives
// are the machine's fixed drives.
class DriveMap {
public:
    // Parses "C=/srv/c;D=/mnt/d" (letters without regard to case, absolute
    // folders, ";" between entries). Returns nothing and sets `error` on a
    // bad entry.
    static std::optional<DriveMap> Parse(std::string_view text, std::string* error = nullptr);

    // The folder must be absolute; false for a letter outside A..Z or a
    // relative folder.
    bool Set(char letter, std::filesystem::path folder);
    // The folder of a drive letter, or nothing when it is not mapped.
    std::optional<std::filesystem::path> Root(char letter) const;

private:
    std::array<std::filesystem::path, 26> roots_;
};

}  // namespace setup
