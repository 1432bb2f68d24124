/*
 * Holds one flag per entry plus the anchor from which a Shift click measures its range. Indexes
 * outside the list are ignored or answered as unmarked, so callers need not check them first.
 */
#include "ListSelection.h"

#include <algorithm>

namespace fxsuite {

int ListSelection::Append()
{
    marks_.push_back(false);
    return Count() - 1;
}

void ListSelection::Clear() { marks_.clear(); }

void ListSelection::SetSelection(int index)
{
    if (index == -1 || (single_ && index >= 0 && index < Count()))
        std::fill(marks_.begin(), marks_.end(), false);
    if (index >= 0 && index < Count())
        marks_[static_cast<size_t>(index)] = true;
}

void ListSelection::Deselect(int index)
{
    if (index >= 0 && index < Count())
        marks_[static_cast<size_t>(index)] = false;
}

bool ListSelection::IsSelected(int index) const
{
    return index >= 0 && index < Count() && marks_[static_cast<size_t>(index)];
}

std::vector<int> ListSelection::Selections() const
{
    std::vector<int> out;
    for (int i = 0; i < Count(); ++i) {
        if (marks_[static_cast<size_t>(i)])
            out.push_back(i);
    }
    return out;
}

int ListSelection::Lowest() const
{
    const auto found = std::find(marks_.begin(), marks_.end(), true);
    return found == marks_.end() ? -1 : static_cast<int>(found - marks_.begin());
}

void ListSelection::Click(int hit, bool ctrl, bool shift)
{
    if (single_)
        ctrl = shift = false;
    for (int i = 0; i < Count(); ++i) {
        std::vector<bool>::reference mark = marks_[static_cast<size_t>(i)];
        if (i != hit) {
            if (!ctrl)
                mark = false;
            continue;
        }
        // With Ctrl and Shift together the anchor moves here first, so the range below shrinks to
        // this one entry.
        if (ctrl) {
            mark = !mark;
            anchor_ = i;
        }
        if (shift) {
            // Every mark is rewritten and the anchor stays, so later Shift clicks pivot on the
            // same entry. With the anchor still -1, a click on entry 2 marks 0 to 2.
            const int low = std::min(anchor_, i), high = std::max(anchor_, i);
            for (int j = 0; j < Count(); ++j)
                marks_[static_cast<size_t>(j)] = j >= low && j <= high;
            return;
        }
        anchor_ = i;
        if (!ctrl)
            mark = true;
    }
}

int ListBestHeight(int count, int rowHeight)
{
    const int height = count * rowHeight;
    // The smallest answer is 57: 4 rows of 13 make 52 and give 57, while 5 rows of 13 give 67.
    return height < 55 ? 57 : height + 2;
}

}  // namespace fxsuite
