// A small in-process host for the framework's tests: handle procs with
// failure injection and a proc count, an in-memory scripting descriptor,
// progress recording, and tile delivery for the Continue loop.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "fxplugin.h"

// Rect lives in the global namespace; so must its comparison, for containers.
inline bool operator==(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

namespace singlefx::testing {

// The unit of a descriptor block: a handle's bytes are these items back to back, copied in and out
// with memcpy, so the struct has to stay trivially copyable.
struct DescriptorItem {
    DescriptorKeyID key;
    DescType type;
    int32_t value;
    bool operator==(const DescriptorItem&) const = default;
};

struct TileRequest {
    Rect inRect;
    Rect outRect;
};

// The plug-in reaches this object through plain function pointers that carry no context, so the
// procs find their host through the static current_. Call sets it before entering the plug-in;
// with several hosts alive, the one that last ran Call or built a descriptor handle serves the
// procs.
class FakeHost {
public:
    using Entry = std::function<void(int16_t selector, void* record, intptr_t* data, int16_t* result)>;

    FakeHost(int32_t width, int32_t height, int16_t planes, int16_t mode = plugInModeRGBColor)
        : width_(width), height_(height), planes_(planes)
    {
        image.resize(size_t(width) * height * planes);
        // A repeatable pattern cut to a byte, so neighbouring samples differ: samples 0, 1 and 2
        // become 0, 221 and 187.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = uint8_t((i * 7919u) >> 3);
        std::memset(&record, 0, sizeof record);
        record.imageSize = Point{int16_t(height), int16_t(width)};
        record.planes = planes;
        record.filterRect = Rect{0, 0, int16_t(height), int16_t(width)};
        record.imageMode = mode;
        record.imageHRes = record.imageVRes = 72 << 16;
        // The record points into this object from here on, which is why copying a host is deleted:
        // a copy's record would still lead to the first host's members.
        record.handleProcs = &procs;
        record.progressProc = &Progress;
        record.descriptorParameters = &descriptor;
        // The second and eighth slots share one function, so a handle may be released through
        // either. OfferHandleProcs counts the slots in this order.
        procs = HandleProcs{
            1, FX_HANDLE_PROCS_COUNT, &New, &Dispose, &GetSize, &SetSize, &Lock, &Unlock, &Recover, &Dispose};
        descriptor.descriptorParametersVersion = 0;
        descriptor.playInfo = plugInDialogDontDisplay;
        descriptor.readDescriptorProcs = &readProcs;
        descriptor.writeDescriptorProcs = &writeProcs;
        readProcs = ReadDescriptorProcs{0, 5, &OpenRead, &CloseRead, &GetKey, &GetInteger, nullptr};
        writeProcs = WriteDescriptorProcs{0, 4, &OpenWrite, &CloseWrite, &PutInteger, nullptr};
    }
    ~FakeHost()
    {
        // Another host may have become current since; its pointer has to survive this one's end.
        if (current_ == this)
            current_ = nullptr;
    }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // Offers only the first n handle procs (and empties the rest).
    void OfferHandleProcs(int16_t n, int16_t version = 1)
    {
        // With n = 4, new, dispose, get size and set size stay, while lock, unlock, recover and
        // the second dispose become null. A later call with a larger n raises the count but
        // doesn't restore emptied slots. The host's own descriptor handles call New directly and
        // are not affected.
        procs.numHandleProcs = n;
        procs.handleProcsVersion = version;
        if (n < 8)
            procs.disposeRegularHandleProc = nullptr;
        if (n < 7)
            procs.recoverSpaceProc = nullptr;
        if (n < 6)
            procs.unlockProc = nullptr;
        if (n < 5)
            procs.lockProc = nullptr;
        if (n < 4)
            procs.setSizeProc = nullptr;
        if (n < 3)
            procs.getSizeProc = nullptr;
        if (n < 2)
            procs.disposeProc = nullptr;
        if (n < 1)
            procs.newProc = nullptr;
    }

    int16_t Call(const Entry& entry, int16_t selector)
    {
        current_ = this;
        // A value the plug-in has to overwrite. An entry that leaves the result alone answers
        // 12345, which is not noErr and so ends Run.
        int16_t result = 12345;
        entry(selector, &record, &data, &result);
        // Logged after the entry returns, so a call left by an exception has no record here.
        calls.push_back({selector, result});
        return result;
    }

    // Serves the requested rectangles, calls Continue while they are not
    // empty and writes each output area back; answers the first error.
    int16_t ContinueLoop(const Entry& entry)
    {
        // One non-empty rectangle is enough for another round, so the plug-in ends the loop by
        // emptying both.
        while (!Empty(record.inRect) || !Empty(record.outRect)) {
            Deliver();
            const int16_t result = Call(entry, filterSelectorContinue);
            // Comes before the result is checked, so the output of a failing tile also reaches the
            // image.
            WriteBack();
            if (result != noErr)
                return result;
            // Stops a plug-in that never empties its rectangles. The count is not reset between
            // runs of the same host, so they share the limit.
            if (++continues > 100000)
                return -1;
        }
        return noErr;
    }

    // Parameters, Prepare, Start, Continue per tile, Finish.
    int16_t RunInteractive(const Entry& entry) { return Run(entry, true); }
    // Prepare, Start, Continue per tile, Finish.
    int16_t RunReplay(const Entry& entry) { return Run(entry, false); }

    // Recorded descriptor items the host hands to the next Prepare.
    void SetRecordedItems(std::vector<DescriptorItem> items)
    {
        // The replaced block is released first, so that it doesn't linger in LiveHandles.
        if (descriptor.descriptor)
            Dispose(reinterpret_cast<Handle>(descriptor.descriptor));
        // This goes through New and counts as an allocation, even for an empty list. On a fresh
        // host, the plug-in's first handle afterwards is number 2 for failAllocation.
        descriptor.descriptor = reinterpret_cast<PIDescriptorHandle>(MakeDescriptorHandle(items));
    }
    // Items of the descriptor the plug-in left in the record.
    std::vector<DescriptorItem> DescriptorItems() const
    {
        std::vector<DescriptorItem> items;
        auto it = handles_.find(reinterpret_cast<Handle>(descriptor.descriptor));
        if (it == handles_.end())
            return items;
        const auto& bytes = it->second->bytes;
        // Whole items only: a block cut to two and a half items yields two.
        for (size_t at = 0; at + sizeof(DescriptorItem) <= bytes.size(); at += sizeof(DescriptorItem)) {
            DescriptorItem item;
            std::memcpy(&item, bytes.data() + at, sizeof item);
            items.push_back(item);
        }
        return items;
    }

    size_t LiveHandles() const { return handles_.size(); }
    int LockedHandles() const
    {
        // Counts handles, not locks: a block locked twice adds one.
        int n = 0;
        for (const auto& [h, rec] : handles_)
            n += rec->locks != 0;
        return n;
    }
    bool IsHostHandle(Handle h) const { return handles_.count(h) != 0; }
    int32_t HandleSize(Handle h) const
    {
        auto it = handles_.find(h);
        return it == handles_.end() ? -1 : int32_t(it->second->bytes.size());
    }
    // Contents of a host handle, for looking at the block between calls.
    uint8_t* HandleBytes(Handle h)
    {
        auto it = handles_.find(h);
        return it == handles_.end() ? nullptr : it->second->bytes.data();
    }
    // Resizing may move the bytes, so pointers taken earlier from Lock or HandleBytes must not be
    // used afterwards. An unknown handle throws std::out_of_range.
    void ResizeHandle(Handle h, size_t size) { handles_.at(h)->bytes.resize(size); }

    static bool Empty(const Rect& r) { return r.bottom <= r.top || r.right <= r.left; }

    FilterRecord record;
    HandleProcs procs;
    PIDescriptorParameters descriptor{};
    ReadDescriptorProcs readProcs;
    WriteDescriptorProcs writeProcs;
    intptr_t data = 0;
    std::vector<uint8_t> image;  // interleaved, planes per pixel
    // Allocations are counted from 1 before the comparison, so 0 fails none. Only the n-th request
    // fails; later ones succeed again.
    int failAllocation = 0;      // fail the n-th new handle, 1-based
    int allocations = 0;
    // Makes the row stride differ from width times planes, so code that ignores the delivered row
    // bytes reads shifted pixels.
    int32_t rowPadding = 3;  // extra bytes per delivered row
    std::vector<std::pair<int32_t, int32_t>> progress;
    std::vector<TileRequest> requests;               // as the plug-in left them before each Continue
    std::vector<std::pair<int16_t, int16_t>> calls;  // selector, result
    int continues = 0;

private:
    struct HandleRecord {
        std::vector<uint8_t> bytes;
        int locks = 0;
    };
    // Holds its own copy of the items, so disposing or resizing the descriptor handle doesn't
    // disturb a read in progress. The list must not grow after opening, since current points into
    // it.
    struct ReadToken {
        std::vector<DescriptorItem> items;
        size_t next = 0;
        const DescriptorItem* current = nullptr;
    };
    struct WriteToken {
        std::vector<DescriptorItem> items;
    };

    int16_t Run(const Entry& entry, bool interactive)
    {
        int16_t result = noErr;
        // The call sits behind the && so that a replay never sends Parameters. Here and below a
        // failed selector ends the run at once, without a Finish call.
        if (interactive && (result = Call(entry, filterSelectorParameters)) != noErr)
            return result;
        if ((result = Call(entry, filterSelectorPrepare)) != noErr)
            return result;
        if ((result = Call(entry, filterSelectorStart)) != noErr)
            return result;
        if ((result = ContinueLoop(entry)) != noErr)
            return result;
        return Call(entry, filterSelectorFinish);
    }

    void Deliver()
    {
        // Saved before the call because the plug-in overwrites both rectangles with its next
        // request during Continue, and WriteBack needs the old output area.
        requests.push_back({record.inRect, record.outRect});
        Fill(inBuffer_, record.inRect, record.inLoPlane, record.inHiPlane, record.inData, record.inRowBytes);
        // The output buffer starts with the current image content, so pixels the plug-in leaves
        // untouched come back unchanged.
        Fill(outBuffer_, record.outRect, record.outLoPlane, record.outHiPlane, record.outData, record.outRowBytes);
        // The plane range and stride are kept for the same reason as the rectangles: Continue may
        // change them in the record before WriteBack runs.
        outLo_ = record.outLoPlane;
        outPlanes_ = record.outHiPlane - record.outLoPlane + 1;
        outRowBytes_ = record.outRowBytes;
    }

    void Fill(std::vector<uint8_t>& buffer, const Rect& r, int16_t lo, int16_t hi, void*& dataOut, int32_t& rowBytes)
    {
        const int32_t planes = hi - lo + 1;
        // An area 10 wide with 3 planes and the default padding gives 10 x 3 + 3 = 33 bytes per
        // row.
        rowBytes = (r.right - r.left) * planes + rowPadding;
        // The extra byte keeps the buffer non-empty, so a rectangle of no height still gets a
        // non-null data pointer. Row padding keeps the 0xEE filler. Pointers delivered for the
        // previous tile may be stale after this.
        buffer.assign(size_t(rowBytes) * (r.bottom - r.top) + 1, 0xEE);
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                for (int32_t p = 0; p < planes; ++p) {
                    // A request may reach past the image edges; samples out there read as 255.
                    const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
                    buffer[size_t(y - r.top) * rowBytes + size_t(x - r.left) * planes + p] =
                        inside ? image[(size_t(y) * width_ + x) * planes_ + lo + p] : 255;
                }
        dataOut = buffer.data();
    }

    void WriteBack()
    {
        // What the plug-in left in outData for the area it had asked for.
        const Rect r = requests.back().outRect;
        // The output area has to lie inside the image, since its coordinates index the image
        // directly; only Fill tests for the outside.
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                for (int32_t p = 0; p < outPlanes_; ++p)
                    image[(size_t(y) * width_ + x) * planes_ + outLo_ + p] =
                        outBuffer_[size_t(y - r.top) * outRowBytes_ + size_t(x - r.left) * outPlanes_ + p];
    }

private:
    // Valid only once a host is current, that is, after its first Call or descriptor handle.
    static FakeHost& Self() { return *current_; }

    static Handle New(int32_t size)
    {
        FakeHost& h = Self();
        // Failed requests count too, so the numbering follows what the plug-in asked for, not what
        // it received.
        ++h.allocations;
        if (size < 0 || h.allocations == h.failAllocation)
            return nullptr;
        auto rec = std::make_unique<HandleRecord>();
        // Host memory is not zeroed.
        rec->bytes.assign(size_t(size), 0xA5);
        // The handle is the record's own address. The map owns the record through a unique_ptr, so
        // that address holds while other handles come and go.
        auto handle = reinterpret_cast<Handle>(rec.get());
        h.handles_[handle] = std::move(rec);
        return handle;
    }
    // Erasing an unknown or null handle does nothing, and a locked one is freed regardless of its
    // lock count.
    static void Dispose(Handle handle) { Self().handles_.erase(handle); }
    static int32_t GetSize(Handle handle) { return Self().HandleSize(handle); }
    static OSErr SetSize(Handle handle, int32_t size)
    {
        Self().handles_.at(handle)->bytes.resize(size_t(size));
        return noErr;
    }
    static Ptr Lock(Handle handle, Boolean)
    {
        auto& rec = Self().handles_.at(handle);
        ++rec->locks;
        return reinterpret_cast<Ptr>(rec->bytes.data());
    }
    static void Unlock(Handle handle)
    {
        auto& rec = Self().handles_.at(handle);
        // The count stops at zero, so a surplus unlock doesn't cancel a later lock.
        if (rec->locks > 0)
            --rec->locks;
    }
    static void Recover(int32_t) {}
    static void Progress(int32_t done, int32_t total) { Self().progress.emplace_back(done, total); }

    Handle MakeDescriptorHandle(const std::vector<DescriptorItem>& items)
    {
        // A test may record items before the first Call, when New would have no current host to
        // work on.
        current_ = this;
        Handle h = New(int32_t(items.size() * sizeof(DescriptorItem)));
        // An empty list still gets a handle, of zero bytes; a failed allocation is passed on as
        // null.
        if (h && !items.empty())
            std::memcpy(HandleBytes(h), items.data(), items.size() * sizeof(DescriptorItem));
        return h;
    }

    static PIReadDescriptor OpenRead(PIDescriptorHandle descriptor, const DescriptorKeyID*)
    {
        FakeHost& h = Self();
        auto it = h.handles_.find(reinterpret_cast<Handle>(descriptor));
        // A null or already disposed descriptor can't be opened; the caller gets a null token.
        if (!descriptor || it == h.handles_.end())
            return nullptr;
        auto token = std::make_unique<ReadToken>();
        const auto& bytes = it->second->bytes;
        for (size_t at = 0; at + sizeof(DescriptorItem) <= bytes.size(); at += sizeof(DescriptorItem)) {
            DescriptorItem item;
            std::memcpy(&item, bytes.data() + at, sizeof item);
            token->items.push_back(item);
        }
        auto* raw = token.get();
        h.readTokens_.push_back(std::move(token));
        return reinterpret_cast<PIReadDescriptor>(raw);
    }
    static OSErr CloseRead(PIReadDescriptor token)
    {
        auto& tokens = Self().readTokens_;
        std::erase_if(tokens, [&](const auto& t) { return reinterpret_cast<PIReadDescriptor>(t.get()) == token; });
        return noErr;
    }
    static Boolean GetKey(PIReadDescriptor token, DescriptorKeyID* key, DescType* type, int32_t* flags)
    {
        auto* t = reinterpret_cast<ReadToken*>(token);
        // At the end the outputs are left as they were, and current stays on the last item.
        if (t->next >= t->items.size())
            return 0;
        t->current = &t->items[t->next++];
        *key = t->current->key;
        *type = t->current->type;
        *flags = 0;
        return 1;
    }
    static OSErr GetInteger(PIReadDescriptor token, int32_t* value)
    {
        auto* t = reinterpret_cast<ReadToken*>(token);
        // Needs a successful GetKey first, and reads that key's value without moving on, so it may
        // be repeated.
        if (!t->current || t->current->type != typeInteger)
            return -1;
        *value = t->current->value;
        return noErr;
    }
    static PIWriteDescriptor OpenWrite()
    {
        auto token = std::make_unique<WriteToken>();
        auto* raw = token.get();
        Self().writeTokens_.push_back(std::move(token));
        return reinterpret_cast<PIWriteDescriptor>(raw);
    }
    static OSErr CloseWrite(PIWriteDescriptor token, PIDescriptorHandle* out)
    {
        FakeHost& h = Self();
        // The token stays owned by writeTokens_ until the erase below, which therefore has to
        // follow the use of its items. The new handle counts as an allocation and stays live until
        // someone disposes of it.
        auto* t = reinterpret_cast<WriteToken*>(token);
        *out = reinterpret_cast<PIDescriptorHandle>(h.MakeDescriptorHandle(t->items));
        std::erase_if(h.writeTokens_, [&](const auto& p) { return p.get() == t; });
        return noErr;
    }
    static OSErr PutInteger(PIWriteDescriptor token, DescriptorKeyID key, int32_t value)
    {
        // Items keep the order of the puts, and a key put twice appears twice.
        reinterpret_cast<WriteToken*>(token)->items.push_back({key, typeInteger, value});
        return noErr;
    }

    int32_t width_, height_;
    int16_t planes_;
    std::vector<uint8_t> inBuffer_, outBuffer_;
    int32_t outLo_ = 0, outPlanes_ = 0, outRowBytes_ = 0;
    std::map<Handle, std::unique_ptr<HandleRecord>> handles_;
    // Tokens are held by pointer because the plug-in keeps their addresses, which must survive
    // growth of the vector.
    std::vector<std::unique_ptr<ReadToken>> readTokens_;
    std::vector<std::unique_ptr<WriteToken>> writeTokens_;
    // One pointer for the whole process with no locking, so hosts are to be driven from one thread
    // at a time.
    static inline FakeHost* current_ = nullptr;
};

}  // namespace singlefx::testing
