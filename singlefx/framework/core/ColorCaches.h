// The two colour-conversion caches of a plug-in's globals and its spare
// companion copies, alive from Prepare to Finish or to a cancelled Start.
#pragma once

#include "PluginGlobals.h"

namespace singlefx {

struct ColorCache;

// Creates and primes both caches into globals.imageToRgbCache and
// globals.rgbToImageCache; false when memory runs out.
bool CreateColorCaches(PluginGlobals& globals);

// Releases both caches and the spare copies and empties the pointers, so a
// second call does nothing.
void ReleaseRunMemory(PluginGlobals& globals);

}  // namespace singlefx
