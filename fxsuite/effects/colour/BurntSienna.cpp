#include "BurntSienna.h"

#include "ColourKernel.h"
#include "ProtectionCurve.h"

#include <algorithm>
#include <vector>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kBurntSiennaTexts[] = {
    {"BurntSienna.slider1", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"BurntSienna.slider2", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
};

constexpr ParameterEntry kBurntSiennaParameters[] = {
    {.key = "slider1val",
     .text = "BurntSienna.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 33,
     .maxProposed = 68,
     .defaultValue = 40},
    {.key = "slider2val",
     .text = "BurntSienna.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 16,
     .maxProposed = 83,
     .defaultValue = 50},
    kProtectShadows,
    ProtectHighlights(0),
};
constexpr EffectParameters kBurntSiennaTable{"Burnt Sienna", kBurntSiennaParameters};

}  // namespace

const EffectRegistration kBurntSiennaRegistration = {"qvr3::BurntSienna", &CreateColourEffect<BurntSienna>,
                                                     kBurntSiennaTexts};

BurntSienna::BurntSienna(IPMHostInterface* host) : ColourEffect(host, true, kBurntSiennaTable) {}

// ---- parameter update -----------------------------------------------------------

namespace {

constexpr ProtectionConstants kBurntSiennaProtection{3, 3, 8, 0, 2};

// Midtone bends that split the channels: red up, green slightly up, blue down.
constexpr int32_t kBendHeight[3] = {225, 75, -225};

// Each contrast curve is finally scaled toward a pivot: red keeps its top and
// so never falls below about a fifth of full scale.
constexpr struct {
    int32_t pivot;
    int32_t percent;
} kContrastScale[3] = {{2048, 80}, {0, 80}, {0, 50}};

}  // namespace

int32_t BurntSienna::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    if (const int32_t result = ReadParameters({&brightness_, &contrast_, &protectShadows_, &protectHighlights_}))
        return result;

    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kBurntSiennaProtection);
    for (int c = 0; c < 3; ++c) {
        bend_[c].Reset();
        bend_[c].AddMidtoneBend(kBendHeight[c]);
    }
    const int32_t pivot = 1774 - 15 * brightness_;
    const int32_t slope = 2 * contrast_ + 140;
    for (int c = 0; c < 3; ++c) {
        ToneCurve& curve = contrastCurve_[c];
        curve.Reset();
        curve.SetLinear(pivot, slope);
        curve.Clamp();
        curve.Smooth(100);
        curve.ScaleAroundPivot(kContrastScale[c].pivot, kContrastScale[c].percent);
    }
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// The contrast curve of a bent value, times five, as one table per channel
// over the tone curves' whole index range: one lookup in place of two.
// An entry whose bend leaves that range is one no pixel reaches.
class BurntSiennaToning {
public:
    BurntSiennaToning(const ToneCurve bend[3], const ToneCurve contrast[3])
        : entries_(3 * static_cast<size_t>(ToneCurve::kCount))
    {
        for (int c = 0; c < 3; ++c) {
            int32_t* table = Table(c);
            for (int32_t i = ToneCurve::kFirst; i <= ToneCurve::kLast; ++i) {
                const int32_t bent = bend[c][i];
                table[i] = bent >= ToneCurve::kFirst && bent <= ToneCurve::kLast ? 5 * contrast[c][bent] : 0;
            }
        }
    }
    int32_t* Table(int c) { return entries_.data() + c * static_cast<size_t>(ToneCurve::kCount) - ToneCurve::kFirst; }

private:
    std::vector<int32_t> entries_;
};

struct BurntSiennaPixel {
    const int32_t* protection;
    const int32_t* toning[3];

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t d[3] = {protection[e0], protection[e1], protection[e2]};
        const int32_t mean = (d[0] + d[1] + d[2]) / 3;
        int32_t toned[3];
        for (int c = 0; c < 3; ++c) {
            // Chroma kept at 15 %, then bent and put through the contrast
            // curve; the bends leave 0..2047 by at most 225, within the table.
            const int32_t muted = mean + (d[c] - mean) * 15 / 100;
            toned[c] = 3 * d[c] - 2 * mean + toning[c][muted];
        }
        o[0] = toned[0] / 6;
        o[1] = toned[1] / 6;
        o[2] = toned[2] / 11;  // blue is held down harder
    }

    template <class Sample>
    void Rows(const Sample (*in)[kKernelChunk], Sample (*out)[kKernelChunk], int n) const;
};

// Whole chunks, also compiled for AVX2 and chosen as the module loads: the
// same integer steps, eight pixels' lookups gathered at a time.
__attribute__((target_clones("avx2", "default"))) void BurntSiennaRows8(const BurntSiennaPixel& pixel,
                                                                       const uint8_t (*in)[kKernelChunk],
                                                                       uint8_t (*out)[kKernelChunk], int n)
{
    TurnPixels(pixel, in, out, n);
}

__attribute__((target_clones("avx2", "default"))) void BurntSiennaRows16(const BurntSiennaPixel& pixel,
                                                                        const uint16_t (*in)[kKernelChunk],
                                                                        uint16_t (*out)[kKernelChunk], int n)
{
    TurnPixels(pixel, in, out, n);
}

template <class Sample>
void BurntSiennaPixel::Rows(const Sample (*in)[kKernelChunk], Sample (*out)[kKernelChunk], int n) const
{
    if constexpr (sizeof(Sample) == 1)
        BurntSiennaRows8(*this, in, out, n);
    else
        BurntSiennaRows16(*this, in, out, n);
}

}  // namespace

int32_t BurntSienna::RunPath(int32_t path, ProcessRequest* request)
{
    BurntSiennaToning toning(bend_, contrastCurve_);
    const BurntSiennaPixel pixel{protection_.Table(), {toning.Table(0), toning.Table(1), toning.Table(2)}};
    return DispatchColourKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
