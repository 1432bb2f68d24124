// Sunshine and Sunshine (quick): one source, two modules, built with
// SINGLEFX_PLUGIN naming the catalogue entry. The quick plug-in runs the
// reduced chain with fixed settings, which it also keeps in its fixed
// slots.
#include <string_view>

#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "SunshineChain.h"
#include "SunshineKernel.h"
#include "TileFrame.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::sunshine {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
constexpr bool kQuick = std::string_view(SINGLEFX_PLUGIN) == "tonefx03";
static_assert(kQuick || std::string_view(SINGLEFX_PLUGIN) == "tonefx01", "not a Sunshine plug-in");

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        if constexpr (kQuick)
            RunSunshineQuick(g, b, in, out, Slot(b, 3), Slot(b, 5));
        else
            RunSunshine(g, b, in, out, SettingsOf(b));
    });
}

constexpr const char* kPrefilterNames[kPrefilterCount] = {
    kPrefilters[0].name, kPrefilters[1].name, kPrefilters[2].name, kPrefilters[3].name,
    kPrefilters[4].name, kPrefilters[5].name, kPrefilters[6].name, kPrefilters[7].name,
};

// The picture selector joins first, then the sliders from top to bottom.
constexpr ControlSpec kSunshineControls[] = {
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
constexpr ControlSpec kQuickControls[] = {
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

constexpr SettingsLayout kSettings = SettingsLayoutOf(kInfo);

void BuildDialog(PluginGlobals& globals, ParameterBlock& block)
{
    if constexpr (kQuick) {
        // The fixed slots hold the reduced chain's settings whatever a
        // key or an older file left in them.
        for (int32_t slot : {1, 2, 4, 6, 7})
            Slot(block, slot) = kInfo.defaults[slot - 1];
        BuildStandardDialog(globals, block, kQuickControls, kSettings);
    } else {
        BuildStandardDialog(globals, block, kSunshineControls, kSettings);
    }
}

constexpr EffectModule kModule = MakeEffectModule(kInfo, ProcessTile, BuildDialog);

}  // namespace
}  // namespace singlefx::sunshine

const singlefx::EffectModule& singlefx::ThisEffect() { return sunshine::kModule; }
