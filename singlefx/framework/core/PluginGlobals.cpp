/*
 * Supplies what the imaging code needs to know of the current call: fixed tables by image mode,
 * copied into the globals, and a context gathered from the globals and the host's record. The
 * tables must be filled before the context's users read them.
 */
#include "PluginGlobals.h"

#include "HostHandles.h"

namespace singlefx {
namespace {

// Host colour-services space per image mode 0..11; -1 where the host has none.
constexpr int32_t kColourSpaceOfMode[kImageModeCount] = {-1, 4, -1, 0, 2, 5, 1, -1, 4, 3, 4, -1};
// Zero marks a mode without a fixed channel count, here mode 7.
constexpr int32_t kChannelsOfMode[kImageModeCount] = {1, 1, 3, 3, 4, 3, 3, 0, 1, 3, 1, 3};

}  // namespace

void FillModeTables(PluginGlobals& globals)
{
    for (int mode = 0; mode < kImageModeCount; ++mode) {
        globals.colourSpaceOfMode[mode] = kColourSpaceOfMode[mode];
        globals.channelsOfMode[mode] = kChannelsOfMode[mode];
    }
}

ImagingContext ImagingContextOf(const PluginGlobals& globals)
{
    ImagingContext context;
    const FilterRecord* record = globals.record;
    context.memory = MemoryProcs(record ? record->handleProcs : nullptr);
    context.colorServices = record ? record->colorServices : nullptr;
    // These point into the globals, so the context must not outlive the lock on their handle.
    context.colourSpaces = globals.colourSpaceOfMode;
    context.channels = globals.channelsOfMode;
    context.imageToRgb = globals.imageToRgbCache;
    context.rgbToImage = globals.rgbToImageCache;
    context.acceleration = globals.accelerationFlag;
    context.scanning = globals.autoscanActive;
    context.sharpening = globals.sharpening;
    // The slots stay writable through the context, although the globals are const here.
    context.spareCopies = const_cast<PlaneBuffer**>(globals.spareCopies);
    context.spareCopyCount = kSpareCopyCount;
    return context;
}

}  // namespace singlefx
