// The text forms of parameter values: formatting and the strict parsing
// rules shared by every parameter type.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace fxsuite {

namespace ValueText {

// One integer: optional leading white space and sign, decimal digits, nothing
// after them, within 32 bits.
bool ParseInt(const wxString& text, int32_t* out);

// One number as the C library reads it (C locale), nothing after it, no overflow.
bool ParseDouble(const wxString& text, double* out);

// The text cut at every "(", "," and ")", empty pieces dropped.
std::vector<wxString> Tokenize(const wxString& text);

// Exactly `count` integer tokens and nothing else.
bool ParseIntTokens(const wxString& text, size_t count, int32_t* out);

wxString FormatInt(int32_t v);
// Four decimals, C locale ("%.4f").
wxString FormatDouble(double v);
// The value a recording keeps of v: v read back from FormatDouble.
double AsWritten(double v);
wxString FormatBool(bool v);

// Prefix semantics of a scanf "%d" / "%lf" conversion: leading white space,
// a number, anything after it ignored. Out-of-range numbers are clamped.
bool ScanIntPrefix(const wxString& text, int32_t* out);
bool ScanDoublePrefix(const wxString& text, double* out);

}  // namespace ValueText

}  // namespace fxsuite
