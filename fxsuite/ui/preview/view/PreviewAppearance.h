// What the preview's look depends on, without a toolkit: the colours of
// each skin, the caption's shadow blend, when the zoom label and the
// loupe marker are drawn and what the label reads.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/pixels/IPMRect.h"

namespace fxsuite {

struct PreviewRgb {
    uint8_t r, g, b;
    bool operator==(const PreviewRgb&) const = default;
};

struct PreviewSkin {
    PreviewRgb background;
    PreviewRgb captionText;
    PreviewRgb captionShadow;
};

// Skins 1 and 2; any other value gives the default skin.
PreviewSkin PreviewSkinFor(int32_t skin);

// A caption pixel from the white coverage `f` drawn there and `g` one row
// above: the text over a one-pixel shadow below it.
struct PreviewCaptionPixel {
    uint8_t alpha;
    PreviewRgb colour;
};
PreviewCaptionPixel CaptionPixel(uint8_t f, uint8_t g, PreviewRgb text, PreviewRgb shadow);

// The zoom label's text, or empty where no label is drawn: only at a
// magnification or 1:1 (ratio zoom) or in the free zoom, and not in
// cursor modes 0 and 5.
std::string ZoomLabelText(int32_t zoomMode, int32_t numerator, int32_t denominator, double factor, int32_t cursorMode);

// The loupe marker is drawn in cursor mode 5 at 1:1 with a marked point.
bool LoupeMarkerShown(int32_t cursorMode, int32_t numerator, int32_t denominator, IPMPoint mark);

// The decorated frame: a band of this depth around the union of the
// views, and as much again beyond it.
constexpr int32_t kFrameBand = 10;
constexpr int32_t kFrameBeyond = 10;

// Where the frame's pieces lie around the union of the views in a client
// of the given size: corners 0-3 of the band (top left, top right, bottom
// left, bottom right) and 4-7 beyond it; edge strips 0-3 of the band (top,
// right, bottom, left) and 4-7 beyond it. With fewer than band + beyond
// pixels between the views and any edge of the client, the frame keeps to
// the band.
struct PreviewFramePlaces {
    IPMRect band;
    IPMRect corners[8];
    IPMRect edges[8];
    bool clipToBand;
};
PreviewFramePlaces FramePlaces(const IPMRect& views, int32_t clientWidth, int32_t clientHeight);

}  // namespace fxsuite
