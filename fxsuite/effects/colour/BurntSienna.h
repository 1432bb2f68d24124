// Burnt Sienna: a warm reddish-brown toning. The colours are pulled toward
// their mean, the channels bent apart in the midtones, put through a
// contrast curve whose pivot follows the brightness, and mixed back with an
// amplified copy of the source chroma.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "effects/frame/EffectKernel.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>
#include <memory>

namespace qvr3 {

struct BurntSiennaTables;

// The values its table reads.
struct BurntSiennaSettings : EffectSettings {
    int32_t brightness_;
    int32_t contrast_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class BurntSienna : public KernelEffect, protected SettingsOf<BurntSiennaSettings> {
public:
    explicit BurntSienna(IPMHostInterface* host);
    ~BurntSienna() override;

    // The instruction set the passes run in: the best the CPU has unless a
    // test or benchmark picks one it has.
    void UseCpuForm(KernelCpuForm form) { form_ = form; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve bend_[3];  // red, green, blue midtone bends
    ToneCurve contrastCurve_[3];
    KernelCpuForm form_ = BestKernelCpuForm();
    // What the passes look up, made again whenever the curves change.
    std::unique_ptr<BurntSiennaTables> tables_;
    void BuildTables();
};

extern const EffectRegistration kBurntSiennaRegistration;

}  // namespace qvr3
