// Where an effect applies: control points become a soft mask, and the mask
// blends the effect's output with the untouched image.
#pragma once

#include <cstdint>

#include "imaging/pixels/IPMImage.h"

namespace fxsuite {

// The control-point mask engine: turns control points into a soft
// single-channel mask over a rectangle at the working resolution (a preview
// buffer's or a host tile's), smooths it, and blends an effect's output with
// the unfiltered image through it. Pixels near a point that look like the
// colour under it take the point's opacity, all others the base opacity.
//
// Mask values: 0 no effect, 255 (65535 for 16-bit samples) the full effect.
// The mask has 1-byte samples for a 24-bit source and 2-byte samples for a
// 48-bit one.
//
// Results: 0 done; 80 a rectangle leaves an image, or a scale outside
// (0, 1]; 83 depths that differ or are not supported. Memory exhaustion
// throws std::bad_alloc. Calls may run on several threads at once, each on
// its own mask.

// One control point as the engine receives it.
struct ControlPointRecord {
    int32_t x, y;      // position in full-resolution pixels
    float size;        // reach, 0..1; above 0.92 distance counts less and less
    float opacity;     // mask value the point gives, 0..1
    double colour[3];  // red, green, blue under the point, 0..1
};

// What a mask computation derives once from each record.
struct ControlPointWeights {
    float px, py;        // position at the working resolution
    int32_t brightness;  // (r + g + b) / 2, colours in units of 1/65536
    int32_t redGreen;    // 2 (g - r)
    int32_t greenBlue;   // g - b
    float reach;         // distance factor
    float opacity;
};

// imageSize is the full-resolution size, scale the working resolution over
// the full one.
ControlPointWeights MakeControlPointWeights(const ControlPointRecord& point, double scale, const IPMSize& imageSize);

// The falloff weights by distance-and-colour index, built once per process
// (safely when several threads ask first): W[j] = 1000000 / (j / 5 + 1)^3.
constexpr int32_t kMaskFalloffEntries = 20000;
const float* InitMaskTables();

// Renders the mask of rect (working-resolution pixels) into mask. imageSize
// is the full-resolution size of the image the points were placed on; the
// engine reduces it by trunc(1 / scale + 0.5) itself. With no points every
// sample of rect gets trunc(base * 255) (or * 65535). The source and the
// effect must cover rect grown by trunc(24 * scale), clipped to the image.
int32_t RenderControlPointMask(int32_t count, const ControlPointRecord* points, float baseOpacity, double scale,
                               const IPMSize* imageSize, const IPMRect* rect, IPMImage* source, IPMImage* effect,
                               IPMImage* mask);
// The same on a given CPU path (SelectImplementation kind); every path gives
// the same bytes.
int32_t RenderControlPointMaskOnPath(int32_t kind, int32_t count, const ControlPointRecord* points, float baseOpacity,
                                     double scale, const IPMSize* imageSize, const IPMRect* rect, IPMImage* source,
                                     IPMImage* effect, IPMImage* mask);

// Whether RenderControlPointMask would give every sample the largest value
// (no points and a full base), so that blending by the mask gives the effect
// image unchanged.
bool MaskIsFull(int32_t count, const ControlPointRecord* points, float baseOpacity, int32_t bytesPerSample);

// destination = (m * effect + (max - m) * source) / max over the three planes
// of rect, truncating. The destination may be the effect image itself.
int32_t BlendByMask(const IPMRect* rect, IPMImage* source, IPMImage* effect, IPMImage* mask, IPMImage* destination);
int32_t BlendByMaskOnPath(int32_t kind, const IPMRect* rect, IPMImage* source, IPMImage* effect, IPMImage* mask,
                          IPMImage* destination);

// Steps of the computation, in the form of the image's sample size (83 for
// samples that are neither 1 nor 2 bytes).
//
// Every sample of rect = trunc(base * 255) or trunc(base * 65535), unclamped.
int32_t FillMask(IPMImage* mask, const IPMRect* rect, float baseOpacity);
// Two box passes in place: radius trunc(6 * scale) over rect grown by
// trunc(18 * scale), then radius trunc(18 * scale) over rect.
int32_t SmoothMask(IPMImage* image, const IPMRect* rect, double scale);
// Each sample of rect becomes (q * mean + (1024 - q) * old) / 1024 with
// q = trunc(amount * 1024) and mean the truncated mean of its
// (2r + 1)^2 window, edges repeated. Works in place.
int32_t BoxSmoothPass(IPMImage* image, const IPMRect* rect, int32_t radius, double amount);
// Moves each mask sample of rect toward the smoothed one: small differences
// whole (up to 3, or 655 for 2-byte samples), larger ones compressed.
int32_t MergeSmoothedMask(IPMImage* smoothed, const IPMRect* rect, IPMImage* mask);

// Rectangle and type helpers. n is a reduction factor; n < 1 leaves the
// value unchanged.
void CopyPoint(IPMPoint* to, const IPMPoint* from);
void CopyRect(IPMRect* to, const IPMRect* from);
// (w, h) -> ((w + n - 1) / n, (h + n - 1) / n).
IPMSize* ScaleSizeDown(IPMSize* size, int32_t n);
// Origin divided (truncated), size rounded up.
IPMRect* ScaleRectDown(IPMRect* r, int32_t n);
// Every member multiplied by n.
IPMRect* ScaleRectUp(IPMRect* r, int32_t n);
// The smallest rect holding both; an empty rect counts like any other.
IPMRect* UnionRect(IPMRect* out, const IPMRect* a, const IPMRect* b);
// rect grown by trunc(24 * scale) on every side, clipped to size. Returns 0.
int32_t ControlPointWorkRect(IPMRect* rect, const IPMSize* size, double scale);
// Preview colour model (0 RGB, 1 CMYK, 2 grey, 3 Lab) to IPMImageType, -1
// for any other; does nothing without an output.
void ColourModelToImageType(int32_t model, int32_t* type);

// The mask from points in eight lanes at a time where the processor has
// the units (the same bytes as one at a time); chosen at start. For
// comparing the two forms: false, and nothing changed, when asked for a
// form the processor lacks.
bool WideMaskArithmeticAvailable();
bool SetWideMaskArithmetic(bool on);
bool UseWideMaskArithmetic();

}  // namespace fxsuite
