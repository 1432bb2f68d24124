// Weird Dreams: the blurred tile recoloured by bitwise mixes of its
// channels; the sharp tile itself is never read.
#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "StandardEffect.h"
#include "TileFrame.h"
#include "WeirdDreamsKernel.h"

namespace singlefx::weirddreams {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin("tonefx02");

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        const DreamMixer mixer(Slot(b, 1), Slot(b, 2));
        CompanionBuffer companion(g, b, in);
        if (!companion.BlurFrom(in, double(BlurRadius(Slot(b, 2)))) || !mixer.Writes())
            return;
        ForEachSampleWithCompanion(in, *companion, out, [&mixer](const uint8_t*, const uint8_t* c, uint8_t* d) {
            StoreRgb(d, *mixer(LoadRgb(c)));
        });
    });
}

// Picture i of the selector stands for colour set i.
constexpr ControlSpec kControls[] = {
    {.kind = ControlKind::kSlider, .y = 245, .label = "Size", .slot = 2, .count = 100, .style = 2, .unit = " %"},
    {.kind = ControlKind::kPictureSelector, .y = 275, .label = "Color Set", .slot = 1, .count = 6, .popup = "POPUP1"},
};

}  // namespace
}  // namespace singlefx::weirddreams

SINGLEFX_STANDARD_EFFECT(weirddreams::kInfo, weirddreams::ProcessTile, weirddreams::kControls)
