#include "SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "ParameterBlock.h"
#include "fxcommon/SmallFile.h"

namespace singlefx {
namespace {

// Closes a descriptor however the read ends.
struct Fd {
    int fd;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

void PutLittleEndian(uint8_t* out, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t GetLittleEndian(const uint8_t* in)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t{in[i]} << (8 * i);
    return static_cast<int32_t>(bits);
}

// Writes the whole file under a fresh name and renames it over the target,
// so a save that fails midway leaves the earlier file as it was. A link is
// written through only to a regular file of the user's (why not in
// `reason`, for the error box).
SettingsFile::Status ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason)
{
    using Status = SettingsFile::Status;
    // A file the user made read-only stays as it is, as an in-place write would.
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
        return Status::kCannotOpen;
    switch (fxcommon::ReplaceSmallFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), reason)) {
    case fxcommon::SmallFileReplaced::kYes: return Status::kOk;
    case fxcommon::SmallFileReplaced::kLinkRefused: return Status::kLinkRefused;
    case fxcommon::SmallFileReplaced::kNotAFile:
    case fxcommon::SmallFileReplaced::kCannotCreate: return Status::kCannotOpen;
    case fxcommon::SmallFileReplaced::kCannotWrite: return Status::kCannotWrite;
    }
    return Status::kCannotWrite;
}

}  // namespace

SettingsFile::SettingsFile(std::string path, ParameterBlock& block, const SettingsLayout& layout)
    : path_(std::move(path)), block_(block), layout_(layout)
{
    if (!LayoutIsValid()) {
        status_ = Status::kBadLayout;
        return;
    }
    image_.assign(kSlotsOffset + 4 * static_cast<size_t>(layout_.slotCount), 0);
    std::memcpy(image_.data(), "zel", 3);
    std::memcpy(image_.data() + kNameOffset, layout_.effectName, std::strlen(layout_.effectName));
}

bool SettingsFile::LayoutIsValid() const
{
    if (layout_.effectName == nullptr || std::strlen(layout_.effectName) >= kNameSize)
        return false;
    if (layout_.slotCount < 0 || layout_.slotCount > kMaxSettingsSlots)
        return false;
    for (int32_t i = 0; i < layout_.slotCount; ++i) {
        // Compared as an int: a sharpening area has more words than a byte names.
        const int32_t word = layout_.words[i];
        if (word >= block_.EffectWords())
            return false;
    }
    return true;
}

int SettingsFile::Write()
{
    if (status_ == Status::kBadLayout)
        return 0;
    for (int32_t i = 0; i < layout_.slotCount; ++i)
        PutLittleEndian(image_.data() + kSlotsOffset + 4 * size_t(i), block_.effect[layout_.words[i]]);
    status_ = ReplaceFile(path_, image_, &refusal_);
    return status_ == Status::kOk ? 1 : 0;
}

int SettingsFile::Read()
{
    if (status_ == Status::kBadLayout)
        return 0;
    nameInFile_.clear();
    // Opened without blocking, so that a pipe in the file's place cannot
    // hang the dialog; only a regular file is read.
    const Fd file(open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    const int fd = file.fd;
    if (fd < 0) {
        status_ = Status::kCannotOpen;
        return 0;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        status_ = Status::kCannotOpen;
        return 0;
    }
    if (!S_ISREG(info.st_mode)) {
        status_ = S_ISDIR(info.st_mode) ? Status::kCannotOpen : Status::kNotRegularFile;
        return 0;
    }
    // Everything is read and checked before a slot changes.
    std::vector<uint8_t> bytes(image_.size());
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            status_ = Status::kCannotOpen;
            return 0;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    if (got < kSlotsOffset - 1) {
        status_ = Status::kTooShort;
        return 0;
    }
    // The name ends at its terminator or at the end of its field.
    const auto* name = reinterpret_cast<const char*>(bytes.data() + kNameOffset);
    nameInFile_.assign(name, strnlen(name, kNameSize));
    if (nameInFile_ != layout_.effectName) {
        status_ = Status::kForeignEffect;
        return 0;
    }
    if (got < bytes.size()) {
        status_ = Status::kTooShort;
        return 0;
    }
    for (int32_t i = 0; i < layout_.slotCount; ++i)
        block_.effect[layout_.words[i]] = GetLittleEndian(bytes.data() + kSlotsOffset + 4 * size_t(i));
    std::memcpy(image_.data() + kSlotsOffset, bytes.data() + kSlotsOffset, image_.size() - kSlotsOffset);
    status_ = Status::kOk;
    return 1;
}

std::string SettingsFile::ErrorText() const
{
    switch (status_) {
    case Status::kOk: return {};
    case Status::kForeignEffect: return "This file was created by the\n " + nameInFile_ + " filter!";
    case Status::kCannotOpen: return "The file\n " + path_ + "\ncould not be opened.";
    case Status::kNotRegularFile: return "The file\n " + path_ + "\nis not a regular file.";
    case Status::kCannotWrite: return "The file\n " + path_ + "\ncould not be written completely.";
    case Status::kLinkRefused: return "The file\n " + path_ + "\nis " + refusal_ + ".";
    case Status::kTooShort: return "The file\n " + path_ + "\nis too short for the settings of this filter.";
    case Status::kBadLayout: return "This filter cannot store its settings in a file.";
    }
    return {};
}

std::string ProposedSettingsFileName(const char* effectName)
{
    std::string name = effectName != nullptr ? effectName : "";
    for (char& c : name)
        if (c == ':' || c == '/')
            c = '_';
    return name + ".zel";
}

std::string SettingsFileBaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace singlefx
