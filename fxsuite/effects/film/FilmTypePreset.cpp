/*
 * Hands a film preset to the host one parameter at a time, with the curve keys built from
 * FilmTypeDesigner's channel names.
 */
#include "FilmTypePreset.h"

#include "FilmTypeDesigner.h"

#include <string>

namespace qvr3 {

void WriteFilmPreset(const HostAccess& host, const FilmPreset& preset, PresetTone tone)
{
    for (int i = 0; i < 6; ++i)
        host.SetInt(kPresetSensitivityKeys[i], preset.sensitivity[i]);
    for (int i = 0; i < 6; ++i)
        host.SetInt(kPresetSaturationKeys[i], preset.saturation[i]);
    host.SetInt("graintype", preset.grainType);
    for (int i = 0; i < 3; ++i)
        host.SetInt(kPresetOpacityKeys[i], preset.opacity[i]);
    host.SetInt("grainsaturation", preset.grainSaturation);
    if (tone == PresetTone::kWritten) {
        host.SetInt("gammaslider", preset.gamma);
        host.SetInt("contrastslider", preset.contrast);
    }
    for (int c = 0; c < 4; ++c) {
        const std::string base = std::string("curves.") + FilmTypeDesigner::kChannelNames[c];
        const PresetCurve& curve = preset.curves[c];
        host.SetInt((base + ".curvePointCount").c_str(), curve.count);
        // Point keys count from 1 while the array counts from 0: the identity curve goes out as
        // (0, 160) under curvePoint[1] and (160, 0) under curvePoint[2]. A count of 0 writes no
        // points at all.
        for (int32_t i = 0; i < curve.count; ++i) {
            const int32_t xy[2] = {curve.points[i].x, curve.points[i].y};
            host.SetPoint((base + ".curvePoint[" + std::to_string(i + 1) + "]").c_str(), xy);
        }
    }
}

}  // namespace qvr3
