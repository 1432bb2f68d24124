/*
 * Looks up a host image mode in a fixed table and works out the byte sizes of a padded planar
 * buffer; the two functions share no state, and the sample size and channel count from the first
 * can feed the second.
 */
#include "HostImageModes.h"

#include <limits>

namespace fxsuite {

namespace {

struct ModeRow {
    int32_t mode, bytesPerSample, channels, colourModel;
};

constexpr ModeRow kModes[] = {
    {1, 1, 1, 2}, {3, 1, 3, 0}, {4, 1, 4, 1}, {9, 1, 3, 3}, {10, 2, 1, 2}, {11, 2, 3, 0}, {12, 2, 3, 3}, {13, 2, 4, 1},
};

}  // namespace

void HostImageModeInfo(int32_t mode, int32_t* bytesPerSample, int32_t* channels, int32_t* colourModel)
{
    // Starts as the answer for an unlisted mode, so a miss needs no branch of its own.
    ModeRow row{mode, 0, 0, -1};
    for (const ModeRow& candidate : kModes) {
        if (candidate.mode == mode)
            row = candidate;
    }
    if (bytesPerSample)
        *bytesPerSample = row.bytesPerSample;
    if (channels)
        *channels = row.channels;
    if (colourModel)
        *colourModel = row.colourModel;
}

bool PlanarBufferLayout(const IPMSize& size, int32_t planes, int32_t bytesPerSample, int32_t* bytesPerSampleOut,
                        int32_t* rowBytes, int32_t* planeBytes, int32_t* allocationBytes, int32_t alignment)
{
    if (size.width < 0 || size.height < 0 || planes < 0 || bytesPerSample < 0 || alignment <= 0)
        return false;
    // With alignment 16, a width of 100 at 1 byte gives (100 + 15) / 16 * 16 = 112.
    const int64_t row = (int64_t{size.width} * bytesPerSample + alignment - 1) / alignment * alignment;
    const int64_t plane = row * size.height;
    // The last term leaves room to move the start up to a boundary: 112-byte rows, 10 high, 3
    // planes take 3360 + 15 = 3375.
    const int64_t total = plane * planes + alignment - 1;
    if (total > std::numeric_limits<int32_t>::max())
        return false;
    if (bytesPerSampleOut)
        *bytesPerSampleOut = bytesPerSample;
    if (rowBytes)
        *rowBytes = int32_t(row);
    if (planeBytes)
        *planeBytes = int32_t(plane);
    if (allocationBytes)
        *allocationBytes = int32_t(total);
    return true;
}

}  // namespace fxsuite
