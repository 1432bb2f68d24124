// The walk over the filter rectangle: tiles of at most w x h pixels, each
// requested with a margin of m pixels where the rectangle continues.
#pragma once

#include <cstdint>

#include "fxplugin.h"

namespace singlefx {

struct PluginGlobals;
struct ParameterBlock;

// Tile 200 x 200, margin 100; clears the changed flag.
void SetTileDefaults(ParameterBlock& block);

void FirstTile(Rect filterRect, Rect& request, Rect& tile, int32_t tileWidth, int32_t tileHeight, int32_t margin);
// False when the rectangle is done; request and tile are then unchanged.
bool NextTile(Rect filterRect, Rect& request, Rect& tile, int32_t tileWidth, int32_t tileHeight, int32_t margin);

// Asks the host for the first tile (Start).
void BeginTiling(PluginGlobals& globals, ParameterBlock& block);
// Sets up the next tile (Continue); answers NextTile's answer.
bool AdvanceTile(PluginGlobals& globals, ParameterBlock& block);
// Empties the request so that the host stops calling Continue.
void EndTiling(PluginGlobals& globals);
// Reports the progress of the tile now set up.
void ReportTileProgress(PluginGlobals& globals, ParameterBlock& block);

}  // namespace singlefx
