// Sunshine: warms an image and lays a soft light over it. Four passes over
// the region: a colour prefilter (one of eight methods) blended in by
// strength and put through the protection curve into a sharp copy; a blur
// of that copy cast back over it as added, screened or dodged light; red
// and green raised against blue; and a saturation boost that grows with
// brightness.
#pragma once

#include "effects/frame/EffectKernel.h"
#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <array>
#include <cstdint>

namespace qvr3 {

// The values its table reads, at their defaults until the first update.
struct SunshineSettings : EffectSettings {
    int32_t strength_;  // prefilter strength
    int32_t radius_;
    int32_t intensity_;  // light intensity
    int32_t coolReduction_;
    int32_t saturation_;  // saturation correction
    int32_t shadows_;
    int32_t highlights_;
    int32_t light_;
    int32_t prefilter_;
};

class Sunshine : public KernelEffect, protected SettingsOf<SunshineSettings> {
public:
    // "popupA": how the blurred copy comes back.
    enum Light : int32_t { kAddedLight, kScreenedLight, kDodgedLight, kNoLight, kLightCount };
    static constexpr int32_t kPrefilterCount = 8;  // "popupB": 0..7

    using Values = std::array<int32_t, 3>;

    explicit Sunshine(IPMHostInterface* host);

    IPMPoint GetMargin(double scale) override;

    // The prefilter values of one pixel: method, its working values
    // (0..2047) and the ramp of its row (0..7999); each result in 0..2047.
    // A method outside 0..7 gives black.
    static Values Prefilter(int32_t method, int32_t vR, int32_t vG, int32_t vB, int32_t ramp);

    // The light pass on one channel: the sharp value b under the blurred
    // value l, at 3 x Light Intensity k; a light beyond the choices is none.
    static int32_t Lit(int32_t light, int32_t k, int32_t b, int32_t l);
    // Red and green raised against blue by Cool Color Reduction.
    static Values CoolReduction(int32_t amount, const Values& v);
    // Saturation raised around the grey level, the more the brighter.
    static Values SaturationCorrection(int32_t amount, const Values& v);

    // The blur radius of a Radius value at a scale: the product less just
    // under a half, rounded half to even, so it is the product's integer
    // part but for products a hair below the next integer.
    static int32_t BlurRadius(int32_t radius, double scale);

    const ToneCurve& Protection() const { return protection_; }
    // The CPU form of the row kernels; the best the processor has unless
    // a test asks for another.
    void UseCpuForm(KernelCpuForm form) { form_ = form; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // The snapshot, at the defaults until the first update.
    ToneCurve protection_;
    KernelCpuForm form_ = BestKernelCpuForm();
};

extern const EffectRegistration kSunshineRegistration;

}  // namespace qvr3
