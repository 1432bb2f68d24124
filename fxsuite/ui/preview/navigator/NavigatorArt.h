// The loupe's pin button, drawn with the control library's XPM painter.
#pragma once

#include <cstdint>

#include "ui/controls/art/XpmArt.h"

namespace fxsuite {

namespace preview_art {

constexpr int32_t kPinSize = 16;
// States 0 normal, 1 hot, 2 down (pinned), 3 hot and down.
XpmText PinButton(int32_t state);

}  // namespace preview_art

}  // namespace fxsuite
