// Solarization: the reversal of tones by over-exposure, per channel or
// through the grey, chosen by the method's picture.
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "SampleWalk.h"
#include "SolarizationKernel.h"
#include "StandardEffect.h"
#include "TileFrame.h"

namespace singlefx::solarization {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin("tonefx14");

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals&, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        ForEachSampleThrough(SolarizationKernel(Slot(b, 1), Slot(b, 2)), in, out);
    });
}

// Picture i of the selector stands for method i.
constexpr ControlSpec kControls[] = {
    {.kind = ControlKind::kPictureSelector, .y = 245, .label = "Method", .slot = 2, .count = 6, .popup = "POPUP1"},
    {.kind = ControlKind::kSlider,
     .y = 275,
     .label = "Elapsed Time",
     .slot = 1,
     .count = 100,
     .style = 2,
     .unit = " sec"},
};

}  // namespace
}  // namespace singlefx::solarization

SINGLEFX_STANDARD_EFFECT(solarization::kInfo, solarization::ProcessTile, solarization::kControls)
