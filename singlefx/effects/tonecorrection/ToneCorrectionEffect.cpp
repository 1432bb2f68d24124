// Contrast Only, Brilliance/Warmth and Polarization: one source, built once
// per plug-in with SINGLEFX_PLUGIN naming its catalogue entry. The three
// share one dialog of two sliders.
#include <string_view>

#include "PluginCatalogue.h"
#include "SampleWalk.h"
#include "StandardEffect.h"
#include "TileFrame.h"
#include "ToneCorrectionDialog.h"
#include "ToneCorrectionKernel.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::tonecorrection {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
constexpr const Variant& kVariant = FindVariant(SINGLEFX_PLUGIN);

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals&, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        if constexpr (kVariant.kind == Kind::kContrastOnly)
            ForEachSampleThrough(ContrastOnlyKernel(Read(b, kBrightness), Read(b, kContrast)), in, out);
        else if constexpr (kVariant.kind == Kind::kBrillianceWarmth)
            ForEachSampleThrough(BrillianceWarmthKernel(Read(b, kWarmth), Read(b, kBrilliance)), in, out);
        else
            ForEachSampleThrough(PolarizationKernel(Read(b, kStrength), Read(b, kRotateFilter)), in, out);
    });
}

constexpr auto kControls = ControlsFor(kVariant);

}  // namespace
}  // namespace singlefx::tonecorrection

SINGLEFX_STANDARD_EFFECT(tonecorrection::kInfo, tonecorrection::ProcessTile, tonecorrection::kControls)
