// Test helper: a filter record over fake host services (colour services,
// pixel display, basic suite with the colour-space suite, handle and
// property procedures) that record how they were called. One instance at a
// time: the host's callbacks are plain functions that find it through a
// static pointer.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "fxplugin.h"

namespace fxsuite {

namespace fakehost {

struct ColourCall {
    ColorServicesInfo info;       // as the plug-in filled it
    std::vector<uint8_t> prompt;  // the 256 bytes behind pickerPrompt, if any
};

struct SuiteCall {
    enum Kind { k8, k16, kMonitor } kind;
    int16_t src, dst, count;
    std::vector<std::array<uint16_t, 4>> in;  // records as they arrived
};

struct DisplayCall {
    PSPixelMap map;
    VRect srcRect;
    int32_t dstRow, dstCol;
    void* context;
    std::vector<uint8_t> pixels;  // rowBytes * height bytes from baseAddr
};

class FakeHostRecord {
public:
    FilterRecord record;
    BigDocumentStruct big;

    // Colour services: the answer and the components left in the record.
    OSErr colourResult = noErr;
    std::array<int16_t, 4> colourAnswer{{11, 22, 33, 44}};
    std::vector<ColourCall> colourCalls;

    std::vector<DisplayCall> displayCalls;

    // Basic suite. acquireResult != 0 refuses the suite: every time, or with
    // refuseOnly >= 0 only at that attempt (counted from 0, refusals too).
    // offerNullSuite answers success with a null suite.
    SPErr acquireResult = 0;
    int refuseOnly = -1;
    bool offerNullSuite = false;
    int attempts = 0, acquires = 0, releases = 0;
    std::vector<std::string> suiteNames;
    // Maps one record (all four components) of a conversion; the default
    // adds 1 to each component so a test sees the host's hand in it.
    std::function<std::array<uint16_t, 4>(const SuiteCall&, std::array<uint16_t, 4>)> convert =
        [](const SuiteCall&, std::array<uint16_t, 4> c) {
            for (auto& v : c)
                v = static_cast<uint16_t>(v + 1);
            return c;
        };
    std::vector<SuiteCall> suiteCalls;

    // Properties: bytes per key; a missing key answers with no handle.
    std::map<uint32_t, std::string> properties;
    int liveHandles = 0, lockedHandles = 0;

    FakeHostRecord()
    {
        std::memset(&record, 0, sizeof record);
        std::memset(&big, 0, sizeof big);
        current = this;
        handleProcs_ = HandleProcs{1, 8, NewHandle, DisposeHandle, GetSize, nullptr, Lock, Unlock, nullptr, nullptr};
        propertyProcs_ = PropertyProcs{1, 2, GetProperty, nullptr};
        basic_ = SPBasicSuite{Acquire, Release};
        suite_ = PSColorSpaceSuite1{Convert8, Convert16, Monitor};
        record.handleProcs = &handleProcs_;
        record.propertyProcs = &propertyProcs_;
        record.colorServices = ColourServices;
        record.displayPixels = Display;
        record.sSPBasic = &basic_;
    }
    ~FakeHostRecord() { current = nullptr; }
    FakeHostRecord(const FakeHostRecord&) = delete;
    FakeHostRecord& operator=(const FakeHostRecord&) = delete;

    void UseBigDocument(int32_t using32)
    {
        big.PluginUsing32BitCoordinates = using32;
        record.bigDocumentData = &big;
    }

    HandleProcs& Handles() { return handleProcs_; }
    PropertyProcs& Properties() { return propertyProcs_; }
    PSColorSpaceSuite1& Suite() { return suite_; }

private:
    struct FakeHandle {
        std::vector<char> bytes;
        bool locked = false;
    };

    static inline FakeHostRecord* current = nullptr;

    static FakeHandle* Of(Handle h) { return reinterpret_cast<FakeHandle*>(h); }
    static Handle NewHandle(int32_t size)
    {
        auto* h = new FakeHandle;
        h->bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
        ++current->liveHandles;
        return reinterpret_cast<Handle>(h);
    }
    static void DisposeHandle(Handle h)
    {
        if (!h)
            return;
        if (Of(h)->locked)
            --current->lockedHandles;
        delete Of(h);
        --current->liveHandles;
    }
    static int32_t GetSize(Handle h) { return static_cast<int32_t>(Of(h)->bytes.size()); }
    static Ptr Lock(Handle h, Boolean)
    {
        if (!Of(h)->locked)
            ++current->lockedHandles;
        Of(h)->locked = true;
        return Of(h)->bytes.data();
    }
    static void Unlock(Handle h)
    {
        if (Of(h)->locked)
            --current->lockedHandles;
        Of(h)->locked = false;
    }

