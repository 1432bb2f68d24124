// The value of a combo box whose pictures stand in titled groups: each
// group's title takes a row of its own, and the bound integer counts those
// rows too. With groups of n and m items, row 0 is the first title, rows
// 1..n the first group's items, row n + 1 the second title and rows
// n + 2..n + m + 1 the second group's items.
#pragma once

#include <cstdint>
#include <span>

namespace qvr3 {

struct ChoiceGroup {
    const char* text;  // the title's text key below "@zelQV."
    int32_t items;
    const char* images = nullptr;  // the group's own picture names before the number
    int32_t firstPicture = 0;      // with its own names: the module picture of its first item
};

// What a row of a grouped combo box holds.
struct GroupedRow {
    int32_t group = -1;  // -1: no row of the list
    int32_t item = -1;   // within the group; -1: the group's title row
    constexpr bool Title() const { return group >= 0 && item < 0; }
    constexpr bool Item() const { return item >= 0; }
};

// The rows of the whole list, titles included.
constexpr int32_t GroupedRowCount(std::span<const ChoiceGroup> groups)
{
    int32_t rows = 0;
    for (const ChoiceGroup& g : groups)
        rows += 1 + g.items;
    return rows;
}

constexpr GroupedRow RowOfGroupedChoice(std::span<const ChoiceGroup> groups, int32_t row)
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

// The row of a group's item, or with item -1 of its title: the inverse.
constexpr int32_t GroupedChoiceRow(std::span<const ChoiceGroup> groups, int32_t group, int32_t item)
{
    int32_t first = 0;
    for (int32_t g = 0; g < group && g < static_cast<int32_t>(groups.size()); ++g)
        first += 1 + groups[g].items;
    return first + 1 + item;
}

}  // namespace qvr3
