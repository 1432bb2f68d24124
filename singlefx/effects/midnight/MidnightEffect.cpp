// The four Midnight tints and Midnight: the input multiplied by a tinted
// copy of its blurred brightness. Each module is this source built with
// SINGLEFX_PLUGIN naming its catalogue entry; the variant picks the tint.
#include <string_view>

#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "MidnightKernel.h"
#include "MidnightKeys.h"
#include "PluginCatalogue.h"
#include "StandardEffect.h"
#include "TileFrame.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::midnight {
namespace {

struct Variant {
    const char* deliverable;
    Tint tint;
};

constexpr Variant kVariants[] = {
    {"tonefx05", Tint::kGreen}, {"tonefx07", Tint::kSepia},     {"tonefx09", Tint::kViolet},
    {"tonefx19", Tint::kBlue},  {"tonefx21", Tint::kOwnColour},
};

constexpr Tint FindTint(std::string_view deliverable)
{
    for (const Variant& v : kVariants)
        if (deliverable == v.deliverable)
            return v.tint;
    throw "not a Midnight plug-in";
}

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
constexpr Tint kTint = FindTint(SINGLEFX_PLUGIN);

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        CompanionBuffer companion(g, b, in);
        // The blur takes any radius; below its smallest it is raised to it.
        if (!companion.BlurFrom(in, double(Read(b, kBlur))))
            return;
        const int32_t brightness = Read(b, kBrightness), colour = Read(b, kColour);
        ForEachSampleWithCompanion(in, *companion, out, [&](const uint8_t* s, const uint8_t* c, uint8_t* d) {
            StoreRgb(d, MidnightPixel(kTint, brightness, colour, LoadRgb(s), LoadRgb(c)));
        });
    });
}

constexpr ControlSpec kControls[] = {Control(kColour, 215), Control(kBlur, 245), Control(kBrightness, 275)};

}  // namespace
}  // namespace singlefx::midnight

SINGLEFX_STANDARD_EFFECT(midnight::kInfo, midnight::ProcessTile, midnight::kControls)
