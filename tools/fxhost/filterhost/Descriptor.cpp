/*
 * Converts a descriptor between its item list, the bytes kept in a handle and the lines of a text
 * recording. Both directions of each form live here and must change together: EncodeDescriptor
 * with DecodeDescriptor, DescriptorToText with DescriptorFromText, Escape with Unescape. Both
 * readers treat their input as possibly damaged and return false instead of guessing. The text
 * reader also checks the numbers inside parameter items and says which line and key were wrong.
 */
#include "Descriptor.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "fxcommon/MessageQuote.h"
#include "fxplugin.h"

namespace fxhost {

namespace {

constexpr char kMagic[4] = {'F', 'X', 'D', '1'};

// Writes the low byte first whatever the machine's own byte order, so 0x01020304 becomes 04 03 02
// 01.
void PutU32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool GetU32(const std::string& s, size_t& pos, uint32_t* v)
{
    // If pos were past the end, the unsigned subtraction would wrap to a huge number and pass the
    // first test; the second test catches that case. On failure pos stays where it was.
    if (s.size() - pos < 4 || pos > s.size())
        return false;
    *v = 0;
    for (int i = 0; i < 4; ++i)
        *v |= static_cast<uint32_t>(static_cast<unsigned char>(s[pos + i])) << (8 * i);
    pos += 4;
    return true;
}

// Spaces are escaped only on request: keys and types need it because a space ends those fields,
// while a value runs to the end of its line.
std::string Escape(const std::string& bytes, bool escapeSpace)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7F || (escapeSpace && c == ' ')) {
            // Room for the backslash, the x, two hex digits and the terminating NUL.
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
        // Both digits must be present. In "a\x4" the backslash is at index 1 and the size is 4, so
        // i + 3 is not below it and the text is refused.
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

// The length is measured after unescaping: "k\x20\x01x" is ten characters in the file but four
// bytes, and so a valid code.
bool ParseFourChar(const std::string& field, uint32_t* code)
{
    std::string raw;
    if (!Unescape(field, &raw) || raw.size() != 4)
        return false;
    *code = FX_FOURCC(raw[0], raw[1], raw[2], raw[3]);
    return true;
}

// A whole number that fits the 32 bits a module keeps, spaces around allowed.
bool WholeNumber(const std::string& text, int32_t* value)
{
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    const std::string digits = text.substr(first, last - first + 1);
    const size_t start = digits[0] == '-' || digits[0] == '+' ? 1 : 0;
    // At most ten digits get through, leading zeros included, so strtoll cannot overflow. A
    // ten-digit number such as 4294967296 is then refused by the range test.
    if (start == digits.size() || digits.find_first_not_of("0123456789", start) != std::string::npos ||
        digits.size() - start > 10)
        return false;
    const long long v = std::strtoll(digits.c_str(), nullptr, 10);
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    if (value)
        *value = static_cast<int32_t>(v);
    return true;
}

// A decimal number as the C locale writes one: 12, -0.5, 1.5e-3.
bool DecimalNumber(const std::string& text)
{
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    if (!*begin || std::strpbrk(begin, "xXnNiI"))  // no hex, infinity or NaN
        return false;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    while (*end == ' ')
        ++end;
    // An end that never moved means no number was read, and anything but spaces after the number
    // is refused. The isfinite test turns away values too large for a double, such as 1e999.
    return end != begin && *end == '\0' && std::isfinite(v);
}

// The value of a parameter item "kind:NAME=VALUE" of a kind that holds a
// number: empty when it holds one (or is of another kind), else what it
// should hold.
std::string CheckParameterValue(const std::string& text)
{
    // The first colon and the first equals sign count: "int:qvr3::Fog.slider1val=25" splits into
    // the kind "int:" and the value "25".
    const size_t colon = text.find(':');
    const size_t equals = text.find('=');
    if (colon == std::string::npos || equals == std::string::npos || equals < colon)
        return "";
    const std::string kind = text.substr(0, colon + 1);
    std::string value = text.substr(equals + 1);
    // DescriptorFromText has already added the terminating NUL when it calls this, and the number
    // checks must not see it.
    while (!value.empty() && value.back() == '\0')
        value.pop_back();
    const std::string shown = fxcommon::QuoteForMessage(value, true);
    if (kind == "int:" && !WholeNumber(value, nullptr))
        return shown + " is not a whole number from -2147483648 to 2147483647";
    if (kind == "dbl:" && !DecimalNumber(value))
        return shown + " is not a decimal number";
    return "";
}

}  // namespace

std::string TypeMeaning(uint32_t type)
{
    if (type == typeInteger)
        return "a whole number (long)";
    if (type == typeText)
        return "text (TEXT)";
    return FourCharText(type);
}

std::string FourCharText(uint32_t code)
{
    std::string raw;
    for (int i = 3; i >= 0; --i)
        raw.push_back(static_cast<char>((code >> (8 * i)) & 0xFF));
    return Escape(raw, true);
}

// The layout is the four magic bytes and an item count, then for each item its key, type, payload
// length and payload. A single integer item takes 16 bytes, which makes 24 in all.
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
        if (len > bytes.size() - pos)
            return false;
        if (item.type == typeInteger) {
            uint32_t v = 0;
            if (len != 4 || !GetU32(bytes, pos, &v))
                return false;
            item.integer = static_cast<int32_t>(v);
        } else {
            // The text is a Pascal string's content, whose length has to fit one byte.
            if (len > 255)
                return false;
            item.text = bytes.substr(pos, len);
            pos += len;
        }
        out->push_back(std::move(item));
    }
    // Left-over bytes count as damage too.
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
            // One trailing NUL is dropped. Any other would be written as \x00, which
            // DescriptorFromText refuses.
            std::string text = item.text;
            if (!text.empty() && text.back() == '\0')
                text.pop_back();
            out += Escape(text, false);
        }
        out += "\n";
    }
    return out;
}

