// Where a check box draws its box, mark and label, and its best size, from
// the measured label and the picture sizes; no window needed.
#pragma once

#include <wx/gdicmn.h>

namespace fxsuite {

struct LabelExtent {
    int width = 0;
    int height = 0;
    int descent = 0;
};

struct CheckBoxLayout {
    wxRect box;
    wxRect mark;
    wxRect text;
    wxRect area;  // box and mark together
};

// The label and the box stand 7 pixels apart.
constexpr int kCheckBoxGap = 7;

CheckBoxLayout LayOutCheckBox(const wxSize& client, const wxSize& box, const wxSize& mark, const LabelExtent& label,
                              bool labelFirst);
wxSize CheckBoxBestSize(const wxSize& box, const LabelExtent& label, bool hasLabel);

}  // namespace fxsuite
