// Old Photo: an optional channel contrast step, grain, and the tone pass,
// all on the output after the first step; no companion.
#include "ChannelContrast.h"
#include "DialogLayout.h"
#include "GrainNoise.h"
#include "OldPhotoKernel.h"
#include "OldPhotoKeys.h"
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
        const int32_t channel = ContrastChannel(Read(b, kChannel));
        if (channel >= 0) {
            ChannelContrastParams contrast{0, 0, channel, Read(b, kContrast)};
            ApplyChannelContrast(contrast, in, out, 0, 0);
        } else {
            ForEachSample(in, out, [](const uint8_t* s, uint8_t* d) { StoreRgb(d, LoadRgb(s)); });
        }
        GrainParams grain{0, 0, Read(b, kGrain)};
        AddGrainNoise(grain, out, out, 0, 0);
        const int32_t brightness = Read(b, kBrightness), paper = Read(b, kPaperColour);
        ForEachSample(out, out,
                      [&](const uint8_t* s, uint8_t* d) { StoreRgb(d, OldPhotoTone(brightness, paper, LoadRgb(s))); });
    });
}

// Joined bottom to top: Use Channel first.
constexpr ControlSpec kControls[] = {
    Control(kChannel, 275), Control(kContrast, 245),   Control(kPaperColour, 215),
    Control(kGrain, 185),   Control(kBrightness, 155),
};

}  // namespace
}  // namespace singlefx::oldphoto

SINGLEFX_STANDARD_EFFECT(oldphoto::kInfo, oldphoto::ProcessTile, oldphoto::kControls)
