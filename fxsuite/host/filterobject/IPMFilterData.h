// Per-run data of an effect filter object. Runs that carry it get the
// cached processing of IPMFilterBuffer, which redoes only what changed.
#pragma once

#include "imaging/preview/FilterData.h"

namespace fxsuite {

class IPMFilterData : public FilterData {
public:
    // Creation by class name gives scale 1.
    IPMFilterData() = default;
    explicit IPMFilterData(int32_t scale) : FilterData(scale) {}

private:
    wxDECLARE_DYNAMIC_CLASS(IPMFilterData);
};

}  // namespace fxsuite