namespace {
const std::string kModuleLine = "# module: ";
}  // namespace

std::string RecordingText(const Descriptor& d, const std::string& module)
{
    return kModuleLine + module + "\n" + DescriptorToText(d);
}

std::optional<std::string> RecordedModule(const std::string& text)
{
    std::istringstream in(text);
    // The first matching line wins, and the name is returned still escaped, in the form ModuleName
    // gives.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, kModuleLine.size(), kModuleLine) == 0)
            return line.substr(kModuleLine.size());
    }
    return std::nullopt;
}

std::string ModuleName(const char* menuName)
{
    std::string name = menuName ? menuName : "";
    // A name that is nothing but "..." is kept, as cutting it would leave it empty.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0)
        name.resize(name.size() - 3);
    // Escaping turns a line break into \x0A, so the name cannot spill out of its comment line.
    return Escape(name, false);
}

bool DescriptorFromText(const std::string& text, Descriptor* out, std::string* error, std::vector<int>* lines)
{
    out->clear();
    if (lines)
        lines->clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::string key;
    // Reads number and key as they stand at the moment of failure. The key is cleared for each
    // line, so an error found before it is parsed names the line alone.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + (key.empty() ? "" : "key " + key + ": ") + why;
        return false;
    };
    // Editors on some systems save UTF-8 with a byte-order mark; UTF-16
    // would read as a NUL in every other byte, so it is named instead.
    static const std::string kUtf8Mark = "\xEF\xBB\xBF";
    if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0) {
        number = 1;
        return fail("the file is UTF-16 text; save it as UTF-8 or plain ASCII");
    }
    if (text.compare(0, kUtf8Mark.size(), kUtf8Mark) == 0)
        in.seekg(static_cast<std::streamoff>(kUtf8Mark.size()));
    while (std::getline(in, line)) {
        ++number;
        key.clear();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        size_t s1 = line.find(' ');
        // The value is everything after the second space, further spaces included. "dRes long "
        // therefore splits well, with an empty value that the number check refuses.
        size_t s2 = s1 == std::string::npos ? s1 : line.find(' ', s1 + 1);
        if (s2 == std::string::npos)
            return fail("expected KEY TYPE VALUE");
        DescriptorItem item;
        if (!ParseFourChar(line.substr(0, s1), &item.key))
            return fail("key is not four characters");
        key = FourCharText(item.key);
        if (!ParseFourChar(line.substr(s1 + 1, s2 - s1 - 1), &item.type))
            return fail("type is not four characters");
        std::string value = line.substr(s2 + 1);
        if (item.type == typeInteger) {
            if (!WholeNumber(value, &item.integer))
                return fail(fxcommon::QuoteForMessage(value, true) + " is not " + TypeMeaning(typeInteger) +
                            " from -2147483648 to 2147483647");
        } else if (item.type == typeText) {
            if (!Unescape(value, &item.text))
                return fail("bad escape");
            // A module reads its text up to the first NUL: what follows one
            // would be lost without a word.
            if (item.text.find('\0') != std::string::npos)
                return fail("the text holds a NUL byte (\\x00)");
            // The NUL is added before the size is tested, so 254 bytes of text are the most that
            // fit in 255.
            item.text.push_back('\0');
            if (item.text.size() > 255)
                return fail("text longer than 254 bytes");
            if (const std::string wrong = CheckParameterValue(item.text); !wrong.empty())
                return fail(wrong);
        } else {
            return fail("unknown type (TEXT or long)");
        }
        // An item and its line number are added together, so lines[i] belongs to (*out)[i].
        out->push_back(std::move(item));
        if (lines)
            lines->push_back(number);
    }
    return true;
}

}  // namespace fxhost
