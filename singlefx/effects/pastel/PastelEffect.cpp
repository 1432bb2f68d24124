// Pastel: soft, chalky colours from the tile and its blur. Settings files
// carry Brightness and Contrast only; Blend travels in the scripting keys.
#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "PastelKernel.h"
#include "PastelKeys.h"
#include "PluginCatalogue.h"
#include "StandardEffect.h"
#include "TileFrame.h"

namespace singlefx::pastel {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        CompanionBuffer companion(g, b, in);
        if (!companion.BlurFrom(in, double(BlurRadius(Read(b, kBlend)))))
            return;
        const PastelMapper mapper(Read(b, kBrightness), Read(b, kContrast));
        ForEachSampleWithCompanion(in, *companion, out, [&mapper](const uint8_t* s, const uint8_t* c, uint8_t* d) {
            StoreRgb(d, mapper(LoadRgb(s), LoadRgb(c)));
        });
    });
}

constexpr ControlSpec kControls[] = {Control(kBlend, 215), Control(kContrast, 245), Control(kBrightness, 275)};

}  // namespace
}  // namespace singlefx::pastel

SINGLEFX_STANDARD_EFFECT(pastel::kInfo, pastel::ProcessTile, pastel::kControls)
