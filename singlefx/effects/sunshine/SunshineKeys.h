// The keys of Sunshine, and of Sunshine (quick), which records two and
// keeps the reduced chain's fixed settings in its other slots.
#pragma once

#include "EffectKeys.h"
#include "SunshineKernel.h"

namespace singlefx::sunshine {

// Ties each setting of the two plug-ins to its label, slot and default, for the dialog columns and
// the chain to share. The prefilter names come from kPrefilters itself, so a slot value picks the
// same entry in the dialog as in the kernel. This list is written out by hand and must grow with
// that table.
inline constexpr const char* kPrefilterNames[kPrefilterCount] = {
    kPrefilters[0].name, kPrefilters[1].name, kPrefilters[2].name, kPrefilters[3].name,
    kPrefilters[4].name, kPrefilters[5].name, kPrefilters[6].name, kPrefilters[7].name,
};

inline constexpr Key kPrefilter{.label = "Prefilter",
                                .slot = 1,
                                .count = kPrefilterCount,
                                .byDefault = 7,
                                .unit = "",
                                .style = 5,
                                .names = kPrefilterNames};
// 80 applies the prefilter in full; the default 50 moves a level by 50/80 of the difference.
inline constexpr Key kPrefilterStrength{.label = "Prefilter Strength", .slot = 2, .count = 200, .byDefault = 50};
inline constexpr Key kRadius{.label = "Radius", .slot = 3, .count = 30, .byDefault = 12, .unit = " pix"};
inline constexpr Key kIntensity{.label = "Sunlight Intensity", .slot = 4, .count = 300, .byDefault = 75, .step = 3};
// CastLight takes 1 to 4, kAdd to kNone.
inline constexpr Key kAlgorithm = Pictures("Light-Casting Algorithm", 5, 4, 1);
inline constexpr Key kWarmth{.label = "CCR Effect", .slot = 6, .count = 100, .byDefault = 30};
inline constexpr Key kSaturation{.label = "Saturation Correction", .slot = 7, .count = 200, .byDefault = 40};

// Slot numbers are not shared between the plug-ins: slot 3 is the radius in Sunshine.
inline constexpr Key kQuickIntensity{
    .label = "Sunlight Intensity", .slot = 3, .count = 300, .byDefault = 60, .step = 3};
inline constexpr Key kQuickWarmth{.label = "CCR Effect", .slot = 5, .count = 100, .byDefault = 50};
// Written into their slots whatever a key or an older file left there.
inline constexpr Key kQuickFixed[] = {FixedSetting(1, 2), FixedSetting(2, 15), FixedSetting(4, 0), FixedSetting(6, 50),
                                      FixedSetting(7, 40)};

inline constexpr PluginKeys kSunshineKeys =
    Keys({kPrefilter, kPrefilterStrength, kRadius, kIntensity, kAlgorithm, kWarmth, kSaturation});
// Recorded slots 3 and 5 and the five fixed ones cover 1 to 7 without overlap; a fixed entry on a
// recorded slot would overwrite the user's value when the dialog is built.
inline constexpr PluginKeys kQuickKeys = Keys({kQuickIntensity, kQuickWarmth}, kQuickFixed);

}  // namespace singlefx::sunshine
