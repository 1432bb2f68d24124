// The values of a choice, a tab's pages or a check box that no control
// offers, which only a stored or replayed parameter can hold: one below the
// first, one past the last, and the title rows of a grouped choice.
#pragma once

#include "effects/frame/GroupedChoice.h"
#include "effects/frame/ParameterTable.h"

#include <cstdint>
#include <vector>

namespace qvr3 {

inline std::vector<int32_t> ValuesNotOffered(const ParameterEntry& p)
{
    if (p.control == Control::kCheckbox)
        return {-1, 2};
    if (p.control != Control::kImageChoice && p.control != Control::kTextChoice && p.control != Control::kPages)
        return {};
    std::vector<int32_t> values = {-1, p.choices};
    if (!p.groups.empty())
        for (int32_t row = 0; row < p.choices; ++row)
            if (!RowOfGroupedChoice(p.groups, row).Item())
                values.push_back(row);
    return values;
}

}  // namespace qvr3
