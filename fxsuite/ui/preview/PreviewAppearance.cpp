/*
 * Works out the preview's colours, label text and marker visibility from the arguments alone, with
 * no state kept between calls.
 */
#include "ui/preview/PreviewAppearance.h"

#include <cmath>

PreviewSkin PreviewSkinFor(int32_t skin)
{
    switch (skin) {
    case 1:
        return {{129, 129, 129}, {42, 42, 42}, {157, 157, 157}};
    case 2:
        return {{48, 46, 52}, {198, 198, 198}, {0, 0, 0}};
    default:
        return {{177, 177, 177}, {42, 42, 42}, {208, 208, 208}};
    }
}

// The shadow shows only through what the text leaves uncovered, and the colours come out already
// multiplied by alpha. With `f` 0, `g` 128 and a shadow channel of 200, alpha is 128 and the
// channel 25600 / 255 = 100.
PreviewCaptionPixel CaptionPixel(uint8_t f, uint8_t g, PreviewRgb text, PreviewRgb shadow)
{
    const int32_t F = f, G = g;
    auto channel = [&](int32_t t, int32_t s) { return uint8_t((F * t + (255 - F) * G * s / 255) / 255); };
    PreviewCaptionPixel p;
    p.alpha = uint8_t(G + F - G * F / 255);
    p.colour = {channel(text.r, shadow.r), channel(text.g, shadow.g), channel(text.b, shadow.b)};
    return p;
}

std::string ZoomLabelText(int32_t zoomMode, int32_t numerator, int32_t denominator, double factor, int32_t cursorMode)
{
    if (cursorMode == 0 || cursorMode == 5 || numerator <= 0 || denominator <= 0)
        return {};
    long percent;
    // Numerator 3 over 1 reads "300%"; a reduction such as 1 over 2 gets no label in this mode.
    if (zoomMode == 0 && denominator == 1)
        percent = long(numerator) * 100;
    else if (zoomMode == 2)
        percent = std::lround(numerator * factor / denominator * 100);
    else
        return {};
    return std::to_string(percent) + "%";
}

bool LoupeMarkerShown(int32_t cursorMode, int32_t numerator, int32_t denominator, IPMPoint mark)
{
    // Only -1 in both coordinates means no mark.
    return cursorMode == 5 && numerator == 1 && denominator == 1 && !(mark.x == -1 && mark.y == -1);
}
