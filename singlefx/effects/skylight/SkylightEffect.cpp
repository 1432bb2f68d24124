// Skylight Filter: the skylight lens with a blurred companion of the input
// for its local detail.
#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "SkylightKernel.h"
#include "SkylightKeys.h"
#include "StandardEffect.h"
#include "TileFrame.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::skylight {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
// SkylightTone adds a seventh of the input less this blur, so the radius sets how fine the lifted
// detail is; flat areas gain nothing.
constexpr double kBlurRadius = 2.0;

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        CompanionBuffer companion(g, b, in);
        // On failure the callback ends before the companion is read or an output sample is stored.
        if (!companion.BlurFrom(in, kBlurRadius))
            return;
        const int32_t strength = Read(b, kStrength);
        ForEachSampleWithCompanion(in, *companion, out, [strength](const uint8_t* s, const uint8_t* c, uint8_t* d) {
            // At strength 100, grey 128 over a blurred 100 gains 28 / 7 = 4 per channel: 147, 132,
            // 128 instead of 143, 128, 124.
            StoreRgb(d, SkylightPixel(strength, LoadRgb(s), LoadRgb(c)));
        });
    });
}

constexpr ControlSpec kControls[] = {Control(kStrength, 275)};

}  // namespace
}  // namespace singlefx::skylight

SINGLEFX_STANDARD_EFFECT(skylight::kInfo, skylight::ProcessTile, skylight::kControls)
