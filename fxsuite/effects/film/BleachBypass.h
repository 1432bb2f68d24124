// Bleach Bypass: a print whose colour is partly taken out and whose tones
// are steepened, with local contrast measured against a base level of its
// own. The image is cut into square cells that each keep a luminance
// histogram; a pixel's base level is the mean luminance of the pixels of
// its own and the nearest cells whose luminance lies near its own, mixed
// by its place between the cell centres, dithered and lightly blurred.
#pragma once

#include "effects/frame/CellHistogram.h"
#include "effects/frame/EffectKernel.h"
#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/pixels/IPMImage.h"
#include "imaging/pixels/StoreForm.h"
#include "imaging/tables/FloatMatrix.h"
#include "imaging/tables/ToneCurve.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qvr3 {

// The base level of one kernel call: 768 bins, cells of 64 full-size
// pixels, the four cells' means mixed in double precision.
class BleachCells : public CellHistogram {
public:
    static constexpr int32_t kBins = 768;
    static constexpr CellHistogramShape kShape{.bins = kBins,
                                               .wideWindow = 300,
                                               .narrowWindow = 75,
                                               .mix = CellHistogramShape::Mix::kDouble,
                                               .signedDither = true};

    // Cell edge in request pixels: 64 full-size pixels, at least 1.
    static int32_t CellSize(double scale) { return CellEdge(64, scale); }
    // The bin of a luminance, 1..767.
    static int32_t Bin(int32_t luminance) { return BinOf(luminance, kBins); }
    // The level of a mean bin, ten times over, before the dither.
    static int32_t Level(double meanBin) { return LevelOf(meanBin, kBins); }

    BleachCells(const IPMImage& source, const IPMRect& rect, double scale)
        : CellHistogram(source, rect, CellSize(scale), kShape)
    {
    }
};

// The values its table reads, at their defaults until the first update.
struct BleachBypassSettings : EffectSettings {
    int32_t brightness_;
    int32_t saturation_;
    int32_t globalContrast_;
    int32_t localContrast_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class BleachBypass : public FrameEffect, protected SettingsOf<BleachBypassSettings> {
public:
    static constexpr int32_t kNoiseEntries = CellHistogram::kNoiseEntries;

    explicit BleachBypass(IPMHostInterface* host);
    ~BleachBypass() override = default;

    // The output's tone: a third of a cosine S-curve over 0..2048 and two
    // thirds of the identity.
    static int32_t FinalTone(int32_t v);

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Contrast() const { return contrast_; }
    const int32_t* Noise() const { return noise_.data(); }
    // Tests run each form the CPU has; every form writes the same bytes.
    void UseCpuForm(KernelCpuForm form) { form_ = form; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve contrast_;
    // FinalTone of the contrast curve, over the curve's whole index range.
    std::vector<int32_t> toned_ = std::vector<int32_t>(ToneCurve::kCount);
    std::array<int32_t, kNoiseEntries> noise_;
    KernelCpuForm form_ = BestKernelCpuForm();
};

extern const EffectRegistration kBleachBypassRegistration;

}  // namespace qvr3
