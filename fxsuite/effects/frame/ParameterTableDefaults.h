// A table's defaults: written to the host in the order the table gives
// (by table order, by number, by page or by place), and filled into an
// effect's settings before its first read.
#pragma once

#include "host/effect/EffectBase.h"
#include "host/effect/HostAccess.h"
#include "ParameterTable.h"

#include <cstdint>
#include <vector>

namespace qvr3 {

// A colour entry's default as components 0..1.
void ColourDefault(const ParameterEntry& param, double out[3]);

// The point a position picker stands at until the user places it: the
// middle of the image.
inline constexpr int32_t kUnplacedPoint[2] = {-1, -1};

// The keys SetTableDefaults writes in the table's order, twins named on
// their own; empty: table order, each twin after its slider.
std::vector<const char*> DefaultsOrderOf(const EffectParameters& table);

// Writes every default, a protection slider's twin alike, in the table's
// defaults order; a colour at its place there, or after it when the order
// does not name it.
void SetTableDefaults(const HostAccess& host, const EffectParameters& table);

// Sets every field the table names in the struct to its entry's default: a
// colour to its components, a position to kUnplacedPoint.
void FillDefaults(const EffectParameters& table, EffectSettings& settings, const void* settingsTag);

}  // namespace qvr3
