/*
 * Keeps an editable list of control points and turns it into a piecewise cubic y(x). Editing
 * changes points_, of which the first active_ records form the curve. ComputeCoefficients then
 * solves the spline into segments_, one per interval, and notes in valid_ whether the system was
 * sound. Evaluate picks the interval or end an x falls in and reads those segments, so the
 * coefficients have to be computed again after points change. SampleSplineCurve runs that whole
 * sequence on a temporary curve to fill a table.
 */
#include "SplineCurve.h"

#include <cmath>
#include <cstddef>

namespace fxsuite {

namespace {

constexpr double kThird = 0.3333333333333333;
constexpr double kNearDistance = 3.0;

}  // namespace

// The pointer goes straight into points_, so a later call that inserts, erases or grows the list
// can leave it dangling.
const SplinePoint* SplineCurve::PointAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= points_.size())
        return nullptr;
    return &points_[static_cast<size_t>(index)];
}

void SplineCurve::SetPointAt(int index, double x, double y)
{
    if (index < 0)
        return;
    if (points_.size() <= static_cast<size_t>(index))
        points_.resize(static_cast<size_t>(index) + 1);
    points_[static_cast<size_t>(index)].x = x;
    points_[static_cast<size_t>(index)].y = y;
}

void SplineCurve::SetPointCount(uint32_t count)
{
    // Growing the list here keeps active_ within points_.size(), which the loops that index up to
    // active_ rely on. A smaller count leaves the surplus records in place.
    if (points_.size() < count)
        points_.resize(count);
    active_ = count;
}

int SplineCurve::AddPoint(double x, double y, int32_t kind, bool sorted, bool removeNear)
{
    if (removeNear) {
        uint32_t deletions = 0;
        // The index moves on only when nothing was erased, because an erase shifts the next record
        // into position i.
        for (size_t i = 0; i < points_.size();) {
            if (points_[i].x >= x - kNearDistance && points_[i].x <= x + kNearDistance) {
                points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(i));
                if (active_ > deletions)
                    --active_;
                ++deletions;
            } else {
                ++i;
            }
        }
    }
    if (sorted) {
        for (uint32_t i = 0; i < active_; ++i) {
            // The strict comparison puts a new point after those of equal x: adding 40 to 0, 40,
            // 80 inserts at index 2.
            if (points_[i].x > x) {
                points_.insert(points_.begin() + i, SplinePoint{x, y, kind});
                ++active_;
                return static_cast<int>(i);
            }
        }
    }
    // Reached for unsorted adds, and for sorted ones when no active point lies further right. The
    // point takes the slot just behind the active ones.
    const uint32_t at = active_;
    if (at < points_.size()) {
        points_[at].x = x;
        points_[at].y = y;
    } else {
        points_.push_back(SplinePoint{x, y, kind});
    }
    ++active_;
    return static_cast<int>(at);
}

void SplineCurve::Clear()
{
    points_.clear();
    active_ = 0;
}

int32_t SplineCurve::GetSelectedKind() const
{
    return ActiveIndex(selected_) ? points_[static_cast<size_t>(selected_)].kind : 0;
}

// Both neighbours are exclusive limits, which keeps x strictly ascending; an end point has no
// limit on its outer side. With 80 selected between 40 and 160, 41 and 159 pass while 40 and 160
// do not. MoveSelected does not make this check itself.
bool SplineCurve::CanMoveSelectedTo(double x) const
{
    if (!ActiveIndex(selected_))
        return false;
    const auto s = static_cast<size_t>(selected_);
    if (x <= points_[s].x)
        return s == 0 || x > points_[s - 1].x;
    return s + 1 == active_ || x < points_[s + 1].x;
}

bool SplineCurve::MoveSelected(double x, double y)
{
    if (!ActiveIndex(selected_))
        return false;
    const auto s = static_cast<size_t>(selected_);
    SplinePoint point = points_[s];
    if (point.kind == kSplinePointFixed)
        return false;
    if (point.kind == kSplinePointVertical)
        x = point.x;
    // Compared after a vertical point got its own x back, so dragging such a point purely sideways
    // reports no change.
    const bool changed = point.x != x || point.y != y;
    point.x = x;
    point.y = y;
    points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(s));
    // After the erase, active_ - 1 active records remain. The loop therefore stops at active_ - 1
    // at the latest, and the point goes back in among the active ones without active_ changing.
    size_t at = 0;
    while (at + 1 < active_ && points_[at].x <= x)
        ++at;
    points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(at), point);
    return changed;
}

void SplineCurve::RemoveSelected(bool keepSelection)
{
    if (!ActiveIndex(selected_) || points_[static_cast<size_t>(selected_)].kind != kSplinePointFree)
        return;
    points_.erase(points_.begin() + selected_);
    --active_;
    // Keeping the selection moves it to the left neighbour. At index 0 it stays 0 and so names the
    // point that followed the removed one.
    if (!keepSelection)
        selected_ = -1;
    else if (active_ == 0)
        selected_ = -1;
    else if (selected_ > 0)
        --selected_;
}

