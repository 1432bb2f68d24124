/*
 * Lets a test steer and watch the code that calls filters, converters, buffers and links. The test
 * sets the public fields that choose an answer, runs the code, then reads the fields the overrides
 * filled. Where a call is logged or counted, that comes before the answer is chosen, so refused
 * and failed calls show up too. Recorded pointers own nothing.
 */
#pragma once
// Test doubles for the filter-object and preview-buffer tests: a filter
// that records its calls and answers as told, a converter that records
// what it was asked and writes recognisable values, and a buffer whose
// processing fills a pattern or fails as told.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/hostservices/ColourConverter.h"
#include "imaging/preview/FilterData.h"
#include "imaging/preview/FilterObjectPreview.h"
#include "imaging/preview/PreviewBuffer.h"
#include "imaging/preview/PreviewBufferFiltered.h"
#include "imaging/preview/PreviewBufferLink.h"

namespace fxsuite {

class RecordingFilter : public FilterObjectPreview {
public:
    RecordingFilter(int32_t width, int32_t height, int32_t mode, int32_t layout = 5)
        : FilterObjectPreview(7, width, height, IPMRect{-1, -1, -1, -1}, mode)
    {
        layout_ = layout;
    }
    int32_t RenderTile(int32_t, const IPMRect&, int32_t, int32_t, int32_t, void*, const IPMRect&, int32_t, int32_t,
                       int32_t, void*, FilterData*) override
    {
        return 0;
    }
    int32_t ProcessPreviewBuffer(PreviewBufferFiltered* buffer, FilterData* data) override
    {
        calls.push_back("process");
        lastBuffer = buffer;
        lastData = data;
        // A fill of 0 means write nothing, and a buffer without pixels is left that way, as
        // nothing is allocated here.
        if (fill && buffer->HasPixels()) {
            uint8_t* p;
            int32_t ps, rs, cs;
            const IPMRect r = buffer->GetRect();
            if (buffer->GetPixelAddress(r, buffer->GetScale(), &p, &ps, &rs, &cs, false))
                std::memset(p, fill, static_cast<size_t>(buffer->GetByteSize()));
        }
        // Returned whether or not bytes were written, so a filled buffer can be paired with any
        // status.
        return status;
    }
    int32_t GetCost(FilterData*) override
    {
        calls.push_back("cost");
        return cost;
    }
    void Prepare(FilterData*) override { calls.push_back("prepare"); }
    int32_t PrepareRun(PreviewBuffer* source, int32_t flag) override
    {
        // The flag becomes part of the entry, so flag 1 gives "run1" and comparing calls checks
        // order and argument at once.
        calls.push_back("run" + std::to_string(flag));
        lastSource = source;
        return 0;
    }

    int32_t status = 0;
    // Differs from the 5 that PatternBuffer stores, so a test can tell which of the two a cost
    // came from.
    int32_t cost = 42;
    uint8_t fill = 0;
    std::vector<std::string> calls;
    PreviewBufferFiltered* lastBuffer = nullptr;
    PreviewBuffer* lastSource = nullptr;
    FilterData* lastData = nullptr;
};

// Writes 10 + call number into every destination byte it is given, or,
// with `refuse`, records the call, writes nothing and answers false.
class RecordingConverter : public ColourConverter {
public:
    // The overrides fill this from brace lists by position, so the order of the fields must match
    // those lists.
    struct Call {
        std::string what;
        int32_t width, height, model, srcKind, dstKind;
        ptrdiff_t srcPixel, srcRow, srcChannel;
        const void* src;
        void* dst;
    };
    std::vector<Call> calls;
    bool refuse = false;

