/*
 * Converts parameter values to text and back. Doubles are read with a fixed C locale object, and
 * numbers are written with std::to_chars. The Parse functions demand that the whole text is a
 * number, while the Scan functions take a leading number, ignore the rest and clamp what is out of
 * range. Results go through out pointers, which must be valid.
 */
#include "ValueText.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cwchar>
#include <locale.h>

namespace fxsuite {

namespace ValueText {

namespace {

// Numbers in value texts always use the C conventions, whatever the
// process locale is.
locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

}  // namespace

bool ParseInt(const wxString& text, int32_t* out)
{
    const std::wstring w = text.ToStdWstring();
    if (w.empty())
        return false;
    const wchar_t* begin = w.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    const long v = std::wcstol(begin, &end, 10);
    if (end == begin || *end != L'\0' || errno == ERANGE)
        return false;
    // Where long has 64 bits, 3000000000 converts without ERANGE, so the 32-bit limits need their
    // own test.
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    // wcstol accepts nothing but white space before the number; an empty
    // number (only blanks or a sign) leaves end at begin.
    *out = int32_t(v);
    return true;
}

bool ParseDouble(const wxString& text, double* out)
{
    const std::wstring w = text.ToStdWstring();
    if (w.empty())
        return false;
    const wchar_t* begin = w.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    const double v = wcstod_l(begin, &end, CLocale());
    if (end == begin || *end != L'\0')
        return false;
    // 1e999 overflows to infinity and is refused. A number too small for a double may set ERANGE
    // too, but is still accepted as zero or a tiny value.
    if (errno == ERANGE && std::isinf(v))
        return false;
    *out = v;
    return true;
}

std::vector<wxString> Tokenize(const wxString& text)
{
    std::vector<wxString> tokens;
    wxString current;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c == '(' || c == ',' || c == ')') {
            if (!current.empty())
                tokens.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        tokens.push_back(current);
    return tokens;
}

bool ParseIntTokens(const wxString& text, size_t count, int32_t* out)
{
    const std::vector<wxString> tokens = Tokenize(text);
    if (tokens.size() != count)
        return false;
    // Entries are written as they parse: for "1,x" and count 2, out[0] is already 1 when false is
    // returned.
    for (size_t i = 0; i < count; ++i) {
        if (!ParseInt(tokens[i], &out[i]))
            return false;
    }
    return true;
}

wxString FormatInt(int32_t v)
{
    // The longest result, -2147483648, has 11 characters, so the conversion can't run out of room.
    // to_chars adds no NUL, hence the explicit length.
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return wxString::FromAscii(buf, size_t(r.ptr - buf));
}

wxString FormatDouble(double v)
{
    // Fixed notation of the largest double needs about 310 digits.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
    if (r.ec != std::errc())
        return wxString();
    return wxString::FromAscii(buf, size_t(r.ptr - buf));
}

double AsWritten(double v)
{
    // 0.12345678 becomes the text 0.1235 and comes back as 0.1235. If formatting or reading fails,
    // v is returned unrounded.
    double kept = v;
    return ParseDouble(FormatDouble(v), &kept) ? kept : v;
}

wxString FormatBool(bool v) { return v ? wxString("true") : wxString("false"); }

bool ScanIntPrefix(const wxString& text, int32_t* out)
{
    const std::wstring w = text.ToStdWstring();
    const wchar_t* begin = w.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    const long v = std::wcstol(begin, &end, 10);
    if (end == begin)
        return false;
    // On overflow wcstol returns the limit of long on that side, which is clamped here like any
    // other large value, so errno isn't consulted.
    if (v < INT32_MIN)
        *out = INT32_MIN;
    else if (v > INT32_MAX)
        *out = INT32_MAX;
    else
        *out = int32_t(v);
    return true;
}

bool ScanDoublePrefix(const wxString& text, double* out)
{
    const std::wstring w = text.ToStdWstring();
    const wchar_t* begin = w.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    double v = wcstod_l(begin, &end, CLocale());
    if (end == begin)
        return false;
    if (errno == ERANGE && std::isinf(v))
        v = std::copysign(DBL_MAX, v);
    *out = v;
    return true;
}

}  // namespace ValueText

}  // namespace fxsuite
