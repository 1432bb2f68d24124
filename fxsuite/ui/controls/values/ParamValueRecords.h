// Typed access to the value records a parameter hands to its listener, so no
// control casts the raw pointer itself. Each reader or writer answers false,
// and touches nothing, when the record is of another type or missing.
#pragma once

#include "params/ParamValues.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <string>

namespace fxsuite {

// The type ids a listener sees.
enum ParamValueType : int {
    kValueInt = 1,         // int32_t
    kValueBool = 2,        // one byte, 0 or 1
    kValueDouble = 3,      // double
    kValuePoint = 4,       // two int32_t, x then y
    kValueColour = 7,      // wxColour
    kValueText = 8,        // in: NUL-terminated UTF-8; out: a std::string that receives UTF-8
    kValueHistogram = 12,  // HistogramData
    kValueColorExt = 20,   // ColorExtValue
};

// What SetParamValue receives.
class ParamValueIn {
public:
    ParamValueIn(int type, const void* value) : type_(type), value_(value) {}

    int Type() const { return type_; }
    bool ReadInt(int32_t& out) const;
    bool ReadBool(bool& out) const;
    bool ReadDouble(double& out) const;
    bool ReadPoint(wxPoint& out) const;
    bool ReadColour(wxColour& out) const;
    // Invalid UTF-8 reads as an empty text.
    bool ReadText(wxString& out) const;
    // The record stays the parameter's; the pointer is valid during the call.
    bool ReadHistogram(const HistogramData*& out) const;
    bool ReadColorExt(ColorExtValue& out) const;

private:
    bool Is(int type) const { return type_ == type && value_ != nullptr; }

    int type_;
    const void* value_;
};

// The storage GetParamValue fills.
class ParamValueOut {
public:
    ParamValueOut(int type, void* storage) : type_(type), storage_(storage) {}

    int Type() const { return type_; }
    bool WriteInt(int32_t value) const;
    bool WriteBool(bool value) const;
    bool WriteDouble(double value) const;
    bool WritePoint(const wxPoint& value) const;
    bool WriteColour(const wxColour& value) const;
    bool WriteText(const wxString& value) const;
    bool WriteColorExt(const ColorExtValue& value) const;

private:
    bool Is(int type) const { return type_ == type && storage_ != nullptr; }

    int type_;
    void* storage_;
};

}  // namespace fxsuite
