/*
 * Compares, trims, splits, matches and parses text byte by byte, without using the locale. The
 * comparisons and the mask match fold case through the char version of ToLowerAscii, so bytes
 * outside A to Z, such as those of accented UTF-8 letters, must match exactly. Trim returns a view
 * into the caller's text, which must outlive it.
 */
#include "AsciiText.h"

#include <algorithm>
#include <cstdint>

namespace setup {

char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ToLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = ToLowerAscii(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    return true;
}

// Bytes compare as unsigned, so those above 127 sort after ASCII whether or not char is signed. A
// text that begins the other sorts first; "Ab" and "ab" tie until the last comparison, which puts
// "Ab" first.
bool LessNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(ToLowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(ToLowerAscii(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

std::string_view Trim(std::string_view text)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // Skips the second half of "\r\n", which would otherwise add an empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

namespace {

// Iterative glob match with one backtrack point: linear in practice and
// without recursion, whatever the mask.
bool Glob(std::string_view name, std::string_view mask)
{
    std::size_t n = 0, m = 0;
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || ToLowerAscii(mask[m]) == ToLowerAscii(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            // After a mismatch the last star takes one more character and the rest is tried again.
            // For "abbd" against "*bd", the b at index 1 matches but d fails at index 2, so the
            // match restarts there and succeeds.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask)
{
    if (Glob(name, mask))
        return true;
    // "README" against "*.*" is tried again as "*".
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return Glob(name, mask.substr(0, mask.size() - 2));
    return false;
}

int ParseIntOr(std::string_view text, int fallback)
{
    if (text.empty())
        return fallback;
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return fallback;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return fallback;
        value = value * 10 + (text[i] - '0');
        // Checked at each digit so that the 64-bit value cannot overflow. 2147483648 itself passes
        // because it is valid after a minus sign; the range check below refuses it without one.
        if (value > INT64_C(2147483648))
            return fallback;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return fallback;
    return static_cast<int>(value);
}

}  // namespace setup
