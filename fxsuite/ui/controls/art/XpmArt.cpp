/*
 * Paints small pictures into a pixel array and writes them out as XPM text. The shape methods of
 * XpmArt all end in Pixel, which drops what lies outside the picture, so shapes may cross its
 * border, and later ones paint over earlier ones. Text then numbers the colours in use and builds
 * the lines, which XpmText owns together with an array of pointers into them.
 */
#include "XpmArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace fxsuite {

namespace {

// Printable characters that need no escaping inside a C string.
std::string PaletteCharacters()
{
    std::string chars;
    for (char c = ' '; c <= '~'; ++c) {
        // Leaves 93 of the 95 characters, which is how many colours Text can code with one
        // character a pixel.
        if (c != '"' && c != '\\')
            chars += c;
    }
    return chars;
}

}  // namespace

ArtColour RoleColour(ArtRole role)
{
    switch (role) {
    case ArtRole::kFace: return {88, 88, 92};
    case ArtRole::kFaceLight: return {128, 128, 134};
    case ArtRole::kFaceHot: return {112, 114, 122};
    case ArtRole::kFaceDown: return {56, 56, 60};
    case ArtRole::kFaceDisabled: return {150, 150, 150};
    case ArtRole::kActive: return {70, 110, 170};
    case ArtRole::kOutline: return {24, 24, 26};
    case ArtRole::kOutlineDisabled: return {110, 110, 110};
    case ArtRole::kHighlight: return {200, 200, 206};
    case ArtRole::kShadow: return {40, 40, 44};
    case ArtRole::kTrack: return {46, 46, 50};
    case ArtRole::kThumb: return {150, 152, 160};
    case ArtRole::kTitle: return {36, 40, 52};
    case ArtRole::kTitleLight: return {84, 92, 116};
    case ArtRole::kFrame: return {64, 64, 68};
    case ArtRole::kArrow: return {220, 220, 224};
    case ArtRole::kPanel: return {72, 72, 76};
    }
    return {};
}

