// Indian Summer: turns green foliage toward autumn colours. The amount is
// Foliage's with a larger offset; it is added to red and, by one of four
// methods, parts of it are taken from green and blue.
#pragma once

#include "ColourEffect.h"
#include "EffectRegistry.h"

#include <cstdint>

namespace qvr3 {

class IndianSummer : public ColourEffect {
public:
    explicit IndianSummer(IPMHostInterface* host);
    ~IndianSummer() override;

    static IPMEffectObject* Create(IPMHostInterface* host);

    int32_t SetDefaults() override;
    int32_t GetUIDescription(const char** out) override;
    // Foliage's update: strength and method.
    int32_t UpdateParameters(UpdateRequest* request) override;
    // The shared protect-slider mirroring; this effect has no such sliders,
    // so it acts as the base handler.
    int32_t ParameterChanged(ParameterChange* change) override;

    static const char* const kUIDescription;
    static constexpr int kMethodCount = 4;
    static constexpr int32_t kFirstThumbnailId = 3200;

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    int32_t strength_ = 0;  // "slider1val"
    int32_t method_ = 0;    // "popup"
    BitmapHandle thumbnails_[kMethodCount] = {};
};

extern const EffectRegistration kIndianSummerRegistration;

}  // namespace qvr3
