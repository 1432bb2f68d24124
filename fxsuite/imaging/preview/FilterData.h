// What a filter works out once for a preview run and then reads with every
// buffer of that run.
#pragma once

#include <cstdint>

#include <wx/object.h>

namespace fxsuite {

// Per-run data: a filter object hands it out before a run and gets it back
// with every buffer of that run.
class FilterData : public wxObject {
public:
    // Creation by class name gives scale 1.
    FilterData() : scale_(1) {}
    explicit FilterData(int32_t scale) : scale_(scale) {}

    // The subsampling scale of the run the data was made for.
    int32_t GetScale() const { return scale_; }

protected:
    int32_t scale_;

private:
    wxDECLARE_DYNAMIC_CLASS(FilterData);
};

}  // namespace fxsuite
