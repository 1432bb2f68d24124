/*
 * Turns pointer actions and named parameter values into edits of per-channel tone curves. A press
 * selects, moves, adds or removes a point on the current channel's curve, and the drag that
 * follows acts on whatever the press left selected. Such edits go through AnnounceChange, which
 * recomputes the current curve before it calls the listener. Parameter names are cut at their dots
 * into a field and a channel: the setters match case and send unknown channels to index 0, while
 * the getters ignore case and refuse them. Channels must be added before any edit can take effect.
 */
#include "SplineEditModel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace fxsuite {

namespace {

// A name's place here is its channel index, and the names given to AddChannel are not consulted,
// so channels must be added in this order for "red" to reach the red curve.
constexpr std::array<std::string_view, 4> kChannelNames = {"luminance", "red", "green", "blue"};

bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts matter because tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
               return std::tolower(static_cast<unsigned char>(p)) == std::tolower(static_cast<unsigned char>(q));
           });
}

// The last dot-separated part and the one before it.
struct NameParts {
    // Both views point into the name given to SplitName, so that string must outlive them.
    std::string_view last;
    std::string_view before;
};

NameParts SplitName(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {name, {}};
    const std::string_view head = name.substr(0, dot);
    const size_t previous = head.rfind('.');
    // "film.splinecontrol.red.curvePointCount" gives "curvePointCount" and "red"; parts further
    // left are dropped.
    return {name.substr(dot + 1), previous == std::string_view::npos ? head : head.substr(previous + 1)};
}

