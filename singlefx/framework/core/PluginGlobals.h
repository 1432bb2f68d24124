// Per-plug-in working record, kept in a host handle whose address lives in
// the host's data word between calls.
#pragma once

#include <cstdint>

#include "ImagingContext.h"
#include "fxplugin.h"

namespace singlefx {

struct ColorCache;
struct PlaneBuffer;

// Image modes 0..11 that the single-effect plug-ins know.
inline constexpr int kImageModeCount = 12;

// Copies of tiles a run keeps between its tiles.
inline constexpr int kSpareCopyCount = 4;

struct PluginGlobals {
    int16_t* result;                             // the current call's result word
    FilterRecord* record;                        // the current call's filter record
    int32_t colourSpaceOfMode[kImageModeCount];  // host colour-services space, -1 none
    int32_t channelsOfMode[kImageModeCount];
    ColorCache* imageToRgbCache;  // keyed by a pixel in the image's mode
    ColorCache* rgbToImageCache;  // keyed by an RGB pixel
    int32_t accelerationFlag;     // 0 or 1, toggled by the dialog
    int32_t autoscanActive;       // 1 while a sharpening plug-in's scan runs
    // Copies the companions and the blur are done with (unlocked): the next
    // tile refills them rather than faulting in new memory.
    PlaneBuffer* spareCopies[kSpareCopyCount] = {};
    // The plug-in is a sharpening one: its block's layout, its caches and
    // conversions (refreshed by every call from its description).
    bool sharpening;
};

// The acceleration every run starts from: on for a sharpening plug-in, off
// for the others. A dialog opens with it, and a replay keeps it unless its
// recording says otherwise.
inline int32_t OpeningAcceleration(const PluginGlobals& globals) { return globals.sharpening ? 1 : 0; }

// Fills the colour-space and channel tables (Prepare).
void FillModeTables(PluginGlobals& globals);

// What the plane buffers and conversions need of the globals in this call:
// host memory (the fallback store's procs when the host's cannot be used),
// colour services, mode tables, caches and flags.
ImagingContext ImagingContextOf(const PluginGlobals& globals);

}  // namespace singlefx