    static OSErr GetProperty(uint32_t signature, uint32_t key, int32_t index, intptr_t*, Handle* complex)
    {
        auto it = current->properties.find(key);
        if (signature != propSignature8BIM || index != 0 || !complex || it == current->properties.end())
            return errPlugInPropertyUndefined;
        // Exactly the bytes, so the reader must find their end by the size.
        Handle h = NewHandle(static_cast<int32_t>(it->second.size()));
        std::memcpy(Of(h)->bytes.data(), it->second.data(), it->second.size());
        *complex = h;
        return noErr;
    }

    static OSErr ColourServices(ColorServicesInfo* info)
    {
        ColourCall call;
        call.info = *info;
        if (info->selectorParameter.pickerPrompt && info->selector == plugIncolorServicesChooseColor) {
            const auto* p = reinterpret_cast<const uint8_t*>(info->selectorParameter.pickerPrompt);
            call.prompt.assign(p, p + 256);
        }
        current->colourCalls.push_back(call);
        std::memcpy(info->colorComponents, current->colourAnswer.data(), sizeof info->colorComponents);
        return current->colourResult;
    }

    static OSErr Display(const PSPixelMap* map, const VRect* srcRect, int32_t dstRow, int32_t dstCol, void* context)
    {
        DisplayCall call{*map, *srcRect, dstRow, dstCol, context, {}};
        const auto* base = static_cast<const uint8_t*>(map->baseAddr);
        call.pixels.assign(base, base + static_cast<size_t>(map->rowBytes) * (map->bounds.bottom - map->bounds.top));
        current->displayCalls.push_back(call);
        return -1;  // the plug-in must not care
    }

    static SPErr Acquire(const char* name, int32_t version, const void** suite)
    {
        current->suiteNames.push_back(std::string(name) + " v" + std::to_string(version));
        *suite = nullptr;
        const int attempt = current->attempts++;
        if (current->acquireResult != 0 && (current->refuseOnly < 0 || current->refuseOnly == attempt))
            return current->acquireResult;
        ++current->acquires;
        if (!current->offerNullSuite)
            *suite = &current->suite_;
        return 0;
    }
    static SPErr Release(const char* name, int32_t version)
    {
        current->suiteNames.push_back("release " + std::string(name) + " v" + std::to_string(version));
        ++current->releases;
        return 0;
    }

    template <typename Colour>
    static OSErr Run(SuiteCall::Kind kind, int16_t src, int16_t dst, const Colour* in, Colour* out, int16_t count)
    {
        SuiteCall call{kind, src, dst, count, {}};
        for (int i = 0; i < count; ++i)
            call.in.push_back({in[i].c[0], in[i].c[1], in[i].c[2], in[i].c[3]});
        for (int i = 0; i < count; ++i) {
            const auto r = current->convert(call, call.in[i]);
            for (int k = 0; k < 4; ++k)
                out[i].c[k] = static_cast<std::remove_reference_t<decltype(out[i].c[0])>>(r[k]);
        }
        current->suiteCalls.push_back(std::move(call));
        return noErr;
    }
    static OSErr Convert8(int16_t src, int16_t dst, Color8* colours, int16_t count)
    {
        return Run(SuiteCall::k8, src, dst, colours, colours, count);
    }
    static OSErr Convert16(int16_t src, int16_t dst, Color16* colours, int16_t count)
    {
        return Run(SuiteCall::k16, src, dst, colours, colours, count);
    }
    static OSErr Monitor(int16_t src, Color8* in, Color8* out, int16_t count)
    {
        return Run(SuiteCall::kMonitor, src, plugIncolorServicesRGBSpace, in, out, count);
    }

    HandleProcs handleProcs_;
    PropertyProcs propertyProcs_;
    SPBasicSuite basic_;
    PSColorSpaceSuite1 suite_;
};

}  // namespace fakehost

}  // namespace fxsuite
