// Sizes and rectangles of the host's filter record in the system's own
// form (x, y, width, height). Hosts that handle large documents hand over a
// big-document record with 32-bit fields; older hosts only have the 16-bit
// ones. Getters prefer the 32-bit fields whenever the record exists; setters
// use them only while the plug-in has said it works in 32-bit coordinates.
#pragma once

#include <cstdint>

#include "fxplugin.h"
#include "imaging/pixels/IPMRect.h"

namespace fxsuite {

// PluginUsing32BitCoordinates = 1 when `on`, else 0; nothing without a
// big-document record.
void SetBigDocumentCoordinates(FilterRecord* record, bool on);

// (width, height); (0, 0) without a record.
IPMSize GetHostImageSize(const FilterRecord* record);
// The filter rectangle; all zero without a record.
IPMRect GetHostFilterRect(const FilterRecord* record);

// Write the requested area into the 32-bit or the 16-bit rectangle (only one
// of them); the 16-bit form keeps the low 16 bits of each edge.
void SetHostInRect(FilterRecord* record, const IPMRect& rect);
void SetHostOutRect(FilterRecord* record, const IPMRect& rect);
void SetHostMaskRect(FilterRecord* record, const IPMRect& rect);

}  // namespace fxsuite
