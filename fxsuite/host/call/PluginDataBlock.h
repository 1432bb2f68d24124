// The 8 bytes the plug-in keeps in the host's data handle between calls:
// replay flag, dialog-requested flag, two reserved bytes and the last
// result id (signed 32-bit, little-endian). Fields are read and written
// byte by byte, so the block needs no alignment.
#pragma once

#include <cstdint>

namespace fxsuite {

// Result ids of the dialog and of Start.
enum PluginResultId : int32_t {
    kResultApply = 5100,
    kResultCancel = 5101,
    kResultBrush = 5102,
    kResultNewLayer = 5103,
    kResultApplyRecorded = 5104,
    kResultBrushReplayed = 5105,
    kResultNewLayerReplayed = 5106,
    kResultNotAgain = 5113,
};

class PluginDataBlock {
public:
    static constexpr int32_t kSize = 8;
    static constexpr int32_t kReplayOffset = 0;
    static constexpr int32_t kDialogOffset = 1;
    static constexpr int32_t kResultOffset = 4;

    // Over kSize bytes of locked host memory; not owned.
    explicit PluginDataBlock(void* bytes) : bytes_(static_cast<uint8_t*>(bytes)) {}

    // A fresh block holds no stale flags from whatever the host's memory held.
    void Clear();

    uint8_t GetReplayFlag() const { return bytes_[kReplayOffset]; }
    void SetReplayFlag(uint8_t value) { bytes_[kReplayOffset] = value; }
    uint8_t GetDialogRequested() const { return bytes_[kDialogOffset]; }
    void SetDialogRequested(uint8_t value) { bytes_[kDialogOffset] = value; }
    int32_t GetLastResultId() const;
    void SetLastResultId(int32_t id);

    uint8_t* Bytes() const { return bytes_; }

private:
    uint8_t* bytes_;
};

}  // namespace fxsuite
