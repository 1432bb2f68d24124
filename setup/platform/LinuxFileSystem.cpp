/*
 * Carries out the installer's file operations on Linux for Windows-style path texts. ToHostPath
 * turns a text into a host path using the drive map and current folder given at construction, and
 * the file and folder methods go through it before making system calls. A text that cannot be
 * mapped ends as an ordinary failure: false, an empty list, no text, or an ENOENT copy result.
 * Lookup falls back to names that differ only in case, so settings written for Windows still find
 * their files.
 */
#include "LinuxFileSystem.h"

#include "AsciiText.h"
#include "TextDecoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace setup {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

CopyResult Failure(int error) { return CopyResult{false, static_cast<std::uint32_t>(error), ErrorText(error)}; }

// Closes a descriptor on every way out.
struct Fd {
    // A negative value means there is nothing to close. A copied Fd would close the same
    // descriptor twice, so it is initialised in place and not passed around.
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The entry of `folder` whose name equals `name` without regard to case,
// preferring the first in sorted order so the choice is stable.
std::optional<std::string> FindNoCase(const fs::path& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view entry = e->d_name;
        // The order of readdir is unspecified, so the smallest name by byte value wins: with
        // "Plugins" and "PLUGINS" present, "plugins" finds "PLUGINS". The name is copied because
        // the next readdir may overwrite the entry.
        if (EqualsNoCase(entry, name) && (!best || entry < *best))
            best = std::string(entry);
    }
    ::closedir(dir);
    return best;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // One call may take only part of the data, so the loop moves on by what was written. A
        // result of zero counts as failure, or the loop might never end.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

LinuxFileSystem::LinuxFileSystem(DriveMap drives, fs::path currentFolder)
    : drives_(std::move(drives)), currentFolder_(std::move(currentFolder))
{
}

std::optional<fs::path> LinuxFileSystem::ToHostPath(std::string_view text) const
{
    if (text.empty())
        return std::nullopt;
    fs::path base;
    std::string_view rest;
    if (text[0] == '/') {
        base = "/";
        rest = text.substr(1);
    } else if (text.size() >= 2 && text[1] == ':') {
        // The text after the colon counts from the drive's root with or without a separator, so
        // "C:a" and "C:\a" give the same path.
        const auto root = drives_.Root(text[0]);
        if (!root)
            return std::nullopt;
        base = *root;
        rest = text.substr(2);
    } else if (IsSeparator(text[0])) {
        // A leading backslash without a drive letter does not say which drive is meant, so it is
        // refused.
        return std::nullopt;
    } else {
        base = currentFolder_;
        rest = text;
    }

    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs one step past the end so that the last part is taken without a separator behind it.
    // "Host\.\Tmp\..\a.8bf" leaves the parts "Host" and "a.8bf".
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && !IsSeparator(rest[i]))
            continue;
        const std::string_view part = rest.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".")
            continue;
        // Resolved on the text alone, before links are looked at; at the top it is dropped, so
        // "C:\..\x" is the same as "C:\x".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.emplace_back(part);
    }

    fs::path path = base;
    bool exists = true;
    for (const std::string& part : parts) {
        if (exists) {
            struct stat st {};
            // The exact spelling wins, and the folder is searched only when that fails. lstat lets
            // a dangling link count as present under its own name.
            if (::lstat((path / part).c_str(), &st) != 0) {
                if (auto match = FindNoCase(path, part)) {
                    path /= *match;
                    continue;
                }
                // Below a missing part nothing can be looked up, so the remaining parts are added
                // as written; this is how paths of new files and folders come out.
                exists = false;
            }
        }
        path /= part;
    }
    return path;
}

bool LinuxFileSystem::FileExists(std::string_view path) const
{
    const auto host = ToHostPath(path);
    struct stat st {};
    // Follows links, so a dangling link does not exist here although List shows it as a File.
    return host && ::stat(host->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool LinuxFileSystem::DirExists(std::string_view path) const
{
    const auto host = ToHostPath(path);
    struct stat st {};
    return host && ::stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool LinuxFileSystem::CreateDir(std::string_view path)
{
    const auto host = ToHostPath(path);
    // Fails when the folder already exists or its parent is missing; ForceDirs accepts both.
    return host && ::mkdir(host->c_str(), 0777) == 0;
}

bool LinuxFileSystem::ForceDirs(std::string_view path)
{
    const auto host = ToHostPath(path);
    if (!host)
        return false;
    std::error_code ec;
    // The error code is ignored on purpose: the check below decides, so a folder that was already
    // there is a success and a plain file in its place is not.
    fs::create_directories(*host, ec);
    struct stat st {};
    return ::stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<DirEntry> LinuxFileSystem::List(std::string_view folder, std::string_view mask) const
{
    std::vector<DirEntry> entries;
    const auto host = ToHostPath(folder);
    if (!host)
        return entries;
    DIR* dir = ::opendir(host->c_str());
    if (!dir)
        return entries;
    // Lets entries be examined relative to the open folder without building full paths. The
    // descriptor belongs to `dir` and is closed with it.
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == ".." || !MatchesMask(name, mask))
            continue;
        struct stat st {};
        EntryKind kind = EntryKind::File;
        // The first look does not follow links and the second, for links only, does; this tells a
        // Folder from a FolderLink. An entry that cannot be examined stays listed as a File.
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode)) {
                kind = EntryKind::Folder;
            } else if (S_ISLNK(st.st_mode)) {
                struct stat target {};
                if (::fstatat(dirFd, e->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode))
                    kind = EntryKind::FolderLink;
            }
        }
        entries.push_back({std::string(name), kind});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return LessNoCase(a.name, b.name); });
    return entries;
}

