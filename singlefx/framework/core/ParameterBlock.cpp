#include "ParameterBlock.h"

namespace singlefx {

void BindTileBuffers(ParameterBlock& block, FilterRecord& record)
{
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
#if !SINGLEFX_SHARPENING
    block.statusLabel = nullptr;
#endif
    block.helpWindow = nullptr;
    block.helpRoot = nullptr;
    for (PlatformBitmap*& page : block.helpPages)
        page = nullptr;
    block.accelerationButton = nullptr;
    block.accelerationOffBitmap = nullptr;
    block.accelerationOnBitmap = nullptr;
}

}  // namespace singlefx
