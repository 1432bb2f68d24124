/*
 * Keeps a directed line from A to B over a split area and derives from it the clip points, the
 * knob, the hit parts and the two side polygons. The ends are relative to the area's origin, and
 * the line is treated as endless in both directions, so A and B may lie outside the area. Code
 * that moves the ends calls KeepApart and then Recompute, because the queries read the cached
 * clips and knob rectangle. A mouse gesture runs Press, Drag, Release: Press records the starting
 * ends, Drag offsets them, and Release anchors the line again and stores its fractions for later
 * resizes.
 */
#include "SeparatorLine.h"

#include <algorithm>
#include <cmath>

namespace fxsuite {

namespace {

// The product is formed in 64 bits, since the square of a difference above 46340 does not fit in
// 32.
int64_t Sq(int64_t v) { return v * v; }

double Dist(IPMPoint p, IPMPoint q) { return std::sqrt(double(Sq(p.x - q.x) + Sq(p.y - q.y))); }

bool Same(IPMPoint p, IPMPoint q) { return p.x == q.x && p.y == q.y; }

// Position of a border point along the edges walked clockwise from the
// top-left corner, so that two points on one edge can be ordered.
int64_t BorderOrder(int32_t edge, IPMPoint p, int32_t w, int32_t h)
{
    // Each edge's range begins where the previous one ends. For 200 x 100, (100, 0) on the top
    // gives 100, (200, 50) on the right 250, (100, 100) on the bottom 400 and (0, 50) on the left
    // 550.
    switch (edge) {
    case SeparatorLine::kTop: return p.x;
    case SeparatorLine::kRight: return int64_t(w) + p.y;
    case SeparatorLine::kBottom: return int64_t(w) + h + (w - p.x);
    default: return int64_t(w) * 2 + h + (h - p.y);
    }
}

}  // namespace

SeparatorLine::SeparatorLine(const IPMRect& area, IPMSize client, IPMPoint a, IPMPoint b, bool free,
                             IPMPoint knobAnchor)
    : a_(a), b_(b), area_(area), client_(client), free_(free), knobAnchor_(knobAnchor)
{
    // The ends are separated first so that the fractions and clips describe the final ends. They
    // are not anchored here, so a line given outside the area stays there.
    KeepApart();
    StoreFractions();
    Recompute();
}

SeparatorLine::Clip SeparatorLine::ClipLine(IPMPoint a, IPMPoint b, const IPMRect& r)
{
    Clip c;
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const int32_t left = r.x, top = r.y, right = r.x + r.w, bottom = r.y + r.h;
    // Intersects the line with a horizontal edge. A line parallel to the edge has no single
    // crossing and would divide by zero, so it leaves the sign at 0. The limits are inclusive, so
    // a corner counts for both edges that meet there.
    auto atY = [&](int32_t y, int32_t edge, int32_t signWhenDown) {
        if (dy == 0)
            return;
        const int64_t x = a.x + (int64_t(y) - a.y) * dx / dy;
        if (x < left || x > right)
            return;
        c.points[edge] = {int32_t(x), y};
        c.signs[edge] = dy > 0 ? signWhenDown : -signWhenDown;
    };
    auto atX = [&](int32_t x, int32_t edge, int32_t signWhenRight) {
        if (dx == 0)
            return;
        const int64_t y = a.y + (int64_t(x) - a.x) * dy / dx;
        if (y < top || y > bottom)
            return;
        c.points[edge] = {x, int32_t(y)};
        c.signs[edge] = dx > 0 ? signWhenRight : -signWhenRight;
    };
    // The signs say what a line going down or right does at each edge: it enters at the top and
    // left and leaves at the right and bottom. The opposite direction reverses them.
    atY(top, kTop, -1);
    atX(right, kRight, 1);
    atY(bottom, kBottom, 1);
    atX(left, kLeft, -1);
    // A later edge replaces an earlier one of the same sign. From (0, 0) to (200, 100) in a 200 x
    // 100 area, top and left both enter and right and bottom both leave, so the result is left and
    // bottom.
    for (int32_t e = 0; e < 4; ++e) {
        if (c.signs[e] < 0)
            c.entry = e;
        else if (c.signs[e] > 0)
            c.exit = e;
    }
    return c;
}

void SeparatorLine::KeepApart()
{
    // Two equal ends leave the line without a direction: clipping, flip
    // and the side regions need one.
    if (Same(a_, b_))
        b_.y += 1;
}

void SeparatorLine::StoreFractions()
{
    // An area without width or height gives fraction 0 instead of a division by zero.
    fa_[0] = area_.w > 0 ? double(a_.x) / area_.w : 0;
    fa_[1] = area_.h > 0 ? double(a_.y) / area_.h : 0;
    fb_[0] = area_.w > 0 ? double(b_.x) / area_.w : 0;
    fb_[1] = area_.h > 0 ? double(b_.y) / area_.h : 0;
}

void SeparatorLine::Recompute()
{
    areaClip_ = ClipLine(a_, b_, {0, 0, area_.w, area_.h});
    // The client rectangle is shifted into area coordinates here, so the clip points need the
    // area's origin added back to become window pixels, as KnobPoint and ClientEnds do.
    clientClip_ = ClipLine(a_, b_, {-area_.x, -area_.y, client_.width, client_.height});
    knobRect_ = {0, 0, 0, 0};
    if (HasKnob() && clientClip_.Crosses()) {
        const IPMPoint p = clientClip_.points[clientClip_.entry];
        // Entering at the top, the knob hangs to the right of the line; at the other edges it is
        // moved left by its width, which keeps it inside the client when the entry is on the right
        // edge.
        knobRect_ = {clientClip_.entry == kTop ? p.x : p.x - kKnobWidth, p.y, kKnobWidth, kKnobHeight};
    }
}

bool SeparatorLine::SetArea(const IPMRect& area, IPMSize client)
{
    const bool sameArea = area.x == area_.x && area.y == area_.y && area.w == area_.w && area.h == area_.h;
    if (sameArea && client.width == client_.width && client.height == client_.height)
        return false;
    // A moved area of the same size leaves the ends alone, since they are relative to its origin.
    // A new size scales the stored fractions, which are not rewritten here, so truncation does not
    // build up over repeated resizes and a size of zero does not lose the line.
    if (area.w != area_.w || area.h != area_.h) {
        a_ = {int32_t(fa_[0] * area.w), int32_t(fa_[1] * area.h)};
        b_ = {int32_t(fb_[0] * area.w), int32_t(fb_[1] * area.h)};
        KeepApart();
    }
    area_ = area;
    client_ = client;
    Recompute();
    // Needs the clips for the new area, so it follows Recompute.
    Reanchor();
    return true;
}

void SeparatorLine::SetEnds(IPMPoint a, IPMPoint b)
{
    a_ = a;
    b_ = b;
    KeepApart();
    StoreFractions();
    Recompute();
    Reanchor();
}

IPMPoint SeparatorLine::KnobPoint() const
{
    if (!HasKnob() || clientClip_.entry < 0)
        return {-1, -1};
    return {knobRect_.x + area_.x, knobRect_.y + area_.y};
}

void SeparatorLine::ClientEnds(IPMPoint* entry, IPMPoint* exit) const
{
    auto at = [&](int32_t edge) -> IPMPoint {
        if (edge < 0)
            return {-1, -1};
        return {clientClip_.points[edge].x + area_.x, clientClip_.points[edge].y + area_.y};
    };
    *entry = at(clientClip_.entry);
    *exit = at(clientClip_.exit);
}

IPMPoint SeparatorLine::Position() const
{
    // A line that misses the area has no entry and exit, so the midpoint of A and B is used, which
    // may lie outside the area.
    if (!areaClip_.Crosses())
        return {(a_.x + b_.x) / 2, (a_.y + b_.y) / 2};
    const IPMPoint e1 = areaClip_.points[areaClip_.entry], e2 = areaClip_.points[areaClip_.exit];
    return {(e1.x + e2.x) / 2, (e1.y + e2.y) / 2};
}

double SeparatorLine::DistanceFromLine(IPMPoint p) const
{
    // Equal ends would divide by zero; 1000 lies well beyond the hit limit in PartAt.
    if (Same(a_, b_))
        return 1000;
    // The cross product over the length of AB is the distance from the endless line. For A (100,
    // 0), B (100, 100) and the point (103, 50) it is 300 / 100 = 3.
    const double cross =
        double(int64_t(b_.x) - a_.x) * (int64_t(p.y) - a_.y) - double(int64_t(b_.y) - a_.y) * (int64_t(p.x) - a_.x);
    return std::fabs(cross) / Dist(a_, b_);
}

int32_t SeparatorLine::PartAt(IPMPoint p) const
{
    // The knob is tested before the line it touches, so it wins where they overlap.
    if (knobRect_.w > 0 && p.x >= knobRect_.x && p.x < knobRect_.x + knobRect_.w && p.y >= knobRect_.y &&
        p.y < knobRect_.y + knobRect_.h)
        return kPartKnob;
    if (DistanceFromLine(p) >= 4)
        return kPartNone;
    if (!areaClip_.Crosses() || !free_)
        return kPartLine;
    const IPMPoint e1 = areaClip_.points[areaClip_.entry], e2 = areaClip_.points[areaClip_.exit];
    // Below 20 pixels the two end zones of radius 10 would overlap, so the line is taken as a
    // whole.
    if (Dist(e1, e2) < 20)
        return kPartLine;
    if (Dist(p, e1) <= 10)
        return kPartEndA;
    if (Dist(p, e2) <= 10)
        return kPartEndB;
    return kPartLine;
}

SeparatorLine::Cursor SeparatorLine::CursorFor(int32_t part) const
{
    switch (part) {
    case kPartLine:
        if (free_)
            return Cursor::kSizing;
        return a_.x == b_.x ? Cursor::kMoveVertical : Cursor::kMoveHorizontal;
    case kPartKnob: return Cursor::kArrow;
    case kPartEndA:
    case kPartEndB: return Cursor::kHand;
    default: return Cursor::kNone;
    }
}

int32_t SeparatorLine::Press(IPMPoint p)
{
    pressPart_ = PartAt(p);
    press_ = p;
    // The ends are first put on the area's border, so the grabbed end is under the mouse and the
    // line turns around the point where it meets the opposite side.
    if ((pressPart_ == kPartEndA || pressPart_ == kPartEndB) && areaClip_.Crosses()) {
        a_ = areaClip_.points[areaClip_.entry];
        b_ = areaClip_.points[areaClip_.exit];
        KeepApart();
        Recompute();
    } else if (pressPart_ == kPartKnob && areaClip_.Crosses()) {
        // The knob turns the line through the area's middle, exchanging the axes and the ends so
        // that side 0 goes from right to below and back. In 200 x 100, (100, 0) to (100, 100)
        // becomes (100, 50) to (0, 50), still heading left as in view mode 6. Release then slides
        // A to the border.
        const IPMPoint oldA = a_, oldB = b_;
        if (oldA.x == oldB.x) {
            a_ = {oldB.y, area_.h / 2};
            b_ = {oldA.y, area_.h / 2};
        } else {
            a_ = {area_.w / 2, oldB.x};
            b_ = {area_.w / 2, oldA.x};
        }
        KeepApart();
        Recompute();
    }
    // Recorded after the changes above, because Drag adds the mouse's travel to these points.
    pressA_ = a_;
    pressB_ = b_;
    return pressPart_;
}

void SeparatorLine::Drag(IPMPoint p)
{
    // Travel is measured from the press and not from the last move, so steps do not add up. After
    // a press on the knob or on nothing, neither end moves.
    const int32_t dx = p.x - press_.x, dy = p.y - press_.y;
    if (pressPart_ == kPartLine || pressPart_ == kPartEndA)
        a_ = {pressA_.x + dx, pressA_.y + dy};
    if (pressPart_ == kPartLine || pressPart_ == kPartEndB)
        b_ = {pressB_.x + dx, pressB_.y + dy};
    KeepApart();
    Recompute();
}

void SeparatorLine::Release()
{
    pressPart_ = kPartNone;
    // Anchoring comes first so the fractions describe the ends where they come to rest. If they
    // were not stored, the next resize would bring back the line from before the drag.
    Reanchor();
    StoreFractions();
}

void SeparatorLine::Reanchor()
{
    IPMPoint to;
    if (areaClip_.Crosses()) {
        to = areaClip_.points[areaClip_.entry];
    } else {
        const int32_t w = area_.w, h = area_.h;
        IPMPoint c1{0, 0}, c2{w, h};
        // The corners are chosen so that a slanted line through either one only touches the area
        // there: top right and bottom left for a line falling to the right, the other two
        // otherwise. The one farther from the line is taken.
        if (int64_t(b_.y - a_.y) * (b_.x - a_.x) >= 1) {
            c1 = {w, 0};
            c2 = {0, h};
        }
        to = DistanceFromLine(c1) >= DistanceFromLine(c2) ? c1 : c2;
    }
    // Both ends move by the same amount, which keeps direction and length.
    b_ = {b_.x + to.x - a_.x, b_.y + to.y - a_.y};
    a_ = to;
    KeepApart();
    Recompute();
}

std::vector<IPMPoint> SeparatorLine::SideRegion(int32_t side) const
{
    const int32_t w = area_.w, h = area_.h;
    // A scale below 1 enlarges the far corners, for example 200 / 0.5 = 400, while a scale above 1
    // leaves them at the area's size. The clip points are not scaled.
    const int32_t W = std::max(w, int32_t(w / scale_)), H = std::max(h, int32_t(h / scale_));
    const IPMPoint whole[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    if (!areaClip_.Crosses()) {
        bool zeroGetsAll;
        if (a_.x == b_.x) {
            const int32_t x = a_.x;
            zeroGetsAll = (x < 1 && a_.y < b_.y) || (x >= w && b_.y < a_.y);
        } else if (a_.y == b_.y) {
            const int32_t y = a_.y;
            zeroGetsAll = (y < 1 && b_.x < a_.x) || (y >= h && a_.x < b_.x);
        } else {
            // x0 is where the line meets y = 0. A slanted line that misses the area meets it left
            // of 0 or right of w, so comparing with the middle is enough. The sign of the vertical
            // direction then tells which side is 0.
            const int64_t x0 = a_.x + int64_t(-a_.y) * (b_.x - a_.x) / (b_.y - a_.y);
            zeroGetsAll = (double(x0) - w / 2.0) * (b_.y - a_.y) < 0;
        }
        if (zeroGetsAll == (side == 0))
            return {whole, whole + 4};
        return {};
    }
    // Corner reached at the end of each edge, walking clockwise.
    const IPMPoint cornerAfter[4] = {{W, 0}, {W, H}, {0, H}, {0, 0}};
    // Side 0 walks clockwise from entry to exit and side 1 from exit to entry, so together they go
    // once around the border.
    const int32_t from = side == 0 ? areaClip_.entry : areaClip_.exit;
    const int32_t to = side == 0 ? areaClip_.exit : areaClip_.entry;
    const IPMPoint start = areaClip_.points[from], end = areaClip_.points[to];
    std::vector<IPMPoint> poly{start};
    int32_t edge = from;
    bool first = true;
    // On one edge the end may lie ahead of the start: then no corner lies
    // between them.
    while (!(edge == to && (!first || BorderOrder(to, end, w, h) >= BorderOrder(from, start, w, h)))) {
        // A clip point may itself be a corner, and then it must not appear twice: the diagonal
        // from (0, 0) to (200, 100) gives a triangle for each side.
        if (!Same(poly.back(), cornerAfter[edge]))
            poly.push_back(cornerAfter[edge]);
        edge = (edge + 1) % 4;
        first = false;
    }
    if (!Same(poly.back(), end))
        poly.push_back(end);
    return poly;
}

// The directions matter: heading left puts side 0 below the line, and heading down puts it to the
// right. The outputs are left untouched for other modes.
bool SeparatorEndsForViewMode(int32_t viewMode, int32_t w, int32_t h, IPMPoint* a, IPMPoint* b)
{
    if (viewMode == 6) {
        *a = {w, h / 2};
        *b = {0, h / 2};
        return true;
    }
    if (viewMode == 7) {
        *a = {w / 2, 0};
        *b = {w / 2, h};
        return true;
    }
    return false;
}

}  // namespace fxsuite