std::optional<std::string> LinuxFileSystem::ReadText(std::string_view path) const
{
    const auto host = ToHostPath(path);
    if (!host)
        return std::nullopt;
    // Non-blocking, so a pipe or device that happens to carry a known file
    // name cannot hang a scan; such files are refused below anyway.
    Fd file{::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    struct stat st {};
    // Type and size are taken from the open descriptor, not the path, so they describe the very
    // file that is read next.
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) > kMaxTextBytes)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        // Checked again while reading, since the file may have grown after its size was taken.
        if (bytes.size() + static_cast<std::size_t>(n) > kMaxTextBytes)
            return std::nullopt;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return DecodeTextFile(bytes);
}

CopyResult LinuxFileSystem::CopyFile(std::string_view from, std::string_view to)
{
    const auto source = ToHostPath(from);
    const auto target = ToHostPath(to);
    if (!source || !target)
        return Failure(ENOENT);

    Fd in{::open(source->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (in.fd < 0)
        return Failure(errno);
    struct stat sourceStat {};
    if (::fstat(in.fd, &sourceStat) != 0)
        return Failure(errno);
    if (S_ISDIR(sourceStat.st_mode))
        return Failure(EISDIR);
    if (!S_ISREG(sourceStat.st_mode))
        return Failure(EINVAL);

    // A read-only file at the target is refused, as the Windows copy does,
    // rather than silently replaced; a link there is replaced itself, never
    // written through.
    struct stat targetStat {};
    // When nothing can be examined at the target the copy goes on, and a real obstacle such as a
    // missing folder is reported by mkstemp.
    if (::lstat(target->c_str(), &targetStat) == 0) {
        if (S_ISDIR(targetStat.st_mode))
            return Failure(EISDIR);
        if (S_ISREG(targetStat.st_mode) && (targetStat.st_mode & S_IWUSR) == 0)
            return Failure(EACCES);
    }

    // Written beside the target and renamed over it, so a failed copy never
    // leaves a truncated plug-in behind.
    std::string temp = (target->parent_path() / ".fxcopy.XXXXXX").string();
    // mkstemp fills in the X's within `temp` and creates the file for the owner alone, so the mode
    // is set before the rename: a source with 0555 ends as 0755. Being in the target's folder
    // keeps the rename within one file system.
    Fd out{::mkstemp(temp.data())};
    if (out.fd < 0)
        return Failure(errno);
    // Takes the error by value, so the unlink cannot change the number that is reported.
    auto fail = [&](int error) {
        ::unlink(temp.c_str());
        return Failure(error);
    };
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        if (n == 0)
            break;
        if (!WriteAll(out.fd, buffer, static_cast<std::size_t>(n)))
            return fail(errno ? errno : EIO);
    }
    // Readable by all and writable by the owner, so a later installation can
    // replace the file again.
    if (::fchmod(out.fd, (sourceStat.st_mode & 0755) | 0644) != 0)
        return fail(errno);
    // Closed by hand because some file systems report a failed write only here, and that has to be
    // known before the old file is replaced. Setting -1 keeps the destructor from closing the
    // number again.
    const int closed = ::close(out.fd);
    out.fd = -1;
    if (closed != 0)
        return fail(errno);
    // Replaces the target in one step. The temporary name is gone afterwards, so success needs no
    // unlink.
    if (std::rename(temp.c_str(), target->c_str()) != 0)
        return fail(errno);
    return CopyResult{true, 0, {}};
}

bool LinuxFileSystem::IsFixedDrive(std::string_view root) const
{
    if (root.size() < 2 || root[1] != ':')
        return false;
    // Only separators may follow the colon: "C:" and "C:\" pass, "C:\Host" does not. Any drive
    // with a root in the map then counts as fixed.
    for (char c : root.substr(2))
        if (!IsSeparator(c))
            return false;
    return drives_.Root(root[0]).has_value();
}

}  // namespace setup
