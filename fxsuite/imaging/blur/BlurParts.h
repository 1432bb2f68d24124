// How a blur's rectangle is shared out among the pool's threads, so that the
// sums each part redoes at its edges stay few.
#pragma once

#include <cstdint>

#include "imaging/pixels/IPMImage.h"

namespace fxsuite {

// A rectangle shared out as `across` x `down` parts, at most one a thread.
struct PartGrid {
    int64_t across = 1;
    int64_t down = 1;
};

// The grid for a triple box blur of reach `reach` on `threads` threads. A
// part's running sums start again at its edges: its rows are summed over
// the reach on either side too, and the reach's rows above and below are
// summed along and then taken down its columns. Of the grids whose parts
// are at least minWidth columns wide (unless one column of parts) and,
// split down, at least twice the reach high (so the rows summed again, and
// the memory of the sums, stay within the part's own), the one whose parts
// do the least of that work.
PartGrid TripleBoxGrid(int64_t width, int64_t height, int64_t reach, int64_t threads, int64_t minWidth);

// The parts of rect in the grid, row by row: how many, and part s.
int64_t PartCount(const IPMRect& rect, PartGrid grid);
IPMRect PartOf(const IPMRect& rect, PartGrid grid, int64_t s);

}  // namespace fxsuite
