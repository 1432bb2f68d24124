// What a colour pick answers, apart from the picks themselves, so that the
// dialog's rules can ask for a sample without including them.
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
