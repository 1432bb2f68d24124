// Effects that offer their styles on pages of their own keep the page shown
// in the integer "QVRTab" (0: the first page). A page the effect does not
// have builds nothing at the update and runs no kernel: the image stays as
// it was.
#pragma once

#include "EffectKernel.h"
#include "host/effect/EffectBase.h"
#include "imaging/pixels/RegionCopy.h"

#include <cstdint>

namespace qvr3 {

inline constexpr const char* kStylePageKey = "QVRTab";

inline bool PageOffered(int32_t page, int32_t pages) { return page >= 0 && page < pages; }

// The run of a page the effect does not have (a stored or replayed value): a
// request the kernels would refuse is refused alike; any other gets the
// source's samples, since a destination is fresh memory wherever the caller
// did not fill it, and answers 0.
inline int32_t RunNoPage(const ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    return fxsuite::CopyImageRegion(request->source, request->destination, &request->rect, fxsuite::kAllPlanes);
}

}  // namespace qvr3
