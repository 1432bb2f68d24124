// The edge-keeping base image of Tonal Contrast. The source is cut into
// square blocks, each keeping a 128-bin luminance histogram; a pixel takes,
// in its own block and the three nearest, the mean luminance of the pixels
// whose luminance lies near its own (the histograms smoothed across bins),
// mixes the four bilinearly by its place between the block centres, adds a
// dither, and the grey result is smoothed by a small Gaussian. Large tonal
// areas come out flat while steps between clearly different ones stay.
#pragma once

#include "host/effect/EffectBase.h"
#include "host/effect/HostAccess.h"
#include "imaging/pixels/IPMImage.h"
#include "imaging/pixels/StoreForm.h"
#include "imaging/tables/FloatMatrix.h"

#include <cstdint>
#include <vector>

namespace qvr3 {

class HistogramBlur {
public:
    static constexpr int32_t kBins = 128;
    static constexpr int32_t kNoiseEntries = 16384;

    // Block edge in full-size pixels for a block-size choice; an unknown
    // choice gives the middle one.
    static int32_t BlockPixels(int32_t popup);
    // Luminance of three working values and its bin, 1..127.
    static int32_t Luminance(int32_t v0, int32_t v1, int32_t v2) { return (v0 + v1 + v2) / 3; }
    static int32_t Bin(int32_t luminance) { return luminance * 126 / 2047 + 1; }
    // The form of a one-plane grey image of the source's size and sample
    // width, for making buffers: the grey's three planes would be equal, so
    // one is kept, blurred and read.
    static IPMImage GreyForm(const IPMImage& source);

    // The layout for a destination rectangle of source at scale: the
    // rectangle grown by 2, the whole blocks it touches and one more on each
    // side, both clipped to the image.
    HistogramBlur(const IPMImage& source, const IPMRect& rect, double scale, int32_t popup);

    int32_t Block() const { return u_; }     // block edge in request pixels, at least 1
    int32_t Half() const { return u_ / 2; }  // the centre's offset in a block
    const IPMRect& Grown() const { return grown_; }
    const IPMRect& Blocks() const { return blocks_; }
    int32_t Across() const { return across_; }
    int32_t Down() const { return down_; }
    bool Empty() const { return grown_.w <= 0 || grown_.h <= 0 || blocks_.w <= 0 || blocks_.h <= 0; }

    // The steps in order; each loop asks the stop test of host before every
    // row (every block while weighting) and answers false once it says stop.
    // Allocate may throw std::bad_alloc.
    void Allocate();
    template <class Sample>
    bool Accumulate(IPMImage* source, ChosenStore form, const IPMHostInterface* host);
    bool Weight(const IPMHostInterface* host);
    void Smooth();
    // Writes the dithered grey into plane 0 of a one-plane grey, or into all
    // three planes of a three-plane one, over Grown().
    template <class Sample>
    bool Interpolate(IPMImage* source, IPMImage* grey, const int32_t* noise, ChosenStore form,
                     const IPMHostInterface* host);

    // Bin sums (weighted by the bin number once Weight ran) and bin counts,
    // one row of kBins per block, block k = row x Across() + column.
    const FloatMatrix& Sums() const { return sums_; }
    const FloatMatrix& Counts() const { return counts_; }

private:
    int32_t u_ = 1;
    IPMRect grown_{};
    IPMRect blocks_{};
    int32_t across_ = 0;
    int32_t down_ = 0;
    FloatMatrix sums_;
    FloatMatrix counts_;
};

// The stage of one kernel call: fills base (one plane in GreyForm, or
// three) over rect with the blurred grey of source at its sample width. Answers 0, also when stopped (stopped then
// set and base left unfilled), or kEffectNoBuffer (-108) when a buffer or
// matrix cannot be made or the blur fails, with everything released.
int32_t RunHistogramBlur(const HostAccess& host, IPMImage* source, IPMImage* base, const IPMRect& rect, double scale,
                         int32_t popup, const int32_t* noise, ChosenStore form, bool* stopped);

}  // namespace qvr3
