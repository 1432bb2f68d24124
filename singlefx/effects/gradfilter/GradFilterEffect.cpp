// The eleven graduated hues, the four bicolour presets and the two
// user-defined filters: one source, built once per plug-in with
// SINGLEFX_PLUGIN naming its catalogue entry. Positions are image
// coordinates and the geometry comes from the host's filter rectangle, so
// the preview at any zoom shows what the final run gives.
#include "GradFilterKernel.h"
#include "GradFilterVariants.h"
#include "PluginCatalogue.h"
#include "SampleWalk.h"
#include "StandardEffect.h"
#include "TileFrame.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::gradfilter {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
constexpr const Variant& kVariant = FindVariant(SINGLEFX_PLUGIN);

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        const Rect& f = g.record->filterRect;
        const Gradient gradient({f.top, f.left, f.bottom, f.right}, Read(b, kBlend), Read(b, kShift),
                                TurnOf(Read(b, kRotate)));
        const EndColours ends = EndColoursOf(kVariant, [&b](const Key& k) { return Read(b, k); });
        const TintTable tint(Tint(ends, Read(b, kOpacity)));
        ForEachSampleAt(in, out, [&](int32_t x, int32_t y, const uint8_t* s, uint8_t* d) {
            StoreSample(d, tint(gradient.At(x, y), s[0], s[1], s[2]));
        });
    });
}

constexpr auto kControls = ControlsFor(kVariant);

}  // namespace
}  // namespace singlefx::gradfilter

SINGLEFX_STANDARD_EFFECT(gradfilter::kInfo, gradfilter::ProcessTile, gradfilter::kControls)
