// Classical Soft Focus: the soft focus and diffusion of a portrait lens. A
// box-blurred copy is mixed back into the brightness-adjusted image; the
// lookup of the soft value is jittered by a random offset (Diffused
// Detail), the result mixed with the source by Strength and lifted by a
// gain curve. Six methods in two groups: the group picks how source and
// copy combine, the entry the jitter's size and the gain's steepness.
#pragma once

#include "effects/frame/EffectKernel.h"
#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct ClassicalSoftFocusSettings : EffectSettings {
    int32_t strength_;
    int32_t diffusion_;
    int32_t brightness0_;
    int32_t popup_;  // taken as it comes
    int32_t protectShadows_;
    int32_t protectHighlights_;
    int32_t smallBlur_;  // 0 blurs at 30, anything else at 15
};

class ClassicalSoftFocus : public FrameEffect, protected SettingsOf<ClassicalSoftFocusSettings> {
public:
    explicit ClassicalSoftFocus(IPMHostInterface* host);

    int32_t SetDefaults() override;

    // The method 0..5 a stored "popup" stands for: inside this system's own
    // host it counts the group titles too. Values beyond the list give
    // indexes beyond 0..5, which still pick a jitter, a gain and a formula.
    static int64_t MethodIndex(int32_t popup, bool titlesCounted);

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Gain() const { return gain_; }
    const ToneCurve& Brightness() const { return brightness_; }
    // Tests run each form the CPU has; every form writes the same bytes.
    void UseCpuForm(KernelCpuForm form) { form_ = form; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve gain_;
    ToneCurve brightness_;
    KernelCpuForm form_ = BestKernelCpuForm();
};

extern const EffectRegistration kClassicalSoftFocusRegistration;

}  // namespace qvr3
