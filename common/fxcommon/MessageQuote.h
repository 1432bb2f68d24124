// A value as a message quotes it: on one line however long or odd the value
// is. Control bytes are written \xNN (a NUL would end the message early),
// and only the first bytes of a long value are shown, then its size.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace fxcommon {

inline constexpr size_t kQuotedBytes = 60;

// The first bytes of a value as a message shows them; *more gets
// "... (N bytes)" when the value was cut there, else nothing. With
// `escapeNonAscii` the bytes from 0x7F up are written \xNN too, and the
// backslash as \\, as in an ASCII file; without, a cut never splits a
// UTF-8 sequence.
inline std::string MessageText(std::string_view value, bool escapeNonAscii, std::string* more)
{
    size_t shown = value.size();
    if (shown > kQuotedBytes) {
        shown = kQuotedBytes;
        while (!escapeNonAscii && shown > 0 && (static_cast<unsigned char>(value[shown]) & 0xC0) == 0x80)
            --shown;
    }
    std::string out;
    for (const char ch : value.substr(0, shown)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' && escapeNonAscii) {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F || (escapeNonAscii && c > 0x7F)) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out.push_back(ch);
        }
    }
    *more = shown < value.size() ? "... (" + std::to_string(value.size()) + " bytes)" : "";
    return out;
}

// "value", or "first bytes"... (N bytes).
inline std::string QuoteForMessage(std::string_view value, bool escapeNonAscii = false)
{
    std::string more;
    const std::string text = MessageText(value, escapeNonAscii, &more);
    return "\"" + text + "\"" + more;
}

}  // namespace fxcommon
