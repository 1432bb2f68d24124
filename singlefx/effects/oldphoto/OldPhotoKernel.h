// The tone pass of Old Photo: the pixel reduced to its mean, brightened by
// (s5 + 128) / 128, and toned toward warm (paper above 100) or cool paper.
#pragma once

#include "PixelLevels.h"

namespace singlefx::oldphoto {

constexpr RgbLevels OldPhotoTone(int32_t brightness, int32_t paper, RgbLevels c)
{
    const int64_t a = (int64_t(c.r) + c.g + c.b) / 3;
    // A Brightness below -128 from a key would make v negative: it is black.
    const int64_t v = ClampLevel((a * (int64_t(brightness) + 128)) >> 7);
    const int64_t t = paper;
    return {ClampLevel(((t + 924) * v) >> 10), ClampLevel(((((t - 100) >> 2) + 1024) * v) >> 10),
            ClampLevel(((1124 - t) * v) >> 10)};
}

// The channel the contrast step compares, or -1 for "all" (no step);
// anything beyond the four choices is taken as the nearest.
constexpr int32_t ContrastChannel(int32_t useChannel)
{
    return useChannel == 0 ? -1 : useChannel < 1 ? 0 : useChannel > 3 ? 2 : useChannel - 1;
}

}  // namespace singlefx::oldphoto
