// Weird Lines: the blurred tile is turned into line values in place, then
// every sharp pixel moves by its line value.
#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "StandardEffect.h"
#include "TileFrame.h"
#include "WeirdLinesKernel.h"

namespace singlefx::weirdlines {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin("tonefx04");

// The blur also fills this border around the inner rectangle.
constexpr int32_t kBlurOutset = 4;

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        CompanionBuffer companion(g, b, in);
        if (!companion.BlurFrom(in, double(Slot(b, 2)), kBlurOutset))
            return;
        const LineValues lineValues(Slot(b, 1));
        ForEachSample(*companion, *companion, [&lineValues](const uint8_t* w, uint8_t* v) {
            const int32_t level = lineValues(LineGrey(LoadRgb(w)));
            StoreRgb(v, {level, level, level});
        });
        const LineShift shift(Slot(b, 3));
        ForEachSampleWithCompanion(in, *companion, out, [&shift](const uint8_t* s, const uint8_t* v, uint8_t* d) {
            StoreRgb(d, shift(LoadRgb(s), v[0]));
        });
    });
}

constexpr ControlSpec kControls[] = {
    {.kind = ControlKind::kSlider, .y = 215, .label = "Contrast", .slot = 3, .count = 100, .style = 2, .unit = " %"},
    {.kind = ControlKind::kSlider, .y = 245, .label = "Size", .slot = 2, .count = 20, .style = 2, .unit = " pix"},
    {.kind = ControlKind::kSlider, .y = 275, .label = "Number of Lines", .slot = 1, .count = 255, .style = 2},
};

}  // namespace
}  // namespace singlefx::weirdlines

SINGLEFX_STANDARD_EFFECT(weirdlines::kInfo, weirdlines::ProcessTile, weirdlines::kControls)
