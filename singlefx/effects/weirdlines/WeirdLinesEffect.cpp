// Weird Lines: the blurred tile is turned into line values in place, then
// every sharp pixel moves by its line value.
#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "StandardEffect.h"
#include "TileFrame.h"
#include "WeirdLinesKernel.h"
#include "WeirdLinesKeys.h"

namespace singlefx::weirdlines {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);

// The blur also fills this border around the inner rectangle.
constexpr int32_t kBlurOutset = 4;

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        CompanionBuffer companion(g, b, in);
        if (!companion.BlurFrom(in, double(Read(b, kSize)), kBlurOutset))
            return;
        const LineValues lineValues(Read(b, kLines));
        ForEachSample(*companion, *companion, [&lineValues](const uint8_t* w, uint8_t* v) {
            const int32_t level = lineValues(LineGrey(LoadRgb(w)));
            StoreRgb(v, {level, level, level});
        });
        const LineShift shift(Read(b, kContrast));
        ForEachSampleWithCompanion(in, *companion, out, [&shift](const uint8_t* s, const uint8_t* v, uint8_t* d) {
            StoreRgb(d, shift(LoadRgb(s), v[0]));
        });
    });
}

constexpr ControlSpec kControls[] = {Control(kContrast, 215), Control(kSize, 245), Control(kLines, 275)};

}  // namespace
}  // namespace singlefx::weirdlines

SINGLEFX_STANDARD_EFFECT(weirdlines::kInfo, weirdlines::ProcessTile, weirdlines::kControls)
