// Where the tabs of the three strips lie: pure functions of the strip's
// size and the measured label pictures. Headless.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

namespace fxsuite {

struct TabLayout {
    wxRect area;               // where the tabs lie; state changes repaint only it
    std::vector<wxRect> tabs;  // per entry in adding order; a spacer's is empty
};

// Equal tabs between side margins of 24 and 22 pixels.
TabLayout CenteredTabLayout(int width, int tabHeight, int count);

// One entry of the vertical strip: a tab with its rotated label's height,
// or a spacer that pushes the tabs after it towards the bottom.
struct RoundEdgeEntry {
    bool spacer = false;
    int labelHeight = 0;
};
constexpr int kRoundEdgeTabPadding = 32;  // label height + this = tab height
constexpr int kRoundEdgeBottomGap = 20;   // under the tabs after the last spacer

// Tabs flush with the right edge, from y = 10 downwards; each spacer shares
// out the height left over, so the tabs after the last one end 20 pixels
// above the bottom when the height suffices.
TabLayout RoundEdgeTabLayout(const wxSize& size, int tabWidth, const std::vector<RoundEdgeEntry>& entries);
// The strip's width and the heights of all its tabs added up.
wxSize RoundEdgeMinSize(int tabWidth, const std::vector<RoundEdgeEntry>& entries);

// Tabs as wide as their labels + 14, 5 apart from x = 10; the selected one
// reaches the top and is 2 pixels taller than the others.
TabLayout HorizontalTabLayout(int width, int tabHeight, const std::vector<int>& labelWidths, int selected);

}  // namespace fxsuite
