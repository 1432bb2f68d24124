// Where a preview shows the filter rectangle: display area, zoom, the
// visible area with its display offset, the view rectangles, the mapping
// between image and control pixels, the view modes, and the grids of
// blocks and tiles. No toolkit: the control feeds it sizes and flags and
// acts on what it answers.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/pixels/IPMRect.h"

namespace fxsuite {

struct PreviewZoom {
    int32_t numerator;
    int32_t denominator;
    bool operator==(const PreviewZoom&) const = default;
};

// One cell of a block or tile grid: its column and row and its extent in
// image coordinates.
struct PreviewGridCell {
    int32_t column;
    int32_t row;
    IPMRect rect;
};

// Whether two rectangles share a pixel.
bool RectsMeet(const IPMRect& a, const IPMRect& b);

class PreviewGeometry {
public:
    // ScrollTo flags; without one the point is the left edge (top).
    enum : int32_t {
        kCentreX = 0x100,
        kRightEdge = 0x200,
        kBottomEdge = 0x400,
        kCentreY = 0x800,
        kCentreBoth = kCentreX | kCentreY,
    };
    enum : int32_t { kZoomRatio = 0, kZoomFit = 1, kZoomFree = 2 };
    // Orientations of view mode 4.
    enum : int32_t { kSideBySide = 2, kStacked = 3 };
    // The gap between two views.
    static constexpr int32_t kViewGap = 25;
    // Blocks and tiles are this many buffer pixels on a side.
    static constexpr int32_t kBlockPixels = 256;

    // What a view mode change asks of the control.
    struct ViewModeChange {
        bool changed = false;
        bool relayout = false;    // the layout must follow the new visible area
        bool repaintAll = false;  // else only the view area
    };

    // Image size and filter rectangle; an image needs both sides at least 1.
    void SetImage(int32_t imageWidth, int32_t imageHeight, const IPMRect& filterRect);
    // Client size; the display area and the view rectangles follow.
    void SetClientSize(int32_t width, int32_t height);
    // What the decorated frame takes from the client in fit mode: the widths
    // of its side pieces and the heights of its top and bottom pieces.
    void SetFrame(bool frame, int32_t insetWidth, int32_t insetHeight);
    void SetCaptions(bool first, bool second);
    // The view mode the control starts in, without any scrolling.
    void InitViewMode(int32_t mode);
    // Null or empty for none; an entry 0/0 (fit) may only be first.
    void SetZoomTable(std::vector<PreviewZoom> table) { table_ = std::move(table); }

    // Display area: the client less frame and captions, halved for two views.
    void ComputeDisplayArea();
    // The reduction that fits the filter rectangle into the display area.
    int32_t FitScale() const;
    // True when the zoom or factor changed; the visible area then keeps its
    // centre, and the control rebuilds its layout.
    bool SetZoom(int32_t numerator, int32_t denominator, double factor);
    // True when the mode changed (the display area is then recomputed).
    bool SetZoomMode(int32_t mode);
    // Index of the current zoom in the table.
    int32_t ZoomTableIndex() const { return TableIndexOf(zoom_); }
    // The next or previous table entry, centred on `point`. False without a table.
    bool ZoomStep(bool zoomIn, double x, double y);
    void ZoomToFit();
    // 1:1 centred on the point.
    void ZoomTo(double x, double y);

    void ScrollTo(double x, double y, int32_t flags);
    // Centres the visible area on the rectangle's centre; answers it.
    IPMRect CentreOnRect(const IPMRect& rect);
    void GetViewCentre(double* x, double* y) const;
    void ComputeViewRects();

    ViewModeChange SetViewMode(int32_t mode);
    ViewModeChange ToggleOrientation();

    // Image pixel to control pixel in view 0 or 1 (floor division, also left
    // of the visible area), and back (truncating).
    IPMPoint ImageToDisplay(IPMPoint image, int32_t view = 0) const;
    IPMPoint DisplayToImage(IPMPoint display, int32_t view = 0) const;
    // The control rectangle covering an image rectangle in a view.
    IPMRect ImageRectToDisplay(const IPMRect& image, int32_t view = 0) const;
    // The first view, with the second and the gap in two-view modes.
    IPMRect ViewArea() const;
    // 2 inside a view, 6 on the orientation toggle between two views (of
    // the given size), 1 elsewhere in the client, 0 outside.
    int32_t HitTest(IPMPoint point, int32_t toggleWidth, int32_t toggleHeight) const;
    // Top-left of the orientation toggle of the given size.
    IPMPoint TogglePosition(int32_t toggleWidth, int32_t toggleHeight) const;

