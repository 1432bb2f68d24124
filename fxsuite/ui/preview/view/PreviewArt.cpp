#include "PreviewArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "PreviewAppearance.h"
#include "PreviewGeometry.h"

namespace fxsuite {

namespace preview_art {

namespace {

constexpr ArtColour kBlack{0, 0, 0};
constexpr ArtColour kWhite{255, 255, 255};
constexpr ArtColour kLineRed{200, 0, 0};
constexpr ArtColour kLineRedHot{255, 90, 90};

ArtColour Background(int32_t skin)
{
    const PreviewRgb c = PreviewSkinFor(skin).background;
    return {c.r, c.g, c.b};
}

// Line k of the band, 0 next to the views: a well darkening toward the
// views under a light outer rim.
ArtColour BandLine(ArtColour bg, int32_t k)
{
    if (k >= kBand - 1)
        return Mix(bg, kWhite, 0.35);
    return Mix(bg, kBlack, 0.04 * (kBand - 1 - k));
}

// Beyond the band: a faint light halo fading into the background over
// `d` pixels from the band.
ArtColour BeyondLine(ArtColour bg, double d)
{
    if (d >= kBeyond - 1)
        return bg;
    return Mix(bg, kWhite, 0.12 * (kBeyond - 1 - d) / (kBeyond - 1));
}

// The groove between two views, darkest in its middle.
ArtColour GrooveLine(ArtColour bg, int32_t i)
{
    const int32_t gap = PreviewGeometry::kViewGap;
    const double depth = 1.0 - std::abs(2 * i - (gap - 1)) / double(gap - 1);
    return Mix(bg, kBlack, 0.28 * depth);
}

// A 16 x 16 cursor: the shape's pixels black, a white rim one pixel
// around them, transparent elsewhere.
XpmText CursorFromShape(const std::function<bool(int, int)>& core)
{
    constexpr int kSize = 16;
    XpmArt art(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (core(x, y)) {
                art.Pixel(x, y, kBlack);
                continue;
            }
            bool rim = false;
            for (int dy = -1; dy <= 1 && !rim; ++dy)
                for (int dx = -1; dx <= 1 && !rim; ++dx)
                    rim = x + dx >= 0 && y + dy >= 0 && x + dx < kSize && y + dy < kSize && core(x + dx, y + dy);
            if (rim)
                art.Pixel(x, y, kWhite);
        }
    }
    return art.Text();
}

// A filled region drawn white inside a black border: the hands.
XpmText CursorFromRegion(const std::function<bool(int, int)>& region, const std::function<bool(int, int)>& seam)
{
    constexpr int kSize = 16;
    XpmArt art(kSize, kSize);
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < kSize && y < kSize && region(x, y); };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (!in(x, y))
                continue;
            const bool border = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1) || seam(x, y);
            art.Pixel(x, y, border ? kBlack : kWhite);
        }
    }
    return art.Text();
}

bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

XpmText FrameCorner(int32_t skin, int32_t corner)
{
    const ArtColour bg = Background(skin);
    const bool band = corner < 4;
    const int32_t size = band ? kBand : kBeyond;
    const bool left = corner % 2 == 0, top = (corner % 4) < 2;
    XpmArt art(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distances from the corner of what lies inside the piece.
            const int dx = left ? size - 1 - x : x, dy = top ? size - 1 - y : y;
            if (band)
                art.Pixel(x, y, BandLine(bg, std::max(dx, dy)));
            else
                art.Pixel(x, y, BeyondLine(bg, std::hypot(dx, dy)));
        }
    }
    return art.Text();
}

XpmText FrameEdge(int32_t skin, int32_t edge)
{
    const ArtColour bg = Background(skin);
    const bool band = edge < 4;
    const int32_t depth = band ? kBand : kBeyond;
    const int32_t side = edge % 4;
    const bool across = side == 0 || side == 2;  // top and bottom: one column
    XpmArt art(across ? 1 : depth, across ? depth : 1);
    for (int i = 0; i < depth; ++i) {
        // Distance of line i from the inside of the piece.
        const int d = (side == 0 || side == 3) ? depth - 1 - i : i;
        const ArtColour c = band ? BandLine(bg, d) : BeyondLine(bg, d);
        art.Pixel(across ? 0 : i, across ? i : 0, c);
    }
    return art.Text();
}

