// An effect that changes nothing: each tile's pixels are copied from the
// input buffer to the output buffer, so a run must give back its input.
#include <cstring>

#include "EffectModule.h"
#include "ParameterBlock.h"

namespace singlefx {
void BuildPassThroughDialog(PluginGlobals& globals, ParameterBlock& block);
// The module of either kind; each pass-through module names its own as ThisEffect.
const EffectModule& PassThroughModule(bool sharpening);
}  // namespace singlefx

namespace {

void CopyTile(singlefx::PluginGlobals&, singlefx::ParameterBlock& block)
{
    const singlefx::PlaneBuffer& in = block.inBuffer;
    const singlefx::PlaneBuffer& out = block.outBuffer;
    // The preview hands one buffer as both: in place there is nothing to copy.
    if (in.Data() == out.Data())
        return;
    const Rect& tile = out.innerRect;
    const int32_t step = out.step > 0 ? out.step : 1;
    const size_t rowBytes = size_t((tile.right - tile.left) / step) * size_t(out.bytesPerPixel);
    for (int32_t y = tile.top; y < tile.bottom; y += step)
        std::memcpy(singlefx::PixelAddress(out, tile.left, y), singlefx::PixelAddress(in, tile.left, y), rowBytes);
}

constexpr int32_t kDefaults[] = {60, 15, 20};

// The sharpening one carries the sharpening line's names.
constexpr singlefx::EffectModule PassThrough(bool sharpening)
{
    return {
        .effectName = "Pass Through",
        .menuName = "Pass Through...",
        .category = sharpening ? "zel Kerfline 1.0e" : "zel Tintora! 1.0e",
        .eventCode = sharpening ? FX_FOURCC('k', 'f', 'e', '9') : FX_FOURCC('t', 'q', '9', '9'),
        .eventDescription = sharpening ? "zel Kerfline Filter plug-in" : "zel Tintora Filter plug-in",
        .enableInfo = singlefx::kDefaultEnableInfo,
        .supportedModes = singlefx::kSingleEffectModes,
        .sharpening = sharpening,
        .effectWords = 9,
        .keyCount = 3,
        .keyWords = {0, 1, 2},
        .terminologyKeyCount = 0,
        .defaults = kDefaults,
        .defaultCount = 3,
        .setsResetFlag = true,
        .SetComputedDefaults = nullptr,
        .ProcessTile = CopyTile,
        .BuildDialog = singlefx::BuildPassThroughDialog,
        .RunAutoscan = nullptr,
        .helpPageCount = 0,
        .controls = nullptr,
        .controlCount = 0,
    };
}

constexpr singlefx::EffectModule kPassThrough = PassThrough(false);
constexpr singlefx::EffectModule kPassThroughSharpening = PassThrough(true);

}  // namespace

const singlefx::EffectModule& singlefx::PassThroughModule(bool sharpening)
{
    return sharpening ? kPassThroughSharpening : kPassThrough;
}
