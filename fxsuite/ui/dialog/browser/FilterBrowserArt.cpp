/*
 * Paints small pictures in code and hands them back as XPM text. One star outline feeds both kinds
 * of star: the alpha-coded one stores its coverage as alpha, while the masked one pairs a plain
 * colour square with a mask made from the same coverage. The button and label pictures come from
 * filled shapes and a gradient. Nothing is cached, so each call paints anew.
 */
#include "FilterBrowserArt.h"

#include <cmath>
#include <numbers>

namespace fxsuite {

namespace {

// The five-pointed star's outline, pointing up, centred in the square.
bool InsideStar(double px, double py)
{
    constexpr double kCentre = kBrowserStarSize / 2.0;
    constexpr double kOuter = 5.6, kInner = 2.4;
    double xs[10], ys[10];
    for (int i = 0; i < 10; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 == 0 ? kOuter : kInner;
        xs[i] = kCentre + r * std::cos(angle);
        // The 0.4 shift centres the star by its height: the top point lies at 5.9 - 5.6 = 0.3 and
        // the two lowest at about 10.4, inside the 11 pixels.
        ys[i] = kCentre + 0.4 + r * std::sin(angle);
    }
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
        // Even-odd rule: each edge crossed to the right of the point flips the answer. The first
        // test also rules out level edges, so the division never meets zero.
        if ((ys[i] > py) != (ys[j] > py) && px < (xs[j] - xs[i]) * (py - ys[i]) / (ys[j] - ys[i]) + xs[i])
            inside = !inside;
    }
    return inside;
}

}  // namespace

int BrowserStarCoverage(int x, int y)
{
    constexpr int kSamples = 4;
    int hits = 0;
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
            hits += InsideStar(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples) ? 1 : 0;
    // 8 of the 16 samples inside give 8 * 255 / 16 = 127.
    return hits * 255 / (kSamples * kSamples);
}

XpmText DrawBrowserStar(bool hovered)
{
    const uint8_t grey = hovered ? 0xB9 : 0x58;
    XpmArt art(kBrowserStarSize, kBrowserStarSize);
    for (int y = 0; y < kBrowserStarSize; ++y)
        for (int x = 0; x < kBrowserStarSize; ++x) {
            const int alpha = BrowserStarCoverage(x, y);
            // The grey is premultiplied by its alpha: 0xB9 at alpha 127 is stored as 185 * 127 /
            // 255 = 92.
            art.AlphaCoded(x, y, static_cast<uint8_t>(grey * alpha / 255), static_cast<uint8_t>(alpha));
        }
    return art.Text();
}

XpmText DrawFavoriteStarColour()
{
    return XpmArt(kBrowserStarSize, kBrowserStarSize, ArtColour{0xB6, 0x4D, 0x4D}).Text();
}

XpmText DrawFavoriteStarMask()
{
    XpmArt art(kBrowserStarSize, kBrowserStarSize);
    for (int y = 0; y < kBrowserStarSize; ++y)
        for (int x = 0; x < kBrowserStarSize; ++x) {
            const auto cover = static_cast<uint8_t>(BrowserStarCoverage(x, y));
            art.Pixel(x, y, {cover, cover, cover});
        }
    return art.Text();
}

std::array<XpmText, 3> DrawStepButtonArt(bool next)
{
    auto draw = [next](int look) {
        const ArtColour faces[3] = {{53, 53, 53}, {66, 66, 66}, {40, 40, 40}};
        const ArtColour arrows[3] = {{158, 158, 158}, {230, 230, 230}, {252, 163, 19}};
        XpmArt art(kStepButtonWidth, kStepButtonHeight, faces[look]);
        // The dark line marks the outer edge of the stacked pair: the top of the previous button,
        // the bottom of the next.
        art.Rect(0, next ? kStepButtonHeight - 1 : 0, kStepButtonWidth, 1, ArtColour{28, 28, 28});
        const double cx = kStepButtonWidth / 2.0, cy = kStepButtonHeight / 2.0;
        if (next)
            art.Triangle(cx - 4.5, cy - 2.5, cx + 4.5, cy - 2.5, cx, cy + 3, arrows[look]);
        else
            art.Triangle(cx - 4.5, cy + 2.5, cx + 4.5, cy + 2.5, cx, cy - 3, arrows[look]);
        return art.Text();
    };
    return {draw(0), draw(1), draw(2)};
}

XpmText DrawNameLabelBackground()
{
    XpmArt art(1, kNameLabelHeight);
    art.VerticalGradient(0, 0, 1, kNameLabelHeight, ArtColour{66, 66, 66}, ArtColour{40, 40, 40});
    return art.Text();
}

}  // namespace fxsuite
