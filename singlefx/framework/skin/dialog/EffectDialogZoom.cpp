// The dialog's zoom and acceleration commands.
#include "ColorCaches.h"
#include "EffectDialog.h"
#include "ParameterBlock.h"
#include "SkinImageButton.h"
#include "SkinLabel.h"
#include "SkinWindow.h"

namespace singlefx {
namespace {

constexpr int32_t kSmallestZoom = 10;  // 1:10, the farthest the commands go

// Answers null for a missing binding as well as for a binding without a block, so the commands
// need a single test.
ParameterBlock* BlockOfBinding(void* user2)
{
    auto* binding = static_cast<DialogBinding*>(user2);
    return binding != nullptr ? static_cast<ParameterBlock*>(binding->block) : nullptr;
}

// A new ratio: the preview relayouts on the refresh, the label follows.
int32_t ApplyZoom(ParameterBlock& block, int32_t ratio)
{
    // Stored before the dispatch, so that controls reading the block during the refresh find the
    // new ratio.
    block.zoom = ratio;
    if (block.rootControl != nullptr)
        Dispatch(block.rootControl, 0, 0, nullptr, kSkinRefresh);
    // A ratio of 3 is shown as "1:3".
    if (block.zoomLabel != nullptr)
        block.zoomLabel->SetText("%s%i", {"1:", ratio});
    return 1;
}

}  // namespace

int32_t EffectDialog::OnZoomOut(void*, int32_t, int32_t, void*, int32_t, void* user2)
{
    ParameterBlock* block = BlockOfBinding(user2);
    // From 9 the ratio still goes to 10; at 10 the command is refused. A larger ratio set
    // elsewhere is refused as well.
    if (block == nullptr || block->zoom >= kSmallestZoom)
        return 0;
    return ApplyZoom(*block, block->zoom + 1);
}

int32_t EffectDialog::OnZoomIn(void*, int32_t, int32_t, void*, int32_t, void* user2)
{
    ParameterBlock* block = BlockOfBinding(user2);
    // From 2 the ratio goes to 1, the lower limit; it can never reach 0 here.
    if (block == nullptr || block->zoom <= 1)
        return 0;
    return ApplyZoom(*block, block->zoom - 1);
}

int32_t EffectDialog::OnZoomActualSize(void*, int32_t, int32_t, void*, int32_t, void* user2)
{
    ParameterBlock* block = BlockOfBinding(user2);
    // Already at 1:1, so the refresh and the label update are spared.
    if (block == nullptr || block->zoom == 1)
        return 0;
    return ApplyZoom(*block, 1);
}

int32_t EffectDialog::OnToggleAcceleration(void*, int32_t, int32_t, void*, int32_t, void* user2)
{
    ParameterBlock* block = BlockOfBinding(user2);
    if (block == nullptr || block->globals == nullptr)
        return 1;
    PluginGlobals& globals = *block->globals;
    // Nearby colours share cache entries while acceleration is on (a
    // sharpening plug-in's exact caches keep their keys whole).
    SetAcceleration(globals, globals.accelerationFlag != 0 ? 0 : 1);
    // Chosen after the switch above, so the picture matches the new state and not the one just
    // left.
    const HBitmap look = globals.accelerationFlag != 0 ? block->accelerationOnBitmap : block->accelerationOffBitmap;
    if (block->accelerationButton != nullptr) {
        // Both looks get the same bitmap, so the picture tells the state of the flag and does not
        // change while the button is held down.
        block->accelerationButton->SetBitmap(look);
        block->accelerationButton->SetPressedBitmap(look);
    }
    if (block->rootControl != nullptr)
        Dispatch(block->rootControl, 0, 0, nullptr, kSkinRefresh);
    return 1;
}

}  // namespace singlefx
