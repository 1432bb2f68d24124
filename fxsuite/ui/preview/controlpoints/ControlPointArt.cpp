/*
 * Paints small pictures stroke by stroke on an XpmArt canvas and returns each one as XPM text.
 * Each picture gets its own canvas, and the order of strokes matters where a later one replaces an
 * earlier one. Disc and Knob hold the shapes behind the handle and the knobs; the pictures share
 * nothing but the constant colours.
 */
#include "ControlPointArt.h"

namespace fxsuite::point_art {

namespace {

constexpr ArtColour kOutline{41, 41, 41};
constexpr ArtColour kFace{170, 170, 170};
constexpr ArtColour kFaceLit{255, 255, 255};
constexpr ArtColour kShine{215, 215, 215};
constexpr ArtColour kLabelFace{255, 255, 225};
constexpr ArtColour kLabelEdge{90, 90, 90};

// A ring of the outline colour around a filled disc, centred in the picture.
void Disc(XpmArt& art, ArtColour face)
{
    // The width gives both centre and radius, so the picture must be square.
    const double c = art.Width() / 2.0, r = art.Width() / 2.0;
    for (int y = 0; y < art.Height(); ++y)
        for (int x = 0; x < art.Width(); ++x) {
            // Adding 0.5 measures from pixel centres. At 11 wide, pixel (5, 0) has d2 = 25,
            // between 4.3 squared (18.49) and 5.3 squared (28.09), so it becomes outline; corner
            // (0, 0) has 50 and stays unpainted.
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= (r - 0.2) * (r - 0.2))
                art.Pixel(x, y, d2 >= (r - 1.2) * (r - 1.2) ? kOutline : face);
        }
}

// A square knob with a lit top-left edge.
XpmText Knob(int size)
{
    XpmArt art(size, size, kFace);
    art.Rect(1, 1, size - 2, 1, kShine);
    art.Rect(1, 1, 1, size - 2, kShine);
    art.Outline(0, 0, size, size, kOutline);
    return art.Text();
}

}  // namespace

XpmText Handle(bool lit)
{
    XpmArt art(kHandleSize, kHandleSize);
    Disc(art, lit ? kFaceLit : kFace);
    // The centre pixel marks the point itself.
    art.Pixel(kHandleSize / 2, kHandleSize / 2, kOutline);
    return art.Text();
}

XpmText SizeKnob() { return Knob(kSizeKnobSize); }

XpmText ValueKnob() { return Knob(kValueKnobSize); }

XpmText IconFrame()
{
    // With no fill colour given, the 5 by 5 middle inside both rings stays unpainted.
    XpmArt art(kIconFrameSize, kIconFrameSize);
    art.Outline(0, 0, kIconFrameSize, kIconFrameSize, kOutline);
    art.Outline(1, 1, kIconFrameSize - 2, kIconFrameSize - 2, kShine);
    return art.Text();
}

XpmText LabelLeft()
{
    XpmArt art(kLabelCapWidth, kLabelHeight, kLabelFace);
    art.Rect(0, 1, 1, kLabelHeight - 2, kLabelEdge);
    art.Rect(1, 0, 2, 1, kLabelEdge);
    art.Rect(1, kLabelHeight - 1, 2, 1, kLabelEdge);
    // The canvas began filled with the face colour, so the corners must be cleared to look
    // rounded.
    art.Pixel(0, 0, kArtNone);
    art.Pixel(0, kLabelHeight - 1, kArtNone);
    return art.Text();
}

XpmText LabelMiddle()
{
    // The edge pixels share the caps' top and bottom rows, so the border runs on unbroken when
    // this column is stretched.
    XpmArt art(1, kLabelHeight, kLabelFace);
    art.Pixel(0, 0, kLabelEdge);
    art.Pixel(0, kLabelHeight - 1, kLabelEdge);
    return art.Text();
}

XpmText LabelRight()
{
    XpmArt art(kLabelCapWidth, kLabelHeight, kLabelFace);
    art.Rect(kLabelCapWidth - 1, 1, 1, kLabelHeight - 2, kLabelEdge);
    art.Rect(0, 0, 2, 1, kLabelEdge);
    art.Rect(0, kLabelHeight - 1, 2, 1, kLabelEdge);
    art.Pixel(kLabelCapWidth - 1, 0, kArtNone);
    art.Pixel(kLabelCapWidth - 1, kLabelHeight - 1, kArtNone);
    return art.Text();
}

}  // namespace fxsuite::point_art
