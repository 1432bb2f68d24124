// Weird Dreams: the blurred tile recoloured by bitwise mixes of its
// channels; the sharp tile itself is never read.
#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "StandardEffect.h"
#include "TileFrame.h"
#include "WeirdDreamsKernel.h"
#include "WeirdDreamsKeys.h"

namespace singlefx::weirddreams {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        const DreamMixer mixer(Read(b, kColourSet), Read(b, kSize));
        CompanionBuffer companion(g, b, in);
        if (!companion.BlurFrom(in, double(BlurRadius(Read(b, kSize)))) || !mixer.Writes())
            return;
        ForEachSampleWithCompanion(in, *companion, out, [&mixer](const uint8_t*, const uint8_t* c, uint8_t* d) {
            StoreRgb(d, *mixer(LoadRgb(c)));
        });
    });
}

constexpr ControlSpec kControls[] = {Control(kSize, 245), Control(kColourSet, 275)};

}  // namespace
}  // namespace singlefx::weirddreams

SINGLEFX_STANDARD_EFFECT(weirddreams::kInfo, weirddreams::ProcessTile, weirddreams::kControls)
