// The four Monday Morning plug-ins: the tile multiplied by a blurred,
// grained copy of itself, mixed with its grey and brightened. Each module
// is this source built with SINGLEFX_PLUGIN naming its catalogue entry;
// the variant picks the tint table.
#include <string_view>

#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "GrainNoise.h"
#include "MondayMorningKernel.h"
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
        if (!companion.BlurFrom(in, double(Slot(b, 2))))
            return;
        GrainParams grain{0, 0, Slot(b, 4)};
        AddGrainNoise(grain, *companion, *companion, 0, 0);
        const int32_t colour = Slot(b, 1), brightness = Slot(b, 3);
        ForEachSampleWithCompanion(in, *companion, out, [&](const uint8_t* s, const uint8_t* c, uint8_t* d) {
            StoreRgb(d, MondayMorningPixel(kTint, colour, brightness, LoadRgb(s), LoadRgb(c)));
        });
    });
}

constexpr ControlSpec kControls[] = {
    {.kind = ControlKind::kSlider,
     .y = 185,
     .label = "Grain",
     .slot = 4,
     .count = 50,
     .step = 1,
     .style = 2,
     .unit = ""},
    {.kind = ControlKind::kSlider,
     .y = 215,
     .label = "Brightness",
     .slot = 3,
     .count = 50,
     .step = 1,
     .style = 2,
     .unit = " %"},
    {.kind = ControlKind::kSlider,
     .y = 245,
     .label = "Smear",
     .slot = 2,
     .count = 30,
     .step = 1,
     .style = 3,
     .unit = " pix"},
    {.kind = ControlKind::kSlider,
     .y = 275,
     .label = "Color",
     .slot = 1,
     .count = 100,
     .step = 1,
     .style = 2,
     .unit = " %"},
};

}  // namespace
}  // namespace singlefx::mondaymorning

SINGLEFX_STANDARD_EFFECT(mondaymorning::kInfo, mondaymorning::ProcessTile, mondaymorning::kControls)
