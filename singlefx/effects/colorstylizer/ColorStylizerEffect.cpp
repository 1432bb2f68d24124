// Color Stylizer: the image restyled in one picked colour.
#include "ColorStylizerKernel.h"
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "SampleWalk.h"
#include "StandardEffect.h"
#include "TileFrame.h"

namespace singlefx::colorstylizer {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin("tonefx23");

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals&, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        const ColorStylizerKernel kernel(Slot(b, 1), Slot(b, 2), Slot(b, 3), Slot(b, 4), Slot(b, 5));
        ForEachSampleThrough(kernel, in, out);
    });
}

// The picker writes red, green and blue into slots 5, 4 and 3.
constexpr ControlSpec kControls[] = {
    {.kind = ControlKind::kColourSelector, .y = 215, .label = "Color", .slot = 5, .greenSlot = 4, .blueSlot = 3},
    {.kind = ControlKind::kSlider, .y = 245, .label = "Contrast", .slot = 2, .count = 100, .style = 2, .unit = " %"},
    {.kind = ControlKind::kSlider, .y = 275, .label = "Saturation", .slot = 1, .count = 100, .style = 2, .unit = " %"},
};

}  // namespace
}  // namespace singlefx::colorstylizer

SINGLEFX_STANDARD_EFFECT(colorstylizer::kInfo, colorstylizer::ProcessTile, colorstylizer::kControls)
