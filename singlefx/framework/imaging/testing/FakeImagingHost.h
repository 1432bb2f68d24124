// A small stand-in for the host side of the imaging code, for tests and
// benchmarks: handle procs on the C heap that can be told to fail, and
// colour services with simple invertible formulas that count every call.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "ImagingContext.h"
#include "fxplugin.h"

namespace singlefx::testing {

// ---- memory ------------------------------------------------------------

struct FakeBlock {
    uint8_t* data;
    int32_t size;
    int32_t locks;
};

struct FakeMemoryState {
    int32_t allocations = 0;  // handles made so far
    int32_t live = 0;         // handles not yet disposed
    int32_t failFrom = -1;    // allocation number from which new fails (-1: never)
    int32_t failAbove = -1;   // sizes above this fail (-1: none)
    int32_t lastSize = 0;
    bool lockFails = false;
};

inline FakeMemoryState& FakeMemory()
{
    static FakeMemoryState state;
    return state;
}

inline Handle FakeNewHandle(int32_t size)
{
    FakeMemoryState& m = FakeMemory();
    const int32_t number = m.allocations++;
    if ((m.failFrom >= 0 && number >= m.failFrom) || (m.failAbove >= 0 && size > m.failAbove)) {
        return nullptr;
    }
    auto* block = static_cast<FakeBlock*>(std::malloc(sizeof(FakeBlock)));
    // Filled with a pattern: hosts do not clear new memory.
    block->data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    for (int32_t i = 0; i < size; ++i) {
        block->data[i] = static_cast<uint8_t>(0xA5 ^ i);
    }
    block->size = size;
    block->locks = 0;
    ++m.live;
    m.lastSize = size;
    return reinterpret_cast<Handle>(block);
}

inline void FakeDisposeHandle(Handle h)
{
    auto* block = reinterpret_cast<FakeBlock*>(h);
    std::free(block->data);
    std::free(block);
    --FakeMemory().live;
}

inline int32_t FakeGetHandleSize(Handle h) { return reinterpret_cast<FakeBlock*>(h)->size; }
inline OSErr FakeSetHandleSize(Handle, int32_t) { return memFullErr; }

inline Ptr FakeLockHandle(Handle h, Boolean)
{
    if (FakeMemory().lockFails) {
        return nullptr;
    }
    auto* block = reinterpret_cast<FakeBlock*>(h);
    ++block->locks;
    return reinterpret_cast<Ptr>(block->data);
}

inline void FakeUnlockHandle(Handle h) { --reinterpret_cast<FakeBlock*>(h)->locks; }

inline int32_t FakeHandleSize(Handle h) { return h != nullptr ? reinterpret_cast<FakeBlock*>(h)->size : -1; }
inline int32_t FakeHandleLocks(Handle h) { return h != nullptr ? reinterpret_cast<FakeBlock*>(h)->locks : -1; }

inline const HandleProcs* FakeHandleProcs()
{
    static const HandleProcs procs = {1,
                                      8,
                                      FakeNewHandle,
                                      FakeDisposeHandle,
                                      FakeGetHandleSize,
                                      FakeSetHandleSize,
                                      FakeLockHandle,
                                      FakeUnlockHandle,
                                      nullptr,
                                      nullptr};
    return &procs;
}

// ---- colour services -----------------------------------------------------

struct FakeColourState {
    int32_t calls = 0;
    OSErr answer = noErr;
    // Requests seen: (source space, result space, components) -> count.
    std::map<std::array<int32_t, 6>, int32_t> requests;
    ColorServicesInfo last{};
};

inline FakeColourState& FakeColour()
{
    static FakeColourState state;
    return state;
}

// Three-channel spaces other than RGB and grey differ from RGB by a mask,
// so a test sees which space a conversion went through.
inline int32_t FakeSpaceMask(int16_t space)
{
    switch (space) {
    case plugIncolorServicesHSBSpace: return 0x11;
    case plugIncolorServicesLabSpace: return 0x22;
    case plugIncolorServicesHSLSpace: return 0x44;
    default: return 0;
    }
}

// CMYK bytes: 255 is no ink. RGB from CMYK multiplies by the black byte.
inline std::array<int32_t, 4> FakeToRgb(int16_t space, const int16_t* c)
{
    switch (space) {
    case plugIncolorServicesRGBSpace: return {c[0], c[1], c[2], 0};
    case plugIncolorServicesGraySpace: return {c[0], c[0], c[0], 0};
    case plugIncolorServicesCMYKSpace: return {c[0] * c[3] / 255, c[1] * c[3] / 255, c[2] * c[3] / 255, 0};
    default: {
        const int32_t mask = FakeSpaceMask(space);
        return {c[0] ^ mask, c[1] ^ mask, c[2] ^ mask, 0};
    }
    }
}

inline std::array<int32_t, 4> FakeFromRgb(int16_t space, const std::array<int32_t, 4>& rgb)
{
    switch (space) {
    case plugIncolorServicesRGBSpace: return rgb;
    case plugIncolorServicesGraySpace: return {(rgb[0] + rgb[1] + rgb[2]) / 3, 0, 0, 0};
    case plugIncolorServicesCMYKSpace: return {rgb[0], rgb[1], rgb[2], 255};
    default: {
        const int32_t mask = FakeSpaceMask(space);
        return {rgb[0] ^ mask, rgb[1] ^ mask, rgb[2] ^ mask, 0};
    }
    }
}

inline OSErr FakeColourServices(ColorServicesInfo* info)
{
    FakeColourState& s = FakeColour();
    ++s.calls;
    s.last = *info;
    s.requests[{info->sourceSpace, info->resultSpace, info->colorComponents[0], info->colorComponents[1],
                info->colorComponents[2], info->colorComponents[3]}]++;
    if (s.answer != noErr) {
        return s.answer;
    }
    const std::array<int32_t, 4> result =
        FakeFromRgb(info->resultSpace, FakeToRgb(info->sourceSpace, info->colorComponents));
    for (int i = 0; i < 4; ++i) {
        info->colorComponents[i] = static_cast<int16_t>(result[i]);
    }
    return noErr;
}

// Fresh state for one test.
inline void ResetFakeHost()
{
    FakeMemory() = FakeMemoryState{};
    FakeColour() = FakeColourState{};
}

inline ImagingContext FakeContext()
{
    ImagingContext context;
    context.memory = FakeHandleProcs();
    context.colorServices = FakeColourServices;
    return context;
}

}  // namespace singlefx::testing
