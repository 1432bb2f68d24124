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
        if constexpr (kKind == Kind::kPopArt) {
            const int32_t brightness = Read(b, kBrightness), saturation = Read(b, kSaturation);
            RunOnBlurred(g, b, in, out, PopArtBlurRadius(Read(b, kSize)),
                         [=](RgbLevels c) { return PopArtPixel(c, brightness, saturation); });
        } else if constexpr (kKind == Kind::kStairs) {
            const int32_t colour = Read(b, kStairColour), contrast = Read(b, kStairContrast);
            RunOnBlurred(g, b, in, out, StairsBlurRadius(Read(b, kStairSize)),
                         [=](RgbLevels c) { return StairsPixel(c, colour, contrast); });
        } else {
            const int32_t brightness = Read(b, kToBrightness), saturation = Read(b, kFromSaturation),
                          nudge = Read(b, kNudge);
            ForEachSample(in, out, [=](const uint8_t* s, uint8_t* d) {
                StoreRgb(d, SaturationToBrightnessPixel(LoadRgb(s), brightness, saturation, nudge));
            });
        }
    });
}

constexpr auto kControls = ControlsFor(kKind);

}  // namespace
}  // namespace singlefx::popart

SINGLEFX_STANDARD_EFFECT(popart::kInfo, popart::ProcessTile, popart::kControls)
