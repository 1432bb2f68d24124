/*
 * Fixed rules for painting the preview, computed from the arguments alone with no state kept
 * between calls. Skin numbers select colours, and two coverages blend into one caption pixel. Zoom
 * and cursor modes settle the label and marker, while the views' rectangle and client size give
 * the frame's layout.
 */
#include "PreviewAppearance.h"

#include <algorithm>
#include <cmath>

namespace fxsuite {

PreviewSkin PreviewSkinFor(int32_t skin)
{
    switch (skin) {
    case 1: return {{129, 129, 129}, {42, 42, 42}, {157, 157, 157}};
    case 2: return {{48, 46, 52}, {198, 198, 198}, {0, 0, 0}};
    default: return {{177, 177, 177}, {42, 42, 42}, {208, 208, 208}};
    }
}

PreviewCaptionPixel CaptionPixel(uint8_t f, uint8_t g, PreviewRgb text, PreviewRgb shadow)
{
    // The colour comes out premultiplied: text weighted by F, shadow by what F leaves of G. With f
    // 0, g 128 and shadow 208 it is 104 at alpha 128.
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
    // Only (-1, -1) means no mark; one coordinate of -1 still counts as a point.
    return cursorMode == 5 && numerator == 1 && denominator == 1 && !(mark.x == -1 && mark.y == -1);
}

PreviewFramePlaces FramePlaces(const IPMRect& v, int32_t clientWidth, int32_t clientHeight)
{
    constexpr int32_t b = kFrameBand, o = kFrameBeyond;
    const int32_t right = v.x + v.w, bottom = v.y + v.h;
    PreviewFramePlaces p{};
    p.band = {v.x - b, v.y - b, v.w + 2 * b, v.h + 2 * b};
    p.corners[0] = {v.x - b, v.y - b, b, b};
    p.corners[1] = {right, v.y - b, b, b};
    p.corners[2] = {v.x - b, bottom, b, b};
    p.corners[3] = {right, bottom, b, b};
    p.corners[4] = {v.x - b - o, v.y - b - o, o, o};
    p.corners[5] = {right + b, v.y - b - o, o, o};
    p.corners[6] = {v.x - b - o, bottom + b, o, o};
    p.corners[7] = {right + b, bottom + b, o, o};
    p.edges[0] = {v.x, v.y - b, v.w, b};
    p.edges[1] = {right, v.y, b, v.h};
    p.edges[2] = {v.x, bottom, v.w, b};
    p.edges[3] = {v.x - b, v.y, b, v.h};
    // The outer strips also span the band's corners, hence 2 * b longer, and meet corners 4-7
    // without overlap.
    p.edges[4] = {v.x - b, v.y - b - o, v.w + 2 * b, o};
    p.edges[5] = {right + b, v.y - b, o, v.h + 2 * b};
    p.edges[6] = {v.x - b, bottom + b, v.w + 2 * b, o};
    p.edges[7] = {v.x - b - o, v.y - b, o, v.h + 2 * b};
    // The tightest margin decides: 20 keeps the full frame, 19 clips. The outer places are filled
    // in either way.
    const int32_t space = std::min({v.x, v.y, clientWidth - right, clientHeight - bottom});
    p.clipToBand = space < b + o;
    return p;
}

}  // namespace fxsuite
