// Color Stylizer: the image restyled in one picked colour.
#include "ColorStylizerKernel.h"
#include "ColorStylizerKeys.h"
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "SampleWalk.h"
#include "StandardEffect.h"
#include "TileFrame.h"

namespace singlefx::colorstylizer {
namespace {

// Builds one kernel per tile from the five slots and passes each sample through it, with no
// companion buffer or neighbouring pixels involved.
constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals&, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        // Arguments follow slot order, so blue comes before red; all are int32_t, and a swap would
        // still compile. The default colour 240, 200, 100 gives shifts of 80, 66 and 33.
        const ColorStylizerKernel kernel(Read(b, kSaturation), Read(b, kContrast), Read(b, kColourBlue),
                                         Read(b, kColourGreen), Read(b, kColourRed));
        ForEachSampleThrough(kernel, in, out);
    });
}

constexpr ControlSpec kControls[] = {
    Control(kColourRed, kColourGreen, kColourBlue, 215),
    Control(kContrast, 245),
    Control(kSaturation, 275),
};

}  // namespace
}  // namespace singlefx::colorstylizer

SINGLEFX_STANDARD_EFFECT(colorstylizer::kInfo, colorstylizer::ProcessTile, colorstylizer::kControls)
