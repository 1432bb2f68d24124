#include "ColorCaches.h"

#include "ColorCache.h"
#include "PlaneBuffer.h"

namespace singlefx {

bool CreateColorCaches(PluginGlobals& globals)
{
    // Caches of an earlier run are never leaked by a second Prepare.
    ReleaseRunMemory(globals);
    if (globals.record == nullptr)
        return true;
    // A cache whose table cannot be had is kept: it misses, and every colour
    // goes through the host. Only a cache that cannot be made at all fails.
    const bool made = CreateColorCachePair(ImagingContextOf(globals), globals.record->imageMode,
                                           &globals.imageToRgbCache, &globals.rgbToImageCache);
    SetAcceleration(globals, globals.accelerationFlag);
    return made;
}

void ClearColorCaches(PluginGlobals& globals)
{
    if (globals.record == nullptr)
        return;
    ClearColorCachePair(ImagingContextOf(globals), globals.record->imageMode, globals.imageToRgbCache,
                        globals.rgbToImageCache);
    SetAcceleration(globals, globals.accelerationFlag);
}

void SetAcceleration(PluginGlobals& globals, int32_t flag)
{
    globals.accelerationFlag = flag != 0 ? 1 : 0;
    // A sharpening plug-in's caches stay exact whatever they are told.
    for (ColorCache* cache : {globals.imageToRgbCache, globals.rgbToImageCache})
        if (cache != nullptr)
            cache->SetReducedPrecision(globals.accelerationFlag != 0);
}

void ReleaseRunMemory(PluginGlobals& globals)
{
    DeleteColorCache(&globals.imageToRgbCache);
    DeleteColorCache(&globals.rgbToImageCache);
    PlaneBuffer::ReleaseSpareCopies(ImagingContextOf(globals));
}

}  // namespace singlefx
