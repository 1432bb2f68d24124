// Which of the things drawn over the preview a click landed on, when the
// dialog keeps more than one list of them.
#pragma once

#include <cstdint>
#include <list>

#include "imaging/pixels/IPMRect.h"

namespace fxsuite {

// Where a child of one of the dialog's lists was hit: the list's number and
// the point.
struct HitRecord {
    int32_t listNumber = 0;
    IPMPoint point{0, 0};

    int32_t GetFirstWord() const { return listNumber; }
};

// Owns its records: removing one deletes it.
using PreviewChildPositionList = std::list<HitRecord>;

}  // namespace fxsuite
