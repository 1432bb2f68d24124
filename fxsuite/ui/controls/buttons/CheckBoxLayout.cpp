/*
 * Works out the rectangles and best size of a check box by plain arithmetic on sizes passed in.
 * The box is placed first, and the mark and the label are then set from it.
 */
#include "CheckBoxLayout.h"

#include <algorithm>

namespace fxsuite {

CheckBoxLayout LayOutCheckBox(const wxSize& client, const wxSize& box, const wxSize& mark, const LabelExtent& label,
                              bool labelFirst)
{
    CheckBoxLayout l;
    const int boxX = labelFirst ? label.width + kCheckBoxGap : 0;
    l.box = wxRect(wxPoint(boxX, (client.y - box.y) / 2), box);
    // The mark stands a pixel above and right of the box's top-right corner.
    l.mark = wxRect(wxPoint(l.box.x + box.x - mark.x + 1, l.box.y - 1), mark);
    l.area = wxRect(l.box).Union(l.mark);
    // GetRight is the last column inside the box, hence the 1: a 10 pixel box at 0 gives 9 + 1 + 7
    // = 17.
    const int textX = labelFirst ? 0 : l.box.GetRight() + 1 + kCheckBoxGap;
    l.text = wxRect(textX, l.box.y + (box.y - label.height) / 2, label.width, label.height);
    return l;
}

wxSize CheckBoxBestSize(const wxSize& box, const LabelExtent& label, bool hasLabel)
{
    if (!hasLabel)
        return wxSize(box.x, box.y + 2);
    // At least one pixel stays above the box, where the mark stands out.
    const int a = std::max(1, (label.height - box.y - 2) / 2 + std::min(label.descent, 3));
    return wxSize(label.width + box.x + kCheckBoxGap, box.y + 2 * a);
}

}  // namespace fxsuite
