// Name rules and the change notice the dialog sends the effect after a control change.
#include "ParamChangeNotice.h"

#include <cstring>

namespace fxsuite {

// Splits full parameter names at their dots and packs one control change into a typed notice that
// an effect reads through raw pointers. A factory fixes the kind and copies the values into the
// notice's own byte buffers; Record then exposes the name and buffers as a ParameterChange, which
// SendParamChangeNotice passes on. Those pointers borrow from the notice, so it has to stay alive
// and unassigned for the whole call.
ParamNameParts SplitParamName(const wxString& name)
{
    ParamNameParts parts;
    const int dot = name.Find('.');
    // The "::" may stand anywhere in the name, but the first dot ends the filter: "qvr3::A.b.c"
    // gives "qvr3::A" and "b.c".
    if (name.Find("::") == wxNOT_FOUND || dot == wxNOT_FOUND)
        return parts;
    parts.filterParam = true;
    parts.filter = name.Left(static_cast<size_t>(dot));
    parts.relative = name.Mid(static_cast<size_t>(dot) + 1);
    return parts;
}

wxString LastNamePart(const wxString& name)
{
    const int dot = name.Find('.', true);
    return dot == wxNOT_FOUND ? name : name.Mid(static_cast<size_t>(dot) + 1);
}

wxString NameWithoutLastPart(const wxString& name)
{
    const int dot = name.Find('.', true);
    return dot == wxNOT_FOUND ? wxString() : name.Left(static_cast<size_t>(dot));
}

bool NameStartsWith(const wxString& name, const char* prefix) { return name.StartsWith(wxString::FromUTF8(prefix)); }

bool NavigatorPanelControlRest(const wxString& name, wxString* rest)
{
    wxString after;
    if (!name.StartsWith("QVR_3_0.Ctrl.View.", &after))
        return false;
    if (rest)
        *rest = after;
    return true;
}

ParamChangeNotice::ParamChangeNotice(const wxString& relativeName, Kind kind)
    : name_(relativeName.utf8_string()), kind_(kind)
{
}

ParamChangeNotice::ParamChangeNotice(const ParamChangeNotice& other) : name_(other.name_), kind_(other.kind_)
{
    // Both buffers are copied whole, whatever the kind. No pointer is stored, so Record of the
    // copy points at the copy's own bytes.
    std::memcpy(old_, other.old_, sizeof old_);
    std::memcpy(new_, other.new_, sizeof new_);
}

ParamChangeNotice& ParamChangeNotice::operator=(const ParamChangeNotice& other)
{
    name_ = other.name_;
    kind_ = other.kind_;
    std::memcpy(old_, other.old_, sizeof old_);
    std::memcpy(new_, other.new_, sizeof new_);
    return *this;
}

ParamChangeNotice ParamChangeNotice::Null(const wxString& relativeName)
{
    return ParamChangeNotice(relativeName, Kind::kNull);
}

ParamChangeNotice ParamChangeNotice::Int(const wxString& relativeName, int32_t oldValue, int32_t newValue)
{
    ParamChangeNotice notice(relativeName, Kind::kInt);
    // Fills the first 4 of 24 bytes; the rest keep the zeroes of their initialisers, and
    // GetValueSize answers 4 for this kind.
    std::memcpy(notice.old_, &oldValue, 4);
    std::memcpy(notice.new_, &newValue, 4);
    return notice;
}

ParamChangeNotice ParamChangeNotice::Point(const wxString& relativeName, const wxPoint& oldValue,
                                           const wxPoint& newValue)
{
    ParamChangeNotice notice(relativeName, Kind::kPoint);
    // wxPoint holds ints; the effect reads two 32-bit integers.
    const int32_t before[2] = {static_cast<int32_t>(oldValue.x), static_cast<int32_t>(oldValue.y)};
    const int32_t after[2] = {static_cast<int32_t>(newValue.x), static_cast<int32_t>(newValue.y)};
    std::memcpy(notice.old_, before, sizeof before);
    std::memcpy(notice.new_, after, sizeof after);
    return notice;
}

ParamChangeNotice ParamChangeNotice::Colour(const wxString& relativeName, const double oldRgb[3],
                                            const double newRgb[3])
{
    ParamChangeNotice notice(relativeName, Kind::kColour);
    std::memcpy(notice.old_, oldRgb, 3 * sizeof(double));
    std::memcpy(notice.new_, newRgb, 3 * sizeof(double));
    return notice;
}

size_t ParamChangeNotice::GetValueSize() const
{
    switch (kind_) {
    case Kind::kInt: return 4;
    case Kind::kPoint: return 8;
    case Kind::kColour: return 24;
    case Kind::kNull: break;
    }
    return 0;
}

ParameterChange ParamChangeNotice::Record() const
{
    // A notice of kind kNull has zeroed buffers too, so the pointers must be null for the effect
    // to see that no values came along.
    const bool values = kind_ != Kind::kNull;
    return ParameterChange{name_.c_str(), values ? old_ : nullptr, values ? new_ : nullptr};
}

bool SendParamChangeNotice(IPMEffectInterface* effect, const ParamChangeNotice& notice)
{
    if (!effect || !effect->ParameterChanged)
        return false;
    // The record borrows from `notice`, which the caller keeps alive until the effect has
    // returned.
    ParameterChange record = notice.Record();
    effect->ParameterChanged(effect, &record);
    return true;
}

}  // namespace fxsuite
