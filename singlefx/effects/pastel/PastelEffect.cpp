// Pastel: soft, chalky colours from the tile and its blur. Settings files
// carry Brightness and Contrast only; Blend travels in the scripting keys.
#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "PastelKernel.h"
#include "PluginCatalogue.h"
#include "StandardEffect.h"
#include "TileFrame.h"

namespace singlefx::pastel {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin("tonefx20");

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        CompanionBuffer companion(g, b, in);
        if (!companion.BlurFrom(in, double(BlurRadius(Slot(b, 3)))))
            return;
        const PastelMapper mapper(Slot(b, 1), Slot(b, 2));
        ForEachSampleWithCompanion(in, *companion, out, [&mapper](const uint8_t* s, const uint8_t* c, uint8_t* d) {
            StoreRgb(d, mapper(LoadRgb(s), LoadRgb(c)));
        });
    });
}

constexpr ControlSpec kControls[] = {
    {.kind = ControlKind::kSlider, .y = 215, .label = "Blend", .slot = 3, .count = 27, .style = 2, .unit = " mm"},
    {.kind = ControlKind::kSlider, .y = 245, .label = "Contrast", .slot = 2, .count = 100, .style = 2, .unit = " %"},
    {.kind = ControlKind::kSlider, .y = 275, .label = "Brightness", .slot = 1, .count = 100, .style = 2, .unit = " %"},
};

}  // namespace
}  // namespace singlefx::pastel

SINGLEFX_STANDARD_EFFECT(pastel::kInfo, pastel::ProcessTile, pastel::kControls)
