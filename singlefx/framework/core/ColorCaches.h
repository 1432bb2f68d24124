// The two colour-conversion caches of a plug-in's globals and its spare
// companion copies, alive from Prepare to Finish or to a cancelled Start.
#pragma once

#include "PluginGlobals.h"

namespace singlefx {

struct ColorCache;

// Creates and primes both caches into globals.imageToRgbCache and
// globals.rgbToImageCache, comparing keys as the acceleration flag asks;
// false when memory runs out.
bool CreateColorCaches(PluginGlobals& globals);

// Empties both caches in place and primes them again, comparing keys as the
// acceleration flag asks; takes no memory, so it cannot fail.
void ClearColorCaches(PluginGlobals& globals);

// Sets the acceleration flag (0 or 1) and lets a general plug-in's caches
// compare nearby colours as one while it is on.
void SetAcceleration(PluginGlobals& globals, int32_t flag);

// Releases both caches and the spare copies and empties the pointers, so a
// second call does nothing.
void ReleaseRunMemory(PluginGlobals& globals);

}  // namespace singlefx
