// A pass-through effect with three colour slots and a dialog holding a
// colour selector and OK, Save and Load spots, so a run through the host
// shows what a pick or a loaded file stores: the slots travel out as the
// recorded keys.
#include <cstring>

#include "EffectDialog.h"
#include "EffectModule.h"
#include "FilterProc.h"
#include "ParameterBlock.h"
#include "SettingsFile.h"
#include "SkinColorSelector.h"
#include "SkinHotSpot.h"
#include "SkinWindow.h"

namespace {

// Copies each tile unchanged and offers a dialog that edits three colour slots, so the recorded
// keys are the only thing a run can alter. The module description ties the two halves together:
// the host side calls CopyTile for the pixels and BuildDialog for the controls. The selector
// writes straight into slots 1 to 3 of the block, and the Save and Load spots share one settings
// layout derived from the same description.
void CopyTile(singlefx::PluginGlobals&, singlefx::ParameterBlock& block)
{
    const singlefx::PlaneBuffer& in = block.inBuffer;
    const singlefx::PlaneBuffer& out = block.outBuffer;
    const Rect& tile = out.innerRect;
    // The right edge is exclusive: a tile from 0 to 64 with 3 bytes per pixel gives 192 bytes. The
    // length comes from the output buffer, so the input must use the same pixel size.
    const size_t rowBytes = size_t(tile.right - tile.left) * size_t(out.bytesPerPixel);
    for (int32_t y = tile.top; y < tile.bottom; ++y)
        std::memcpy(singlefx::PixelAddress(out, tile.left, y), singlefx::PixelAddress(in, tile.left, y), rowBytes);
}

// Declared ahead because BuildDialog needs the module for its layout, while the module's constant
// needs the address of BuildDialog.
const singlefx::EffectModule& Effect();

// The colour selector where the colour effects place it; OK at (300, 10),
// Save at (300, 40), Load at (300, 70).
void BuildDialog(singlefx::PluginGlobals&, singlefx::ParameterBlock& block)
{
    using namespace singlefx;
    auto* root = new SkinWindow({.width = 400, .height = 300, .flags = kSkinActive}, block.dialogWindow, nullptr);
    block.rootControl = root;
    // The scripted dialog picks a colour by clicking (170, 225), which must stay inside this
    // control.
    root->AddChild(new SkinColorSelector(
        {.place = {.x = 17, .y = 215, .width = 186, .height = 30, .flags = kSkinActive | kSkinOwned, .parent = root},
         .swatchWidth = 60,
         .swatchHeight = 11,
         .red = &Slot(block, 1),
         .green = &Slot(block, 2),
         .blue = &Slot(block, 3),
         .changedFlag = &block.changedFlag,
         .face = {.typeface = "Arial", .weight = 400, .caption = "Color"},
         .block = &block}));
    // The scripted clicks land at (310, 15) for OK, (310, 45) for Save and (310, 75) for Load;
    // move a spot and its click together.
    root->AddChild(new SkinHotSpot(
        {.x = 300, .y = 10, .width = 40, .height = 20, .flags = kSkinActive | kSkinOwned, .parent = root},
        EffectDialog::OnOk, nullptr, FilterProcBinding()));
    // Static because the spots keep its address after this function returns.
    static const SettingsLayout kLayout = SettingsLayout::Of(Effect());
    void* layout = const_cast<SettingsLayout*>(&kLayout);
    root->AddChild(new SkinHotSpot(
        {.x = 300, .y = 40, .width = 40, .height = 20, .flags = kSkinActive | kSkinOwned, .parent = root},
        EffectDialog::OnSave, layout, FilterProcBinding()));
    root->AddChild(new SkinHotSpot(
        {.x = 300, .y = 70, .width = 40, .height = 20, .flags = kSkinActive | kSkinOwned, .parent = root},
        EffectDialog::OnLoad, layout, FilterProcBinding()));
}

// Three different values in the order red, green, blue, so swapped channels show up in the keys.
constexpr int32_t kDefaults[] = {10, 20, 30};

constexpr singlefx::EffectModule kColourPick{
    .effectName = "Colour Pick",
    .menuName = "Colour Pick...",
    .category = "zel Tintora! 1.0e",
    .eventCode = FX_FOURCC('t', 'q', '9', '8'),
    .eventDescription = "zel Tintora Filter plug-in",
    .enableInfo = singlefx::kDefaultEnableInfo,
    .supportedModes = singlefx::kSingleEffectModes,
    .effectWords = 9,
    .keyCount = 3,
    .keyWords = {0, 1, 2},
    .terminologyKeyCount = 0,
    .defaults = kDefaults,
    .defaultCount = 3,
    .setsResetFlag = true,
    .SetComputedDefaults = nullptr,
    .ProcessTile = CopyTile,
    .BuildDialog = BuildDialog,
    .RunAutoscan = nullptr,
    .helpPageCount = 0,
    .controls = nullptr,
    .controlCount = 0,
};

const singlefx::EffectModule& Effect() { return kColourPick; }

}  // namespace

// Defined outside the unnamed namespace, since the framework links against this name.
const singlefx::EffectModule& singlefx::ThisEffect() { return kColourPick; }
