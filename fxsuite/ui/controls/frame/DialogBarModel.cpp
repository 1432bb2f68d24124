/*
 * Derives the bar's layout from the set of filled slots and the flags, without state or windows,
 * so each function can be called on its own and in any order.
 */
#include "DialogBarModel.h"

#include <algorithm>

namespace fxsuite {

std::vector<DialogBarItem> DialogBarRow(const std::set<int>& slots)
{
    const auto has = [&](int slot) { return slots.count(slot) > 0; };
    std::vector<DialogBarItem> row;
    for (int slot : {kSlotHelp, kSlotSettings, kSlotCheckBox})
        if (has(slot))
            row.push_back({DialogBarItem::kSlot, slot});
    row.push_back({DialogBarItem::kStretch});
    // The separator needs brush, cancel and OK together; {4, 0} gives just stretch, brush, OK.
    if (has(kSlotBrush)) {
        row.push_back({DialogBarItem::kSlot, kSlotBrush});
        if (has(kSlotCancel) && has(kSlotOk))
            row.push_back({DialogBarItem::kSeparator});
    }
    for (int slot : {kSlotCancel, kSlotOk, kSlotYes, kSlotNo})
        if (has(slot))
            row.push_back({DialogBarItem::kSlot, slot});
    return row;
}

std::set<int> DialogBarEqualWidthSlots(const std::set<int>& slots)
{
    const auto has = [&](int slot) { return slots.count(slot) > 0; };
    std::set<int> equal;
    if (has(kSlotBrush))
        equal.insert(kSlotBrush);
    // OK goes before yes, and no before cancel, so at most three buttons share the width: {0, 1,
    // 10} gives 0 and 10.
    if (has(kSlotOk))
        equal.insert(kSlotOk);
    else if (has(kSlotYes))
        equal.insert(kSlotYes);
    if (has(kSlotNo))
        equal.insert(kSlotNo);
    else if (has(kSlotCancel))
        equal.insert(kSlotCancel);
    return equal;
}

int DialogBarEqualWidth(const std::map<int, int>& bestWidths)
{
    int width = 0;
    // Widths of other slots are ignored, and without one of these the result is 0.
    for (int slot : {kSlotBrush, kSlotCancel, kSlotOk, kSlotYes, kSlotNo}) {
        const auto found = bestWidths.find(slot);
        if (found != bestWidths.end())
            width = std::max(width, found->second);
    }
    return width;
}

DialogBarLook DialogBarLookFor(int flags)
{
    // Tested first, so small wins when both flags are set.
    if (flags & kDialogBarSmall)
        return {34, 2, 8, 8};
    if (flags & kDialogBarCompact)
        return {34, 0, 3, 3};
    return {39, 0, 5, 6};
}

}  // namespace fxsuite
