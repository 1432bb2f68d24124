// Host memory through the host's handle procs, with a store of our own for
// hosts that offer none.
#pragma once

#include <cstdint>

#include "fxplugin.h"

namespace singlefx {

// Tag of the fallback store's handle records: 'FOTO'.
inline constexpr uint32_t kFallbackHandleTag = 0x464F544Fu;

// Record behind a fallback handle; the data address comes first. Live
// records are chained so that the module frees them when it is unloaded:
// no host can dispose of memory it did not hand out.
struct FallbackHandleRecord {
    void* data;
    uint32_t tag;
    int32_t size;
    FallbackHandleRecord* previous;
    FallbackHandleRecord* next;
};

// True when the procs can be used: version exactly 1, at least 7 procs, and
// the new, dispose, get-size, set-size, lock and unlock procs present. A
// newer version answers false and sets *newer when given.
bool HandleProcsAvailable(const HandleProcs* procs, bool* newer = nullptr);

Handle HostNewHandle(const HandleProcs* procs, int32_t size);
void HostDisposeHandle(const HandleProcs* procs, Handle handle);
void* HostLockHandle(const HandleProcs* procs, Handle handle, bool moveHigh);
void HostUnlockHandle(const HandleProcs* procs, Handle handle);
// Size in bytes, or -1 when it cannot be known.
int32_t HostHandleSize(const HandleProcs* procs, Handle handle);

// Handle procs of the fallback store, in the host's table shape, for code
// that takes a proc table.
const HandleProcs& FallbackHandleProcs();
// The host's procs when they can be used, else the fallback store's.
const HandleProcs* MemoryProcs(const HandleProcs* hostProcs);

// Module-wide error word of the fallback store: 0, -108 or -109.
int16_t FallbackErrorWord();

}  // namespace singlefx
