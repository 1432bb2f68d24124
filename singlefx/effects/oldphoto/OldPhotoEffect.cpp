// Old Photo: an optional channel contrast step, grain, and the tone pass,
// all on the output after the first step; no companion.
#include "ChannelContrast.h"
#include "DialogLayout.h"
#include "GrainNoise.h"
#include "OldPhotoKernel.h"
#include "PluginCatalogue.h"
#include "SampleWalk.h"
#include "StandardEffect.h"
#include "TileFrame.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::oldphoto {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals&, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        const int32_t channel = ContrastChannel(Slot(b, 1));
        if (channel >= 0) {
            ChannelContrastParams contrast{0, 0, channel, Slot(b, 2)};
            ApplyChannelContrast(contrast, in, out, 0, 0);
        } else {
            ForEachSample(in, out, [](const uint8_t* s, uint8_t* d) { StoreRgb(d, LoadRgb(s)); });
        }
        GrainParams grain{0, 0, Slot(b, 4)};
        AddGrainNoise(grain, out, out, 0, 0);
        const int32_t brightness = Slot(b, 5), paper = Slot(b, 3);
        ForEachSample(out, out,
                      [&](const uint8_t* s, uint8_t* d) { StoreRgb(d, OldPhotoTone(brightness, paper, LoadRgb(s))); });
    });
}

constexpr const char* kChannelNames[] = {"all", "R", "G", "B"};

// Joined bottom to top: Use Channel first.
constexpr ControlSpec kControls[] = {
    {.kind = ControlKind::kSlider,
     .y = 275,
     .label = "Use Channel",
     .slot = 1,
     .count = 4,
     .step = 1,
     .style = 5,
     .unit = "",
     .names = kChannelNames},
    {.kind = ControlKind::kSlider,
     .y = 245,
     .label = "Contrast",
     .slot = 2,
     .count = 200,
     .step = 1,
     .style = 2,
     .unit = " %"},
    {.kind = ControlKind::kSlider,
     .y = 215,
     .label = "Paper Color",
     .slot = 3,
     .count = 200,
     .step = 1,
     .style = 2,
     .unit = "c"},
    {.kind = ControlKind::kSlider,
     .y = 185,
     .label = "Grain",
     .slot = 4,
     .count = 75,
     .step = 1,
     .style = 2,
     .unit = " %"},
    {.kind = ControlKind::kSlider,
     .y = 155,
     .label = "Brightness",
     .slot = 5,
     .count = 200,
     .step = 1,
     .style = 2,
     .unit = " %"},
};

}  // namespace
}  // namespace singlefx::oldphoto

SINGLEFX_STANDARD_EFFECT(oldphoto::kInfo, oldphoto::ProcessTile, oldphoto::kControls)
