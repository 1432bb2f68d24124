/*
 * Computes label rectangles for a control point and tests them against the visible area. Both
 * placement functions find a top-left corner and leave the size to LabelRect. The caller measures
 * the text first, since each width here comes from textWidth, and asks LabelFits before drawing.
 */
#include "ControlPointTooltips.h"

#include "ControlPointArt.h"
#include "ControlPointGeometry.h"

namespace fxsuite {

namespace {

namespace cg = control_point_geometry;

constexpr int32_t kBeyondHandle = cg::kHandleRadius + 3;

}  // namespace

int32_t LabelWidth(int32_t textWidth) { return point_art::kLabelCapWidth * 2 + textWidth; }

IPMRect LabelRect(int32_t x, int32_t y, int32_t textWidth)
{
    return {x, y, LabelWidth(textWidth), point_art::kLabelHeight};
}

IPMRect TypeTooltipRect(IPMPoint handle, int32_t textWidth, int32_t orientation, bool selected)
{
    const int32_t w = LabelWidth(textWidth), h = point_art::kLabelHeight;
    if (selected) {
        const int32_t x = handle.x - w / 2;
        // The panel takes the other side.
        const int32_t y = cg::IsDown(orientation) ? handle.y - kBeyondHandle - h : handle.y + kBeyondHandle + 1;
        return LabelRect(x, y, textWidth);
    }
    // The extra 1 steps past the handle's own edge pixel: with radius 5 and the handle at x 100,
    // the edge is 105, 106 to 108 stay free and the label starts at 109.
    const int32_t x = cg::IsRight(orientation) ? handle.x + kBeyondHandle + 1 : handle.x - kBeyondHandle - w;
    return LabelRect(x, handle.y - h / 2, textWidth);
}

IPMRect ItemTooltipRect(const IPMRect& knob, int32_t textWidth, bool right)
{
    const int32_t w = LabelWidth(textWidth), h = point_art::kLabelHeight;
    const int32_t x = right ? knob.x + knob.w + cg::kLabelGap : knob.x - cg::kLabelGap - w;
    return LabelRect(x, knob.y + knob.h / 2 - h / 2, textWidth);
}

IPMRect VisibleInView(const PreviewViewGeometry& g)
{
    const IPMRect& v = g.visibleRect;
    // Both corners are mapped, so the far edge is rounded the same way as a point there.
    const IPMPoint a = ImageToWindow(g, {v.x, v.y});
    const IPMPoint b = ImageToWindow(g, {v.x + v.w, v.y + v.h});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

bool LabelFits(const IPMRect& label, const IPMRect& visible)
{
    // Touching an edge still fits: in a 320 wide area a 26 wide label may start at 294, not at
    // 295.
    return label.x >= visible.x && label.y >= visible.y && label.x + label.w <= visible.x + visible.w &&
           label.y + label.h <= visible.y + visible.h;
}

}  // namespace fxsuite
