// Indian Summer: turns green foliage toward autumn colours. The amount is
// Foliage's with a larger offset; it is added to red and, by one of four
// methods, parts of it are taken from green and blue. Members, defaults and
// update are Foliage's.
#pragma once

#include "host/effect/EffectRegistry.h"
#include "Foliage.h"

#include <cstdint>

namespace qvr3 {

class IndianSummer : public Foliage {
public:
    explicit IndianSummer(IPMHostInterface* host);

    // The shared protect-slider mirroring; this effect has no such sliders,
    // so it acts as the base handler.
    int32_t ParameterChanged(ParameterChange* change) override;

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;
};

extern const EffectRegistration kIndianSummerRegistration;

}  // namespace qvr3
