#include "HandleStore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "HostLog.h"

namespace fxhost {

namespace {
// Larger requests are answered as out of memory.
constexpr int32_t kMaxHandleSize = 1 << 30;

// Zero-filled: a large block comes as fresh pages, which cost nothing until
// the module writes them. Null when memory runs out.
HandleBlock NewHandleBlock(int32_t size)
{
    return HandleBlock(static_cast<char*>(std::calloc(size > 0 ? size_t(size) : 1, 1)));
}
}  // namespace

Handle HandleStore::Make(int32_t size)
{
    auto rec = std::make_unique<FxHandleRecord>();
    rec->id = nextId_++;
    rec->size = size;
    // Memory running out is the module's to handle: no exception may cross
    // its frames.
    rec->data = NewHandleBlock(size);
    if (!rec->data)
        return nullptr;
    Handle h = rec.get();
    handles_.emplace(h, std::move(rec));
    return h;
}

Handle HandleStore::New(int32_t size)
{
    ++allocations_;
    if (failAt_ != 0 && allocations_ == failAt_) {
        log_.Line("handle new size=%d result=failed reason=fail-alloc", size);
        return nullptr;
    }
    if (size < 0 || size > kMaxHandleSize) {
        log_.Line("handle new size=%d result=failed reason=size", size);
        return nullptr;
    }
    Handle h = Make(size);
    if (!h) {
        log_.Line("handle new size=%d result=failed reason=memory", size);
        return nullptr;
    }
    log_.Line("handle new size=%d id=%llu", size, static_cast<unsigned long long>(h->id));
    return h;
}

Handle HandleStore::NewFromBytes(const std::string& bytes)
{
    // A handle's size is 32 bits: a larger block would be cut short.
    if (bytes.size() > static_cast<size_t>(kMaxHandleSize)) {
        log_.Line("handle host size=%zu result=failed reason=size", bytes.size());
        return nullptr;
    }
    Handle h = Make(static_cast<int32_t>(bytes.size()));
    if (!h) {
        log_.Line("handle host size=%zu result=failed reason=memory", bytes.size());
        return nullptr;
    }
    std::memcpy(h->data.get(), bytes.data(), bytes.size());
    log_.Line("handle host size=%zu id=%llu", bytes.size(), static_cast<unsigned long long>(h->id));
    return h;
}

void HandleStore::Dispose(Handle h, const char* how)
{
    if (!h) {
        log_.Line("handle %s id=null", how);
        return;
    }
    auto it = handles_.find(h);
    if (it == handles_.end()) {
        log_.Line("handle %s id=unknown result=refused", how);
        return;
    }
    log_.Line("handle %s id=%llu", how, static_cast<unsigned long long>(h->id));
    handles_.erase(it);
}

int32_t HandleStore::Size(Handle h) const { return IsLive(h) ? h->size : 0; }

OSErr HandleStore::SetSize(Handle h, int32_t size)
{
    if (!IsLive(h))
        return nilHandleErr;
    if (size < 0 || size > kMaxHandleSize)
        return memFullErr;
    // Always a new block, so a module that keeps an old pointer is caught.
    HandleBlock data = NewHandleBlock(size);
    if (!data)
        return memFullErr;
    std::memcpy(data.get(), h->data.get(), static_cast<size_t>(std::min(size, h->size)));
    h->data = std::move(data);
    h->size = size;
    log_.Line("handle resize id=%llu size=%d", static_cast<unsigned long long>(h->id), size);
    return noErr;
}

Ptr HandleStore::Lock(Handle h)
{
    if (!IsLive(h))
        return nullptr;
    ++h->locks;
    return h->data.get();
}

void HandleStore::Unlock(Handle h)
{
    if (IsLive(h) && h->locks > 0)
        --h->locks;
}

std::string HandleStore::Bytes(Handle h) const
{
    if (!IsLive(h))
        return {};
    return std::string(h->data.get(), static_cast<size_t>(h->size));
}

std::vector<Handle> HandleStore::Live() const
{
    std::vector<Handle> live;
    for (const auto& kv : handles_)
        live.push_back(kv.first);
    std::sort(live.begin(), live.end(), [](Handle a, Handle b) { return a->id < b->id; });
    return live;
}

}  // namespace fxhost
