// Colour arithmetic of the host's colour services and colour-space suite:
// RGB and Lab through Little CMS (sRGB and a D50 Lab profile), CMYK, grey,
// HSB and HSL by formula.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fxhost {

class ColourEngine {
public:
    static ColourEngine& Instance();

    // Channels of a colour-services space (RGB 0, HSB 1, CMYK 2, Lab 3,
    // grey 4, HSL 5); 0 when the space is not offered.
    static int Channels(int16_t space);

    // Converts one colour of image samples (0..maxSample, the image
    // conventions of the space) between spaces. False for an unknown space.
    bool ConvertSamples(int16_t srcSpace, int16_t dstSpace, const uint16_t* in, uint16_t* out,
                        uint16_t maxSample) const;
    // The same for n colours stored four samples apart, the Lab steps of a
    // whole row in one call; the results equal ConvertSamples colour by colour.
    bool ConvertSampleRow(int16_t srcSpace, int16_t dstSpace, const uint16_t* in, uint16_t* out, size_t n,
                          uint16_t maxSample) const;
    // The same for colour-services components: 8-bit sample ranges, except
    // that HSB and HSL hue is in degrees 0..359.
    bool ConvertComponents(int16_t srcSpace, int16_t dstSpace, const int16_t* in, int16_t* out) const;

    // Between natural values (RGB, grey, S/B/L 0..1, CMYK ink 0..1, hue
    // 0..360 degrees, Lab L 0..100 a/b -128..127) and RGB 0..1.
    bool ToRgb(int16_t space, const double* in, double rgb[3]) const;
    bool FromRgb(int16_t space, const double rgb[3], double* out) const;

private:
    ColourEngine();
    ~ColourEngine();
    ColourEngine(const ColourEngine&) = delete;
    ColourEngine& operator=(const ColourEngine&) = delete;

    void* rgbToLab_ = nullptr;
    void* labToRgb_ = nullptr;
};

}  // namespace fxhost
