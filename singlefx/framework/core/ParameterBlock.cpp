/*
 * Lays a view of references over a raw block of memory in either of two layouts, so that code
 * using the view need not ask which one it has. The layout is resolved once, at construction, and
 * writes through the view then land in the block itself, so the memory must stay in place while
 * the view is used. A held block brings its own zeroed memory. The remaining functions ready a
 * block for a run by tying its tile buffers to the filter record and emptying its dialog pointers.
 */
#include "ParameterBlock.h"

namespace singlefx {
namespace {

// The two layouts keep the offsets the host's blocks were written with.
static_assert(offsetof(GeneralBlockLayout, statusLabel) == 88 && offsetof(GeneralBlockLayout, zoom) == 96 &&
              offsetof(GeneralBlockLayout, effect) == 100 && offsetof(GeneralBlockLayout, common) == 160 &&
              sizeof(GeneralBlockLayout) == 832);
// Without a status label, zoom sits 8 bytes earlier. The effect words end at 92 + 2061 * 4 = 8336,
// a multiple of 8, so the common part follows without padding.
static_assert(offsetof(SharpeningBlockLayout, zoom) == 88 && offsetof(SharpeningBlockLayout, effect) == 92 &&
              offsetof(SharpeningBlockLayout, common) == 8336 && sizeof(SharpeningBlockLayout) == 9008);
static_assert(offsetof(BlockCommon, inBuffer) == 448 && offsetof(BlockCommon, accelerationOnBitmap) == 664);

}  // namespace

// Only takes addresses and reads nothing from the block, so its contents may still be arbitrary;
// the memory must be non-null and suitably aligned.
ParameterBlock::Places ParameterBlock::PlacesOf(void* memory, bool sharpening)
{
    if (sharpening) {
        auto& layout = *static_cast<SharpeningBlockLayout*>(memory);
        return {&layout.head, nullptr, &layout.zoom, layout.effect, &layout.common};
    }
    auto& layout = *static_cast<GeneralBlockLayout*>(memory);
    return {&layout.head, &layout.statusLabel, &layout.zoom, layout.effect, &layout.common};
}

ParameterBlock::ParameterBlock(void* memory, bool sharpening)
    : ParameterBlock(PlacesOf(memory, sharpening), memory, sharpening)
{
}

// References can be bound only in this list and never move afterwards. Binding statusLabel to
// noStatusLabel_ before that member is initialised is fine, as only its address is taken.
ParameterBlock::ParameterBlock(const Places& places, void* memory, bool sharpening)
    : sharpening(sharpening),
      memory(memory),
      skinBitmap(places.head->skinBitmap),
      dialogWindow(places.head->dialogWindow),
      rootControl(places.head->rootControl),
      bitmapList(places.head->bitmapList),
      moduleInstance(places.head->moduleInstance),
      changedFlag(places.head->changedFlag),
      zoomLabel(places.head->zoomLabel),
      infoLabels(places.head->infoLabels),
      statusLabel(places.statusLabel != nullptr ? *places.statusLabel : noStatusLabel_),
      zoom(*places.zoom),
      effect(places.effect),
      helpWindow(places.common->helpWindow),
      helpRoot(places.common->helpRoot),
      helpPages(places.common->helpPages),
      helpPage(places.common->helpPage),
      dialogMarker(places.common->dialogMarker),
      tileWidth(places.common->tileWidth),
      tileHeight(places.common->tileHeight),
      tileMargin(places.common->tileMargin),
      inBuffer(places.common->inBuffer),
      outBuffer(places.common->outBuffer),
      dialogOutcome(places.common->dialogOutcome),
      globals(places.common->globals),
      dialogOpen(places.common->dialogOpen),
      accelerationButton(places.common->accelerationButton),
      accelerationOffBitmap(places.common->accelerationOffBitmap),
      accelerationOnBitmap(places.common->accelerationOnBitmap)
{
}

std::max_align_t* HeldParameterBlock::Allocate(bool sharpening)
{
    // Rounds up to whole units so that the array is aligned for either layout: with 16-byte units,
    // 832 bytes give 847 / 16 = 52. The parentheses in the next line zero the memory.
    const size_t units = (BlockBytes(sharpening) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    return new std::max_align_t[units]();
}

// The base is built before bytes_, so the allocation happens in its argument and bytes_ then takes
// ownership through the base's memory pointer.
HeldParameterBlock::HeldParameterBlock(bool sharpening)
    : ParameterBlock(Allocate(sharpening), sharpening), bytes_(static_cast<std::max_align_t*>(memory))
{
}

void BindTileBuffers(ParameterBlock& block, FilterRecord& record)
{
    // Points at the record's field instead of copying it, so a later change to the rectangle shows
    // at once. A record at another address needs a new binding, which DoContinue makes on each
    // call.
    block.inBuffer.outerRectRef = &record.inRect;
    block.inBuffer.imageModeRef = &record.imageMode;
    block.inBuffer.dataRef = &record.inData;
    block.inBuffer.rowBytesRef = &record.inRowBytes;
    block.inBuffer.memory = nullptr;
    block.outBuffer.outerRectRef = &record.outRect;
    block.outBuffer.imageModeRef = &record.imageMode;
    block.outBuffer.dataRef = &record.outData;
    block.outBuffer.rowBytesRef = &record.outRowBytes;
    block.outBuffer.memory = nullptr;
}

// Needs globals.record to be set. Effect slots, tile sizes, dialog marker and outcome are left as
// they are, so what DoPrepare stored before this call survives.
void InitParameterBlock(ParameterBlock& block, PluginGlobals& globals)
{
    BindTileBuffers(block, *globals.record);
    block.globals = &globals;
    // A block the host kept from an earlier run still holds that run's
    // dialog pointers; none of them is valid now.
    block.skinBitmap = nullptr;
    block.dialogWindow = nullptr;
    block.rootControl = nullptr;
    block.bitmapList = nullptr;
    block.zoomLabel = nullptr;
    for (SkinLabel*& label : block.infoLabels)
        label = nullptr;
    // On a sharpening block this writes to the view's own cell, so no layout test is needed.
    block.statusLabel = nullptr;
    block.helpWindow = nullptr;
    block.helpRoot = nullptr;
    for (PlatformBitmap*& page : block.helpPages)
        page = nullptr;
    block.accelerationButton = nullptr;
    block.accelerationOffBitmap = nullptr;
    block.accelerationOnBitmap = nullptr;
}

}  // namespace singlefx
