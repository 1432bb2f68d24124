/*
 * Works out tab rectangles for three kinds of strip from plain numbers, touching no window. Each
 * result holds one rectangle per entry in adding order, so callers can match them to tabs by
 * index. The vertical layout looks ahead at each spacer, because its share depends on the entries
 * still to come.
 */
#include "TabLayout.h"

namespace fxsuite {

namespace {

constexpr int kCenteredLeft = 24;
constexpr int kCenteredMargins = 46;
constexpr int kRoundEdgeTop = 10;
constexpr int kHorizontalLeft = 10;
constexpr int kHorizontalMargins = 20;
constexpr int kHorizontalLabelPadding = 14;
constexpr int kHorizontalGap = 5;
constexpr int kHorizontalRaise = 2;
constexpr int kHorizontalBaseRows = 2;

}  // namespace

TabLayout CenteredTabLayout(int width, int tabHeight, int count)
{
    TabLayout layout;
    layout.area = wxRect(kCenteredLeft, 0, width - kCenteredMargins, tabHeight);
    const int areaWidth = layout.area.width;
    for (int i = 0; i < count; ++i) {
        // Each edge is rounded from the full width, not added up from rounded widths, so the tabs
        // meet without gaps. An area of 100 with 3 tabs has edges at 0, 33, 66 and 100.
        const int left = kCenteredLeft + areaWidth * i / count;
        const int right = kCenteredLeft + areaWidth * (i + 1) / count;
        layout.tabs.emplace_back(left, 0, right - left, tabHeight);
    }
    return layout;
}

TabLayout RoundEdgeTabLayout(const wxSize& size, int tabWidth, const std::vector<RoundEdgeEntry>& entries)
{
    TabLayout layout;
    layout.area = wxRect(0, 0, size.x, size.y);
    const int x = layout.area.x + layout.area.width - tabWidth;
    int y = kRoundEdgeTop;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].spacer) {
            const int height = entries[i].labelHeight + kRoundEdgeTabPadding;
            layout.tabs.emplace_back(x, y, tabWidth, height);
            y += height;
            continue;
        }
        layout.tabs.emplace_back();
        int below = 0, spacersBelow = 0;
        for (size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[j].spacer)
                ++spacersBelow;
            else
                below += entries[j].labelHeight + kRoundEdgeTabPadding;
        }
        // With 392 pixels of tabs above, 62 below and a height of 500, y is 402, so the share is
        // (500 - 62 - 402 - 20) / 1 = 16 and the last tab runs from 418 to 480.
        const int share = (layout.area.height - below - y - kRoundEdgeBottomGap) / (1 + spacersBelow);
        // The share turns negative when the tabs do not fit; adding it would pull the following
        // tabs up over the earlier ones.
        if (share >= 0)
            y += share;
    }
    return layout;
}

wxSize RoundEdgeMinSize(int tabWidth, const std::vector<RoundEdgeEntry>& entries)
{
    int height = 0;
    for (const RoundEdgeEntry& e : entries) {
        if (!e.spacer)
            height += e.labelHeight + kRoundEdgeTabPadding;
    }
    return wxSize(tabWidth + 5, height);
}

TabLayout HorizontalTabLayout(int width, int tabHeight, const std::vector<int>& labelWidths, int selected)
{
    TabLayout layout;
    layout.area = wxRect(kHorizontalLeft, 0, width - kHorizontalMargins, tabHeight);
    int x = kHorizontalLeft;
    for (size_t i = 0; i < labelWidths.size(); ++i) {
        const int drop = static_cast<int>(i) == selected ? 0 : kHorizontalRaise;
        layout.tabs.emplace_back(x, drop, labelWidths[i] + kHorizontalLabelPadding,
                                 tabHeight - drop - kHorizontalBaseRows);
        x += labelWidths[i] + kHorizontalLabelPadding + kHorizontalGap;
    }
    return layout;
}

}  // namespace fxsuite
