// Where a control point's tooltip labels go, without a toolkit: the
// type's text beside the handle, an item's text beside its knob, and
// whether a label stays inside the visible area. View pixels.
#pragma once

#include <cstdint>

#include "imaging/pixels/IPMRect.h"
#include "ui/preview/children/PreviewViewGeometry.h"

namespace fxsuite {

// A label's background: the text between two 3-pixel caps, 12 high.
IPMRect LabelRect(int32_t x, int32_t y, int32_t textWidth);
int32_t LabelWidth(int32_t textWidth);

// 3 pixels beyond the handle: a selected point's label is centred above
// the handle when its panel goes down, below when it goes up; an
// unselected point's stands on the panel's side, centred on the handle.
IPMRect TypeTooltipRect(IPMPoint handle, int32_t textWidth, int32_t orientation, bool selected);
// Beside the knob, on the panel's outer side, centred on its row.
IPMRect ItemTooltipRect(const IPMRect& knob, int32_t textWidth, bool right);

// The visible area in the preview's view pixels.
IPMRect VisibleInView(const PreviewViewGeometry& geometry);
// Labels that would leave the visible area are not drawn.
bool LabelFits(const IPMRect& label, const IPMRect& visible);

}  // namespace fxsuite
