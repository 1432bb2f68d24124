// The four Monday Morning plug-ins: the tile multiplied by a blurred,
// grained copy of itself, mixed with its grey and brightened. Each module
// is this source built with SINGLEFX_PLUGIN naming its catalogue entry;
// the variant picks the tint table.
#include <string_view>

#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "GrainNoise.h"
#include "MondayMorningKernel.h"
#include "MondayMorningKeys.h"
#include "PluginCatalogue.h"
#include "StandardEffect.h"
#include "TileFrame.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::mondaymorning {
namespace {

struct Variant {
    const char* deliverable;
    const TintTable* tint;
};

constexpr Variant kVariants[] = {
    {"tonefx08", &kPlain},
    {"tonefx10", &kViolet},
    {"tonefx11", &kSepia},
    {"tonefx16", &kBlue},
};

constexpr const TintTable& FindTint(std::string_view deliverable)
{
    for (const Variant& v : kVariants)
        if (deliverable == v.deliverable)
            return *v.tint;
    throw "not a Monday Morning plug-in";
}

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
constexpr const TintTable& kTint = FindTint(SINGLEFX_PLUGIN);

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        CompanionBuffer companion(g, b, in);
        if (!companion.BlurFrom(in, double(Read(b, kSmear))))
            return;
        GrainParams grain{0, 0, Read(b, kGrain)};
        AddGrainNoise(grain, *companion, *companion, 0, 0);
        const int32_t colour = Read(b, kColour), brightness = Read(b, kBrightness);
        ForEachSampleWithCompanion(in, *companion, out, [&](const uint8_t* s, const uint8_t* c, uint8_t* d) {
            StoreRgb(d, MondayMorningPixel(kTint, colour, brightness, LoadRgb(s), LoadRgb(c)));
        });
    });
}

constexpr ControlSpec kControls[] = {
    Control(kGrain, 185),
    Control(kBrightness, 215),
    Control(kSmear, 245),
    Control(kColour, 275),
};

}  // namespace
}  // namespace singlefx::mondaymorning

SINGLEFX_STANDARD_EFFECT(mondaymorning::kInfo, mondaymorning::ProcessTile, mondaymorning::kControls)