    bool ToMonitorRGB(int32_t w, int32_t h, int32_t model, int32_t kind, ptrdiff_t ps, ptrdiff_t rs, ptrdiff_t cs,
                      const void* src, uint8_t* dst) override
    {
        calls.push_back({"monitor", w, h, model, kind, 1, ps, rs, cs, src, dst});
        if (refuse)
            return false;
        // This call is already in the list, so the first one writes 11 and the second 12. memset
        // keeps the low 8 bits, so call 246 would write 0.
        std::memset(dst, 10 + static_cast<int>(calls.size()), static_cast<size_t>(w) * h * 3);
        return true;
    }
    bool ToPackedRGB(int32_t w, int32_t h, int32_t model, int32_t kind, ptrdiff_t ps, ptrdiff_t rs, ptrdiff_t cs,
                     const void* src, uint8_t* dst) override
    {
        calls.push_back({"packed", w, h, model, kind, 1, ps, rs, cs, src, dst});
        // Only answers: dst keeps the bytes it had, even when the answer is true.
        return !refuse;
    }
    bool ToRGB(int32_t w, int32_t h, int32_t model, int32_t srcKind, ptrdiff_t ps, ptrdiff_t rs, ptrdiff_t cs,
               const void* src, int32_t dstKind, ptrdiff_t, ptrdiff_t, ptrdiff_t, void* dst) override
    {
        // The three strides recorded are the source's; those of the destination are dropped.
        calls.push_back({"to", w, h, model, srcKind, dstKind, ps, rs, cs, src, dst});
        return !refuse;
    }
    bool FromRGB(int32_t w, int32_t h, int32_t model, int32_t srcKind, ptrdiff_t ps, ptrdiff_t rs, ptrdiff_t cs,
                 const void* src, int32_t dstKind, ptrdiff_t, ptrdiff_t, ptrdiff_t, void* dst) override
    {
        calls.push_back({"from", w, h, model, srcKind, dstKind, ps, rs, cs, src, dst});
        return !refuse;
    }
};

// A buffer whose processing allocates its pixels and writes `pattern(x, y, c)`
// into every sample of buffer pixel (x, y), or fails as told.
class PatternBuffer : public PreviewBuffer {
public:
    using PreviewBuffer::PreviewBuffer;
    bool Process() override
    {
        ++processCalls;
        // The test of fail comes before AllocatePixels, so a buffer told to fail gains no pixels
        // here. Pixels it already has are kept and written over.
        if (fail || (!HasPixels() && !AllocatePixels()))
            return false;
        for (int32_t y = 0; y < bufferRect_.h; ++y)
            for (int32_t x = 0; x < bufferRect_.w; ++x)
                for (int32_t c = 0; c < channels_; ++c) {
                    // Going through the three strides serves planar and interleaved layouts alike,
                    // and the 64-bit products keep large offsets from overflowing.
                    uint8_t* p =
                        pixels_ + int64_t{y} * rowStride_ + int64_t{x} * pixelStride_ + int64_t{c} * channelStride_;
                    const uint32_t v = pattern ? pattern(x, y, c) : 0;
                    // Values are cut to the sample size: 1011 fits in two bytes but becomes 243 in
                    // one.
                    if (bytesPerSample_ == 1) {
                        *p = static_cast<uint8_t>(v);
                    } else {
                        const uint16_t w = static_cast<uint16_t>(v);
                        std::memcpy(p, &w, 2);
                    }
                }
        return true;
    }
    void Prepare() override { ++prepareCalls; }
    void UpdateCost() override { cost_.store(5); }

    // Coordinates count from the buffer's own top left pixel, not the frame's; left empty, every
    // sample becomes 0.
    std::function<uint32_t(int32_t x, int32_t y, int32_t c)> pattern;
    bool fail = false;
    int processCalls = 0, prepareCalls = 0;
};

// A link that records what it is told and, when asked, detaches itself.
class RecordingLink : public PreviewBufferLink {
public:
    explicit RecordingLink(bool detach = true) : detach_(detach) {}
    void BufferChanged(PreviewBuffer* buffer, int32_t kind) override
    {
        kinds.push_back(kind);
        // Removal happens inside the notification itself. A link built with detach false stays
        // attached whatever detachOnChange says.
        if (detach_ && (kind == kAboutToBeDeleted || detachOnChange))
            buffer->RemoveLink(this);
    }
    std::vector<int32_t> kinds;
    bool detachOnChange = false;

private:
    bool detach_;
};

}  // namespace fxsuite
