// The six contrast filters and B/W Conversion. Each module is this source
// built with SINGLEFX_PLUGIN naming its catalogue entry; the variant picks
// the filter colour (or the colour circle of B/W Conversion) and the
// labels of its three sliders.
#include <string_view>

#include "ContrastFilterKernel.h"
#include "ContrastFilterKeys.h"
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "SampleWalk.h"
#include "StandardEffect.h"
#include "TileFrame.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::contrastfilter {
namespace {

// Settles at compile time which filter the module is, then runs one of two kernels over each tile.
// SINGLEFX_PLUGIN selects a row of the table; its flag chooses the kernel and the slider keys, and
// its colour feeds the contrast kernel. Both kernels share the same sample loop.
struct Variant {
    const char* deliverable;
    const FilterColour* colour;  // unused by B/W Conversion
    bool bwConversion;
};

constexpr Variant kVariants[] = {
    {"tonefx44", &kRed, false},  {"tonefx33", &kYellow, false}, {"tonefx29", &kGreen, false},
    {"tonefx52", &kCyan, false}, {"tonefx42", &kBlue, false},   {"tonefx38", &kMagenta, false},
    {"tonefx49", &kRed, true},
};

// Compares text, not pointers, and returns a reference into the static table, which lets kVariant
// be a constexpr reference.
constexpr const Variant& FindVariant(std::string_view deliverable)
{
    for (const Variant& v : kVariants)
        if (deliverable == v.deliverable)
            return v;
    // Reaching a throw during constant evaluation is a compile error, so a name without a row
    // stops the build.
    throw "not a contrast filter";
}

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
constexpr const Variant& kVariant = FindVariant(SINGLEFX_PLUGIN);
constexpr bool kBWConversion = kVariant.bwConversion;

// A template because the two kernels share no base class; a kernel needs only a call taking three
// levels and returning Rgb. Both clamp to 0..255, so the byte casts lose nothing.
template <class Kernel>
void RunKernel(const Kernel& kernel, const PlaneBuffer& input, PlaneBuffer& output)
{
    ForEachSample(input, output, [&kernel](const uint8_t* in, uint8_t* out) {
        const Rgb o = kernel(in[0], in[1], in[2]);
        out[0] = uint8_t(o.r);
        out[1] = uint8_t(o.g);
        out[2] = uint8_t(o.b);
    });
}

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals&, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        const int32_t brightness = Read(b, kBrightness);
        // Outside a template the branch not taken must still compile. Either way the keys read
        // slots 1 and 2.
        if constexpr (kBWConversion)
            RunKernel(BWConversionKernel(Read(b, kHue), Read(b, kFilterStrength), brightness), in, out);
        else
            RunKernel(ContrastFilterKernel(*kVariant.colour, Read(b, kSpectrum), Read(b, kContrast), brightness), in,
                      out);
    });
}

constexpr ControlSpec kControls[] = {
    Control(kBrightness, 215),
    Control(kBWConversion ? kFilterStrength : kContrast, 245),
    Control(kBWConversion ? kHue : kSpectrum, 275),
};

}  // namespace
}  // namespace singlefx::contrastfilter

SINGLEFX_STANDARD_EFFECT(contrastfilter::kInfo, contrastfilter::ProcessTile, contrastfilter::kControls)
