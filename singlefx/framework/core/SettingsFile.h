// The ".zel" settings file: the effect's stored slots with the name of the
// effect that wrote them. Layout, whatever the build or pointer size:
//   0   3       "zel"
//   3   80      effect name, zero-terminated and zero-filled
//   83  1       unused, written as 0, ignored on reading
//   84  4 x N   the stored slots, signed 32-bit little-endian, key 1 first
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace singlefx {

struct ParameterBlock;
struct EffectModule;

inline constexpr int kMaxSettingsSlots = 10;

// Which effect words a plug-in's files carry, in file order, and the name
// that marks them as its own.
struct SettingsLayout {
    const char* effectName;
    int32_t slotCount;
    uint8_t words[kMaxSettingsSlots];  // 0-based effect words

    // The effect's scripting keys in key order; a plug-in whose files
    // carry fewer slots than it has keys passes their number.
    static constexpr SettingsLayout Of(const EffectModule& effect, int32_t slotCount = -1);
};

class SettingsFile {
public:
    static constexpr size_t kNameOffset = 3;
    static constexpr size_t kNameSize = 80;
    static constexpr size_t kSlotsOffset = 84;

    // kLinkRefused: a symbolic link that leads to no regular file of the
    // user's; nothing is written through it.
    enum class Status {
        kOk,
        kCannotOpen,
        kNotRegularFile,
        kCannotWrite,
        kLinkRefused,
        kForeignEffect,
        kTooShort,
        kBadLayout
    };

    // Prepares the image: magic, the effect's name (zero-filled), byte 83 zero.
    SettingsFile(std::string path, ParameterBlock& block, const SettingsLayout& layout);

    // Copies the slots into the image and writes the whole file; 1 when
    // every byte was written, 0 otherwise (the block is never touched).
    int Write();
    // Restores the slots from the file: 1 when restored; 0 when the file
    // cannot be read or is not a regular file (a pipe, a device), belongs to another effect or is shorter than its
    // slots, leaving the block unchanged.
    int Read();

    Status LastStatus() const { return status_; }
    // The text for the error box of the last failure; empty after success.
    std::string ErrorText() const;
    // The name stored in the last file read, at most its 80 bytes.
    const std::string& NameInFile() const { return nameInFile_; }
    const std::vector<uint8_t>& Image() const { return image_; }
    size_t FileSize() const { return image_.size(); }

private:
    bool LayoutIsValid() const;

    std::string path_;
    ParameterBlock& block_;
    SettingsLayout layout_;
    std::vector<uint8_t> image_;
    Status status_ = Status::kOk;
    std::string nameInFile_;
    std::string refusal_;  // why a link was not written through
};

// "Graduated: User Defined" -> "Graduated_ User Defined.zel".
std::string ProposedSettingsFileName(const char* effectName);

// The part of a path after its last '/'.
std::string SettingsFileBaseName(const std::string& path);

}  // namespace singlefx

#include "EffectModule.h"

namespace singlefx {

constexpr SettingsLayout SettingsLayout::Of(const EffectModule& effect, int32_t slotCount)
{
    SettingsLayout layout{effect.effectName, slotCount < 0 ? effect.keyCount : slotCount, {}};
    for (int i = 0; i < kMaxSettingsSlots; ++i)
        layout.words[i] = effect.keyWords[i];
    return layout;
}

}  // namespace singlefx
