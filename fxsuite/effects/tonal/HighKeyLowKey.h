// High Key and Low Key: a bright, airy look and a dark, moody one. Each
// pixel is mixed with a blurred copy for glow, lifted through a gamma curve,
// re-saturated around its luminance and re-lit by an S-curve; High Key does
// it on the inverted image, with plane 0 more saturated and plane 2 a
// quarter heavier.
#pragma once

#include "effects/frame/EffectKernel.h"
#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qvr3 {

// The values the variant's table reads, at its defaults until the first
// update.
struct KeyLightingSettings : EffectSettings {
    int32_t strength_;
    int32_t saturation_;
    int32_t glow_;
    int32_t shadows_;
    int32_t highlights_;
};

// The part the two effects share: parameters, tables, margin and kernel.
class KeyLighting : public KernelEffect, protected SettingsOf<KeyLightingSettings> {
public:
    enum class Variant { kHigh, kLow };

    int32_t UpdateParameters(UpdateRequest* request) override;
    IPMPoint GetMargin(double scale) override;

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& SCurve() const { return sCurve_; }
    const ToneCurve& Gamma() const { return gamma_; }

    // The kernel's instruction set: tests compare the forms.
    void UseCpuForm(KernelCpuForm form) { form_ = form; }

    // The S-curve's lit value is read at luminances kLeastLuminance..
    // kMostLuminance.
    static constexpr int32_t kLeastLuminance = -1000;
    static constexpr int32_t kMostLuminance = 3000;

protected:
    KeyLighting(IPMHostInterface* host, Variant variant);
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    void BuildKernelTables();

    Variant variant_;
    ToneCurve protection_;
    ToneCurve sCurve_;
    ToneCurve gamma_;
    // Two lookups in one: by working value, the protected value turned the
    // variant's way and High Key's plane-2 glow input; by luminance, the
    // S-curve's lit value.
    std::array<int32_t, kWorkingMax + 1> oriented_{};
    std::array<int32_t, kWorkingMax + 1> heavier_{};
    std::array<int32_t, kMostLuminance - kLeastLuminance + 1> lit_{};
    // At 8 bits a plane's glow hangs on its sample and the blurred copy's
    // alone: by sample << 8 | blurred sample, the gamma-curved glow in the
    // low 16 bits (signed: the identity before the first update reaches
    // below 0) and the protected value (0..2047) above it; one for planes 0
    // and 1 and High Key's own for its heavier plane 2.
    std::vector<uint32_t> glowed_, glowedHeavier_;
    KernelCpuForm form_ = BestKernelCpuForm();
};

class HighKey : public KeyLighting {
public:
    explicit HighKey(IPMHostInterface* host) : KeyLighting(host, Variant::kHigh) {}
};

class LowKey : public KeyLighting {
public:
    explicit LowKey(IPMHostInterface* host) : KeyLighting(host, Variant::kLow) {}
};

extern const EffectRegistration kHighKeyRegistration;
extern const EffectRegistration kLowKeyRegistration;

}  // namespace qvr3
