// The arithmetic of the output-sharpening plug-ins, apart from pixels and
// dialogs: the print size a run starts with, the edge level the scan's
// histogram gives, the radius, amount and four info lines of one call, and
// the unsharp step of one pixel.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "PixelLevels.h"
#include "PlaneBuffer.h"
#include "SharpeningVariants.h"

namespace singlefx::sharpening {

// Effect words (0-based) after the six slots.
inline constexpr int kPrintWidthWord = 6;
inline constexpr int kPrintHeightWord = 7;
inline constexpr int kEdgeLevelWord = 8;
inline constexpr int kHistogramWord = 9;
inline constexpr int kHistogramBins = 256;
// Slots as the dialog's controls count them (1-based).
inline constexpr int kPrintWidthSlot = kPrintWidthWord + 1;
inline constexpr int kPrintHeightSlot = kPrintHeightWord + 1;

// The largest print size a run starts with, in tenths of an inch.
inline constexpr int32_t kLargestStartingPrint = 157;

struct PrintSize {
    int32_t width;  // tenths of an inch
    int32_t height;
};

// From the image size and the 16.16 resolutions; an impossible resolution
// (0, negative, or one that leaves no finite quotient) starts at the cap.
PrintSize StartingPrintSize(int32_t imageWidth, int32_t imageHeight, int32_t hres, int32_t vres);

// Gradient level of two channel sums, 0..255.
constexpr int32_t GradientLevel(int32_t sumA, int32_t sumB) { return (sumA > sumB ? sumA - sumB : sumB - sumA) / 3; }

// Counts the horizontal neighbour pairs of the tile (image coordinates) of
// an RGB buffer: the first pair of a row is its left pixel with itself,
// the last column is never reached.
void CountEdges(const PlaneBuffer& rgb, const Rect& tile, std::span<int32_t, kHistogramBins> histogram);

// The bin, less one, at which the counts from bin 254 down reach the
// image's pixels / 1050; 254 for an image under 1050 pixels, -1 when the
// counts never reach it.
int32_t EdgeLevelOf(std::span<const int32_t, kHistogramBins> histogram, int64_t imageWidth, int64_t imageHeight);

// What one call of the tile routine reckons with.
struct StageInput {
    int32_t slots[6];  // slot 1 first
    int32_t printWidth;
    int32_t printHeight;
    int32_t imageWidth;
    int32_t imageHeight;
    int16_t mode;
    int32_t edgeLevel;  // as stored, already raised to 5
    int32_t acceleration;
};

struct Stage {
    int32_t width, height;  // image size, at least 5 each
    int64_t wmm, hmm;
    double mmpp, dpi;
    int64_t B;  // resolution the print needs
    double C;   // print radius
    int64_t Ed;
    double E;  // edge radius
    double R;
    int64_t F;
    int64_t G1;
    int64_t G;
    double Rmm;
    std::string lines[4];
};

Stage RunStage(const Variant& variant, const StageInput& in);

// The radius handed to the blur: R / zoom in the preview, at most 10.
double BlurRadius(double R, bool preview, int32_t zoom);

// The darkening-weighted half step of a high-pass J by the profile.
constexpr int32_t ProfileStep(int32_t profile, int32_t J)
{
    if (profile == 3)
        return J >> 1;
    if (profile == 1)
        return J < 4 ? (J >> 1) + (J >> 2) : J >> 1;
    return J < 8 ? (J >> 1) + (J >> 3) : J >> 1;
}

// One pixel of the unsharp combination: source s, blurred b, amount F.
constexpr RgbLevels UnsharpPixel(int64_t F, int32_t profile, RgbLevels s, RgbLevels b)
{
    const int32_t h[3] = {s.r - b.r, s.g - b.g, s.b - b.b};
    const int32_t L = (2 * h[0] + h[1] + h[2]) >> 2;
    const int32_t src[3] = {s.r, s.g, s.b};
    int32_t out[3] = {};
    for (int c = 0; c < 3; ++c)
        out[c] = ClampLevel(src[c] + F * ProfileStep(profile, L + h[c]) / 100);
    return {out[0], out[1], out[2]};
}

// UnsharpPixel for one amount and profile, its steps F x S(J) / 100 read
// from a table over every J that levels 0..255 give.
class UnsharpTable {
public:
    static constexpr int32_t kReach = 510;
    constexpr UnsharpTable(int64_t F, int32_t profile) : steps_{}
    {
        for (int32_t J = -kReach; J <= kReach; ++J)
            steps_[J + kReach] = F * ProfileStep(profile, J) / 100;
    }
    // Levels 0..255 only.
    constexpr RgbLevels operator()(RgbLevels s, RgbLevels b) const
    {
        const int32_t h[3] = {s.r - b.r, s.g - b.g, s.b - b.b};
        const int32_t L = (2 * h[0] + h[1] + h[2]) >> 2;
        return {ClampLevel(s.r + steps_[L + h[0] + kReach]), ClampLevel(s.g + steps_[L + h[1] + kReach]),
                ClampLevel(s.b + steps_[L + h[2] + kReach])};
    }

private:
    int64_t steps_[2 * kReach + 1];
};

}  // namespace singlefx::sharpening