    // Grid of cells `edgeWidth` x `edgeHeight` over the filter rectangle:
    // the cells meeting `area`, each ending at the filter edge when it is
    // the last of its row or column. `scale` is the buffers' scale, which
    // the cell starts are aligned to; `blockScale` differs from it only for
    // filters that read at another scale.
    std::vector<PreviewGridCell> GridCells(const IPMRect& area, int32_t edgeWidth, int32_t edgeHeight, int32_t scale,
                                           int32_t blockScale) const;
    // The cell of a grid holding `rect`'s last pixel, when that cell lies in
    // the range meeting `area` and `rect` covers it wholly.
    bool OccupiesCell(const IPMRect& rect, const IPMRect& area, int32_t edgeWidth, int32_t edgeHeight, int32_t scale,
                      int32_t blockScale) const;
    // A cell split into tiles of about `tileWidth` x `tileHeight` display
    // pixels at zoom numerator n.
    static std::vector<IPMRect> SplitCell(const IPMRect& cell, int32_t numerator, int32_t tileWidth,
                                          int32_t tileHeight);
    // The visible area grown by `margin` on every side, clipped to the filter rectangle.
    IPMRect GrownVisibleArea(int32_t marginX, int32_t marginY) const;

    bool HasImage() const { return hasImage_; }
    const IPMRect& GetFilterRect() const { return filter_; }
    const IPMRect& GetVisibleRect() const { return visible_; }
    IPMPoint GetDisplayOffset() const { return offset_; }
    int32_t GetDisplayWidth() const { return displayWidth_; }
    int32_t GetDisplayHeight() const { return displayHeight_; }
    int32_t GetClientWidth() const { return clientWidth_; }
    int32_t GetClientHeight() const { return clientHeight_; }
    PreviewZoom GetZoom() const { return zoom_; }
    int32_t GetNumerator() const { return zoom_.numerator; }
    // Also the scale of the buffers.
    int32_t GetDenominator() const { return zoom_.denominator; }
    double GetFactor() const { return factor_; }
    int32_t GetZoomMode() const { return zoomMode_; }
    int32_t GetViewMode() const { return viewMode_; }
    int32_t GetOrientation() const { return orientation_; }
    bool IsTwoView() const { return twoView_; }
    bool IsSplit() const { return split_; }
    bool IsSideBySide() const;
    bool IsStacked() const;
    const IPMRect& GetView(int32_t view) const { return view == 0 ? view1_ : view2_; }

private:
    int32_t TableIndexOf(PreviewZoom zoom) const;
    PreviewZoom Fit() const { return {1, FitScale()}; }
    // One axis of ScrollTo.
    void ScrollAxis(double pos, bool centre, bool far, int32_t filterStart, int32_t filterSize, int32_t display,
                    int32_t* visibleStart, int32_t* visibleSize, int32_t* offset) const;
    int32_t ViewExtent(int32_t visible, int32_t display) const;
    int32_t CaptionShift() const;
    // The cell extent of column (row) `index` relative to the filter start.
    void CellExtent(int64_t index, int32_t edge, int32_t filterSize, int32_t scale, int32_t blockScale, int32_t* start,
                    int32_t* end) const;

    bool hasImage_ = false;
    int32_t imageWidth_ = 0, imageHeight_ = 0;
    IPMRect filter_{0, 0, 0, 0};
    int32_t clientWidth_ = 0, clientHeight_ = 0;
    bool frame_ = false;
    int32_t frameInsetWidth_ = 0, frameInsetHeight_ = 0;
    bool caption1_ = false, caption2_ = false;
    int32_t displayWidth_ = 0, displayHeight_ = 0;
    PreviewZoom zoom_{1, 1};
    double factor_ = 1.0;
    int32_t zoomMode_ = kZoomRatio;
    std::vector<PreviewZoom> table_;
    IPMRect visible_{0, 0, 0, 0};
    IPMPoint offset_{0, 0};
    IPMRect view1_{0, 0, 0, 0}, view2_{0, 0, 0, 0};
    int32_t viewMode_ = 1;
    bool twoView_ = false;
    bool split_ = false;
    int32_t orientation_ = kSideBySide;
};

}  // namespace fxsuite
