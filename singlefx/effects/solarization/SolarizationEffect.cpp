// Solarization: the reversal of tones by over-exposure, per channel or
// through the grey, chosen by the method's picture.
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "SampleWalk.h"
#include "SolarizationKernel.h"
#include "SolarizationKeys.h"
#include "StandardEffect.h"
#include "TileFrame.h"

namespace singlefx::solarization {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals&, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        ForEachSampleThrough(SolarizationKernel(Read(b, kElapsedTime), Read(b, kMethod)), in, out);
    });
}

constexpr ControlSpec kControls[] = {Control(kMethod, 245), Control(kElapsedTime, 275)};

}  // namespace
}  // namespace singlefx::solarization

SINGLEFX_STANDARD_EFFECT(solarization::kInfo, solarization::ProcessTile, solarization::kControls)