// Moves each channel from a towards b by the share t, rounded: 36 to 84 at 0.5 gives 60. t must
// lie in 0 to 1, or a channel can leave the range of a byte. The none flag of a and b is not
// carried over.
ArtColour Mix(ArtColour a, ArtColour b, double t)
{
    auto mix = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(std::lround(p + (q - p) * t)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

XpmText::XpmText(std::vector<std::string> lines) : lines_(std::move(lines))
{
    for (const std::string& line : lines_)
        pointers_.push_back(line.c_str());
}

XpmText& XpmText::operator=(const XpmText& other)
{
    if (this != &other) {
        lines_ = other.lines_;
        pointers_.clear();
        // The pointers are rebuilt from this object's own strings; copied ones would still point
        // into other and dangle once it is gone.
        for (const std::string& line : lines_)
            pointers_.push_back(line.c_str());
    }
    return *this;
}

std::string XpmText::Source(const std::string& name) const
{
    std::string text = "/* XPM */\nstatic const char* const " + name + "[] = {\n";
    // Lines are quoted without escaping, which works for Text's output because its palette
    // characters exclude the quote and the backslash.
    for (size_t i = 0; i < lines_.size(); ++i)
        text += "\"" + lines_[i] + (i + 1 < lines_.size() ? "\",\n" : "\"};\n");
    return text;
}

// pixels_ is sized from width_ and height_, so the class must declare those two before it. Sizes
// below 1 become 1.
XpmArt::XpmArt(int width, int height, ArtColour fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(static_cast<size_t>(width_) * height_, fill)
{
}

void XpmArt::Pixel(int x, int y, ArtColour colour)
{
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

void XpmArt::Rect(int x, int y, int w, int h, ArtColour colour)
{
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i)
            Pixel(i, j, colour);
    }
}

void XpmArt::VerticalGradient(int x, int y, int w, int h, ArtColour top, ArtColour bottom)
{
    // Dividing by h - 1 makes the last row exactly bottom: five rows use 0, 0.25, 0.5, 0.75 and 1.
    // A single row takes top, avoiding a division by zero.
    for (int j = 0; j < h; ++j)
        Rect(x, y + j, w, 1, Mix(top, bottom, h > 1 ? double(j) / (h - 1) : 0.0));
}

void XpmArt::HorizontalGradient(int x, int y, int w, int h, ArtColour left, ArtColour right)
{
    for (int i = 0; i < w; ++i)
        Rect(x + i, y, 1, h, Mix(left, right, w > 1 ? double(i) / (w - 1) : 0.0));
}

void XpmArt::Outline(int x, int y, int w, int h, ArtColour colour)
{
    Rect(x, y, w, 1, colour);
    Rect(x, y + h - 1, w, 1, colour);
    Rect(x, y, 1, h, colour);
    Rect(x + w - 1, y, 1, h, colour);
}

void XpmArt::RoundCorners(int radius, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight, ArtColour outside)
{
    if (radius <= 0)
        return;
    for (int j = 0; j < radius; ++j) {
        for (int i = 0; i < radius; ++i) {
            // Distance of the pixel's centre from the circle's centre.
            const double dx = radius - (i + 0.5), dy = radius - (j + 0.5);
            // Pixels inside the circle stay. With radius 2 the outermost pixel has 2.25 + 2.25 =
            // 4.5, more than 4, and is cut; its neighbour has 0.25 + 2.25 = 2.5 and is kept.
            if (dx * dx + dy * dy <= double(radius) * radius)
                continue;
            if (topLeft)
                Pixel(i, j, outside);
            if (topRight)
                Pixel(width_ - 1 - i, j, outside);
            if (bottomLeft)
                Pixel(i, height_ - 1 - j, outside);
            if (bottomRight)
                Pixel(width_ - 1 - i, height_ - 1 - j, outside);
        }
    }
}

void XpmArt::Triangle(double x0, double y0, double x1, double y1, double x2, double y2, ArtColour colour)
{
    auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    for (int j = 0; j < height_; ++j) {
        for (int i = 0; i < width_; ++i) {
            const double px = i + 0.5, py = j + 0.5;
            const double e0 = edge(x0, y0, x1, y1, px, py), e1 = edge(x1, y1, x2, y2, px, py),
                         e2 = edge(x2, y2, x0, y0, px, py);
            // A centre on the same side of all three edges is inside; accepting both signs lets
            // the corners be given in either turning direction.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))
                Pixel(i, j, colour);
        }
    }
}

void XpmArt::AlphaCoded(int x, int y, uint8_t grey, uint8_t alpha)
{
    // Grey may not exceed alpha, which also keeps blue within a byte: grey 200 with alpha 128
    // becomes 128, and blue is 128 + 127 = 255. Alpha can be read back as 255 - (blue - red).
    grey = std::min(grey, alpha);
    Pixel(x, y, {grey, grey, static_cast<uint8_t>(grey + (255 - alpha))});
}

XpmText XpmArt::Text() const
{
    // Colours numbered in the order they first appear. Every dialog start
    // writes pictures of many thousand pixels, so a pixel's number is found
    // once, by hash, and most often from the pixel before it.
    auto keyOf = [](const ArtColour& c) {
        // The bit above the 24 colour bits keeps transparent apart from every real colour, black
        // included.
        return c.none ? uint32_t(1) << 24 : uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
    };
    std::unordered_map<uint32_t, uint32_t> index;
    std::vector<ArtColour> palette;
    std::vector<uint32_t> numbers(pixels_.size());
    uint32_t lastKey = ~uint32_t(0), lastNumber = 0;
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const uint32_t key = keyOf(pixels_[i]);
        if (key != lastKey) {
            // emplace leaves a known colour's number alone; a new colour gets the palette position
            // it is about to be stored at.
            const auto [at, added] = index.emplace(key, uint32_t(palette.size()));
            if (added)
                palette.push_back(pixels_[i]);
            lastKey = key;
            lastNumber = at->second;
        }
        numbers[i] = lastNumber;
    }
    static const std::string chars = PaletteCharacters();
    // Up to 93 colours take one character. Beyond that, two reach 93 * 93 = 8649, and colour 100
    // is written with characters 100 / 93 = 1 and 100 % 93 = 7.
    const size_t cpp = palette.size() <= chars.size() ? 1 : 2;
    auto code = [&](size_t i) {
        return cpp == 1 ? std::string(1, chars[i]) : std::string{chars[i / chars.size()], chars[i % chars.size()]};
    };
    std::vector<std::string> lines;
    lines.push_back(std::to_string(width_) + " " + std::to_string(height_) + " " + std::to_string(palette.size()) +
                    " " + std::to_string(cpp));
    for (size_t i = 0; i < palette.size(); ++i) {
        char colour[16];
        if (palette[i].none)
            std::snprintf(colour, sizeof colour, "None");
        else
            std::snprintf(colour, sizeof colour, "#%02X%02X%02X", palette[i].r, palette[i].g, palette[i].b);
        lines.push_back(code(i) + " c " + colour);
    }
    for (int y = 0; y < height_; ++y) {
        std::string row(static_cast<size_t>(width_) * cpp, ' ');
        const uint32_t* number = numbers.data() + static_cast<size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) {
            if (cpp == 1) {
                row[x] = chars[number[x]];
            } else {
                // Must split the number just as code does, or pixels would name other palette
                // entries.
                row[2 * size_t(x)] = chars[number[x] / chars.size()];
                row[2 * size_t(x) + 1] = chars[number[x] % chars.size()];
            }
        }
        lines.push_back(std::move(row));
    }
    return XpmText(std::move(lines));
}

}  // namespace fxsuite
