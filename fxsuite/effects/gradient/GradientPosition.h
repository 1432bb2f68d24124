// The straight gradient of the graduated effects: a transition line that
// the user rotates, shifts and softens. Per kernel call the rotation gives
// a sine and cosine, the whole source image a centre; each pixel's
// projection on the gradient, dithered, is its position 0..2048, and the
// blend ramp turns a position into a weight 0..2047. The six users differ
// only in the constants of their variant.
#pragma once

#include "fxcommon/StandardRandom.h"
#include "host/effect/EffectBase.h"
#include "imaging/pixels/IPMImage.h"
#include "imaging/pixels/IPMRect.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

struct GradientVariant {
    int32_t trigScale;       // sine and cosine multiplier
    int32_t ditherModulus;   // the dither adds draw % modulus
    int32_t offset;          // K, added to every position
    int32_t positionMax;     // positions are clamped to 0..positionMax
    int32_t pivotTop;        // ramp pivot at shift 0; each step of shift moves it 20 down
    int32_t slopeNumerator;  // ramp slope = numerator / (blend + 5), percent
    int32_t stepsPerPixel;   // 1, or 3: two steps at once for the effect's own dither, then the position's
};

inline constexpr GradientVariant kNeutralDensityGradient{1000, 10, 1019, 2048, 2048, 20000, 1};
inline constexpr GradientVariant kGraduatedFiltersGradient{1000, 6, 1021, 2048, 2048, 20000, 1};
inline constexpr GradientVariant kGraduatedTintGradient{1000, 6, 1021, 2048, 2048, 15000, 1};
inline constexpr GradientVariant kUserDefinedGradient{1000, 6, 1021, 2048, 2048, 20000, 1};
inline constexpr GradientVariant kBiColourGradient{500, 6, 1021, 2047, 2047, 20000, 1};
inline constexpr GradientVariant kBiColorUserDefinedGradient{500, 6, 1021, 2047, 2048, 20000, 1};
inline constexpr GradientVariant kGraduatedFogGradient{1000, 6, 1021, 2048, 2048, 20000, 3};

// trunc(sin x scale) and trunc(cos x scale) of the rotation 0..360, which
// turns the gradient by about one degree a step from about 90 degrees.
struct GradientAngle {
    int32_t s, c;
};
GradientAngle GradientAngleOf(int32_t rotation, int32_t trigScale);

// Rebuilds ramp from the shift (0..100) and blend (0..100): a linear rise
// around the pivot, clamped to 0..2047 and smoothed.
void BuildBlendRamp(ToneCurve& ramp, int32_t shift, int32_t blend, const GradientVariant& variant);

// The positions of one kernel call, asked pixel by pixel in the kernel's
// order; it holds the call's dither generator, seeded from the rectangle.
class GradientPosition {
public:
    // source: the whole source image of the request, whose size fixes the
    // centre, so every tile of one image sees one gradient.
    GradientPosition(const GradientVariant& variant, int32_t rotation, const IPMImage& source, const IPMRect& rect);

    // Draws the pixel's steps and answers its position.
    int32_t Next(int32_t x, int32_t y);
    // With three steps a pixel: the draw of the second, for the effect's
    // own dither.
    int32_t SharedDraw() const { return sharedDraw_; }
    // Moves on past the draws of n pixels.
    void SkipPixels(int64_t n) { dither_.Discard(static_cast<uint64_t>(n) * (variant_.stepsPerPixel == 3 ? 3 : 1)); }

    int32_t CentreX() const { return cx_; }
    int32_t CentreY() const { return cy_; }
    GradientAngle Angle() const { return angle_; }

private:
    GradientVariant variant_;
    GradientAngle angle_;
    int32_t cx_, cy_, divisor_;
    fxcommon::StandardRandom dither_;
    int32_t sharedDraw_ = 0;
};

}  // namespace qvr3