XpmText GapCap(int32_t skin, int32_t cap)
{
    const ArtColour bg = Background(skin);
    const int32_t gap = PreviewGeometry::kViewGap;
    const bool stacked = cap >= 2;
    const bool first = cap % 2 == 0;  // top, or left
    XpmArt art(stacked ? kCapLength : gap, stacked ? gap : kCapLength);
    for (int i = 0; i < gap; ++i) {
        for (int j = 0; j < kCapLength; ++j) {
            // The groove fades in from the background at the cap's far end.
            const int along = first ? j : kCapLength - 1 - j;
            const ArtColour c = Mix(bg, GrooveLine(bg, i), (along + 0.5) / kCapLength);
            art.Pixel(stacked ? j : i, stacked ? i : j, c);
        }
    }
    return art.Text();
}

XpmText GapGradient(int32_t skin, bool stacked)
{
    const ArtColour bg = Background(skin);
    const int32_t gap = PreviewGeometry::kViewGap;
    XpmArt art(stacked ? 1 : gap, stacked ? gap : 1);
    for (int i = 0; i < gap; ++i)
        art.Pixel(stacked ? 0 : i, stacked ? i : 0, GrooveLine(bg, i));
    return art.Text();
}

XpmText ToggleIcon(int32_t skin, bool hover)
{
    const ArtColour bg = Background(skin);
    const ArtColour ink = Mix(bg, kBlack, 0.75);
    XpmArt art(kToggleSize, kToggleSize, Mix(bg, kWhite, hover ? 0.75 : 0.45));
    art.Outline(0, 0, kToggleSize, kToggleSize, ink);
    art.RoundCorners(3, true, true, true, true);
    // Two arrows passing each other: the views change places.
    art.Rect(3, 5, 8, 1, ink);
    art.Triangle(10, 2, 10, 9, 13.5, 5.5, ink);
    art.Rect(5, 10, 8, 1, ink);
    art.Triangle(6, 7, 6, 14, 2.5, 10.5, ink);
    return art.Text();
}

XpmText SeparatorPiece(int32_t skin, int32_t piece)
{
    const ArtColour bg = Background(skin);
    const bool hover = piece % 2 == 1;
    const ArtColour ink = Mix(bg, kBlack, 0.75);
    const ArtColour red = hover ? kLineRedHot : kLineRed;
    if (piece < 2) {
        constexpr int kW = 17, kH = 20;
        XpmArt art(kW, kH, Mix(bg, kWhite, hover ? 0.8 : 0.5));
        art.Outline(0, 0, kW, kH, ink);
        art.RoundCorners(3, true, true, true, true);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (std::hypot(x + 0.5 - kW / 2.0, y + 0.5 - kH / 2.0) <= 4.0)
                    art.Pixel(x, y, red);
        return art.Text();
    }
    // A straight stub carrying the line on into the band.
    const bool top = piece < 4;
    XpmArt art(top ? 3 : kBand, top ? kBand : 3, ink);
    if (top)
        art.Rect(1, 0, 1, kBand, red);
    else
        art.Rect(0, 1, kBand, 1, red);
    return art.Text();
}

XpmText EndHandle(int32_t handle)
{
    const bool top = handle < 2;
    const ArtColour red = handle % 2 ? kLineRedHot : kLineRed;
    XpmArt art(top ? kEndHandleLong : kEndHandleShort, top ? kEndHandleShort : kEndHandleLong);
    if (top)
        art.Triangle(0, 0, kEndHandleLong, 0, kEndHandleLong / 2.0, kEndHandleShort, red);
    else
        art.Triangle(kEndHandleShort, 0, kEndHandleShort, kEndHandleLong, 0, kEndHandleLong / 2.0, red);
    return art.Text();
}

XpmText ZoomLabelCap()
{
    XpmArt art(kLabelCapWidth, kLabelHeight, {60, 60, 64});
    art.Rect(0, kLabelHeight - 1, kLabelCapWidth, 1, {96, 96, 102});
    art.RoundCorners(4, false, false, true, false);
    return art.Text();
}

XpmText ZoomLabelSlice()
{
    XpmArt art(1, kLabelHeight, {60, 60, 64});
    art.Pixel(0, kLabelHeight - 1, {96, 96, 102});
    return art.Text();
}

