// The chains of Sunshine and Sunshine (quick) over one RGB tile: steps
// that work on companions of the tile, with the pixel steps of
// SunshineKernel.h.
#pragma once

#include <cstdint>

#include "ParameterBlock.h"
#include "PlaneBuffer.h"
#include "PluginGlobals.h"

namespace singlefx::sunshine {

struct SunshineSettings {
    int32_t prefilter;
    int32_t prefilterStrength;
    int32_t radius;
    int32_t intensity;
    int32_t algorithm;
    int32_t warmth;
    int32_t saturation;
};

// The slots of Sunshine in order.
SunshineSettings SettingsOf(ParameterBlock& block);

// The whole chain: prefilter, blur, light casting, warming, saturation.
void RunSunshine(PluginGlobals& globals, ParameterBlock& block, PlaneBuffer& input, PlaneBuffer& output,
                 const SunshineSettings& settings);

// The reduced chain with its fixed channel contrast, blur and add.
void RunSunshineQuick(PluginGlobals& globals, ParameterBlock& block, PlaneBuffer& input, PlaneBuffer& output,
                      int32_t intensity, int32_t warmth);

}  // namespace singlefx::sunshine
