// Duplex: a monochrome print in the chosen colour, its brightness raised by
// the strongly blurred image's red. The slots hold the colour as blue,
// green, red, behind one colour selector.
#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "DuplexKernel.h"
#include "DuplexKeys.h"
#include "PluginCatalogue.h"
#include "StandardEffect.h"
#include "TileFrame.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::duplex {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
constexpr double kBlurRadius = 20.0;

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        CompanionBuffer companion(g, b, in);
        if (!companion.BlurFrom(in, kBlurRadius))
            return;
        const PulledColour pulled = PullColour({Read(b, kColourBlue), Read(b, kColourGreen), Read(b, kColourRed)});
        ForEachSampleWithCompanion(in, *companion, out, [&pulled](const uint8_t* s, const uint8_t* c, uint8_t* d) {
            StoreRgb(d, DuplexPixel(pulled, LoadRgb(s), c[0]));
        });
    });
}

constexpr ControlSpec kControls[] = {Control(kColourRed, kColourGreen, kColourBlue, 275)};

}  // namespace
}  // namespace singlefx::duplex

SINGLEFX_STANDARD_EFFECT(duplex::kInfo, duplex::ProcessTile, duplex::kControls)
