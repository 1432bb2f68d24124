// The split-view line without a toolkit: its two ends in the split area,
// the clipping of the line against the area and the control's client,
// the part under a point, the press/drag/release rules, re-anchoring and
// the polygons of the two sides. The separator child object feeds it
// mouse points and draws what it answers.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/pixels/IPMRect.h"

namespace fxsuite {

class SeparatorLine {
public:
    // Parts under a point.
    enum : int32_t { kPartNone = 0, kPartLine = 1, kPartEndA = 2, kPartEndB = 3, kPartKnob = 4 };
    // Cursor kinds a part asks for.
    enum class Cursor { kNone, kSizing, kMoveVertical, kMoveHorizontal, kArrow, kHand };
    // Edges in clipping order.
    enum : int32_t { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };
    static constexpr int32_t kKnobWidth = 17;
    static constexpr int32_t kKnobHeight = 20;

    // The line clipped to one rectangle: per edge the intersection and
    // whether the line (from A to B) enters (-1) or leaves (+1) there, 0
    // when it misses that edge; entry and exit edges, -1 when none.
    struct Clip {
        IPMPoint points[4]{};
        int32_t signs[4]{};
        int32_t entry = -1;
        int32_t exit = -1;
        bool Crosses() const { return entry >= 0 && exit >= 0; }
    };

    // `area` is in window pixels; `a` and `b` relative to its origin. A
    // knob anchor of (-1, -1) means no knob.
    SeparatorLine(const IPMRect& area, IPMSize client, IPMPoint a, IPMPoint b, bool free, IPMPoint knobAnchor);

    // False when nothing changed. A resized area keeps the ends' fractions.
    bool SetArea(const IPMRect& area, IPMSize client);
    void SetEnds(IPMPoint a, IPMPoint b);
    void SetFree(bool free) { free_ = free; }
    void SetScale(double scale)
    {
        if (scale > 0)
            scale_ = scale;
    }

    IPMPoint A() const { return a_; }
    IPMPoint B() const { return b_; }
    const IPMRect& Area() const { return area_; }
    bool IsFree() const { return free_; }
    bool HasKnob() const { return knobAnchor_.x != -1 || knobAnchor_.y != -1; }
    const Clip& AreaClip() const { return areaClip_; }
    const Clip& ClientClip() const { return clientClip_; }
    // Area-relative; all zero when there is no knob on the client.
    const IPMRect& KnobRect() const { return knobRect_; }
    // Window pixels; (-1, -1) when the line misses the client.
    IPMPoint KnobPoint() const;
    // Entry and exit on the client in window pixels, (-1, -1) when missing.
    void ClientEnds(IPMPoint* entry, IPMPoint* exit) const;
    // Midpoint of the area entry and exit (area-relative).
    IPMPoint Position() const;

    // Distance of an area-relative point from the line through A and B.
    double DistanceFromLine(IPMPoint p) const;
    int32_t PartAt(IPMPoint p) const;
    Cursor CursorFor(int32_t part) const;

    // Mouse rules; points area-relative. Press answers the part taken.
    int32_t Press(IPMPoint p);
    void Drag(IPMPoint p);
    void Release();
    int32_t PressedPart() const { return pressPart_; }

    // Moves the line back to where A is the area entry (or a corner of the
    // area when the line misses it), keeping its direction.
    void Reanchor();

    // Polygon of the area on one side (0 or 1), area-relative; empty for
    // an empty region.
    std::vector<IPMPoint> SideRegion(int32_t side) const;

    static Clip ClipLine(IPMPoint a, IPMPoint b, const IPMRect& rect);

private:
    void Recompute();
    void KeepApart();
    void StoreFractions();

    IPMPoint a_, b_;
    double fa_[2]{}, fb_[2]{};
    IPMRect area_;
    IPMSize client_;
    bool free_;
    IPMPoint knobAnchor_;
    IPMRect knobRect_{0, 0, 0, 0};
    double scale_ = 1.0;
    Clip areaClip_, clientClip_;
    int32_t pressPart_ = kPartNone;
    IPMPoint press_{0, 0}, pressA_{0, 0}, pressB_{0, 0};
};

// The ends the split view modes give the line in an area of w x h: mode
// 6 a horizontal line across the middle (from right to left), mode 7 a
// vertical one down the middle. False for the other modes, which keep
// the ends they have.
bool SeparatorEndsForViewMode(int32_t viewMode, int32_t w, int32_t h, IPMPoint* a, IPMPoint* b);

}  // namespace fxsuite
