// A colour the picks sample under a preview point; the dialog's rules ask
// for it through their side (hostdialog/ParamControlChange.h).
#pragma once

#include <cstdint>

namespace fxsuite {

// A colour under a preview point, as RGB, with the image's colour class
// (0 RGB, 1 CMYK, 2 grey, 3 Lab).
struct SampledColour {
    uint8_t red = 0, green = 0, blue = 0;
    int32_t colourClass = 0;
};

}  // namespace fxsuite
