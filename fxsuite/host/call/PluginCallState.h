// What one host call keeps for its length: the three pointers the host
// passed, and inside a selector handler the parameter set and the locked
// data block. Host's thread only; nothing here survives the call.
#pragma once

#include "PluginDataBlock.h"

#include "fxplugin.h"

#include <cstdint>
#include <optional>

namespace fxsuite {

class DynamicParametersHostIPM;

struct PluginCallState {
    void* record = nullptr;  // the filter record, or the about record for selector 0
    intptr_t* data = nullptr;
    int16_t* result = nullptr;
    DynamicParametersHostIPM* parameters = nullptr;
    Handle lockedHandle = nullptr;
    uint8_t* block = nullptr;

    FilterRecord* Filter() const { return static_cast<FilterRecord*>(record); }
    HandleProcs* Procs() const { return Filter() ? Filter()->handleProcs : nullptr; }
    int16_t Result() const { return result ? *result : int16_t(0); }
    void SetResult(int16_t code)
    {
        if (result)
            *result = code;
    }
    std::optional<PluginDataBlock> Block() const
    {
        if (!block)
            return std::nullopt;
        return PluginDataBlock(block);
    }
};

PluginCallState& CurrentCall();

// Handle procs the host offers, checked against the count it fills in.
Handle NewHostHandle(HandleProcs* procs, int32_t size);
void DisposeHostHandle(HandleProcs* procs, Handle handle);
uint8_t* LockHostHandle(HandleProcs* procs, Handle handle);
void UnlockHostHandle(HandleProcs* procs, Handle handle);
// -1 when the host offers no size procedure (the size is then unknown).
int32_t HostHandleSize(HandleProcs* procs, Handle handle);

}  // namespace fxsuite
