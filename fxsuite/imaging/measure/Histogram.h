// An image's four histograms, for the histogram parameters effects fill and
// the tonal shares counted from a render.
#pragma once

#include <cstdint>

#include "imaging/pixels/IPMImage.h"

namespace fxsuite {

struct HistogramSet;

// The record's release table: one entry, FreeHistograms.
struct HistogramSetOps {
    void (*Release)(HistogramSet* set);
};

// Four normalised 256-bin histograms of an image. The leading fields match
// the histogram value that parameters pass (channel count, bin count, one
// array of doubles per channel).
struct HistogramSet {
    int32_t count;  // 4
    int32_t bins;   // 256
    // 0: the three channels together; 1, 2, 3: channels 0, 1, 2.
    double* histograms[4];
    const HistogramSetOps* release;
};

// Bins the whole image: 1-byte samples at 24 bits per pixel, the high byte of
// 2-byte samples at 48; each histogram then sums to 1 (an empty one stays 0).
// Other depths are not binned and give four histograms of zeros. Null only
// when memory runs out. The caller releases the record through its release
// entry.
HistogramSet* ComputeHistograms(IPMImage* image);

// Releases each histogram array, then the record; null is accepted.
void FreeHistograms(HistogramSet* set);

}  // namespace fxsuite
