// Ink: each channel remapped onto a colour set's range and mixed with the
// unchanged pixel by the strength.
#include "DialogLayout.h"
#include "InkKernel.h"
#include "PluginCatalogue.h"
#include "SampleWalk.h"
#include "StandardEffect.h"
#include "TileFrame.h"

namespace singlefx::ink {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin("tonefx18");

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals&, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        const InkKernel kernel(Slot(b, 1), Slot(b, 2));
        ForEachSampleThrough(kernel, in, out);
    });
}

// Picture i of the selector stands for colour set i.
constexpr ControlSpec kControls[] = {
    {.kind = ControlKind::kPictureSelector, .y = 245, .label = "Color Set", .slot = 2, .count = 5, .popup = "POPUP1"},
    {.kind = ControlKind::kSlider, .y = 275, .label = "Strength", .slot = 1, .count = 100, .style = 2, .unit = " %"},
};

}  // namespace
}  // namespace singlefx::ink

SINGLEFX_STANDARD_EFFECT(ink::kInfo, ink::ProcessTile, ink::kControls)
