/*
 * Copies values between typed variables and the untyped memory of a parameter record. Each method
 * first asks Is, which compares the type id and rejects null, and only then touches the memory, so
 * a caller can try a method and go by its answer. Plain values move by memcpy, which needs no
 * alignment of the record; colours and output text are live objects and are assigned. The
 * histogram is handed over by pointer and has no writer.
 */
#include "ParamValueRecords.h"

#include <cstring>

namespace fxsuite {

bool ParamValueIn::ReadInt(int32_t& out) const
{
    if (!Is(kValueInt))
        return false;
    std::memcpy(&out, value_, sizeof out);
    return true;
}

bool ParamValueIn::ReadBool(bool& out) const
{
    if (!Is(kValueBool))
        return false;
    // Any non-zero byte counts as true, although WriteBool stores just 0 or 1.
    out = *static_cast<const uint8_t*>(value_) != 0;
    return true;
}

bool ParamValueIn::ReadDouble(double& out) const
{
    if (!Is(kValueDouble))
        return false;
    std::memcpy(&out, value_, sizeof out);
    return true;
}

bool ParamValueIn::ReadPoint(wxPoint& out) const
{
    if (!Is(kValuePoint))
        return false;
    // Goes through an array of fixed-width integers, so the record does not depend on the layout
    // of wxPoint.
    int32_t xy[2];
    std::memcpy(xy, value_, sizeof xy);
    out = wxPoint(xy[0], xy[1]);
    return true;
}

bool ParamValueIn::ReadColour(wxColour& out) const
{
    if (!Is(kValueColour))
        return false;
    out = *static_cast<const wxColour*>(value_);
    return true;
}

bool ParamValueIn::ReadText(wxString& out) const
{
    if (!Is(kValueText))
        return false;
    // No length comes with the record, so the terminating NUL is what ends the read.
    out = wxString::FromUTF8(static_cast<const char*>(value_));
    return true;
}

bool ParamValueIn::ReadHistogram(const HistogramData*& out) const
{
    if (!Is(kValueHistogram))
        return false;
    out = static_cast<const HistogramData*>(value_);
    return true;
}

bool ParamValueIn::ReadColorExt(ColorExtValue& out) const
{
    if (!Is(kValueColorExt))
        return false;
    // A bytewise copy, so ColorExtValue must remain trivially copyable.
    std::memcpy(&out, value_, sizeof out);
    return true;
}

// The writers are const because they change the storage pointed to, not this object.
bool ParamValueOut::WriteInt(int32_t value) const
{
    if (!Is(kValueInt))
        return false;
    std::memcpy(storage_, &value, sizeof value);
    return true;
}

bool ParamValueOut::WriteBool(bool value) const
{
    if (!Is(kValueBool))
        return false;
    *static_cast<uint8_t*>(storage_) = value ? 1 : 0;
    return true;
}

bool ParamValueOut::WriteDouble(double value) const
{
    if (!Is(kValueDouble))
        return false;
    std::memcpy(storage_, &value, sizeof value);
    return true;
}

bool ParamValueOut::WritePoint(const wxPoint& value) const
{
    if (!Is(kValuePoint))
        return false;
    const int32_t xy[2] = {value.x, value.y};
    std::memcpy(storage_, xy, sizeof xy);
    return true;
}

bool ParamValueOut::WriteColour(const wxColour& value) const
{
    if (!Is(kValueColour))
        return false;
    *static_cast<wxColour*>(storage_) = value;
    return true;
}

bool ParamValueOut::WriteText(const wxString& value) const
{
    if (!Is(kValueText))
        return false;
    const wxScopedCharBuffer utf8 = value.utf8_str();
    // Replaces the old content and passes the length, so an embedded NUL would be kept. The target
    // is a std::string, not the character array ReadText expects.
    static_cast<std::string*>(storage_)->assign(utf8.data(), utf8.length());
    return true;
}

bool ParamValueOut::WriteColorExt(const ColorExtValue& value) const
{
    if (!Is(kValueColorExt))
        return false;
    std::memcpy(storage_, &value, sizeof value);
    return true;
}

}  // namespace fxsuite