bool SplineCurve::HasNoPointAt(double x) const
{
    for (uint32_t i = 0; i < active_; ++i) {
        if (points_[i].x == x)
            return false;
    }
    return true;
}

int SplineCurve::FindNearest(double x, double y, double radius) const
{
    int best = -1;
    double bestDistance = 0;
    for (uint32_t i = 0; i < active_; ++i) {
        const double distance = std::hypot(points_[i].x - x, points_[i].y - y);
        if (distance > radius)
            continue;
        // A negative best means no candidate yet, so the initial bestDistance of 0 is never
        // compared. The strict comparison lets the lower index win a tie.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// The quadratic coefficients of the natural spline; b[0] = b[m] = 0.
void SplineCurve::SolveQuadratics(std::vector<double>& b)
{
    // Needs at least one active point, or the unsigned subtraction would wrap; ComputeCoefficients
    // returns before this call when there are none.
    const size_t m = active_ - 1;
    auto x = [this](size_t i) { return points_[i].x; };
    auto y = [this](size_t i) { return points_[i].y; };
    auto h = [&](size_t i) { return x(i + 1) - x(i); };

    if (active_ == 3) {
        if (x(2) == x(0)) {
            valid_ = false;
            return;
        }
        // The single interior equation, 2 * (h0 + h1) * b1 = 3 * (slope1 - slope0). If just one
        // interval has zero width, b[1] is not finite; ComputeCoefficients then marks the curve
        // invalid and Interval falls back to a straight line.
        b[1] = 3 * ((y(2) - y(1)) / h(1) - (y(1) - y(0)) / h(0)) / (2 * (x(2) - x(0)));
        return;
    }
    if (active_ == 4) {
        const double w0 = x(2) - x(0), w1 = x(3) - x(1), h1 = h(1);
        if (x(3) == x(1) || x(2) == x(0) || h1 * h1 == 2 * w0 * w1 || 4 * w0 * w1 == h1 * h1) {
            valid_ = false;
            return;
        }
        const double r1 = 3 * ((y(2) - y(1)) / h1 - (y(1) - y(0)) / h(0));
        const double r2 = 3 * ((y(3) - y(2)) / h(2) - (y(2) - y(1)) / h1);
        // Solves the pair 2*w0*b1 + h1*b2 = r1 and h1*b1 + 2*w1*b2 = r2 by eliminating b1, then
        // puts b2 back into the first equation.
        b[2] = (2 * w0 * r2 - h1 * r1) / (4 * w0 * w1 - h1 * h1);
        b[1] = (r1 - h1 * b[2]) / (2 * w0);
        return;
    }
    // One or two points have no interior point, so b stays zero and two points are joined by a
    // straight line.
    if (active_ < 5)
        return;

    // Rows for the interior points 1 .. m-1: sub, diagonal, super, right side.
    struct Row {
        double sub, diag, sup, rhs;
    };
    std::vector<Row> rows(m - 1);
    for (size_t i = 1; i < m; ++i) {
        Row& row = rows[i - 1];
        row.sub = h(i - 1);
        row.diag = 2 * (h(i - 1) + h(i));
        row.sup = h(i);
        // A zero width would divide by zero in the right side, so the row gets 0 and the curve is
        // marked invalid.
        if (h(i - 1) == 0 || h(i) == 0) {
            row.rhs = 0;
            valid_ = false;
        } else {
            row.rhs = 3 * ((y(i + 1) - y(i)) / h(i) - (y(i) - y(i - 1)) / h(i - 1));
        }
    }
    // Forward sweep. Dividing a row by its sub entry and subtracting the previous row, whose
    // diagonal is already 1, cancels the sub entry; the row is then scaled to a diagonal of 1. An
    // early return leaves b all zero, which makes the pieces straight lines.
    for (size_t r = 0; r < rows.size(); ++r) {
        Row& row = rows[r];
        if (r > 0) {
            if (row.sub == 0) {
                valid_ = false;
                return;
            }
            const Row& prev = rows[r - 1];
            const double s = row.sub;
            row.diag = row.diag / s - prev.sup;
            row.sup /= s;
            row.rhs = row.rhs / s - prev.rhs;
            row.sub = 0;
        }
        if (row.diag == 0) {
            valid_ = false;
            return;
        }
        row.sup /= row.diag;
        row.rhs /= row.diag;
        row.diag = 1;
    }
    // Back substitution starts from 0 because the last row's sup belongs to b[m], which is 0. Row
    // r holds the equation for b[r + 1].
    double next = 0;
    for (size_t r = rows.size(); r-- > 0;) {
        next = rows[r].rhs - rows[r].sup * next;
        b[r + 1] = next;
    }
}

void SplineCurve::ComputeCoefficients()
{
    valid_ = true;
    if (active_ == 0) {
        valid_ = false;
        return;
    }
    const size_t m = active_ - 1;
    // Replaces all earlier segments. A single point gives none, and Continuation then answers with
    // that point's y.
    segments_.assign(m, Segment{});
    std::vector<double> b(m + 1, 0.0);
    SolveQuadratics(b);
    for (size_t i = 0; i < m; ++i) {
        const double h = points_[i + 1].x - points_[i].x;
        Segment& s = segments_[i];
        s.d = points_[i].y;
        s.b = b[i];
        // The segment keeps a and c at 0. No x lies strictly inside such an interval, but a
        // continuation that uses it runs flat.
        if (h == 0) {
            valid_ = false;
            continue;
        }
        s.a = (b[i + 1] - b[i]) / (3 * h);
        // Chosen so that the cubic reaches the next point's y at t = h. For (0, 0), (1, 1), (2,
        // 0), b[1] = -1.5 gives the first piece a = -0.5 and c = 1.5, hence y(0.5) = 0.6875.
        s.c = (points_[i + 1].y - points_[i].y) / h - h * (b[i + 1] - b[i]) * kThird - b[i] * h;
    }
}

double SplineCurve::Clamp(double y) const
{
    if (minY_ >= 0 && y < minY_)
        y = minY_;
    if (maxY_ >= 0 && y > maxY_)
        y = maxY_;
    return y;
}

// Strictly inside interval i. A polynomial that is not finite (coefficients
// from a degenerate system) gives way to the straight line between the
// interval's points.
double SplineCurve::Interval(uint32_t i, double x) const
{
    const SplinePoint& p = points_[i];
    const SplinePoint& q = points_[i + 1];
    const double t = x - p.x;
    // NaN sends an interval without a segment, as after points were added since the last
    // computation, to the same straight-line fallback.
    double y = NAN;
    if (i < segments_.size()) {
        const Segment& s = segments_[i];
        y = ((s.a * t + s.b) * t + s.c) * t + s.d;
    }
    if (!std::isfinite(y))
        y = p.y + (q.y - p.y) * (t / (q.x - p.x));
    return Clamp(y);
}

// The straight continuation beyond an end point; one that is not finite
// gives way to the end point's y.
double SplineCurve::Continuation(uint32_t end, uint32_t segment, double x) const
{
    const SplinePoint& p = points_[end];
    if (flatEnds_ || segment >= segments_.size())
        return p.y;
    const double y = p.y + segments_[segment].c * (x - p.x);
    return Clamp(std::isfinite(y) ? y : p.y);
}

double SplineCurve::Evaluate(double x) const
{
    if (active_ == 0)
        return 0;
    const uint32_t m = active_ - 1;
    double y = 0;
    if (x < points_[0].x) {
        y = Continuation(0, 0, x);
    } else {
        bool found = false;
        for (uint32_t i = 0; i < m && !found; ++i) {
            // An exact hit returns the point's own y without the clamp, and among points of equal
            // x the first one wins.
            if (x == points_[i].x) {
                y = points_[i].y;
                found = true;
            } else if (x > points_[i].x && x < points_[i + 1].x) {
                y = Interval(i, x);
                found = true;
            }
        }
        // With one point, m - 1 wraps to the largest uint32_t; Continuation's size test catches
        // that and returns the point's y.
        if (!found)
            y = Continuation(m, m - 1, x);
    }
    // Only points that are themselves not finite get here.
    return std::isfinite(y) ? y : 0.0;
}

void SplineCurve::Sample(int n, double* table, double* minOut, double* maxOut, double xRange, double yRange) const
{
    if (n <= 0 || !table)
        return;
    // Both ends of the range are sampled, so n entries span n - 1 steps; a single entry has no
    // step and sits at x = 0.
    const double step = n > 1 ? xRange / (n - 1) : 0.0;
    double x = 0;
    double lo = 0, hi = 0;
    for (int k = 0; k < n; ++k) {
        // Turns a downward y into an upward fraction: with a range of 160, y = 160 gives 0, y = 40
        // gives 0.75 and y = 0 gives 1. yRange must not be 0.
        const double v = (yRange - Evaluate(x)) / yRange;
        table[k] = v;
        if (k == 0 || v < lo)
            lo = v;
        if (k == 0 || v > hi)
            hi = v;
        x += step;
    }
    if (minOut)
        *minOut = lo;
    if (maxOut)
        *maxOut = hi;
}

void SampleSplineCurve(int count, const SplineXY* points, int n, double* table)
{
    constexpr double kGrid = 160;
    SplineCurve curve(-1, -1);
    curve.SetFlatEnds(true);
    for (int i = 0; i < count && points; ++i)
        curve.SetPointAt(i, points[i].x, points[i].y);
    // SetPointAt leaves the active count alone, so without this call the curve would be empty.
    // With no points or a null pointer it is empty on purpose: Evaluate returns 0 and each table
    // entry becomes 1.
    curve.SetPointCount(count > 0 && points ? static_cast<uint32_t>(count) : 0);
    curve.ComputeCoefficients();
    curve.Sample(n, table, nullptr, nullptr, kGrid, kGrid);
}

}  // namespace fxsuite
