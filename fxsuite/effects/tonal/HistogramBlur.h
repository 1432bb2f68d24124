// The edge-keeping base image of Tonal Contrast. The source is cut into
// square blocks, each keeping a 128-bin luminance histogram; a pixel takes,
// in its own block and the three nearest, the mean luminance of the pixels
// whose luminance lies near its own (the histograms smoothed across bins),
// mixes the four bilinearly by its place between the block centres, adds a
// dither, and the grey result is smoothed by a small Gaussian. Large tonal
// areas come out flat while steps between clearly different ones stay.
#pragma once

#include "effects/frame/CellHistogram.h"
#include "host/effect/EffectBase.h"
#include "host/effect/HostAccess.h"
#include "imaging/pixels/IPMImage.h"
#include "imaging/pixels/StoreForm.h"

#include <cstdint>

namespace qvr3 {

class HistogramBlur : public CellHistogram {
public:
    static constexpr int32_t kBins = 128;
    static constexpr CellHistogramShape kShape{.bins = kBins,
                                               .wideWindow = 25,
                                               .narrowWindow = 6,
                                               .mix = CellHistogramShape::Mix::kFloatPartnerColumn,
                                               .signedDither = false};

    // Block edge in full-size pixels for a block-size choice; an unknown
    // choice gives the middle one.
    static int32_t BlockPixels(int32_t popup);
    // The bin of a luminance, 1..127.
    static int32_t Bin(int32_t luminance) { return BinOf(luminance, kBins); }

    HistogramBlur(const IPMImage& source, const IPMRect& rect, double scale, int32_t popup)
        : CellHistogram(source, rect, CellEdge(BlockPixels(popup), scale), kShape)
    {
    }
};

// The stage of one kernel call: fills base (one plane in GreyForm, or
// three) over rect with the blurred grey of source at its sample width,
// the base level in the CPU form given. Answers 0, also when stopped
// (stopped then set and base left unfilled), or kEffectNoBuffer (-108)
// when a buffer or matrix cannot be made or the blur fails, with
// everything released.
int32_t RunHistogramBlur(const HostAccess& host, IPMImage* source, IPMImage* base, const IPMRect& rect, double scale,
                         int32_t popup, const int32_t* noise, ChosenStore form, KernelCpuForm cpu, bool* stopped);

}  // namespace qvr3
