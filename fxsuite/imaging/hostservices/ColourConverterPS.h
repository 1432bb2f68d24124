// Colour conversion done by the host: every call acquires the host's
// colour-space suite through the record's basic suite, converts row by row
// and releases it. Nothing is kept between calls.
#pragma once

#include "fxplugin.h"
#include "ColourConverter.h"

namespace fxsuite {

class ColourConverterPS : public ColourConverter {
public:
    // The record is not owned and must outlive the converter.
    explicit ColourConverterPS(FilterRecord* record) : record_(record) {}

    bool ToMonitorRGB(int32_t width, int32_t height, int32_t model, int32_t kind, ptrdiff_t pixelStep,
                      ptrdiff_t rowStep, ptrdiff_t channelStep, const void* src, uint8_t* dst) override;
    bool ToPackedRGB(int32_t width, int32_t height, int32_t model, int32_t kind, ptrdiff_t pixelStep, ptrdiff_t rowStep,
                     ptrdiff_t channelStep, const void* src, uint8_t* dst) override;
    bool ToRGB(int32_t width, int32_t height, int32_t model, int32_t srcKind, ptrdiff_t srcPixelStep,
               ptrdiff_t srcRowStep, ptrdiff_t srcChannelStep, const void* src, int32_t dstKind, ptrdiff_t dstPixelStep,
               ptrdiff_t dstRowStep, ptrdiff_t dstChannelStep, void* dst) override;
    bool FromRGB(int32_t width, int32_t height, int32_t dstModel, int32_t srcKind, ptrdiff_t srcPixelStep,
                 ptrdiff_t srcRowStep, ptrdiff_t srcChannelStep, const void* src, int32_t dstKind,
                 ptrdiff_t dstPixelStep, ptrdiff_t dstRowStep, ptrdiff_t dstChannelStep, void* dst) override;

    // The suite takes a signed 16-bit count, so wider rows go in pieces.
    static constexpr int32_t kMaxRecordsPerCall = 32767;

private:
    struct Side {
        int32_t model;
        int32_t kind;
        ptrdiff_t pixelStep, rowStep, channelStep;
    };
    bool Convert(int32_t width, int32_t height, const Side& from, const void* src, const Side& to, void* dst);

    FilterRecord* record_;
};

}  // namespace fxsuite
