/*
 * Picks the grid with the least estimated work per part, then derives the number of parts and each
 * rectangle from the same rounded-up part size, so the pieces meet without gaps.
 */
#include "BlurParts.h"

#include <algorithm>

namespace fxsuite {

namespace {

int64_t PartWidth(const IPMRect& rect, PartGrid grid) { return (rect.w + grid.across - 1) / grid.across; }
int64_t PartHeight(const IPMRect& rect, PartGrid grid) { return (rect.h + grid.down - 1) / grid.down; }

}  // namespace

PartGrid TripleBoxGrid(int64_t width, int64_t height, int64_t reach, int64_t threads, int64_t minWidth)
{
    PartGrid best;
    double least = 0;
    for (int64_t rows = 1; rows <= std::max<int64_t>(threads, 1); ++rows) {
        const int64_t columns =
            std::clamp<int64_t>(width / std::max<int64_t>(minWidth, 1), 1, std::max<int64_t>(threads / rows, 1));
        const int64_t w = (width + columns - 1) / columns, h = (height + rows - 1) / rows;
        // More rows only make h smaller, so no later grid could qualify; one row is exempt.
        if (rows > 1 && h < 2 * reach)
            break;
        // For 1000 x 1000, reach 90 and 8 threads, 8 x 1 costs 1180 * 430 = 507400 and 4 x 2 costs
        // 680 * 680 = 462400, so 4 x 2 wins.
        const double work = (double(h) + 2.0 * double(reach)) * (2.0 * double(w) + 2.0 * double(reach));
        if (rows == 1 || work < least) {
            least = work;
            best = PartGrid{columns, rows};
        }
    }
    return best;
}

int64_t PartCount(const IPMRect& rect, PartGrid grid)
{
    const int64_t w = PartWidth(rect, grid), h = PartHeight(rect, grid);
    // Rounding up can leave fewer parts than the grid names: width 5 across 4 gives parts of 2,
    // hence 3.
    return (rect.w + w - 1) / w * ((rect.h + h - 1) / h);
}

IPMRect PartOf(const IPMRect& rect, PartGrid grid, int64_t s)
{
    const int64_t w = PartWidth(rect, grid), h = PartHeight(rect, grid);
    const int64_t perRow = (rect.w + w - 1) / w;
    const int64_t x = rect.x + s % perRow * w, y = rect.y + s / perRow * h;
    // The last column and row are trimmed to the rectangle's edge.
    return IPMRect{static_cast<int32_t>(x), static_cast<int32_t>(y),
                   static_cast<int32_t>(std::min<int64_t>(w, int64_t{rect.x} + rect.w - x)),
                   static_cast<int32_t>(std::min<int64_t>(h, int64_t{rect.y} + rect.h - y))};
}

}  // namespace fxsuite
