#include "SettingsFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "ParameterBlock.h"

namespace singlefx {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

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
    for (int32_t i = 0; i < layout_.slotCount; ++i)
        if (layout_.words[i] >= kEffectAreaWords)
            return false;
    return true;
}

int SettingsFile::Write()
{
    if (status_ == Status::kBadLayout)
        return 0;
    for (int32_t i = 0; i < layout_.slotCount; ++i)
        PutLittleEndian(image_.data() + kSlotsOffset + 4 * size_t(i), block_.effect[layout_.words[i]]);
    File file(std::fopen(path_.c_str(), "wb"));
    if (!file) {
        status_ = Status::kCannotOpen;
        return 0;
    }
    const bool complete = std::fwrite(image_.data(), 1, image_.size(), file.get()) == image_.size();
    // A full disk may only show when the buffered bytes are flushed.
    const bool closed = std::fclose(file.release()) == 0;
    if (!complete || !closed) {
        status_ = Status::kCannotWrite;
        return 0;
    }
    status_ = Status::kOk;
    return 1;
}

int SettingsFile::Read()
{
    if (status_ == Status::kBadLayout)
        return 0;
    nameInFile_.clear();
    File file(std::fopen(path_.c_str(), "rb"));
    if (!file) {
        status_ = Status::kCannotOpen;
        return 0;
    }
    // Everything is read and checked before a slot changes.
    std::vector<uint8_t> bytes(image_.size());
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get())) {
        status_ = Status::kCannotOpen;
        return 0;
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
    case Status::kOk:
        return {};
    case Status::kForeignEffect:
        return "This file was created by the\n " + nameInFile_ + " filter!";
    case Status::kCannotOpen:
        return "The file\n " + path_ + "\ncould not be opened.";
    case Status::kCannotWrite:
        return "The file\n " + path_ + "\ncould not be written completely.";
    case Status::kTooShort:
        return "The file\n " + path_ + "\nis too short for the settings of this filter.";
    case Status::kBadLayout:
        return "This filter cannot store its settings in a file.";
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
