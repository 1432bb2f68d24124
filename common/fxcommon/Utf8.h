// Whether bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing past the last plane.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fxcommon {

// Walks the bytes one sequence at a time: the lead byte sets how many continuation bytes must
// follow, their low six bits build the code point, and its value is checked before moving on.
// Empty input is valid.
inline bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t extra;
        uint32_t code;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            code = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            code = b & 0x07;
        } else {
            return false;
        }
        // Keeps s[i + k] in range: E2 82 at the end leaves 2 bytes with extra 2, so it fails.
        if (s.size() - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3F);
        }
        // E0 80 80 builds 0, an overlong form; ED A0 80 builds 0xD800; F4 90 80 80 builds
        // 0x110000.
        if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace fxcommon
