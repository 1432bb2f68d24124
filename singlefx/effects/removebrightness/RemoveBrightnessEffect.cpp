// Remove Brightness: the pixel's brightness replaced by one common level,
// its colour kept.
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "RemoveBrightnessKernel.h"
#include "SampleWalk.h"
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

constexpr SettingsLayout kSettings = SettingsLayoutOf(kInfo);

void BuildDialog(PluginGlobals& globals, ParameterBlock& block)
{
    BuildStandardDialog(globals, block, kControls, kSettings);
}

constexpr EffectModule kModule = MakeEffectModule(kInfo, ProcessTile, BuildDialog, kControls);

}  // namespace
}  // namespace singlefx::removebrightness

const singlefx::EffectModule& singlefx::ThisEffect() { return removebrightness::kModule; }
