// A file written in full beside the one it replaces, then put in its place
// in one step, so a reader or a crash sees the old file or the new one,
// never half of one.
//
// Where the file system allows it the new file has no name until it is put
// in place (O_TMPFILE): a run killed outright (SIGKILL, out of memory)
// leaves nothing behind. Elsewhere it is named "<target>.partial-XXXXXX"
// and holds a lock (flock) for as long as its writer has it open; the next
// writer to the same target removes any such file whose lock is free, and
// none that a live writer holds. The unnamed file gets that name too for
// the moment between linking it and renaming it over the target.
//
// Put in place, the file's bytes reach the disk before the rename and the
// rename reaches it after (fsync of the file, then of its folder): a power
// cut leaves the earlier file or the new one whole, never an empty one.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace fxcommon {

inline constexpr std::string_view kPartialMark = ".partial-";

// Set by tests only: every new file is a named one, as on a file system
// without unnamed files.
inline bool gNamedReplacementsOnly = false;

namespace replacing {

inline std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

inline std::string BaseOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<target>.partial-" and six letters nobody chose before.
inline std::string PartialName(const std::string& target, int attempt)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
        bits = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(attempt) * 0x9E3779B97F4A7C15u;
    std::string name = target;
    name += kPartialMark;
    for (int i = 0; i < 6; ++i, bits /= 62)
        name += kLetters[bits % 62];
    return name;
}

inline bool IsPartialOf(std::string_view name, std::string_view base)
{
    if (name.size() != base.size() + kPartialMark.size() + 6 || name.substr(0, base.size()) != base ||
        name.substr(base.size(), kPartialMark.size()) != kPartialMark)
        return false;
    for (char c : name.substr(base.size() + kPartialMark.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Removes the partial files of `target` that writers killed before they
// could remove them left behind: ours only, and only those whose lock is
// free, so a live writer's file stays.
inline void RemoveAbandoned(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::string base = BaseOf(target);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsPartialOf(entry->d_name, base))
            continue;
        const std::string path = folder + "/" + entry->d_name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        // The name must still be the file whose lock was taken: a writer
        // may have renamed it into place meanwhile.
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
}

// After a rename: the folder's new entry reaches the disk. A file system
// that cannot sync a folder has nothing more to do.
inline void SyncFolderOf(const std::string& path)
{
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace replacing

// The file a chain of symbolic links leads to, which need not exist; false
// with errno for a link that cannot be read or a loop.
inline bool FollowLinks(std::string* path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        char to[4096];
        const ssize_t n = readlink(path->c_str(), to, sizeof to);
        if (n < 0)
            return false;
        if (static_cast<size_t>(n) >= sizeof to) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string next(to, static_cast<size_t>(n));
        if (next[0] != '/') {
            const size_t slash = path->find_last_of('/');
            next = (slash == std::string::npos ? "" : path->substr(0, slash + 1)) + next;
        }
        *path = std::move(next);
    }
    errno = ELOOP;
    return false;
}

// The mode a replacement of `path` takes: that of the regular file there,
// or that of a new file (0666 less the umask).
inline mode_t ReplacementMode(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 0777;  // never set-user-ID or the like
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

class ReplacingFile {
public:
    // A new empty file beside `target` (links already followed), readable
    // and writable by its owner only until it is committed. Leftovers of
    // earlier writers to the target are removed first.
    explicit ReplacingFile(std::string target) : target_(std::move(target))
    {
        replacing::RemoveAbandoned(target_);
        if (!gNamedReplacementsOnly && OpenUnnamed())
            return;
        OpenNamed();
    }
    ~ReplacingFile()
    {
        if (fd_ >= 0 && named_)
            unlink(path_.c_str());
        if (fd_ >= 0)
            close(fd_);
    }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Ok() const { return fd_ >= 0; }
    // errno of a failed creation.
    int Error() const { return error_; }
    int Fd() const { return fd_; }
    // A name that opens the file: its own, or /proc/self/fd/N for an
    // unnamed one. Empty after Commit.
    const std::string& Path() const { return path_; }
    // Whether the file has a name of its own beside the target until it
    // is committed (and a signal handler must remove it).
    bool Named() const { return named_; }

    // The bytes and then the file put in place with `mode`: false with
    // errno on failure, the file then still pending. `around(true)` runs
    // just before the file takes a name in the target's folder, and
    // `around(false)` once it is in place or failed to be (a caller holds
    // signals back between them).
    bool Commit(mode_t mode)
    {
        return Commit(mode, [](bool) {});
    }
    template <class Around>
    bool Commit(mode_t mode, Around around)
    {
        if (fd_ < 0) {
            errno = error_;
            return false;
        }
        if (fsync(fd_) != 0 || fchmod(fd_, mode) != 0)
            return false;
        around(true);
        const bool placed = named_ ? rename(path_.c_str(), target_.c_str()) == 0 : LinkInPlace();
        const int error = errno;
        if (placed) {
            named_ = false;
            path_.clear();
        }
        around(false);
        if (!placed) {
            errno = error;
            return false;
        }
        replacing::SyncFolderOf(target_);
        close(fd_);
        fd_ = -1;
        return true;
    }

private:
    bool OpenUnnamed()
    {
        const int fd = open(replacing::FolderOf(target_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        // The writers open it again by this name; without /proc they cannot.
        std::string path = "/proc/self/fd/" + std::to_string(fd);
        struct stat byName {};
        struct stat held {};
        if (flock(fd, LOCK_EX) != 0 || stat(path.c_str(), &byName) != 0 || fstat(fd, &held) != 0 ||
            byName.st_ino != held.st_ino || byName.st_dev != held.st_dev) {
            close(fd);
            return false;
        }
        fd_ = fd;
        path_ = std::move(path);
        return true;
    }

    void OpenNamed()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = replacing::PartialName(target_, attempt);
            const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                break;
            // Another writer's sweep may have taken the file between its
            // creation and the lock: then it has lost its name.
            struct stat held {};
            if (flock(fd, LOCK_EX) == 0 && fstat(fd, &held) == 0 && held.st_nlink > 0) {
                fd_ = fd;
                path_ = std::move(name);
                named_ = true;
                return;
            }
            close(fd);
        }
        error_ = errno != 0 ? errno : EEXIST;
    }

    // Linked under a partial name (still locked), then renamed over the
    // target: a link cannot replace a file by itself.
    bool LinkInPlace()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = replacing::PartialName(target_, attempt);
            if (linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                if (errno == EEXIST)
                    continue;
                return false;
            }
            if (rename(name.c_str(), target_.c_str()) == 0)
                return true;
            const int error = errno;
            unlink(name.c_str());
            errno = error;
            return false;
        }
        errno = EEXIST;
        return false;
    }

    std::string target_;
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
    bool named_ = false;
};

}  // namespace fxcommon
