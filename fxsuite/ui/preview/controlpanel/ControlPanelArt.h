// The preview control bar's icons, drawn with the control library's XPM
// painter: the three tools, the appearance switch, the view choices and
// the filter-browser choices, each plain and lit.
#pragma once

#include <cstdint>

#include "ui/controls/art/XpmArt.h"

namespace fxsuite::panel_art {

constexpr int32_t kIconWidth = 16;
constexpr int32_t kIconHeight = 12;

enum class PanelIcon : int32_t {
    kArrow,
    kLoupe,
    kHand,
    kLight,
    kSingleView,
    kSplitView,
    kTwoViews,
    kSplitVertical,
    kSplitHorizontal,
    kBrowserHidden,
    kBrowserList,
    // The second pair of browser icons: hidden and shown as a side bar.
    kBrowserHiddenAlt,
    kBrowserSideBar,
};

// `lit`: the tool in use, the chosen view.
XpmText Icon(PanelIcon icon, bool lit);

}  // namespace fxsuite::panel_art
