// In-memory stand-ins for the host's handle procs and scripting descriptor,
// for tests. Handles are counted so tests can find leaks; allocation can be
// made to fail.
#pragma once

#include "fxplugin.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Completes the plug-in interface's opaque handle type.
struct FxHandleRecord {
    std::vector<uint8_t> bytes;
    int locks = 0;
};

namespace fxsuite {

namespace fake {

// New handles hold this byte everywhere, so untouched bytes show.
constexpr uint8_t kFreshByte = 0xAB;

struct HandleStore {
    std::set<FxHandleRecord*> live;
    int allocations = 0;
    int disposals = 0;
    int failNewCalls = 0;  // the next this many newProc calls fail
    bool failLock = false;
    int unbalancedLocks = 0;  // unlocks without lock, or disposing a locked handle

    static HandleStore& Get()
    {
        static HandleStore store;
        return store;
    }
    void Reset()
    {
        for (FxHandleRecord* h : live)
            delete h;
        *this = HandleStore();
    }
};

inline Handle NewHandle(int32_t size)
{
    HandleStore& s = HandleStore::Get();
    if (s.failNewCalls > 0) {
        --s.failNewCalls;
        return nullptr;
    }
    if (size < 0)
        return nullptr;
    auto* h = new FxHandleRecord;
    h->bytes.assign(size_t(size), kFreshByte);
    s.live.insert(h);
    ++s.allocations;
    return h;
}

inline void DisposeHandle(Handle h)
{
    HandleStore& s = HandleStore::Get();
    if (!h || !s.live.count(h))
        return;
    if (h->locks != 0)
        ++s.unbalancedLocks;
    s.live.erase(h);
    ++s.disposals;
    delete h;
}

inline int32_t GetHandleSize(Handle h) { return h ? int32_t(h->bytes.size()) : 0; }

inline Ptr LockHandle(Handle h, Boolean)
{
    if (!h || HandleStore::Get().failLock)
        return nullptr;
    // Even an empty handle locks to a valid address, as a host's would.
    static uint8_t emptyBlock[1];
    ++h->locks;
    return h->bytes.empty() ? reinterpret_cast<Ptr>(emptyBlock) : reinterpret_cast<Ptr>(h->bytes.data());
}

inline void UnlockHandle(Handle h)
{
    if (!h)
        return;
    if (h->locks <= 0)
        ++HandleStore::Get().unbalancedLocks;
    else
        --h->locks;
}

inline HandleProcs MakeHandleProcs()
{
    HandleProcs procs{};
    procs.handleProcsVersion = 1;
    procs.numHandleProcs = FX_HANDLE_PROCS_COUNT;
    procs.newProc = NewHandle;
    procs.disposeProc = DisposeHandle;
    procs.getSizeProc = GetHandleSize;
    procs.lockProc = LockHandle;
    procs.unlockProc = UnlockHandle;
    return procs;
}

// A handle holding exactly these bytes.
inline Handle HandleWith(const std::vector<uint8_t>& bytes)
{
    Handle h = NewHandle(int32_t(bytes.size()));
    h->bytes = bytes;
    return h;
}

}  // namespace fake

// ---- scripting descriptor ----------------------------------------------------

struct FakeDescriptorItem {
    DescriptorKeyID key;
    DescType type;
    std::vector<uint8_t> pascal;  // length byte and what follows, as put
    int32_t integer = 0;
};

}  // namespace fxsuite

// Complete the plug-in interface's opaque descriptor types.
struct FxDescriptorRecord {
    std::vector<fxsuite::FakeDescriptorItem> items;
};

struct FxReadToken {
    FxDescriptorRecord* descriptor;
    size_t next = 0;
    size_t current = 0;
};

struct FxWriteToken {
    std::unique_ptr<FxDescriptorRecord> descriptor;
};

namespace fxsuite {

namespace fake {

struct DescriptorStore {
    std::vector<std::unique_ptr<FxDescriptorRecord>> closed;
    int openReads = 0;
    int openWrites = 0;

    static DescriptorStore& Get()
    {
        static DescriptorStore store;
        return store;
    }
    void Reset() { *this = DescriptorStore(); }
};

inline PIReadDescriptor OpenRead(PIDescriptorHandle descriptor, const DescriptorKeyID*)
{
    ++DescriptorStore::Get().openReads;
    return new FxReadToken{descriptor};
}

inline OSErr CloseRead(PIReadDescriptor token)
{
    --DescriptorStore::Get().openReads;
    delete token;
    return noErr;
}

inline Boolean GetKey(PIReadDescriptor token, DescriptorKeyID* key, DescType* type, int32_t* flags)
{
    if (token->next >= token->descriptor->items.size())
        return 0;
    token->current = token->next++;
    const FakeDescriptorItem& item = token->descriptor->items[token->current];
    *key = item.key;
    *type = item.type;
    *flags = 0;
    return 1;
}

inline OSErr GetInteger(PIReadDescriptor token, int32_t* value)
{
    *value = token->descriptor->items[token->current].integer;
    return noErr;
}

inline OSErr GetString(PIReadDescriptor token, Str255* value)
{
    const std::vector<uint8_t>& bytes = token->descriptor->items[token->current].pascal;
    std::memcpy(*value, bytes.data(), std::min(bytes.size(), sizeof(Str255)));
    return noErr;
}

inline PIWriteDescriptor OpenWrite()
{
    ++DescriptorStore::Get().openWrites;
    auto* token = new FxWriteToken;
    token->descriptor = std::make_unique<FxDescriptorRecord>();
    return token;
}

inline OSErr CloseWrite(PIWriteDescriptor token, PIDescriptorHandle* out)
{
    --DescriptorStore::Get().openWrites;
    *out = token->descriptor.get();
    DescriptorStore::Get().closed.push_back(std::move(token->descriptor));
    delete token;
    return noErr;
}

inline OSErr PutInteger(PIWriteDescriptor token, DescriptorKeyID key, int32_t value)
{
    token->descriptor->items.push_back({key, typeInteger, {}, value});
    return noErr;
}

inline OSErr PutString(PIWriteDescriptor token, DescriptorKeyID key, const unsigned char* pascal)
{
    token->descriptor->items.push_back({key, typeText, std::vector<uint8_t>(pascal, pascal + 1 + pascal[0]), 0});
    return noErr;
}

inline ReadDescriptorProcs MakeReadProcs()
{
    return ReadDescriptorProcs{0, 5, OpenRead, CloseRead, GetKey, GetInteger, GetString};
}

inline WriteDescriptorProcs MakeWriteProcs()
{
    return WriteDescriptorProcs{0, 4, OpenWrite, CloseWrite, PutInteger, PutString};
}

// An item whose Pascal string holds text and its NUL, as the plug-in writes them.
inline FakeDescriptorItem TextItem(DescriptorKeyID key, const std::string& text, DescType type = typeText)
{
    std::vector<uint8_t> pascal;
    pascal.push_back(uint8_t(text.size() + 1));
    pascal.insert(pascal.end(), text.begin(), text.end());
    pascal.push_back(0);
    return {key, type, pascal, 0};
}

// The text of a written item, without length byte and NUL.
inline std::string ItemText(const FakeDescriptorItem& item)
{
    if (item.pascal.size() < 2)
        return std::string();
    return std::string(item.pascal.begin() + 1, item.pascal.end() - 1);
}

}  // namespace fake

}  // namespace fxsuite
