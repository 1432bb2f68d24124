/*
 * Paints the tab and arrow pictures as XPM text for the controls to load. TabPiece composes the
 * vertical strip's ends and middles from a size, a colour set and a rounded corner. RoundEdgeArt
 * chooses what fills that corner, and RoundEdgeMaskArt cuts the same corner for the pieces that
 * use a mask. Art and mask both take their size from RoundEdgePieceSize, so they match pixel for
 * pixel.
 */
#include "TabArt.h"

namespace fxsuite {

namespace {

using P = RoundEdgePiece;

// Alpha coding: a grey is opaque, pure blue fully transparent.
constexpr ArtColour kCutAway{0, 0, 255};

ArtColour Grey(uint8_t v) { return {v, v, v}; }

bool IsSelected(P p)
{
    return p == P::kTopSelected || p == P::kMiddleSelected || p == P::kBottomSelected || p == P::kLastTopSelected ||
           p == P::kLastMiddleSelected || p == P::kLastBottomSelected;
}

// Relies on the enum order: kLastTop and all pieces after it belong to the last tab.
bool IsLast(P p) { return p >= P::kLastTop; }

bool IsTop(P p) { return p == P::kTop || p == P::kTopSelected || p == P::kLastTop || p == P::kLastTopSelected; }

bool IsBottom(P p)
{
    return p == P::kBottom || p == P::kBottomSelected || p == P::kLastBottom || p == P::kLastBottomSelected;
}

struct TabColours {
    ArtColour edge, face, shade;
};

// Dark greys for the ordinary tabs, reddish browns for the last one; the
// selected tab lighter.
TabColours ColoursOf(P p)
{
    if (IsLast(p))
        return IsSelected(p) ? TabColours{{0x38, 0x1b, 0x1b}, {0x5c, 0x38, 0x38}, {0x4a, 0x2a, 0x2a}}
                             : TabColours{{0x38, 0x1b, 0x1b}, {0x4a, 0x29, 0x29}, {0x40, 0x22, 0x22}};
    return IsSelected(p) ? TabColours{Grey(36), Grey(92), Grey(78)} : TabColours{Grey(30), Grey(62), Grey(52)};
}

// A tab piece: an outline on the left, a face shading towards the right,
// rounded at the top or bottom left.
XpmArt TabPiece(P p, ArtColour outside)
{
    const wxSize size = RoundEdgePieceSize(p);
    const int w = size.x, h = size.y;
    const TabColours c = ColoursOf(p);
    XpmArt art(w, h, c.face);
    // Starts at column 1, since column 0 holds the outline. The shading runs sideways only, so the
    // rows of a middle piece are identical and one row is enough to stretch it to any tab height.
    art.HorizontalGradient(1, 0, w - 1, h, c.face, c.shade);
    art.Rect(0, 0, 1, h, c.edge);
    // Middle pieces take neither branch and stay square, so they join the ends without a notch.
    if (IsTop(p)) {
        art.Rect(0, 0, w, 1, c.edge);
        art.RoundCorners(6, true, false, false, false, outside);
    } else if (IsBottom(p)) {
        art.Rect(0, h - 1, w, 1, c.edge);
        art.RoundCorners(6, false, false, true, false, outside);
    }
    return art;
}

}  // namespace

wxSize RoundEdgePieceSize(RoundEdgePiece piece)
{
    switch (piece) {
    case P::kBackground: return {25, 2};
    case P::kTop: return {18, 18};
    case P::kMiddle: return {18, 3};
    case P::kBottom: return {18, 18};
    case P::kTopSelected: return {17, 18};
    case P::kMiddleSelected: return {17, 6};
    case P::kBottomSelected: return {17, 18};
    case P::kLastTop: return {18, 25};
    case P::kLastMiddle: return {18, 1};
    case P::kLastBottom: return {18, 18};
    case P::kLastTopSelected: return {17, 23};
    case P::kLastMiddleSelected: return {17, 1};
    case P::kLastBottomSelected: return {17, 15};
    }
    return {1, 1};
}

XpmText RoundEdgeArt(RoundEdgePiece piece)
{
    if (piece == P::kBackground) {
        XpmArt art(25, 2);
        art.HorizontalGradient(0, 0, 25, 2, Grey(24), Grey(40));
        return art.Text();
    }
    // The ordinary tab's ends are alpha-coded greys; the last tab's are
    // colour pictures whose mask cuts the corner.
    const bool alphaCoded = !IsLast(piece) && (IsTop(piece) || IsBottom(piece));
    // The corner colour must suit the loader: pure blue decodes to transparent for the alpha-coded
    // ends, while the black corner of the last tab's ends is hidden by the mask. Middle pieces
    // have no corner, so theirs goes unused.
    return TabPiece(piece, alphaCoded ? kCutAway : ArtColour{0, 0, 0}).Text();
}

XpmText RoundEdgeMaskArt(RoundEdgePiece piece)
{
    const wxSize size = RoundEdgePieceSize(piece);
    XpmArt art(size.x, size.y, Grey(255));
    // The radius of 6 must equal the one in TabPiece, or black corner pixels would show or part of
    // the outline would be cut.
    art.RoundCorners(6, IsTop(piece), false, IsBottom(piece), false, Grey(0));
    return art.Text();
}

wxSize HorizontalTabPieceSize(HorizontalTabPiece piece)
{
    switch (piece) {
    case HorizontalTabPiece::kLeftEnd:
    case HorizontalTabPiece::kRightEnd: return {5, 17};
    case HorizontalTabPiece::kLeftCorner: return {7, 2};
    case HorizontalTabPiece::kRightCorner: return {6, 2};
    }
    return {1, 1};
}

XpmText HorizontalTabArt(HorizontalTabPiece piece)
{
    const wxSize size = HorizontalTabPieceSize(piece);
    const int w = size.x, h = size.y;
    const ArtColour body = Grey(233), top = Grey(246), edge = Grey(178);
    XpmArt art(w, h, body);
    switch (piece) {
    case HorizontalTabPiece::kLeftEnd:
        art.Rect(0, 0, w, 1, top);
        art.Rect(0, 0, 1, h, edge);
        art.RoundCorners(3, true, false, false, false);
        break;
    case HorizontalTabPiece::kRightEnd:
        art.Rect(0, 0, w, 1, top);
        art.Rect(w - 1, 0, 1, h, edge);
        art.RoundCorners(3, false, true, false, false);
        break;
    // The selected tab's foot flares out into the page below.
    case HorizontalTabPiece::kLeftCorner:
        // Row 0 of the 7 x 2 foot goes clear, edge, edge, then four body pixels; row 1 is all
        // body.
        art.Pixel(0, 0, kArtNone);
        art.Pixel(1, 0, edge);
        art.Pixel(2, 0, edge);
        break;
    case HorizontalTabPiece::kRightCorner:
        art.Pixel(w - 1, 0, kArtNone);
        art.Pixel(w - 2, 0, edge);
        break;
    }
    return art.Text();
}

XpmText TwirlerArrowArt(bool open, bool hot)
{
    XpmArt art(11, 11, kCutAway);
    const ArtColour colour = Grey(hot ? 210 : 150);
    // Both triangles are the same with x and y swapped: the tip at (5.5, 8) when open becomes (8,
    // 5.5) when closed.
    if (open)
        art.Triangle(1.5, 3, 9.5, 3, 5.5, 8, colour);
    else
        art.Triangle(3, 1.5, 3, 9.5, 8, 5.5, colour);
    return art.Text();
}

}  // namespace fxsuite
