// The dialog button bar's rules without a window: the places in their order
// from left to right, where the separator goes, which buttons share one
// width, and the bar's look for each flag set.
#pragma once

#include <map>
#include <set>
#include <vector>

namespace fxsuite {

// The places of the bar.
enum DialogSlot {
    kSlotOk = 0,
    kSlotCancel = 1,
    kSlotHelp = 2,
    kSlotSettings = 3,
    kSlotBrush = 4,
    kSlotGrip = 5,
    kSlotYes = 9,
    kSlotNo = 10,
    kSlotCheckBox = 11,
};

// Flag bits of the bar.
constexpr int kDialogBarSmall = 0x1;    // 34-pixel bar, small buttons
constexpr int kDialogBarCompact = 0x2;  // 34-pixel bar, large buttons

struct DialogBarItem {
    enum Kind { kSlot, kStretch, kSeparator } kind;
    int slot = -1;

    bool operator==(const DialogBarItem&) const = default;
};

// The row's items for the filled places; the grip (slot 5) stands beside
// the row, not in it, and is left out.
std::vector<DialogBarItem> DialogBarRow(const std::set<int>& slots);

// The buttons that get the shared width.
std::set<int> DialogBarEqualWidthSlots(const std::set<int>& slots);
// The shared width: the largest best width among slots 4, 1, 0, 9 and 10.
int DialogBarEqualWidth(const std::map<int, int>& bestWidths);

struct DialogBarLook {
    int height;      // of the background column
    int buttonKind;  // skin kind of its buttons
    int above, below;
};
DialogBarLook DialogBarLookFor(int flags);

}  // namespace fxsuite
