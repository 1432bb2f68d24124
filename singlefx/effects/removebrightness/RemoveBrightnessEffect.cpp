// Remove Brightness: the pixel's brightness replaced by one common level,
// its colour kept.
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "RemoveBrightnessKernel.h"
#include "RemoveBrightnessKeys.h"
#include "SampleWalk.h"
#include "StandardEffect.h"
#include "TileFrame.h"

namespace singlefx::removebrightness {
namespace {

// Reads two slots for each tile, builds a kernel from them and runs it from the input buffer to
// the output buffer. The closing macro takes the catalogue entry, the tile function and the two
// controls.
constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals&, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        // Brightness comes first: both arguments are int32_t, so a swap would compile and exchange
        // level and gain.
        ForEachSampleThrough(RemoveBrightnessKernel(Read(b, kBrightness), Read(b, kSaturation)), in, out);
    });
}

constexpr ControlSpec kControls[] = {Control(kSaturation, 245), Control(kBrightness, 275)};

}  // namespace
}  // namespace singlefx::removebrightness

SINGLEFX_STANDARD_EFFECT(removebrightness::kInfo, removebrightness::ProcessTile, removebrightness::kControls)
