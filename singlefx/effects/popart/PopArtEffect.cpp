// Pop Art, Stairs and Saturation To Brightness. Each module is this source
// built with SINGLEFX_PLUGIN naming its catalogue entry. Pop Art and Stairs
// read a blurred companion of the tile only; Saturation To Brightness reads
// the tile itself.
#include "CompanionBuffer.h"
#include "PluginCatalogue.h"
#include "PopArtDialog.h"
#include "PopArtKernel.h"
#include "SampleWalk.h"
#include "StandardEffect.h"
#include "TileFrame.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::popart {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
constexpr Kind kKind = FindVariant(SINGLEFX_PLUGIN).kind;

// The pass over the blurred companion: pixel(blurred levels) per sample.
template <class Pixel>
void RunOnBlurred(PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out, int32_t radius,
                  const Pixel& pixel)
{
    CompanionBuffer companion(g, b, in);
    // A radius below the blur's smallest is raised to it by the blur.
    if (!companion.BlurFrom(in, double(radius)))
        return;
    ForEachSampleWithCompanion(in, *companion, out, [&pixel](const uint8_t*, const uint8_t* c, uint8_t* d) {
        StoreRgb(d, pixel(LoadRgb(c)));
    });
}

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        const int32_t s1 = Slot(b, 1), s2 = Slot(b, 2), s3 = Slot(b, 3);
        if constexpr (kKind == Kind::kPopArt) {
            RunOnBlurred(g, b, in, out, PopArtBlurRadius(s1), [s2, s3](RgbLevels c) { return PopArtPixel(c, s2, s3); });
        } else if constexpr (kKind == Kind::kStairs) {
            RunOnBlurred(g, b, in, out, StairsBlurRadius(s2), [s1, s3](RgbLevels c) { return StairsPixel(c, s1, s3); });
        } else {
            const int32_t s4 = Slot(b, 4);
            ForEachSample(in, out, [s1, s3, s4](const uint8_t* s, uint8_t* d) {
                StoreRgb(d, SaturationToBrightnessPixel(LoadRgb(s), s1, s3, s4));
            });
        }
    });
}

constexpr auto kControls = ControlsFor(kKind);

}  // namespace
}  // namespace singlefx::popart

SINGLEFX_STANDARD_EFFECT(popart::kInfo, popart::ProcessTile, popart::kControls)
