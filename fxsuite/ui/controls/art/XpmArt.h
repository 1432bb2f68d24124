// A small painter that writes XPM text, so the module's pictures are drawn
// from sizes, colour roles, gradients and outlines instead of pixel lists.
#pragma once

#include "XpmReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fxsuite {

struct ArtColour {
    uint8_t r = 0, g = 0, b = 0;
    bool none = false;  // the XPM transparent colour

    bool operator==(const ArtColour&) const = default;
};

constexpr ArtColour kArtNone{0, 0, 0, true};

// The colours the pictures are drawn in, by what they stand for.
enum class ArtRole {
    kFace,
    kFaceLight,
    kFaceHot,
    kFaceDown,
    kFaceDisabled,
    kActive,
    kOutline,
    kOutlineDisabled,
    kHighlight,
    kShadow,
    kTrack,
    kThumb,
    kTitle,
    kTitleLight,
    kFrame,
    kArrow,
    kPanel,
};
ArtColour RoleColour(ArtRole role);
ArtColour Mix(ArtColour a, ArtColour b, double t);

// XPM text kept with its line pointers, ready for the reader and the routines.
class XpmText {
public:
    explicit XpmText(std::vector<std::string> lines);
    XpmText(const XpmText& other) : XpmText(other.lines_) {}
    XpmText& operator=(const XpmText& other);

    XpmLines Lines() const { return pointers_; }
    // The text of a C array, for reading or pasting.
    std::string Source(const std::string& name) const;

private:
    std::vector<std::string> lines_;
    std::vector<const char*> pointers_;
};

class XpmArt {
public:
    XpmArt(int width, int height, ArtColour fill = kArtNone);

    int Width() const { return width_; }
    int Height() const { return height_; }
    void Pixel(int x, int y, ArtColour colour);
    void Rect(int x, int y, int w, int h, ArtColour colour);
    // Top to bottom, or left to right, in steps no finer than a palette allows.
    void VerticalGradient(int x, int y, int w, int h, ArtColour top, ArtColour bottom);
    void HorizontalGradient(int x, int y, int w, int h, ArtColour left, ArtColour right);
    void Outline(int x, int y, int w, int h, ArtColour colour);
    // Makes the pixels outside a quarter circle of that radius transparent at
    // the chosen corners (or paints them, for two-colour pictures).
    void RoundCorners(int radius, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight,
                      ArtColour outside = kArtNone);
    // A filled triangle through three points.
    void Triangle(double x0, double y0, double x1, double y1, double x2, double y2, ArtColour colour);
    // Alpha coding: red and green carry the premultiplied grey, blue exceeds
    // red by the transparency.
    void AlphaCoded(int x, int y, uint8_t grey, uint8_t alpha);

    XpmText Text() const;

private:
    int width_;
    int height_;
    std::vector<ArtColour> pixels_;
};

}  // namespace fxsuite
