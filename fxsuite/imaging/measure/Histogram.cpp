/*
 * Counts the three samples of each pixel into integer tallies, then scales them into the doubles
 * of a heap record. ComputeHistograms allocates the record and its zeroed arrays first, chooses
 * the sample type by depth and has CountImage fill a temporary tally. The record points at a
 * static release table, so its holder can free it without naming FreeHistograms, which also cleans
 * up when an allocation fails part-way.
 */
#include "Histogram.h"

#include <new>

#include "imaging/pixels/RegionReader.h"

namespace fxsuite {

namespace {

constexpr int32_t kHistograms = 4;
constexpr int32_t kBins = 256;
constexpr int kChunk = 256;

const HistogramSetOps kHistogramSetOps = {FreeHistograms};

// Counts in 64 bits so no image is too large; the doubles come at the end.
struct Counts {
    uint64_t bins[kHistograms][kBins];
};

template <class Sample>
void CountImage(IPMImage* image, Counts& tally)
{
    auto& counts = tally.bins;
    // Keeps the index below kBins at either depth: a 2-byte 0x01FF lands in bin 1.
    constexpr int kShift = sizeof(Sample) == 1 ? 0 : 8;
    const IPMRect all{0, 0, image->width, image->height};
    RegionReader<PlainStore, 3> reader(image, &all);
    Sample rows[3][kChunk];
    Sample* out[3] = {rows[0], rows[1], rows[2]};
    for (int32_t y = 0; y < image->height; ++y) {
        reader.BeginRow(0, y);
        for (int32_t x = 0; x < image->width; x += kChunk) {
            // The last chunk of a row is shorter: a width of 600 is read as 256, 256 and 88.
            const int n = image->width - x < kChunk ? image->width - x : kChunk;
            reader.Read(out, 3, n);
            for (int i = 0; i < n; ++i) {
                const int a = rows[0][i] >> kShift, b = rows[1][i] >> kShift, c = rows[2][i] >> kShift;
                // The combined histogram takes three counts per pixel, the others one.
                ++counts[0][a];
                ++counts[0][b];
                ++counts[0][c];
                ++counts[1][a];
                ++counts[2][b];
                ++counts[3][c];
            }
        }
    }
}

}  // namespace

HistogramSet* ComputeHistograms(IPMImage* image)
{
    // The empty braces null all four array pointers, so FreeHistograms can take the record at any
    // point of the loop below.
    auto* set = new (std::nothrow) HistogramSet{kHistograms, kBins, {}, &kHistogramSetOps};
    if (!set)
        return nullptr;
    for (double*& h : set->histograms) {
        // Value-initialised: an image that is not binned gets zeros.
        h = new (std::nothrow) double[kBins]();
        if (!h) {
            FreeHistograms(set);
            return nullptr;
        }
    }
    // Three planes are read, so only three-plane depths are binned.
    const bool threePlanes = image && image->channels >= 3 && image->width > 0 && image->height > 0;
    if (!threePlanes || (image->bitsPerPixel != 24 && image->bitsPerPixel != 48))
        return set;

    // The parentheses zero the tallies, which CountImage only increments.
    auto* counts = new (std::nothrow) Counts();
    if (!counts) {
        FreeHistograms(set);
        return nullptr;
    }
    if (image->bitsPerPixel == 24)
        CountImage<uint8_t>(image, *counts);
    else
        CountImage<uint16_t>(image, *counts);

    for (int32_t h = 0; h < kHistograms; ++h) {
        double* bins = set->histograms[h];
        double sum = 0.0;
        for (int32_t b = 0; b < kBins; ++b) {
            bins[b] = static_cast<double>(counts->bins[h][b]);
            sum += bins[b];
        }
        if (sum != 0.0) {
            // Each histogram is divided by its own total: for 2 x 2 pixels that is 12 for the
            // combined one and 4 for each channel.
            const double scale = 1.0 / sum;
            for (int32_t b = 0; b < kBins; ++b)
                bins[b] *= scale;
        }
    }
    delete counts;
    return set;
}

void FreeHistograms(HistogramSet* set)
{
    if (!set)
        return;
    for (double* h : set->histograms)
        delete[] h;
    delete set;
}

}  // namespace fxsuite
