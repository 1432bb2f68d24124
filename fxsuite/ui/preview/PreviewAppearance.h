#pragma once
// What the preview's look depends on, without a toolkit: the colours of
// each skin, the caption's shadow blend, when the zoom label and the
// loupe marker are drawn and what the label reads.

#include <cstdint>
#include <string>

#include "imaging/pixels/IPMRect.h"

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
