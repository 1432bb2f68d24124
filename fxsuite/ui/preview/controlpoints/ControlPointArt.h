// A control point's pictures, drawn with the control library's XPM
// painter: the handle, the size and value knobs, the frame around an
// item's icon and the three pieces of a tooltip label's background.
#pragma once

#include <cstdint>

#include "ui/controls/art/XpmArt.h"

namespace fxsuite::point_art {

constexpr int32_t kHandleSize = 11;
constexpr int32_t kSizeKnobSize = 9;
constexpr int32_t kValueKnobSize = 7;
constexpr int32_t kIconFrameSize = 9;
constexpr int32_t kLabelCapWidth = 3;
constexpr int32_t kLabelHeight = 12;

// `lit` while the pointer is over it.
XpmText Handle(bool lit);
XpmText SizeKnob();
XpmText ValueKnob();
XpmText IconFrame();
// The label background: left cap, one column stretched under the text,
// right cap.
XpmText LabelLeft();
XpmText LabelMiddle();
XpmText LabelRight();

}  // namespace fxsuite::point_art
