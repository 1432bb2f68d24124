// Polaroid Transfer: the look of an instant-print transfer. The picture
// sits inside an irregular pale border whose inner edge follows the image,
// a grain-like relief is embossed over everything, the colours are rebuilt
// around a grey that mixes the image with a heavily blurred copy of it, and
// "Tear Off" lightens the dark areas. A first pass over the request grown
// by 45 pixels writes a noise and an edge image; after three blurs a
// second pass over the request mixes them.
#pragma once

#include "effects/frame/EffectKernel.h"
#include "effects/frame/FrameEffect.h"
#include "effects/frame/NoiseTable.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads, at their defaults until the first update.
struct PolaroidTransferSettings : EffectSettings {
    int32_t border_;
    int32_t texture_;
    int32_t outerColour_;
    int32_t saturation_;
    int32_t smear_;
    int32_t tearOff_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class PolaroidTransfer : public FrameEffect, protected SettingsOf<PolaroidTransferSettings> {
public:
    // The first pass reaches this far beyond the request, at every scale.
    static constexpr int32_t kExtension = 45;

    explicit PolaroidTransfer(IPMHostInterface* host);
    ~PolaroidTransfer() override = default;

    // The grey noise at a position of the request's images, before the
    // scale: three table entries' remainders by 200, less 300.
    static int32_t NoiseAt(const NoiseTable& noise, int32_t col, int32_t row);
    // Distance term of the border at distance d from the nearest edge.
    static int32_t EdgeDistance(int32_t border, int32_t d, double scale);

    const ToneCurve& Protection() const { return protection_; }
    const NoiseTable& Noise() const { return noise_; }
    // Tests run each form the CPU has; every form writes the same bytes.
    void UseCpuForm(KernelCpuForm form) { form_ = form; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    NoiseTable noise_;
    KernelCpuForm form_ = BestKernelCpuForm();
};

extern const EffectRegistration kPolaroidTransferRegistration;

}  // namespace qvr3
