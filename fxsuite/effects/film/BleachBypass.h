// Bleach Bypass: a print whose colour is partly taken out and whose tones
// are steepened, with local contrast measured against a base level of its
// own. The image is cut into square cells that each keep a luminance
// histogram; a pixel's base level is the mean luminance of the pixels of
// its own and the nearest cells whose luminance lies near its own, mixed
// by its place between the cell centres, dithered and lightly blurred.
#pragma once

#include "effects/colour/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/pixels/IPMImage.h"
#include "imaging/pixels/StoreForm.h"
#include "imaging/tables/FloatMatrix.h"
#include "imaging/tables/ToneCurve.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qvr3 {

// The base level of one kernel call, stage by stage. Cells lie on
// multiples of the cell size in image coordinates; the cell rectangle holds
// every cell the rectangle grown by 2 touches and one more ring, clipped to
// the image.
class BleachCells {
public:
    static constexpr int32_t kBins = 768;

    // Cell edge in request pixels: 64 full-size pixels, at least 1.
    static int32_t CellSize(double scale);
    // Luminance of three working values, 0..2047, and its bin, 1..767.
    static int32_t Luminance(int32_t v0, int32_t v1, int32_t v2) { return (v0 + v1 + v2) / 3; }
    static int32_t Bin(int32_t luminance) { return luminance * 766 / 2047 + 1; }
    // The level of a mean bin, ten times over, before the dither.
    static int32_t Level(double meanBin);

    BleachCells(const IPMImage& source, const IPMRect& rect, double scale);

    int32_t Cell() const { return e_; }
    int32_t Half() const { return e_ / 2; }
    const IPMRect& Grown() const { return grown_; }
    const IPMRect& Cells() const { return cells_; }
    int32_t Across() const { return across_; }
    int32_t Down() const { return down_; }
    bool Empty() const { return grown_.w <= 0 || grown_.h <= 0 || cells_.w <= 0 || cells_.h <= 0; }

    // The stages in order; each loop asks the stop test of host before every
    // row (every cell while weighting) and answers false once it says stop.
    // Allocate may throw std::bad_alloc.
    void Allocate();
    template <class Sample>
    bool Count(IPMImage* source, ChosenStore form, const IPMHostInterface* host);
    bool Weight(const IPMHostInterface* host);
    void Smooth();
    // The dithered base level over Grown(), the same in all three planes.
    template <class Sample>
    bool WriteBase(IPMImage* source, IPMImage* base, const int32_t* noise, ChosenStore form,
                   const IPMHostInterface* host);

    // The mean bin of cell k about bin b, once smoothed; not a number when
    // the cell holds nothing near b.
    float Value(int32_t k, int32_t b) const { return weighted_[k][b] / counts_[k][b]; }
    const FloatMatrix& Counts() const { return counts_; }

private:
    int32_t e_ = 1;
    IPMRect grown_{};
    IPMRect cells_{};
    int32_t across_ = 0;
    int32_t down_ = 0;
    FloatMatrix weighted_;
    FloatMatrix counts_;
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
    static constexpr int32_t kNoiseEntries = 16384;

    explicit BleachBypass(IPMHostInterface* host);
    ~BleachBypass() override = default;

    int32_t UpdateParameters(UpdateRequest* request) override;

    // The output's tone: a third of a cosine S-curve over 0..2048 and two
    // thirds of the identity.
    static int32_t FinalTone(int32_t v);

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Contrast() const { return contrast_; }
    const int32_t* Noise() const { return noise_.data(); }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve contrast_;
    // FinalTone of the contrast curve, over the curve's whole index range.
    std::vector<int32_t> toned_ = std::vector<int32_t>(ToneCurve::kCount);
    std::array<int32_t, kNoiseEntries> noise_;
};

extern const EffectRegistration kBleachBypassRegistration;

}  // namespace qvr3
