// The list box's marks without a window: every entry has its own mark; a
// plain click marks one entry, Ctrl toggles one, Shift marks the range from
// the anchor. A single-selection list keeps at most one mark: every click
// is a plain one and a set mark replaces the others.
#pragma once

#include <vector>

namespace fxsuite {

class ListSelection {
public:
    int Count() const { return static_cast<int>(marks_.size()); }
    int Append();  // an unmarked entry; answers its index
    void SetSingle(bool single) { single_ = single; }
    bool IsSingle() const { return single_; }
    void Clear();

    // -1 clears every mark; an entry index marks that entry and keeps the
    // others (clears them in a single-selection list); anything else is
    // ignored.
    void SetSelection(int index);
    void Deselect(int index);
    bool IsSelected(int index) const;
    std::vector<int> Selections() const;
    int Lowest() const;  // -1 when nothing is marked
    int Anchor() const { return anchor_; }

    // A left press on the entry hit (-1: below or beside every row).
    void Click(int hit, bool ctrl, bool shift);

private:
    std::vector<bool> marks_;
    int anchor_ = -1;
    bool single_ = false;
};

// Height for count rows of the given text height; an almost empty list keeps
// room for a few.
int ListBestHeight(int count, int rowHeight);

}  // namespace fxsuite
