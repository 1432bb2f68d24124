// Text files such as the localization files and the filter list, read
// whole, with a size cap so that a wrong path to something large costs no
// memory.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "ReplacingFile.h"

namespace fxcommon {

// The whole of a regular file of at most maxBytes bytes. False, with text
// untouched, for a missing or larger file or one that cannot be opened;
// a file that shrinks while it is read gives what was there.
inline bool ReadSmallFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string* text)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes)
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    *text = std::move(bytes);
    return true;
}

enum class SmallFileReplaced { kYes, kLinkRefused, kNotAFile, kCannotCreate, kCannotWrite };

// Replaces the file at `path` with `bytes` through a ReplacingFile. It takes
// `mode` when given (>= 0), else that of the file it replaces, or a new
// file's. A symbolic link is written through, and stays, only when it
// leads to a regular file of the user's: a link to nothing, to another
// user's file or to anything but a file saves nothing (kLinkRefused), and
// neither does a folder or a device in the file's place (kNotAFile). The
// reason is set for anything but kYes.
inline SmallFileReplaced ReplaceSmallFile(const std::string& path, std::string_view bytes, std::string* reason,
                                          int mode = -1)
{
    const auto failed = [reason](SmallFileReplaced what, int error) {
        *reason = std::strerror(error);
        return what;
    };
    std::string target = path;
    struct stat st {};
    const bool exists = lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        if (!FollowLinks(&target)) {
            *reason = std::string("a symbolic link that cannot be followed (") + std::strerror(errno) + ")";
            return SmallFileReplaced::kLinkRefused;
        }
        const char* why = nullptr;
        if (stat(target.c_str(), &st) != 0)
            why = "which does not exist";
        else if (!S_ISREG(st.st_mode))
            why = "which is not a regular file";
        else if (st.st_uid != geteuid())
            why = "a file of another user";
        if (why) {
            *reason = "a symbolic link to " + target + ", " + why + "; nothing is saved through it";
            return SmallFileReplaced::kLinkRefused;
        }
    } else if (exists && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode))
            return failed(SmallFileReplaced::kNotAFile, EISDIR);
        *reason = "not a regular file";
        return SmallFileReplaced::kNotAFile;
    }
    ReplacingFile file(target);
    if (!file.Ok())
        return failed(SmallFileReplaced::kCannotCreate, file.Error());
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(file.Fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failed(SmallFileReplaced::kCannotWrite, n == 0 ? EIO : errno);
        done += static_cast<size_t>(n);
    }
    if (!file.Commit(mode >= 0 ? static_cast<mode_t>(mode) : ReplacementMode(target)))
        return failed(SmallFileReplaced::kCannotWrite, errno);
    return SmallFileReplaced::kYes;
}

}  // namespace fxcommon
