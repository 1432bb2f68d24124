// Infrared: the false-colour look, its centre and width taken from the
// host's filter rectangle so every tile and the preview share them.
#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "InfraredKernel.h"
#include "InfraredKeys.h"
#include "PluginCatalogue.h"
#include "StandardEffect.h"
#include "TileFrame.h"

namespace singlefx::infrared {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);

constexpr double kBlurRadius = 8.0;

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        CompanionBuffer companion(g, b, in);
        if (!companion.BlurFrom(in, kBlurRadius))
            return;
        const Rect& f = g.record->filterRect;
        const InfraredMapper mapper({f.top, f.left, f.bottom, f.right}, Read(b, kColour), Read(b, kBlur),
                                    Read(b, kCenterSize));
        // The positions the walk visits: the inner rectangle at the step.
        const Rect& inner = in.innerRect;
        const int32_t step = in.step < 1 ? 1 : in.step;
        const DistanceTerms terms(mapper, inner.left, inner.top, (inner.right - inner.left + step - 1) / step,
                                  (inner.bottom - inner.top + step - 1) / step, step);
        ForEachSampleWithCompanionAt(
            in, *companion, out,
            [&mapper, &terms](int32_t x, int32_t y, const uint8_t* s, const uint8_t* c, uint8_t* d) {
                StoreRgb(d, mapper(LoadRgb(s), LoadRgb(c), terms.At(x, y)));
            });
    });
}

// The sliders open at the defaults, not at the slots' values.
constexpr ControlSpec kControls[] = {
    OpeningAtDefault(kCenterSize, 215),
    OpeningAtDefault(kBlur, 245),
    OpeningAtDefault(kColour, 275),
};

}  // namespace
}  // namespace singlefx::infrared

SINGLEFX_STANDARD_EFFECT(infrared::kInfo, infrared::ProcessTile, infrared::kControls)
