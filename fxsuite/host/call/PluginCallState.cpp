/*
 * Holds the one call state that the whole module shares and wraps the host's handle procedures.
 * Each wrapper checks the table, its count and the procedure pointer before calling, and falls
 * back to null, -1 or doing nothing.
 */
#include "PluginCallState.h"

namespace fxsuite {

namespace {

// Entries of HandleProcs in the order the host fills them.
enum : int16_t { kNewProc = 1, kDisposeProc = 2, kGetSizeProc = 3, kLockProc = 5, kUnlockProc = 6 };

// The count is tested before a caller reads the pointer, since a shorter table may end earlier: a
// count of 3 covers the size procedure but not lock, entry 5.
bool Offers(const HandleProcs* procs, int16_t entry) { return procs && procs->numHandleProcs >= entry; }

}  // namespace

PluginCallState& CurrentCall()
{
    static PluginCallState state;
    return state;
}

Handle NewHostHandle(HandleProcs* procs, int32_t size)
{
    return Offers(procs, kNewProc) && procs->newProc ? procs->newProc(size) : nullptr;
}

void DisposeHostHandle(HandleProcs* procs, Handle handle)
{
    if (handle && Offers(procs, kDisposeProc) && procs->disposeProc)
        procs->disposeProc(handle);
}

uint8_t* LockHostHandle(HandleProcs* procs, Handle handle)
{
    if (!handle || !Offers(procs, kLockProc) || !procs->lockProc)
        return nullptr;
    return reinterpret_cast<uint8_t*>(procs->lockProc(handle, 1));
}

void UnlockHostHandle(HandleProcs* procs, Handle handle)
{
    if (handle && Offers(procs, kUnlockProc) && procs->unlockProc)
        procs->unlockProc(handle);
}

int32_t HostHandleSize(HandleProcs* procs, Handle handle)
{
    // Tested before the procedures, so a null handle gives 0 even when the size procedure is
    // absent.
    if (!handle)
        return 0;
    if (!Offers(procs, kGetSizeProc) || !procs->getSizeProc)
        return -1;
    return procs->getSizeProc(handle);
}

}  // namespace fxsuite