// n of "curvePoint[n]", or 0 when the part has another form or n has more
// digits than any cap; the prefix is compared as the caller chooses.
int PointNumber(std::string_view part, bool ignoreCase)
{
    constexpr std::string_view kPrefix = "curvePoint[";
    // The two extra characters are one digit and the bracket: "curvePoint[]" has 12 characters,
    // the least is 13.
    if (part.size() < kPrefix.size() + 2 || part.back() != ']')
        return 0;
    const std::string_view prefix = part.substr(0, kPrefix.size());
    if (ignoreCase ? !SameTextIgnoringCase(prefix, kPrefix) : prefix != kPrefix)
        return 0;
    const std::string_view digits = part.substr(kPrefix.size(), part.size() - kPrefix.size() - 1);
    // Six digits reach 999999 at most, so the sum below cannot overflow an int.
    if (digits.size() > 6)
        return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The builder's channel index of a name, or -1 for a name it does not give.
int KnownChannelIgnoringCase(std::string_view name)
{
    for (size_t i = 0; i < kChannelNames.size(); ++i) {
        if (SameTextIgnoringCase(name, kChannelNames[i]))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// Case counts here, so "Red" gives 0 like an unknown name. The index may lie beyond the channels
// added; callers rely on GetChannel to answer null then.
int SplineChannelIndex(const std::string& name)
{
    for (size_t i = 0; i < kChannelNames.size(); ++i) {
        if (name == kChannelNames[i])
            return static_cast<int>(i);
    }
    return 0;
}

void SplineEditModel::AddChannel(const std::string& name)
{
    // Each channel has its own allocation, so curve pointers from GetChannel stay valid when the
    // vector grows.
    channels_.push_back(std::make_unique<Channel>(Channel{name, SplineCurve(0, height_)}));
    if (current_ < 0)
        current_ = 0;
}

bool SplineEditModel::SelectChannel(int index)
{
    if (index == current_)
        return false;
    if (index >= 0 && index < GetChannelCount())
        current_ = index;
    return true;
}

SplineCurve* SplineEditModel::GetChannel(int index)
{
    // -1 arrives here in normal use, as current_ before the first channel and as the index of an
    // unknown name.
    if (index < 0 || index >= GetChannelCount())
        return nullptr;
    return &channels_[static_cast<size_t>(index)]->curve;
}

const SplineCurve* SplineEditModel::GetCurrentCurve() const
{
    return const_cast<SplineEditModel*>(this)->GetChannel(current_);
}

bool SplineEditModel::SampleChannel(int channel, int n, double* table, double* minOut, double* maxOut) const
{
    const SplineCurve* curve = const_cast<SplineEditModel*>(this)->GetChannel(channel);
    if (!curve || n < 1 || !table)
        return false;
    curve->Sample(n, table, minOut, maxOut, width_, height_);
    return true;
}

int SplineEditModel::AddPoint(double x, double y, int32_t kind)
{
    SplineCurve* curve = GetCurrentCurve();
    if (!curve)
        return -1;
    // A full curve answers 0, not -1, and still announces; LeftDown passes that 0 to SelectPoint,
    // so the first point becomes selected. A maximum of 0 means no limit.
    if (maxPoints_ > 0 && curve->GetPointCount() >= static_cast<uint32_t>(maxPoints_)) {
        AnnounceChange(-1, true);
        return 0;
    }
    const int index = curve->AddPoint(x, y, kind, true, true);
    AnnounceChange(-1, true);
    return index;
}

void SplineEditModel::MoveSelectedPoint(double x, double y)
{
    SplineCurve* curve = GetCurrentCurve();
    if (curve && curve->MoveSelected(x, y))
        AnnounceChange(-1, true);
}

void SplineEditModel::RemoveSelectedPoint(bool keepSelection)
{
    SplineCurve* curve = GetCurrentCurve();
    if (!curve)
        return;
    // With a minimum of 2 and two points left, the call ends here without an announcement.
    if (minPoints_ > 0 && curve->GetPointCount() <= static_cast<uint32_t>(minPoints_))
        return;
    curve->RemoveSelected(keepSelection);
    AnnounceChange(-1, true);
}

void SplineEditModel::AnnounceChange(int channel, bool recompute)
{
    if (recompute) {
        // This recomputes the current curve whatever channel is passed, and does so before the
        // listener runs, so the listener finds fresh coefficients.
        if (SplineCurve* curve = GetCurrentCurve())
            curve->ComputeCoefficients();
    }
    if (announce_)
        announce_(channel == -1 ? current_ : channel);
}

void SplineEditModel::LeftDown(double x, double y, bool alt)
{
    SplineCurve* curve = GetCurrentCurve();
    if (!curve)
        return;
    x = std::clamp(x, 0.0, static_cast<double>(width_));
    y = std::clamp(y, 0.0, static_cast<double>(height_));
    const int nearest = curve->FindNearest(x, y, kGrabDistance);
    if (nearest >= 0) {
        // The selection comes first because both calls below act on the selected point.
        curve->SelectPoint(nearest);
        if (alt)
            RemoveSelectedPoint(true);
        else
            MoveSelectedPoint(x, y);
    } else if (!alt && curve->HasNoPointAt(x)) {
        // The listener runs inside AddPoint, thus before this SelectPoint call.
        curve->SelectPoint(AddPoint(x, y, kSplinePointFree));
    }
}

void SplineEditModel::Drag(double x, double y)
{
    SplineCurve* curve = GetCurrentCurve();
    if (!curve || curve->GetSelectedKind() == 0)
        return;
    x = std::clamp(x, 0.0, static_cast<double>(width_));
    y = std::clamp(y, 0.0, static_cast<double>(height_));
    // A target the curve refuses deletes the point and clears the selection, so later motion does
    // nothing until the next press. If the minimum count forbids the removal, the point stays
    // selected and can still be dragged.
    if (curve->CanMoveSelectedTo(x))
        MoveSelectedPoint(x, y);
    else
        RemoveSelectedPoint(false);
}

SplineCursor SplineEditModel::Cursor(bool leftDown) const
{
    const SplineCurve* curve = GetCurrentCurve();
    if (!leftDown || !curve)
        return SplineCursor::kArrow;
    switch (curve->GetSelectedKind()) {
    case kSplinePointFree: return SplineCursor::kSizing;
    case kSplinePointVertical: return SplineCursor::kSizeVertical;
    case kSplinePointFixed: return SplineCursor::kNoEntry;
    default: return SplineCursor::kArrow;
    }
}

bool SplineEditModel::SetInt(const std::string& name, int32_t value)
{
    const NameParts parts = SplitName(name);
    if (parts.last == "channel") {
        // SelectChannel would answer true for a negative index, so it is refused here.
        if (value < 0 || value == current_)
            return false;
        return SelectChannel(value);
    }
    if (parts.last == "curvePointCount") {
        SplineCurve* curve = GetChannel(SplineChannelIndex(std::string(parts.before)));
        if (!curve || value < 0)
            return false;
        // The negative check above must precede this cast, which would turn -1 into 4294967295.
        // With a cap of 20, a value of 2147483647 becomes 20.
        curve->SetPointCount(static_cast<uint32_t>(std::min(value, PointCap())));
        curve->ComputeCoefficients();
        return true;
    }
    return false;
}

bool SplineEditModel::SetPoint(const std::string& name, int32_t x, int32_t y)
{
    const NameParts parts = SplitName(name);
    const int n = PointNumber(parts.last, false);
    // The limit is the cap, not the current count, so a point can be written before the count
    // includes it.
    if (n < 1 || n > PointCap())
        return false;
    const int channel = SplineChannelIndex(std::string(parts.before));
    SplineCurve* curve = GetChannel(channel);
    if (!curve)
        return false;
    curve->SetPointAt(n - 1, x, y);
    // The addressed curve may not be the current one, so it is recomputed here and AnnounceChange
    // is told not to.
    curve->ComputeCoefficients();
    AnnounceChange(channel, false);
    return true;
}

bool SplineEditModel::GetInt(const std::string& name, int32_t& out) const
{
    if (SameTextIgnoringCase(name, "channel")) {
        out = current_;
        return true;
    }
    // Splitting at the first dot means a read takes no leading path: "f.blue.curvePointCount"
    // leaves "blue.curvePointCount", which does not match.
    const size_t dot = name.find('.');
    if (dot == std::string::npos || !SameTextIgnoringCase(std::string_view(name).substr(dot + 1), "curvePointCount"))
        return false;
    const int channel = KnownChannelIgnoringCase(std::string_view(name).substr(0, dot));
    const SplineCurve* curve = const_cast<SplineEditModel*>(this)->GetChannel(channel);
    if (!curve)
        return false;
    out = static_cast<int32_t>(curve->GetPointCount());
    return true;
}

bool SplineEditModel::GetPoint(const std::string& name, int32_t& x, int32_t& y) const
{
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return false;
    const int n = PointNumber(std::string_view(name).substr(dot + 1), true);
    const int channel = KnownChannelIgnoringCase(std::string_view(name).substr(0, dot));
    const SplineCurve* curve = const_cast<SplineEditModel*>(this)->GetChannel(channel);
    // Zero must be refused before the unsigned comparison, which it would pass, leading to
    // PointAt(-1). Unlike SetPoint, reads stop at the active count.
    if (!curve || n < 1 || static_cast<uint32_t>(n) > curve->GetPointCount())
        return false;
    const SplinePoint* point = curve->PointAt(n - 1);
    // The casts drop the fraction, so 59.9 reads as 59.
    x = static_cast<int32_t>(point->x);
    y = static_cast<int32_t>(point->y);
    return true;
}

}  // namespace fxsuite
