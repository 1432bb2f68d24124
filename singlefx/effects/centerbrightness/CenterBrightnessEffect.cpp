// Lighten Center and Darken Center: one source built twice, the build's
// catalogue name choosing the direction. Positions are image coordinates
// and the geometry comes from the host's filter rectangle, so the preview
// at any zoom shows what the final run gives.
#include <string_view>

#include "CenterBrightnessKernel.h"
#include "CenterBrightnessKeys.h"
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "SampleWalk.h"
#include "StandardEffect.h"
#include "TileFrame.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::centerbrightness {
namespace {

constexpr Direction DirectionOf(std::string_view deliverable)
{
    if (deliverable == "tonefx22")
        return Direction::kLighten;
    if (deliverable == "tonefx24")
        return Direction::kDarken;
    throw "neither Lighten Center nor Darken Center";
}

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
constexpr Direction kDirection = DirectionOf(SINGLEFX_PLUGIN);

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        const Rect& f = g.record->filterRect;
        const CenterShading shading(kDirection, {f.top, f.left, f.bottom, f.right}, Read(b, kCenterSize),
                                    Read(b, kOpacity), Read(b, kDistort));
        ForEachSampleAt(in, out, [&shading](int32_t x, int32_t y, const uint8_t* s, uint8_t* d) {
            StoreSample(d, shading(shading.Shade(x, y), s[0], s[1], s[2]));
        });
    });
}

constexpr ControlSpec kControls[] = {Control(kDistort, 215), Control(kOpacity, 245), Control(kCenterSize, 275)};

}  // namespace
}  // namespace singlefx::centerbrightness

SINGLEFX_STANDARD_EFFECT(centerbrightness::kInfo, centerbrightness::ProcessTile, centerbrightness::kControls)
