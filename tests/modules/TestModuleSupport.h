// Small helpers shared by the test-only modules: rectangles per the
// big-document rule and sample access through the host's steps.
#pragma once

#include <cstdint>
#include <cstring>

#include "fxplugin.h"

namespace fxtest {

// Gives the test modules one way to read and write a filter record, whichever of the 16-bit or
// 32-bit rectangle fields is in force. FilterRect and ImageSize read the 32-bit values as soon as
// bigDocumentData exists, while SetRects and CurrentOutRect follow the PluginUsing32BitCoordinates
// flag, so a module must set that flag before its first request. InSteps and OutSteps turn the
// delivered layout into byte steps, which ReadSample and WriteSample use to address one sample.
inline bool Uses32(const FilterRecord* r)
{
    return r->bigDocumentData && r->bigDocumentData->PluginUsing32BitCoordinates;
}

inline VRect FilterRect(const FilterRecord* r)
{
    if (r->bigDocumentData)
        return r->bigDocumentData->filterRect32;
    return VRect{r->filterRect.top, r->filterRect.left, r->filterRect.bottom, r->filterRect.right};
}

inline VPoint ImageSize(const FilterRecord* r)
{
    if (r->bigDocumentData)
        return r->bigDocumentData->imageSize32;
    return VPoint{r->imageSize.v, r->imageSize.h};
}

inline Rect To16(const VRect& v)
{
    // The casts narrow each edge, so a coordinate keeps its value only within -32768 to 32767.
    // SetRects comes here only when the flag is off.
    return Rect{static_cast<int16_t>(v.top), static_cast<int16_t>(v.left), static_cast<int16_t>(v.bottom),
                static_cast<int16_t>(v.right)};
}

inline void SetRects(FilterRecord* r, const VRect& in, const VRect& out, const VRect& mask)
{
    if (Uses32(r)) {
        r->bigDocumentData->inRect32 = in;
        r->bigDocumentData->outRect32 = out;
        r->bigDocumentData->maskRect32 = mask;
    } else {
        r->inRect = To16(in);
        r->outRect = To16(out);
        r->maskRect = To16(mask);
    }
}

inline VRect CurrentOutRect(const FilterRecord* r)
{
    if (Uses32(r))
        return r->bigDocumentData->outRect32;
    return VRect{r->outRect.top, r->outRect.left, r->outRect.bottom, r->outRect.right};
}

inline int BytesPerSample(const FilterRecord* r) { return r->depth == 16 ? 2 : 1; }

// Steps of delivered data; zero steps mean interleaved.
struct Steps {
    // Byte distances, not sample counts, to the next row, pixel and plane.
    int32_t row, column, plane;
};

inline Steps InSteps(const FilterRecord* r, int planes)
{
    const int b = BytesPerSample(r);
    // The fallback for zero steps packs a pixel's samples together: three planes of 16-bit data
    // give a column step of 6 and a plane step of 2.
    return Steps{r->inRowBytes, r->inColumnBytes ? r->inColumnBytes : planes * b,
                 r->inPlaneBytes ? r->inPlaneBytes : b};
}

inline Steps OutSteps(const FilterRecord* r, int planes)
{
    const int b = BytesPerSample(r);
    return Steps{r->outRowBytes, r->outColumnBytes ? r->outColumnBytes : planes * b,
                 r->outPlaneBytes ? r->outPlaneBytes : b};
}

inline uint16_t ReadSample(const void* base, const Steps& s, int bps, int plane, int x, int y)
{
    // The index is widened before multiplying, because row 50000 at 60000 bytes per row is already
    // past the 32-bit range.
    const unsigned char* p = static_cast<const unsigned char*>(base) + static_cast<intptr_t>(y) * s.row +
                             static_cast<intptr_t>(x) * s.column + static_cast<intptr_t>(plane) * s.plane;
    if (bps == 1)
        return *p;
    uint16_t v;
    // Copied bytewise since the steps need not leave p aligned for a uint16_t.
    std::memcpy(&v, p, 2);
    return v;
}

inline void WriteSample(void* base, const Steps& s, int bps, int plane, int x, int y, uint16_t v)
{
    unsigned char* p = static_cast<unsigned char*>(base) + static_cast<intptr_t>(y) * s.row +
                       static_cast<intptr_t>(x) * s.column + static_cast<intptr_t>(plane) * s.plane;
    if (bps == 1)
        *p = static_cast<unsigned char>(v);
    else
        std::memcpy(p, &v, 2);
}

constexpr uint32_t kAllHostModes = FX_MODE_BIT(plugInModeGrayScale) | FX_MODE_BIT(plugInModeRGBColor) |
                                   FX_MODE_BIT(plugInModeCMYKColor) | FX_MODE_BIT(plugInModeLabColor) |
                                   FX_MODE_BIT(plugInModeGray16) | FX_MODE_BIT(plugInModeRGB48) |
                                   FX_MODE_BIT(plugInModeLab48) | FX_MODE_BIT(plugInModeCMYK64);

}  // namespace fxtest

#define FXTEST_EXPORT extern "C" __attribute__((visibility("default")))
