// The dialog columns of Sunshine and Sunshine (quick), and the quick
// plug-in's fixed slots.
#pragma once

#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "SunshineKernel.h"

namespace singlefx::sunshine {

inline constexpr const char* kPrefilterNames[kPrefilterCount] = {
    kPrefilters[0].name, kPrefilters[1].name, kPrefilters[2].name, kPrefilters[3].name,
    kPrefilters[4].name, kPrefilters[5].name, kPrefilters[6].name, kPrefilters[7].name,
};

// The picture selector joins first, then the sliders from top to bottom.
inline constexpr ControlSpec kSunshineControls[] = {
    {.kind = ControlKind::kPictureSelector, .y = 155, .label = "Light-Casting Algorithm", .slot = 5, .count = 4},
    {.kind = ControlKind::kSlider,
     .y = 95,
     .label = "Saturation Correction",
     .slot = 7,
     .count = 200,
     .step = 1,
     .style = 2,
     .unit = " %"},
    {.kind = ControlKind::kSlider,
     .y = 125,
     .label = "CCR Effect",
     .slot = 6,
     .count = 100,
     .step = 1,
     .style = 2,
     .unit = " %"},
    {.kind = ControlKind::kSlider,
     .y = 185,
     .label = "Sunlight Intensity",
     .slot = 4,
     .count = 300,
     .step = 3,
     .style = 2,
     .unit = " %"},
    {.kind = ControlKind::kSlider,
     .y = 215,
     .label = "Radius",
     .slot = 3,
     .count = 30,
     .step = 1,
     .style = 2,
     .unit = " pix"},
    {.kind = ControlKind::kSlider,
     .y = 245,
     .label = "Prefilter",
     .slot = 1,
     .count = kPrefilterCount,
     .step = 1,
     .style = 5,
     .unit = "",
     .names = kPrefilterNames},
    {.kind = ControlKind::kSlider,
     .y = 275,
     .label = "Prefilter Strength",
     .slot = 2,
     .count = 200,
     .step = 1,
     .style = 2,
     .unit = " %"},
};

// Sunlight Intensity joins before CCR Effect.
inline constexpr ControlSpec kQuickControls[] = {
    {.kind = ControlKind::kSlider,
     .y = 275,
     .label = "Sunlight Intensity",
     .slot = 3,
     .count = 300,
     .step = 3,
     .style = 2,
     .unit = " %"},
    {.kind = ControlKind::kSlider,
     .y = 245,
     .label = "CCR Effect",
     .slot = 5,
     .count = 100,
     .step = 1,
     .style = 2,
     .unit = " %"},
};

// The fixed slots hold the reduced chain's settings whatever a key or an
// older file left in them.
inline constexpr int32_t kQuickFixedSlots[] = {1, 2, 4, 6, 7};
inline void WriteQuickFixedSlots(ParameterBlock& block)
{
    const PluginInfo& quick = FindPlugin("tonefx03");
    for (int32_t slot : kQuickFixedSlots)
        Slot(block, slot) = quick.defaults[slot - 1];
}

}  // namespace singlefx::sunshine
