/*
 * Decodes XPM text into 8-bit samples, going from the values line through the colour lines to the
 * pixel rows. The header is checked before anything is sized from it. The colour lines then fill a
 * palette keyed by packed characters, and each pixel is resolved to a pointer into that palette.
 * The channel count is chosen after the last row, because one transparent pixel anywhere adds an
 * alpha channel to the whole picture. A failure at any step returns an empty image, not a partial
 * one.
 */
#include "XpmReader.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace fxsuite {

namespace {

// Far above any picture of the module; keeps a damaged header from asking
// for gigabytes.
constexpr int kMaxSide = 4096;
// Four 8-bit characters are the most that fit the 32-bit palette key.
constexpr int kMaxCharsPerPixel = 4;

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
    bool none = false;
};

// Gives -1 for anything that is no hex digit, which ParseColour uses to reject the text before it
// computes a component.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<Colour> ParseColour(const std::string& layout)
{
    std::string lower;
    for (char c : layout)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "none")
        return Colour{0, 0, 0, true};
    if (layout.empty() || layout[0] != '#')
        return std::nullopt;
    const std::string hex = layout.substr(1);
    if (hex.size() != 3 && hex.size() != 6 && hex.size() != 12)
        return std::nullopt;
    for (char c : hex) {
        if (HexDigit(c) < 0)
            return std::nullopt;
    }
    // Digits per component are 1, 2 or 4: "#00f" gives 0, 0, 255 and "#FFFF80800000" gives 255,
    // 128, 0.
    const size_t per = hex.size() / 3;
    uint8_t v[3];
    for (size_t i = 0; i < 3; ++i) {
        // The first two digits of each component; one digit is repeated.
        const int hi = HexDigit(hex[i * per]);
        const int lo = per == 1 ? hi : HexDigit(hex[i * per + 1]);
        v[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Colour{v[0], v[1], v[2], false};
}

// The colour of the "c" key of a colour line's rest, or of its first key.
std::optional<Colour> ParseColourLine(const std::string& rest)
{
    std::istringstream in(rest);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    if (words.size() < 2)
        return std::nullopt;
    // Stepping by two reads keys and values in pairs, so a value that happens to be "c" is not
    // taken for the key.
    for (size_t i = 0; i + 1 < words.size(); i += 2) {
        if (words[i] == "c")
            return ParseColour(words[i + 1]);
    }
    return ParseColour(words[1]);
}

}  // namespace

BitmapImage ReadXpm(XpmLines lines)
{
    if (lines.empty() || !lines[0])
        return {};
    int width = 0, height = 0, colours = 0, cpp = 0;
    {
        std::istringstream values(lines[0]);
        if (!(values >> width >> height >> colours >> cpp))
            return {};
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || colours <= 0 || cpp <= 0 ||
        cpp > kMaxCharsPerPixel)
        return {};
    // Surplus lines after the last row are accepted and ignored.
    if (lines.size() < 1 + static_cast<size_t>(colours) + static_cast<size_t>(height))
        return {};

    // A pixel's characters (at most four, none of them NUL) packed into one
    // number: every picture is read whole at each dialog build, so the
    // lookup per pixel is most of the reading.
    const auto keyAt = [cpp](const char* p) {
        // The position of a character decides its byte, so "ab" packs to 0x6261 and "ba" to
        // 0x6162.
        uint32_t key = 0;
        for (int i = 0; i < cpp; ++i)
            key |= uint32_t{static_cast<unsigned char>(p[i])} << (8 * i);
        return key;
    };
    std::unordered_map<uint32_t, Colour> palette;
    for (int i = 0; i < colours; ++i) {
        const char* line = lines[1 + static_cast<size_t>(i)];
        if (!line || std::strlen(line) < static_cast<size_t>(cpp))
            return {};
        const std::optional<Colour> colour = ParseColourLine(line + cpp);
        if (!colour)
            return {};
        // When a key is defined twice, the later colour line wins.
        palette[keyAt(line)] = *colour;
    }

    // These point into the palette, so nothing may be inserted or erased there once the rows are
    // being read.
    std::vector<const Colour*> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    bool anyNone = false;
    uint32_t lastKey = 0;
    const Colour* last = nullptr;
    for (int y = 0; y < height; ++y) {
        const char* row = lines[1 + static_cast<size_t>(colours) + static_cast<size_t>(y)];
        if (!row || std::strlen(row) < static_cast<size_t>(width) * static_cast<size_t>(cpp))
            return {};
        for (int x = 0; x < width; ++x) {
            const uint32_t key = keyAt(row + static_cast<size_t>(x) * cpp);
            // A run of equal keys needs one lookup, even across a row end. The null test sends the
            // first pixel through the palette.
            if (!last || key != lastKey) {
                const auto found = palette.find(key);
                if (found == palette.end())
                    return {};
                last = &found->second;
                lastKey = key;
                // Only colours that pixels use are counted, so an unused "None" entry leaves the
                // picture RGB.
                anyNone = anyNone || last->none;
            }
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = last;
        }
    }

    const int channels = anyNone ? 4 : 3;
    std::vector<uint8_t> bytes(pixels.size() * static_cast<size_t>(channels));
    uint8_t* out = bytes.data();
    for (const Colour* c : pixels) {
        out[0] = c->r;
        out[1] = c->g;
        out[2] = c->b;
        if (anyNone)
            out[3] = c->none ? 0 : 255;
        out += channels;
    }
    return BitmapImage(width, height, channels, std::move(bytes));
}

}  // namespace fxsuite
