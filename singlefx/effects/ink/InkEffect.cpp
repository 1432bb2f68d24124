// Ink: each channel remapped onto a colour set's range and mixed with the
// unchanged pixel by the strength.
#include "DialogLayout.h"
#include "InkKernel.h"
#include "InkKeys.h"
#include "PluginCatalogue.h"
#include "SampleWalk.h"
#include "StandardEffect.h"
#include "TileFrame.h"

namespace singlefx::ink {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals&, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        const InkKernel kernel(Read(b, kStrength), Read(b, kColourSet));
        ForEachSampleThrough(kernel, in, out);
    });
}

constexpr ControlSpec kControls[] = {Control(kColourSet, 245), Control(kStrength, 275)};

}  // namespace
}  // namespace singlefx::ink

SINGLEFX_STANDARD_EFFECT(ink::kInfo, ink::ProcessTile, ink::kControls)
