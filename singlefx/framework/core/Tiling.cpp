/*
 * Cuts a filter rectangle into tiles, row by row and left to right, and keeps a host record and a
 * parameter block in step with the walk. FirstTile and NextTile are pure rectangle arithmetic;
 * BeginTiling and AdvanceTile wrap them, writing the request to the record and the tile to both
 * buffers' inner rectangles. Nothing else remembers the position, so outRect and innerRect must
 * survive from one step to the next. BeginTiling has to come first, then AdvanceTile until it
 * returns false, then EndTiling.
 */
#include "Tiling.h"

#include "ParameterBlock.h"
#include "PluginGlobals.h"

namespace singlefx {
namespace {

// Tile geometry from a host-kept block may be anything; walking with a
// width or height of 0 would never reach the end of the rectangle.
void EnsureUsableGeometry(ParameterBlock& block)
{
    // One bad value resets all three, so a width of 40000 with height 200 and margin 100 becomes
    // the default set. The upper limit matches the 16-bit coordinates of Rect; a margin of 0 is
    // allowed.
    const auto usable = [](int32_t v, int32_t low) { return v >= low && v <= 32767; };
    if (!usable(block.tileWidth, 1) || !usable(block.tileHeight, 1) || !usable(block.tileMargin, 0)) {
        block.tileWidth = kDefaultTileWidth;
        block.tileHeight = kDefaultTileHeight;
        block.tileMargin = kDefaultTileMargin;
    }
}

void Progress(PluginGlobals& globals, int32_t done, int32_t total)
{
    if (globals.record && globals.record->progressProc)
        globals.record->progressProc(done, total);
}

// The high plane is inclusive, so 4 planes give the range 0 to 3. DescribeTileBuffers derives
// bytesPerPixel from it, so this must run first.
void SetAllPlanesAndPadding(FilterRecord& record)
{
    record.inLoPlane = 0;
    record.outLoPlane = 0;
    record.outHiPlane = int16_t(record.planes - 1);
    record.inHiPlane = record.outHiPlane;
    record.inputPadding = 255;
    record.outputPadding = 255;
    record.maskPadding = 255;
}

// Both buffers follow the record's current request; the output buffer's
// inner rectangle is the tile.
void DescribeTileBuffers(ParameterBlock& block, FilterRecord& record, const Rect& tile)
{
    BindTileBuffers(block, record);
    block.inBuffer.rect = record.inRect;
    block.inBuffer.innerRect = tile;
    block.inBuffer.step = 1;
    block.inBuffer.bytesPerPixel = record.inHiPlane + 1;
    block.outBuffer.rect = record.outRect;
    block.outBuffer.innerRect = tile;
    block.outBuffer.step = 1;
    block.outBuffer.bytesPerPixel = record.outHiPlane + 1;
    // Runs after the rectangles are assigned, so that the products belong to the current request.
    UpdateCornerProducts(block.inBuffer);
    UpdateCornerProducts(block.outBuffer);
}

}  // namespace

void SetTileDefaults(ParameterBlock& block)
{
    block.tileWidth = kDefaultTileWidth;
    block.tileHeight = kDefaultTileHeight;
    block.tileMargin = kDefaultTileMargin;
    block.changedFlag = 0;
}

void FirstTile(Rect filterRect, Rect& request, Rect& tile, int32_t tileWidth, int32_t tileHeight, int32_t margin)
{
    const int32_t T = filterRect.top, L = filterRect.left, B = filterRect.bottom, R = filterRect.right;
    request.top = tile.top = int16_t(T);
    request.left = tile.left = int16_t(L);
    // A remainder of up to tile plus margin stays whole. With 200 and 100, a height of 300 is one
    // tile, while 301 is cut into 200 and 101.
    if (int64_t(B) - T > int64_t(tileHeight) + margin) {
        tile.bottom = int16_t(T + tileHeight);
        request.bottom = int16_t(T + tileHeight + margin);
    } else {
        tile.bottom = request.bottom = int16_t(B);
    }
    if (int64_t(R) - L > int64_t(tileWidth) + margin) {
        tile.right = int16_t(L + tileWidth);
        request.right = int16_t(L + tileWidth + margin);
    } else {
        tile.right = request.right = int16_t(R);
    }
}

bool NextTile(Rect filterRect, Rect& request, Rect& tile, int32_t tileWidth, int32_t tileHeight, int32_t margin)
{
    const int64_t L = filterRect.left, B = filterRect.bottom, R = filterRect.right;
    const int64_t w = tileWidth, h = tileHeight, m = margin;
    // A request that stops short of the right edge means the row has more tiles. The request's
    // left edge must be taken from tile.right before that moves on.
    if (request.right < R) {
        request.left = int16_t(tile.right - m);
        tile.left = tile.right;
        // The same cut rule as in FirstTile, since request.left + m is the new tile's left edge.
        // At tile.left 200 with R = 450, 100 + 200 + 200 is not below 450, so the tile takes the
        // remaining 250.
        if (request.left + w + 2 * m < R) {
            tile.right = int16_t(tile.right + w);
            request.right = int16_t(request.right + w);
        } else {
            tile.right = request.right = int16_t(R);
        }
        return true;
    }
    // Nothing has been written yet on this path, which is what leaves both rectangles unchanged at
    // the end.
    if (request.bottom >= B)
        return false;
    request.left = tile.left = int16_t(L);
    if (R - L > w + m) {
        tile.right = int16_t(L + w);
        request.right = int16_t(L + w + m);
    } else {
        tile.right = request.right = int16_t(R);
    }
    request.top = int16_t(tile.bottom - m);
    tile.top = tile.bottom;
    if (request.top + h + 2 * m < B) {
        tile.bottom = int16_t(tile.bottom + h);
        request.bottom = int16_t(request.bottom + h);
    } else {
        tile.bottom = request.bottom = int16_t(B);
    }
    return true;
}

void BeginTiling(PluginGlobals& globals, ParameterBlock& block)
{
    FilterRecord& record = *globals.record;
    Progress(globals, 1, 100);
    SetAllPlanesAndPadding(record);
    EnsureUsableGeometry(block);
    Rect tile{};
    FirstTile(record.filterRect, record.outRect, tile, block.tileWidth, block.tileHeight, block.tileMargin);
    record.inRect = record.outRect;
    DescribeTileBuffers(block, record, tile);
    record.maskRect = Rect{0, 0, 0, 0};
    record.inputRate = 0;
    record.maskRate = 0;
    // Needs the inner rectangle set by DescribeTileBuffers, so the first tile is already counted
    // here.
    ReportTileProgress(globals, block);
}

bool AdvanceTile(PluginGlobals& globals, ParameterBlock& block)
{
    FilterRecord& record = *globals.record;
    EnsureUsableGeometry(block);
    // The previous tile comes from the block and its request from the record; NextTile advances
    // both together.
    Rect tile = block.outBuffer.innerRect;
    const bool more =
        NextTile(record.filterRect, record.outRect, tile, block.tileWidth, block.tileHeight, block.tileMargin);
    record.inRect = record.outRect;
    SetAllPlanesAndPadding(record);
    DescribeTileBuffers(block, record, tile);
    return more;
}

void EndTiling(PluginGlobals& globals)
{
    FilterRecord& record = *globals.record;
    record.inRect = Rect{0, 0, 0, 0};
    record.outRect = Rect{0, 0, 0, 0};
    record.maskRect = Rect{0, 0, 0, 0};
    record.inLoPlane = record.inHiPlane = 0;
    record.outLoPlane = record.outHiPlane = 0;
}

// Counts the full rows above the tile plus the current row up to the tile's right edge. For a 301
// wide, 450 high rectangle at the origin, the tile from (200,0) to (450,200) gives 301 * 200 + 250
// * 200 = 110200 of 135450. The tile is read from the block, so this still works after EndTiling.
void ReportTileProgress(PluginGlobals& globals, ParameterBlock& block)
{
    const Rect& filter = globals.record->filterRect;
    const Rect& tile = block.outBuffer.innerRect;
    // At most 32767 x 32767, so both fit in 32 bits.
    const int64_t done = int64_t(filter.right) * tile.top + int64_t(tile.bottom - tile.top) * tile.right;
    const int64_t total = int64_t(filter.bottom) * filter.right;
    Progress(globals, int32_t(done), int32_t(total));
}

}  // namespace singlefx
