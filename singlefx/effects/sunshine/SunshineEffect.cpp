// Sunshine and Sunshine (quick): one source, two modules, built with
// SINGLEFX_PLUGIN naming the catalogue entry. The quick plug-in runs the
// reduced chain with fixed settings, which it also keeps in its fixed
// slots.
#include <string_view>

#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "SunshineChain.h"
#include "SunshineControls.h"
#include "TileFrame.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::sunshine {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
constexpr bool kQuick = std::string_view(SINGLEFX_PLUGIN) == "tonefx03";
static_assert(kQuick || std::string_view(SINGLEFX_PLUGIN) == "tonefx01", "not a Sunshine plug-in");

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        if constexpr (kQuick)
            RunSunshineQuick(g, b, in, out, Read(b, kQuickIntensity), Read(b, kQuickWarmth));
        else
            RunSunshine(g, b, in, out, SettingsOf(b));
    });
}

constexpr SettingsLayout kSettings = SettingsLayoutOf(kInfo);

void BuildDialog(PluginGlobals& globals, ParameterBlock& block)
{
    if constexpr (kQuick) {
        WriteQuickFixedSlots(block);
        BuildStandardDialog(globals, block, kQuickControls, kSettings);
    } else {
        BuildStandardDialog(globals, block, kSunshineControls, kSettings);
    }
}

constexpr EffectModule kModule = MakeEffectModule(
    kInfo, ProcessTile, BuildDialog,
    kQuick ? std::span<const ControlSpec>(kQuickControls) : std::span<const ControlSpec>(kSunshineControls));

}  // namespace
}  // namespace singlefx::sunshine

const singlefx::EffectModule& singlefx::ThisEffect() { return sunshine::kModule; }
