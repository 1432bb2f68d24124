// Files and folders as the installer's logic asks for them, by the Windows
// path texts that its settings and the registry hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

enum class EntryKind {
    File,  // anything that is not a folder, dangling links included
    Folder,
    FolderLink,  // a link to a folder: listed, but walks never enter it
};

struct DirEntry {
    std::string name;
    EntryKind kind = EntryKind::File;
};

struct CopyResult {
    bool ok = false;
    std::uint32_t code = 0;  // the system's error number when not ok
    std::string text;        // the system's text for it, empty when unknown
};

// File access on Windows-style path texts ("C:\Program Files\Host\",
// "plugins\a.8bf"), as the installer's logic writes them.
class FileSystemInterface {
public:
    // Text files larger than this read as unreadable.
    static constexpr std::uintmax_t kMaxTextBytes = 16u * 1024u * 1024u;

    virtual ~FileSystemInterface() = default;

    virtual bool FileExists(std::string_view path) const = 0;
    virtual bool DirExists(std::string_view path) const = 0;
    // Creates one folder level.
    virtual bool CreateDir(std::string_view path) = 0;
    // Creates a folder with all missing parents; true when it exists after.
    virtual bool ForceDirs(std::string_view path) = 0;
    // Entries of a folder whose names match a mask of "*" and "?" (without
    // regard to case), sorted by name without regard to case; never "." or
    // "..". A folder that cannot be listed gives nothing.
    virtual std::vector<DirEntry> List(std::string_view folder, std::string_view mask) const = 0;
    // A regular file's text as UTF-8 (Windows-1252 text is converted); nothing
    // when the file is missing, unreadable, not regular or too large.
    virtual std::optional<std::string> ReadText(std::string_view path) const = 0;
    // Copies a regular file, replacing a writable file at the target.
    virtual CopyResult CopyFile(std::string_view from, std::string_view to) = 0;
    // Whether a drive root such as "C:\" is one of the machine's fixed drives.
    virtual bool IsFixedDrive(std::string_view root) const = 0;
};

}  // namespace setup
