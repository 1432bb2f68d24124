// Turns pixels of the host's image mode into RGB and back. Effects work on
// RGB planes; the host's image may be grey, RGB, CMYK or Lab.
//
// Models: 0 RGB, 1 CMYK, 2 grey, 3 Lab. Sample kinds: 1 is 8-bit (0..255),
// any other value 16-bit in the host's range 0..32768. Each side of a
// conversion is given by its first sample and three byte steps: pixel to
// pixel in a row, row to row, channel to channel within a pixel. Channels
// are in the model's order (R G B, C M Y K, grey, L a b).
//
// Every conversion answers whether it converted. False (the destination
// untouched) for a null pointer, an unknown model or sample kind, or when
// the host's colour services cannot be had; callers must not use the
// destination then. An empty size converts nothing and answers true.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fxsuite {

enum ColourModel : int32_t {
    kColourModelRGB = 0,
    kColourModelCMYK = 1,
    kColourModelGrey = 2,
    kColourModelLab = 3,
};

enum : int32_t {
    kSampleKind8 = 1,
    kSampleKind16 = 2,
};

class ColourConverter {
public:
    virtual ~ColourConverter();

    // Host-mode pixels to RGB triplets as the host shows them on the
    // monitor, rows packed (width * 3 bytes each).
    virtual bool ToMonitorRGB(int32_t width, int32_t height, int32_t model, int32_t kind, ptrdiff_t pixelStep,
                              ptrdiff_t rowStep, ptrdiff_t channelStep, const void* src, uint8_t* dst) = 0;
    // ToRGB into 8-bit interleaved RGB, rows packed.
    virtual bool ToPackedRGB(int32_t width, int32_t height, int32_t model, int32_t kind, ptrdiff_t pixelStep,
                             ptrdiff_t rowStep, ptrdiff_t channelStep, const void* src, uint8_t* dst) = 0;
    // Host-mode pixels of `model` to RGB of `dstKind`.
    virtual bool ToRGB(int32_t width, int32_t height, int32_t model, int32_t srcKind, ptrdiff_t srcPixelStep,
                       ptrdiff_t srcRowStep, ptrdiff_t srcChannelStep, const void* src, int32_t dstKind,
                       ptrdiff_t dstPixelStep, ptrdiff_t dstRowStep, ptrdiff_t dstChannelStep, void* dst) = 0;
    // RGB pixels to host-mode pixels of `dstModel`.
    virtual bool FromRGB(int32_t width, int32_t height, int32_t dstModel, int32_t srcKind, ptrdiff_t srcPixelStep,
                         ptrdiff_t srcRowStep, ptrdiff_t srcChannelStep, const void* src, int32_t dstKind,
                         ptrdiff_t dstPixelStep, ptrdiff_t dstRowStep, ptrdiff_t dstChannelStep, void* dst) = 0;
};

}  // namespace fxsuite
