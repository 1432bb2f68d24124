// The per-cell luminance histogram stage behind an edge-keeping base level.
// The source is cut into square cells, each keeping a luminance histogram;
// a pixel takes, in its own cell and the three nearest, the mean bin of the
// pixels whose luminance lies near its own (the histograms smoothed across
// bins), mixes the four bilinearly by its place between the cell centres
// and adds a dither. Large tonal areas come out flat while steps between
// clearly different ones stay. The effects that use it differ in the
// number of bins, the smoothing, the cell size and how the four means mix.
#pragma once

#include "EffectKernel.h"
#include "host/effect/EffectBase.h"
#include "imaging/pixels/IPMImage.h"
#include "imaging/pixels/StoreForm.h"
#include "imaging/tables/FloatMatrix.h"

#include <cstdint>
#include <vector>

namespace qvr3 {

// What sets one effect's stage apart.
struct CellHistogramShape {
    // Luminance bins; bin 0 stays empty, luminance 0..2047 falls in 1..bins - 1.
    int32_t bins;
    // The two running-mean windows each histogram row is smoothed with.
    int32_t wideWindow;
    int32_t narrowWindow;
    // How the four cells' means are mixed: each weighted in double
    // precision, or the column of the partner cells rounded to float first.
    enum class Mix { kDouble, kFloatPartnerColumn };
    Mix mix;
    // Whether the row's dither offsets are remainders of the row's wrapped
    // square read as signed.
    bool signedDither;
};

class CellHistogram {
public:
    static constexpr int32_t kNoiseEntries = 16384;

    // Cell edge in request pixels for an edge in full-size pixels: at
    // least 1 (a preview far out of zoom), at most 4096, so every count of
    // a cell stays exact in a float.
    static int32_t CellEdge(int32_t fullSizePixels, double scale);
    // Luminance of three working values, 0..2047, and its bin.
    static int32_t Luminance(int32_t v0, int32_t v1, int32_t v2) { return (v0 + v1 + v2) / 3; }
    static int32_t BinOf(int32_t luminance, int32_t bins) { return luminance * (bins - 2) / 2047 + 1; }
    // The level of a mean bin, ten times over, before the dither; a bin no
    // pixel reached has no mean and is taken as level 0.
    static int32_t LevelOf(double meanBin, int32_t bins);
    // The form of a one-plane grey image of the source's size and sample
    // width, for making buffers: the base level's three planes would be
    // equal, so one is kept, blurred and read.
    static IPMImage GreyForm(const IPMImage& source);

    // The layout for a destination rectangle: the rectangle grown by 2, the
    // whole cells it touches (on multiples of the cell edge in image
    // coordinates) and one more ring, both clipped to the image.
    CellHistogram(const IPMImage& source, const IPMRect& rect, int32_t cell, const CellHistogramShape& shape);

    int32_t Cell() const { return e_; }
    int32_t Half() const { return e_ / 2; }  // the centre's offset in a cell
    const IPMRect& Grown() const { return grown_; }
    const IPMRect& Cells() const { return cells_; }
    int32_t Across() const { return across_; }
    int32_t Down() const { return down_; }
    // Tests run each form the CPU has; every form writes the same bytes.
    void UseCpuForm(KernelCpuForm form) { cpu_ = form; }
    bool Empty() const { return grown_.w <= 0 || grown_.h <= 0 || cells_.w <= 0 || cells_.h <= 0; }

    // The steps in order; each loop asks the stop test of host before every
    // row (every cell while weighting) and answers false once it says stop.
    // Allocate and WriteBase may throw std::bad_alloc.
    void Allocate();
    template <class Sample>
    bool Count(IPMImage* source, ChosenStore form, const IPMHostInterface* host);
    bool Weight(const IPMHostInterface* host);
    void Smooth();
    // The dithered base level over Grown(), into plane 0 of a one-plane
    // image or into all three planes of a three-plane one.
    template <class Sample>
    bool WriteBase(IPMImage* source, IPMImage* base, const int32_t* noise, ChosenStore form,
                   const IPMHostInterface* host);
    // All the steps: kEffectOk, also when stopped (whole then false and the
    // base not wholly written), or kEffectNoBuffer when memory ran out.
    template <class Sample>
    int32_t Run(IPMImage* source, IPMImage* base, const int32_t* noise, ChosenStore form, const IPMHostInterface* host,
                bool* whole);

    // Bin sums (weighted by the bin number once Weight ran) and bin counts,
    // one row of bins per cell, cell k = row x Across() + column.
    const FloatMatrix& Sums() const { return sums_; }
    const FloatMatrix& Counts() const { return counts_; }
    // The mean bin of cell k about bin b, once smoothed; not a number when
    // the cell holds nothing near b.
    float Value(int32_t k, int32_t b) const { return sums_[k][b] / counts_[k][b]; }

private:
    template <class Sample, class Mixer>
    bool Write(IPMImage* source, IPMImage* base, const int32_t* noise, ChosenStore form, const IPMHostInterface* host);

    CellHistogramShape shape_;
    int32_t e_ = 1;
    IPMRect grown_{};
    IPMRect cells_{};
    int32_t across_ = 0;
    int32_t down_ = 0;
    FloatMatrix sums_;
    FloatMatrix counts_;
    // The bin of each sum of a pixel's three working values.
    std::vector<int32_t> binOfSum_;
    KernelCpuForm cpu_ = BestKernelCpuForm();
};

}  // namespace qvr3
