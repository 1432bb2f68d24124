// A film type as the film-type effects' choices write it: hue sensitivities
// and saturations, grain, brightness and contrast, and the points of the
// four tone curves on the curve editor's 160-grid.
#pragma once

#include "host/effect/HostAccess.h"

#include <cstddef>
#include <cstdint>

namespace qvr3 {

struct CurvePoint {
    int32_t x, y;
};

struct PresetCurve {
    static constexpr int32_t kMaxPoints = 6;
    int32_t count = 0;
    CurvePoint points[kMaxPoints] = {};
};

// A curve of the points listed, counted.
template <std::size_t N>
constexpr PresetCurve Curve(const CurvePoint (&points)[N])
{
    static_assert(N >= 1 && N <= PresetCurve::kMaxPoints);
    PresetCurve c;
    c.count = static_cast<int32_t>(N);
    for (std::size_t i = 0; i < N; ++i)
        c.points[i] = points[i];
    return c;
}

// Written as its two end points.
inline constexpr PresetCurve kIdentityCurve = Curve({{0, 160}, {160, 0}});

struct FilmPreset {
    // Both in the order red, yellow, green, cyan, blue, magenta.
    int32_t sensitivity[6];
    int32_t saturation[6];
    int32_t grainType;
    int32_t opacity[3];  // highlights, midtones, shadows
    int32_t grainSaturation;
    int32_t gamma;
    int32_t contrast;
    PresetCurve curves[4];  // luminance, red, green, blue
};

// Whether a preset writes brightness and contrast too, or leaves the user's.
enum class PresetTone { kKept, kWritten };

// Writes the preset in its fixed order: sensitivities, saturations, grain
// size, the three grain opacities, grain saturation, with kWritten
// "gammaslider" and "contrastslider", then per curve (luminance, red,
// green, blue) its point count followed by its points. Points beyond the
// count stay as they are: the count limits them.
void WriteFilmPreset(const fxsuite::HostAccess& host, const FilmPreset& preset, PresetTone tone);

// The keys in the order WriteFilmPreset writes them, points as
// "curves.<channel>.curvePoint[<n>]".
inline constexpr const char* kPresetSensitivityKeys[6] = {"sensitivityred",  "sensitivityyellow", "sensitivitygreen",
                                                          "sensitivitycyan", "sensitivityblue",   "sensitivitymagenta"};
inline constexpr const char* kPresetSaturationKeys[6] = {"saturationred",  "saturationyellow", "saturationgreen",
                                                         "saturationcyan", "saturationblue",   "saturationmagenta"};
inline constexpr const char* kPresetOpacityKeys[3] = {"opacityhilights", "opacitymidtones", "opacityshadows"};

}  // namespace qvr3
