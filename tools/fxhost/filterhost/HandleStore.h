// The host's handles: sized blocks that a module allocates, resizes, locks
// and disposes through the handle procs. The store knows every live handle,
// so a bad handle is refused and a forgotten one is reported.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fxplugin.h"

namespace fxhost {
// A handle's block comes from calloc (HandleStore.cpp).
struct FreeBlock {
    void operator()(char* p) const noexcept { std::free(p); }
};
using HandleBlock = std::unique_ptr<char, FreeBlock>;
}  // namespace fxhost

struct FxHandleRecord {
    uint64_t id = 0;
    fxhost::HandleBlock data;
    int32_t size = 0;
    int32_t locks = 0;
};

namespace fxhost {

class HostLog;

class HandleStore {
public:
    explicit HandleStore(HostLog& log) : log_(log) {}

    // Allocation asked by the module: counted, and the one chosen by
    // FailAllocation answers null. Zero-filled.
    Handle New(int32_t size);
    // Allocation made by the host on the module's behalf (descriptors,
    // properties, handles read from files): never fails on purpose, but
    // bytes larger than any handle answer null.
    Handle NewFromBytes(const std::string& bytes);
    // Handles the module hands back; unknown ones are refused and logged.
    void Dispose(Handle h, const char* how = "dispose");
    int32_t Size(Handle h) const;
    OSErr SetSize(Handle h, int32_t size);
    Ptr Lock(Handle h);
    void Unlock(Handle h);

    bool IsLive(Handle h) const { return h && handles_.count(h) != 0; }
    std::string Bytes(Handle h) const;
    // Live handles in allocation order.
    std::vector<Handle> Live() const;

    // The nth (1-based) module allocation answers null; 0 never.
    void FailAllocation(int nth) { failAt_ = nth; }
    int Allocations() const { return allocations_; }

private:
    Handle Make(int32_t size);

    HostLog& log_;
    std::map<Handle, std::unique_ptr<FxHandleRecord>> handles_;
    uint64_t nextId_ = 1;
    int allocations_ = 0;
    int failAt_ = 0;
};

}  // namespace fxhost
