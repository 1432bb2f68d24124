/*
 * Gives out, sizes, locks and frees memory handles, through the host's procedures where they are
 * complete and through a heap-based fallback otherwise. A fallback handle is really a pointer to a
 * FallbackHandleRecord, which holds the data pointer, the size, a tag and the links of a chain of
 * live records. The Host functions choose between the two anew on each call, so a handle must come
 * back with the same kind of procs that made it. The chain and the error word are shared by the
 * whole module, without a lock.
 */
#include "HostHandles.h"

#include <cstdlib>
#include <cstring>

namespace singlefx {
namespace {

// FallbackNew sets this on success and on failure, FallbackDispose only for a null handle;
// FallbackSetSize returns its code without touching it.
int16_t gFallbackError = 0;

// The chain of live fallback records, emptied when the module goes away.
struct FallbackChain {
    FallbackHandleRecord* first = nullptr;
    ~FallbackChain()
    {
        while (first) {
            FallbackHandleRecord* record = first;
            // The link is read before the record that holds it is freed.
            first = record->next;
            std::free(record->data);
            std::free(record);
        }
    }
} gLive;

FallbackHandleRecord* AsFallback(Handle handle) { return reinterpret_cast<FallbackHandleRecord*>(handle); }

// The data block comes zero-filled. Size 0 still allocates one byte, so a null data pointer can
// only mean failure, while the record keeps the size 0.
Handle FallbackNew(int32_t size)
{
    if (size < 0) {
        gFallbackError = memFullErr;
        return nullptr;
    }
    auto* record = static_cast<FallbackHandleRecord*>(std::calloc(1, sizeof(FallbackHandleRecord)));
    void* data = record ? std::calloc(1, size > 0 ? size_t(size) : 1) : nullptr;
    if (!record || !data) {
        // Either allocation may have succeeded; free ignores a null pointer.
        std::free(record);
        std::free(data);
        gFallbackError = memFullErr;
        return nullptr;
    }
    record->data = data;
    record->tag = kFallbackHandleTag;
    record->size = size;
    record->next = gLive.first;
    if (gLive.first)
        gLive.first->previous = record;
    gLive.first = record;
    gFallbackError = noErr;
    return reinterpret_cast<Handle>(record);
}

void FallbackDispose(Handle handle)
{
    if (!handle) {
        gFallbackError = nilHandleErr;
        return;
    }
    FallbackHandleRecord* record = AsFallback(handle);
    // A record without the tag is left alone, and the error word does not change.
    if (record->tag != kFallbackHandleTag)
        return;
    if (record->previous)
        record->previous->next = record->next;
    else
        gLive.first = record->next;
    if (record->next)
        record->next->previous = record->previous;
    record->tag = 0;
    std::free(record->data);
    std::free(record);
}

int32_t FallbackSize(Handle handle)
{
    FallbackHandleRecord* record = AsFallback(handle);
    return handle && record->tag == kFallbackHandleTag ? record->size : -1;
}

OSErr FallbackSetSize(Handle handle, int32_t size)
{
    FallbackHandleRecord* record = AsFallback(handle);
    if (!handle || record->tag != kFallbackHandleTag)
        return nilHandleErr;
    if (size < 0)
        return memFullErr;
    void* data = std::realloc(record->data, size > 0 ? size_t(size) : 1);
    // A failed realloc leaves the old block in place, so the record stays valid with its old size.
    if (!data)
        return memFullErr;
    // Growing from 4 to 10 bytes clears bytes 4 to 9, matching the zero fill of FallbackNew.
    if (size > record->size)
        std::memset(static_cast<char*>(data) + record->size, 0, size_t(size - record->size));
    record->data = data;
    record->size = size;
    return noErr;
}

Ptr FallbackLock(Handle handle, Boolean)
{
    FallbackHandleRecord* record = AsFallback(handle);
    return handle && record->tag == kFallbackHandleTag ? static_cast<Ptr>(record->data) : nullptr;
}

void FallbackUnlock(Handle) {}
void FallbackRecoverSpace(int32_t) {}

const HandleProcs kFallbackProcs = {1,
                                    FX_HANDLE_PROCS_COUNT,
                                    &FallbackNew,
                                    &FallbackDispose,
                                    &FallbackSize,
                                    &FallbackSetSize,
                                    &FallbackLock,
                                    &FallbackUnlock,
                                    &FallbackRecoverSpace,
                                    &FallbackDispose};

}  // namespace

const HandleProcs& FallbackHandleProcs() { return kFallbackProcs; }

// Never answers null: an absent or incomplete host table is replaced by the fallback one.
const HandleProcs* MemoryProcs(const HandleProcs* hostProcs)
{
    return HandleProcsAvailable(hostProcs) ? hostProcs : &kFallbackProcs;
}

// newer is only ever set to true here, never cleared, so the caller must initialise it.
bool HandleProcsAvailable(const HandleProcs* procs, bool* newer)
{
    if (!procs)
        return false;
    if (procs->handleProcsVersion > 1) {
        if (newer)
            *newer = true;
        return false;
    }
    // Lock and unlock are called on every selector, so a host that lists
    // them must really offer them.
    return procs->handleProcsVersion == 1 && procs->numHandleProcs >= 7 && procs->newProc && procs->disposeProc &&
           procs->getSizeProc && procs->setSizeProc && procs->lockProc && procs->unlockProc;
}

Handle HostNewHandle(const HandleProcs* procs, int32_t size)
{
    if (HandleProcsAvailable(procs))
        return procs->newProc(size);
    return FallbackNew(size);
}

void HostDisposeHandle(const HandleProcs* procs, Handle handle)
{
    if (HandleProcsAvailable(procs)) {
        // A null handle is dropped before it reaches the host, whereas the fallback records
        // nilHandleErr for it.
        if (handle)
            procs->disposeProc(handle);
        return;
    }
    FallbackDispose(handle);
}

void* HostLockHandle(const HandleProcs* procs, Handle handle, bool moveHigh)
{
    if (!handle)
        return nullptr;
    if (HandleProcsAvailable(procs))
        return procs->lockProc(handle, moveHigh ? 1 : 0);
    // Fallback memory never moves: the lock answers the data block. A handle
    // without our tag is not ours to interpret.
    return FallbackLock(handle, moveHigh ? 1 : 0);
}

void HostUnlockHandle(const HandleProcs* procs, Handle handle)
{
    // Fallback locks keep no count, so there is nothing to undo for them.
    if (handle && HandleProcsAvailable(procs))
        procs->unlockProc(handle);
}

int32_t HostHandleSize(const HandleProcs* procs, Handle handle)
{
    if (!handle)
        return -1;
    if (HandleProcsAvailable(procs))
        return procs->getSizeProc(handle);
    return FallbackSize(handle);
}

int16_t FallbackErrorWord() { return gFallbackError; }

}  // namespace singlefx
