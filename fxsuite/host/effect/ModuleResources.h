// The module's own pictures, looked up by resource number: the product
// logo, the two protect-slider icons and the effects' preset thumbnails.
// They are drawn in code on first use, so no display is needed.
#pragma once

#include "imaging/pixels/BitmapImage.h"

#include <cstdint>
#include <span>

namespace fxsuite {

enum class ModuleArt : int32_t {
    kLogo,
    kHighlightsIcon,
    kShadowsIcon,
    kThumbnail,    // a colour ramp marked with the entry's index
    kLightCentre,  // a light centre fading to a dark surround
    kOffEntry,     // the entry that turns a choice off: grey, crossed through
    kBiColour,     // a bi-colour set: its upper, middle and lower colour top to bottom
};

// Pictures first .. first + count - 1, all of one size and kind.
struct ModuleBitmapRange {
    int32_t first;
    int32_t count;
    int32_t width;
    int32_t height;
    ModuleArt art;
};

std::span<const ModuleBitmapRange> ModuleBitmapRanges();

// The picture of that number, or null when the module has none. The
// pointer stays valid until the module is unloaded.
const BitmapImage* FindModuleBitmap(int32_t id);

}  // namespace fxsuite