XpmText BusyPart(int32_t part)
{
    constexpr uint8_t kGrey = 40, kOpacity = 210;
    const int32_t w = part == 1 ? 1 : kBusyEnd;
    XpmArt art(w, kBusyHeight);
    const double r = kBusyHeight / 2.0;
    for (int y = 0; y < kBusyHeight; ++y) {
        for (int x = 0; x < w; ++x) {
            double cover = 1.0;
            if (part != 1) {
                // Half discs: the left end's centre on its right edge, the right end's on its left.
                const double cx = part == 0 ? kBusyEnd : 0.0;
                cover = std::clamp(r - std::hypot(x + 0.5 - cx, y + 0.5 - r), 0.0, 1.0);
            }
            const auto alpha = uint8_t(std::lround(cover * kOpacity));
            art.AlphaCoded(x, y, uint8_t(kGrey * alpha / 255), alpha);
        }
    }
    return art.Text();
}

XpmText CursorShape(int32_t shape)
{
    switch (shape) {
    case 1:
        // An open hand: four fingers up, the thumb to the left.
        return CursorFromRegion(
            [](int x, int y) {
                return (Between(x, 2, 13) && Between(y, 8, 14)) || (Between(x, 2, 4) && Between(y, 3, 8)) ||
                       (Between(x, 4, 7) && Between(y, 1, 8)) || (Between(x, 7, 10) && Between(y, 1, 8)) ||
                       (Between(x, 10, 12) && Between(y, 3, 8)) || (Between(x, 0, 2) && Between(y, 7, 11));
            },
            [](int x, int y) { return y < 8 && (x == 4 || x == 7 || x == 10); });
    case 2:
        // A closed hand: a fist with its knuckles on top.
        return CursorFromRegion(
            [](int x, int y) {
                return (Between(x, 1, 12) && Between(y, 4, 12)) ||
                       (y >= 2 && (Between(x, 1, 4) || Between(x, 4, 7) || Between(x, 7, 10)) && x <= 10);
            },
            [](int x, int y) { return y < 5 && (x == 4 || x == 7); });
    case 3:
    case 4: {
        // A diagonal with arrow heads at both ends; shape 4 mirrored.
        const bool mirror = shape == 4;
        return CursorFromShape([mirror](int px, int y) {
            const int x = mirror ? 14 - px : px;
            if (x < 0)
                return false;
            return (x == y && Between(x, 2, 12)) || (Between(x, 1, 5) && Between(y, 1, 5) && x + y <= 6) ||
                   (Between(x, 9, 13) && Between(y, 9, 13) && x + y >= 22);
        });
    }
    case 5:
    case 6: {
        // A lens about (5, 5) with a handle, plus or minus inside.
        const bool in = shape == 5;
        return CursorFromShape([in](int x, int y) {
            const double d = std::hypot(x - 5.0, y - 5.0);
            if (d >= 3.6 && d <= 4.6)
                return true;
            if (Between(x, 8, 13) && Between(y, 8, 13) && std::abs(x - y) <= 1)
                return true;
            if (y == 5 && Between(x, 3, 7))
                return true;
            return in && x == 5 && Between(y, 3, 7);
        });
    }
    case 9:
    case 10: {
        // A bar with arrows either side of it; shape 10 turned.
        const bool turned = shape == 10;
        return CursorFromShape([turned](int px, int py) {
            const int x = turned ? py : px, y = turned ? px : py;
            if (x == 7 && Between(y, 0, 12))
                return true;
            if (y == 6 && (Between(x, 1, 5) || Between(x, 9, 13)))
                return true;
            return (Between(x, 0, 3) && std::abs(y - 6) <= x) || (Between(x, 11, 14) && std::abs(y - 6) <= 14 - x);
        });
    }
    default: return XpmArt(16, 16).Text();
    }
}

IPMPoint CursorHotSpot(int32_t shape)
{
    switch (shape) {
    case 1: return {5, 6};
    case 2: return {3, 2};
    case 3:
    case 4: return {7, 7};
    case 5:
    case 6: return {5, 5};
    case 9: return {7, 6};
    case 10: return {6, 7};
    default: return {0, 0};
    }
}

}  // namespace preview_art

}  // namespace fxsuite
