// The installer's file access on this machine: Windows paths mapped through
// the drive map, names matched without regard to case.
#pragma once

#include "DriveMap.h"
#include "FileSystemInterface.h"

#include <filesystem>

namespace setup {

// The file system on Linux. Windows path texts are mapped to Linux paths:
//  - "X:\a\b" lies under the folder that the drive map gives for X (an
//    unmapped drive holds nothing);
//  - a text starting with "/" is a Linux path;
//  - any other text that does not start with a separator is relative to the
//    current folder given at construction.
// Both "\" and "/" separate names; "." and ".." are resolved in the text, and
// ".." never climbs above the drive's folder. Names match existing entries
// without regard to case, as on Windows, preferring an exact match.
class LinuxFileSystem : public FileSystemInterface {
public:
    LinuxFileSystem(DriveMap drives, std::filesystem::path currentFolder);

    // The Linux path for a path text, or nothing when it cannot name one
    // (empty text, an unmapped drive, a network or root-relative path).
    std::optional<std::filesystem::path> ToHostPath(std::string_view path) const;

    bool FileExists(std::string_view path) const override;
    bool DirExists(std::string_view path) const override;
    bool CreateDir(std::string_view path) override;
    bool ForceDirs(std::string_view path) override;
    std::vector<DirEntry> List(std::string_view folder, std::string_view mask) const override;
    std::optional<std::string> ReadText(std::string_view path) const override;
    CopyResult CopyFile(std::string_view from, std::string_view to) override;
    bool IsFixedDrive(std::string_view root) const override;

private:
    DriveMap drives_;
    std::filesystem::path currentFolder_;
};

}  // namespace setup
