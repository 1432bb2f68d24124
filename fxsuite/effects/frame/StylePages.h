// Effects that offer their styles on pages of their own keep the page shown
// in the integer "QVRTab" (0: the first page). A page the effect does not
// have builds nothing at the update and writes nothing at the run.
#pragma once

#include "EffectKernel.h"
#include "host/effect/EffectBase.h"

#include <cstdint>

namespace qvr3 {

inline constexpr const char* kStylePageKey = "QVRTab";

inline bool PageOffered(int32_t page, int32_t pages) { return page >= 0 && page < pages; }

// The run of a page the effect does not have: a request the kernels would
// refuse is refused alike; any other writes nothing and answers 0.
inline int32_t RunNoPage(const ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    return pass.result;
}

}  // namespace qvr3
