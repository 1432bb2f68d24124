// A dialog's remembered place on screen and its window outline, without a
// window: the position and size computed from the stored keys and the
// displays attached now, and the rectangles the shaped frame is cut from.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <optional>
#include <vector>

class wxConfigBase;

namespace fxsuite {

// The keys as read from the settings store; a missing key is empty.
struct StoredDialogGeometry {
    std::optional<int> x, y, width, height;
    std::optional<int> displayWidth, displayHeight;
    bool state = false;  // "DialogState" read as true
    std::optional<int> oWidth, oHeight;
};

// Reads the keys (each after the prefix). A key that is not an integer
// counts as missing.
StoredDialogGeometry ReadDialogGeometry(const wxConfigBase& store, const wxString& prefix);

// Writes the geometry keys; "DialogState" only as false and only when the
// store already holds it.
void WriteDialogGeometry(wxConfigBase& store, const wxString& prefix, const wxRect& geometry,
                         const wxSize& primaryDisplay);

// The place and size for the next opening. Default fractions of at most 1
// in both dimensions are parts of the primary display, otherwise pixels.
// Stored sizes of zero or less count as missing, so no factor is ever
// infinite or negative.
wxRect RestoreDialogGeometry(const StoredDialogGeometry& stored, const wxSize& primaryDisplay,
                             const std::vector<wxRect>& monitors, const wxSize& minimum, double defaultWidth,
                             double defaultHeight);

// The part of the rectangle that no monitor covers, as its bounding box;
// empty when the monitors cover it all.
wxRect UncoveredBounds(const wxRect& rect, const std::vector<wxRect>& monitors);

// A shape corner: side x side, true where the dialog is (its black pixels).
struct ShapeCornerMask {
    int side = 0;
    std::vector<bool> inside;  // row by row

    bool At(int x, int y) const { return inside[static_cast<size_t>(y * side + x)]; }
};

// The outline of a frame of that kind at that size, as disjoint rectangles:
// the two corner masks along the top, the body below, and the bottom
// corners bevelled by two pixels (kinds 0 and 1) or one (kinds 2 and 3).
std::vector<wxRect> DialogShapeRects(int kind, const wxSize& size, const ShapeCornerMask& left,
                                     const ShapeCornerMask& right);

// Whether a point lies inside the outline.
bool ShapeContains(const std::vector<wxRect>& rects, const wxPoint& point);

}  // namespace fxsuite
