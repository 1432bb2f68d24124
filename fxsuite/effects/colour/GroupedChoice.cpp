/*
 * Maps a flat list row to a group and item and back; a title row gives item -1, and a row outside
 * the list gives the default result.
 */
#include "GroupedChoice.h"

namespace qvr3 {

GroupedRow RowOfGroupedChoice(std::span<const ChoiceGroup> groups, int32_t row)
{
    if (row < 0)
        return {};
    int32_t first = 0;  // the current group's title row
    for (int32_t g = 0; g < static_cast<int32_t>(groups.size()); ++g) {
        if (row <= first + groups[g].items)
            return {g, row - first - 1};
        first += 1 + groups[g].items;
    }
    return {};
}

int32_t GroupedChoiceRow(std::span<const ChoiceGroup> groups, int32_t group, int32_t item)
{
    int32_t first = 0;
    for (int32_t g = 0; g < group && g < static_cast<int32_t>(groups.size()); ++g)
        first += 1 + groups[g].items;
    // With two items in group 0, item 0 of group 1 is row 4.
    return first + 1 + item;
}

}  // namespace qvr3
