// Change callbacks that tie the sharpening dialogs' controls together: the
// print width and height sliders keep the image's aspect ratio, and the
// viewing distance sets how far both may go. The sliders show tenths of
// an inch.
#pragma once

#include <cstdint>

#include "SkinTypes.h"

namespace singlefx {

class PrintSizeLinks {
public:
    // links: the height slider, then the width slider; user: the plug-in's
    // PluginGlobals, whose filter record gives the image size.
    static int32_t HeightChanged(SkinControl** links, void* globals);
    // links: the width slider, then the height slider.
    static int32_t WidthChanged(SkinControl** links, void* globals);
    // links: the viewing-distance selector, the width and the height slider.
    static int32_t ViewingDistanceChanged(SkinControl** links, void* user);

    // Largest print size, in tenths of an inch, for a viewing distance.
    static uint32_t MaximumForDistance(int32_t distance);
};

}  // namespace singlefx
