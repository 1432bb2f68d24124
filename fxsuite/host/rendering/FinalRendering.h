// The final rendering: the chosen filter over the whole filter rectangle,
// inside Start, tile by tile through the host's advanceState, after a
// preparation pass over a 1:8 copy of the rectangle.
#pragma once

#include "imaging/pixels/IPMRect.h"

#include "fxplugin.h"

#include <cstdint>
#include <memory>

namespace fxsuite {

class ColourConverter;
class IPMHostFilterRegistry;

// Equal tiles of at most 1024 x 1024 pixels; only the last column and row
// are clipped narrower.
struct TileGrid {
    static constexpr int32_t kMaxTileSize = 1024;
    int32_t columns = 0, rows = 0, tileWidth = 0, tileHeight = 0;
};
// False for an empty rectangle, which has no tiles.
bool ComputeTileGrid(const IPMRect& rect, TileGrid* grid);
// Tile (row, column) of the grid over rect, clipped to it.
IPMRect GetTileRect(const IPMRect& rect, const TileGrid& grid, int32_t row, int32_t column);

// A tile's pixels: byte steps between samples of a plane, rows and planes.
struct TileBuffer {
    int32_t columnBytes = 0, rowBytes = 0, planeBytes = 0;
    void* data = nullptr;
};
// Memory the rendering allocated for a tile; the start of its pixels is
// aligned to 16 bytes.
using TileAllocation = std::unique_ptr<uint8_t[]>;

// Leaves the buffer as it is when the host's own memory can be rendered in
// (RGB in the planar layout, 16-byte aligned), else points it at a new
// 16-byte aligned three-plane buffer. False when memory runs out.
bool PrepareOutputBuffer(const IPMSize& size, int32_t mode, int32_t layout, TileBuffer* buffer,
                         TileAllocation* allocation);
// Makes the host's input tile readable as three RGB planes, converting
// other modes through the host's colour services. False when memory runs
// out or the conversion fails (the buffer then describes the host's tile
// again and nothing is allocated).
bool CopyHostTileIn(const IPMSize& size, int32_t mode, int32_t layout, TileBuffer* buffer, TileAllocation* allocation,
                    ColourConverter* converter);
// Writes an internally rendered tile into the host's buffer and frees it;
// nothing to do when the tile was rendered in place. False when the
// conversion back fails; the host's buffer is then untouched.
bool CopyHostTileOut(const IPMSize& size, int32_t mode, int32_t layout, const TileBuffer& internal,
                     TileAllocation* allocation, const TileBuffer& host, ColourConverter* converter);

// Renders the filter named by "SelectedFilter" over the host's filter
// rectangle, reporting through the host's result field: -30100 without
// advanceState or when the preparation pass failed on a parameter of
// another kind than the effect reads (the filter's host notes which), -128
// on abort, on another failed preparation pass or on a tile that fails (a
// colour conversion the host will not do among them).
// Nothing happens without a registry, a filter name or the filter's object.
// With `refuseUnfit` (a replay), a recorded value of another kind than the
// effect reads refuses the run as bad parameters even where the effect got
// past the failed read by keeping its settings.
void ApplyFilterToImage(IPMHostFilterRegistry* registry, bool refuseUnfit = false);

}  // namespace fxsuite
