/*
 * Converts a list of keyed integer and text items between memory, a packed binary form and an
 * editable text form with one item a line. Both text directions share one escaping scheme, so
 * control bytes and high bytes survive as printable ASCII. The readers check as they go and return
 * false at the first malformed item; by then the output list has been cleared and may hold the
 * items read before it, so callers should use it only on success.
 */
#include "Descriptor.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "fxplugin.h"

namespace fxhost {

namespace {

constexpr char kMagic[4] = {'F', 'X', 'D', '1'};

// Least significant byte first, whatever the host's byte order: 5104 (0x13F0) is stored as F0 13
// 00 00.
void PutU32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Advances pos only on success, so consecutive calls walk the buffer field by field.
bool GetU32(const std::string& s, size_t& pos, uint32_t* v)
{
    // The subtraction is unsigned and wraps when pos is past the end; the second test catches that
    // case.
    if (s.size() - pos < 4 || pos > s.size())
        return false;
    *v = 0;
    // Without the unsigned char step, a byte such as 0xF0 could sign-extend and overwrite the
    // higher bytes.
    for (int i = 0; i < 4; ++i)
        *v |= static_cast<uint32_t>(static_cast<unsigned char>(s[pos + i])) << (8 * i);
    pos += 4;
    return true;
}

// The backslash itself is doubled so that Unescape can tell a literal one from an escape. Spaces
// are escaped only in keys and types, where a bare space would end the field.
std::string Escape(const std::string& bytes, bool escapeSpace)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7F || (escapeSpace && c == ' ')) {
            // Four characters, such as \x0A, and the terminator.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Accepts only a doubled backslash or \x with exactly two hex digits of either case; any other use
// of a backslash fails.
bool Unescape(const std::string& text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out->push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            out->push_back('\\');
            ++i;
            continue;
        }
        if (i + 3 < text.size() && text[i + 1] == 'x') {
            int hi = HexDigit(text[i + 2]), lo = HexDigit(text[i + 3]);
            if (hi < 0 || lo < 0)
                return false;
            out->push_back(static_cast<char>(hi * 16 + lo));
            i += 3;
            continue;
        }
        return false;
    }
    return true;
}

// The length is checked after unescaping, so a field written as abc\x20 counts as four characters.
bool ParseFourChar(const std::string& field, uint32_t* code)
{
    std::string raw;
    if (!Unescape(field, &raw) || raw.size() != 4)
        return false;
    *code = FX_FOURCC(raw[0], raw[1], raw[2], raw[3]);
    return true;
}

}  // namespace

std::string FourCharText(uint32_t code)
{
    // Most significant byte first, so 0x70303030 reads p000.
    std::string raw;
    for (int i = 3; i >= 0; --i)
        raw.push_back(static_cast<char>((code >> (8 * i)) & 0xFF));
    return Escape(raw, true);
}

// Layout: magic, item count, then for each item its key, type, payload length and payload. An
// integer's payload is always 4 bytes.
std::string EncodeDescriptor(const Descriptor& d)
{
    std::string s(kMagic, 4);
    PutU32(s, static_cast<uint32_t>(d.size()));
    for (const DescriptorItem& item : d) {
        PutU32(s, item.key);
        PutU32(s, item.type);
        if (item.type == typeInteger) {
            PutU32(s, 4);
            PutU32(s, static_cast<uint32_t>(item.integer));
        } else {
            PutU32(s, static_cast<uint32_t>(item.text.size()));
            s += item.text;
        }
    }
    return s;
}

bool DecodeDescriptor(const std::string& bytes, Descriptor* out)
{
    out->clear();
    if (bytes.size() < 8 || bytes.compare(0, 4, kMagic, 4) != 0)
        return false;
    size_t pos = 4;
    uint32_t count = 0;
    if (!GetU32(bytes, pos, &count))
        return false;
    // Every item takes at least 12 bytes.
    if (count > (bytes.size() - pos) / 12)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        DescriptorItem item;
        uint32_t len = 0;
        if (!GetU32(bytes, pos, &item.key) || !GetU32(bytes, pos, &item.type) || !GetU32(bytes, pos, &len))
            return false;
        // Comparing with the bytes left avoids a pos + len sum that could overflow.
        if (len > bytes.size() - pos)
            return false;
        if (item.type == typeInteger) {
            uint32_t v = 0;
            if (len != 4 || !GetU32(bytes, pos, &v))
                return false;
            item.integer = static_cast<int32_t>(v);
        } else {
            if (len > 255)
                return false;
            item.text = bytes.substr(pos, len);
            pos += len;
        }
        out->push_back(std::move(item));
    }
    // Bytes left over after the last item make the whole input invalid.
    return pos == bytes.size();
}

std::string DescriptorToText(const Descriptor& d)
{
    std::string out;
    for (const DescriptorItem& item : d) {
        out += FourCharText(item.key) + " " + FourCharText(item.type) + " ";
        if (item.type == typeInteger) {
            out += std::to_string(item.integer);
        } else {
            // One trailing NUL is dropped here, and DescriptorFromText appends one again; any
            // other NUL appears as \x00.
            std::string text = item.text;
            if (!text.empty() && text.back() == '\0')
                text.pop_back();
            out += Escape(text, false);
        }
        out += "\n";
    }
    return out;
}

bool DescriptorFromText(const std::string& text, Descriptor* out, std::string* error)
{
    out->clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Blank and comment lines count too, so the number matches what an editor shows.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first two spaces separate fields: in "p000 TEXT a b" the value is "a b".
        size_t s1 = line.find(' ');
        size_t s2 = s1 == std::string::npos ? s1 : line.find(' ', s1 + 1);
        if (s2 == std::string::npos)
            return fail("expected KEY TYPE VALUE");
        DescriptorItem item;
        if (!ParseFourChar(line.substr(0, s1), &item.key))
            return fail("key is not four characters");
        if (!ParseFourChar(line.substr(s1 + 1, s2 - s1 - 1), &item.type))
            return fail("type is not four characters");
        std::string value = line.substr(s2 + 1);
        if (item.type == typeInteger) {
            char* end = nullptr;
            errno = 0;
            long long v = std::strtoll(value.c_str(), &end, 10);
            // An empty value needs its own test, since strtoll would yield 0 with end at the
            // terminator. Values too large for long long come back clamped and fail the range
            // test.
            if (value.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
                return fail("bad integer");
            item.integer = static_cast<int32_t>(v);
        } else if (item.type == typeText) {
            if (!Unescape(value, &item.text))
                return fail("bad escape");
            item.text.push_back('\0');
            // The size includes the NUL just added, which leaves 254 bytes for the text and keeps
            // within the 255 that DecodeDescriptor accepts.
            if (item.text.size() > 255)
                return fail("text longer than 254 bytes");
        } else {
            return fail("unknown type (TEXT or long)");
        }
        out->push_back(std::move(item));
    }
    return true;
}

}  // namespace fxhost
