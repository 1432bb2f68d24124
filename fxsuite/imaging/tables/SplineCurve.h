// A tone curve through control points, interpolated by a natural cubic
// spline. Plain C++ with no window or toolkit dependency: the curve editor
// edits it and the film effects sample it into tables.
#pragma once

#include <cstdint>
#include <vector>

namespace fxsuite {

// The most points a curve holds: the editor takes no more, the film engine
// reads no more, and a replayed count past it acts as this many.
inline constexpr int32_t kMostCurvePoints = 20;

enum SplinePointKind : int32_t {
    kSplinePointFree = 1,      // moves in x and y, can be removed
    kSplinePointVertical = 2,  // keeps its x, cannot be removed
    kSplinePointFixed = 3,     // cannot be moved or removed
};

struct SplinePoint {
    double x = 0;
    double y = 0;
    int32_t kind = kSplinePointFree;
};

struct SplineXY {
    double x;
    double y;
};

class SplineCurve {
public:
    // A negative bound switches that clamp off.
    SplineCurve(double minY, double maxY) : minY_(minY), maxY_(maxY) {}

    uint32_t GetPointCount() const { return active_; }
    // The record at that position of the list, or null beyond it; records
    // past the active count are kept for reuse.
    const SplinePoint* PointAt(int index) const;
    // Appends free points (0, 0) until the record exists, then sets its
    // position; the active count stays.
    void SetPointAt(int index, double x, double y);
    void SetPointCount(uint32_t count);
    int AddPoint(double x, double y, int32_t kind, bool sorted, bool removeNear);
    void Clear();

    void SelectPoint(int index) { selected_ = index; }
    int GetSelectedPoint() const { return selected_; }
    int32_t GetSelectedKind() const;
    bool CanMoveSelectedTo(double x) const;
    bool MoveSelected(double x, double y);
    void RemoveSelected(bool keepSelection);

    bool HasNoPointAt(double x) const;
    int FindNearest(double x, double y, double radius) const;

    void SetFlatEnds(bool flat) { flatEnds_ = flat; }
    bool HasFlatEnds() const { return flatEnds_; }
    // False after a computation met a zero-width interval or a singular
    // system; the curve still evaluates to finite values.
    bool IsValid() const { return valid_; }

    void ComputeCoefficients();
    // Always finite for finite points, whatever the coefficients.
    double Evaluate(double x) const;
    // table[k] = (yRange - Evaluate(k * xRange / (n - 1))) / yRange, x
    // accumulated by repeated addition; the extremes are optional.
    void Sample(int n, double* table, double* minOut, double* maxOut, double xRange, double yRange) const;

private:
    struct Segment {
        double a = 0, b = 0, c = 0, d = 0;
    };
    bool ActiveIndex(int index) const { return index >= 0 && static_cast<uint32_t>(index) < active_; }
    double Clamp(double y) const;
    double Interval(uint32_t i, double x) const;
    double Continuation(uint32_t end, uint32_t segment, double x) const;
    void SolveQuadratics(std::vector<double>& b);

    bool valid_ = true;
    bool flatEnds_ = false;
    uint32_t active_ = 0;
    int selected_ = -1;
    std::vector<SplinePoint> points_;
    std::vector<Segment> segments_;
    double minY_;
    double maxY_;
};

// The film effects' tables: a curve with flat ends and no clamps through the
// given points (x ascending on a 0..160 grid, y growing downwards), sampled
// over 160 x 160 into n entries, each finite.
void SampleSplineCurve(int count, const SplineXY* points, int n, double* table);

}  // namespace fxsuite
