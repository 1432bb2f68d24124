// Remove Brightness: the pixel's brightness replaced by one common level,
// its colour kept.
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "RemoveBrightnessKernel.h"
#include "SampleWalk.h"
#include "StandardEffect.h"
#include "TileFrame.h"

namespace singlefx::removebrightness {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin("tonefx51");

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals&, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        ForEachSampleThrough(RemoveBrightnessKernel(Slot(b, 1), Slot(b, 2)), in, out);
    });
}

constexpr ControlSpec kControls[] = {
    {.kind = ControlKind::kSlider, .y = 245, .label = "Saturation", .slot = 2, .count = 200, .style = 2, .unit = " %"},
    {.kind = ControlKind::kSlider, .y = 275, .label = "Brightness", .slot = 1, .count = 100, .style = 2, .unit = " %"},
};

}  // namespace
}  // namespace singlefx::removebrightness

SINGLEFX_STANDARD_EFFECT(removebrightness::kInfo, removebrightness::ProcessTile, removebrightness::kControls)
