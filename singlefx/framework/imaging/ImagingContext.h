// What the plane buffers, the colour conversions and the blur need of a
// plug-in's per-call record: host memory, host colour services, the mode
// tables, the two colour caches and the flags that steer the conversions.
// The framework core fills one from its globals for each call.
#pragma once

#include <cstdint>

#include "fxplugin.h"

namespace singlefx {

struct ColorCache;
struct PlaneBuffer;

inline constexpr int kImagingModeCount = 12;

// Host colour-services space of each image mode 0..11 (-1: none).
inline constexpr int32_t kModeColourSpaces[kImagingModeCount] = {-1, 4, -1, 0, 2, 5, 1, -1, 4, 3, 4, -1};
// Channels of each image mode 0..11.
inline constexpr int32_t kModeChannels[kImagingModeCount] = {1, 1, 3, 3, 4, 3, 3, 0, 1, 3, 1, 3};

struct ImagingContext {
    // Host memory: the host's handle procs, or a table of the same shape
    // that the core fills with its own fallback procs.
    const HandleProcs* memory = nullptr;
    // Null when the host offers no colour services.
    ColorServicesProc colorServices = nullptr;
    const int32_t* colourSpaces = kModeColourSpaces;
    const int32_t* channels = kModeChannels;
    ColorCache* imageToRgb = nullptr;
    ColorCache* rgbToImage = nullptr;
    int32_t acceleration = 0;
    // Set while a sharpening plug-in's automatic scan runs.
    int32_t scanning = 0;
    // A sharpening plug-in: exact colour caches, and CMYK converted by its
    // fast paths while it scans or accelerates.
    bool sharpening = false;
    // The run's places for copies kept between tiles (see PlaneBuffer::
    // TakeCopy); none without them.
    PlaneBuffer** spareCopies = nullptr;
    int32_t spareCopyCount = 0;
};

// Channels of a mode, 0 for a mode outside the table.
int32_t ModeChannels(const ImagingContext& context, int mode);
// Colour-services space of a mode, -1 for none.
int32_t ModeColourSpace(const ImagingContext& context, int mode);

// Host memory. A proc table without the procs these need answers no memory.
bool HostMemoryUsable(const HandleProcs* procs);
Handle HostMemoryNew(const HandleProcs* procs, int64_t size);
void HostMemoryDispose(const HandleProcs* procs, Handle handle);
uint8_t* HostMemoryLock(const HandleProcs* procs, Handle handle);
void HostMemoryUnlock(const HandleProcs* procs, Handle handle);

// HSL and HSB images keep hue as a level 0..255 of the full turn; the
// host's colour services count it in degrees.
constexpr bool HueInDegrees(int mode) { return mode == plugInModeHSLColor || mode == plugInModeHSBColor; }
constexpr int32_t HueDegreesOfLevel(uint8_t level) { return (int32_t{level} * 360 + 127) / 255; }
uint8_t HueLevelOfDegrees(int32_t degrees);

// One colour through the host's colour services, hue converted between
// levels and degrees where either mode holds it. Answers the number of
// result channels, or 0 when the host cannot convert it (no colour services,
// a mode without colour space, or an error from the host); the result bytes
// are then untouched.
int32_t HostConvertColor(const ImagingContext& context, const uint8_t* source, uint8_t* result, int fromMode,
                         int toMode);

}  // namespace singlefx
