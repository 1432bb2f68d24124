// Value records that parameters hand to listeners and to the named set.
#pragma once

#include <cstdint>

namespace fxsuite {

// A histogram parameter has room for this many channel arrays.
constexpr int kMaxHistogramChannels = 12;

// Channel count, bin count, then one array of bin-count doubles per channel.
// The histogram service's record begins with these fields.
struct HistogramData {
    int32_t channelCount;
    int32_t binCount;
    double* channels[kMaxHistogramChannels];
};

// Entry data is count * entrySize bytes allocated with new[], owned by
// whoever holds the structure. Entry sizes are 1, 2, 4 or 8.
struct LookupTableData {
    int32_t count;
    int32_t entrySize;
    uint8_t* data;
};

// Copies source into target, remaking the target's entry data when count or
// entry size differ; no source leaves the target empty (0 entries of 8 bytes).
// A source with an unsupported entry size or a negative count is ignored.
void CopyLookupTable(LookupTableData* target, const LookupTableData* source);

enum ColorModel : int32_t {
    kColorModelRGB = 0,
    kColorModelCMYK = 1,
    kColorModelGray = 2,
    kColorModelLAB = 3,
};

// Three colour values (the fourth is unused and kept 0), the colour's
// components in its model (1 for Gray, 3 for RGB and LAB, 4 for CMYK) and
// the model. 20 bytes; stored as is in the binary records.
struct ColorExtValue {
    uint16_t values[4];
    uint16_t components[4];
    int32_t model;
};
static_assert(sizeof(ColorExtValue) == 20, "stored layout");

// Truncation toward zero, clamped to the 32-bit range (NaN gives 0), so
// stored integers never come from an undefined conversion. Inline: pixel
// kernels call it several times a pixel.
inline int32_t TruncateToInt32(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

// Number of components a colour model uses, 0 for an unknown model.
int ColorModelComponentCount(int32_t model);

}  // namespace fxsuite
