/*
 * Computes where the parts of a fold panel header go and builds its icons and frame pieces as XPM
 * text, without touching a window. LayOutFoldHeader yields the arrow rectangle, the form of input
 * that FoldArrowPoints and FoldTitlePosition work from. The lengths of the frame's grey lists set
 * the size of corners and edges alike, so both stay in step when a list changes.
 */
#include "FoldPanelLayout.h"

#include <vector>

namespace fxsuite {

namespace {

ArtColour FoldGrey(int v) { return {uint8_t(v), uint8_t(v), uint8_t(v)}; }

// The dark frame, from the outside in.
const std::vector<int> kFrameTop = {30, 36, 38, 40, 41};
const std::vector<int> kFrameLeft = {30, 36, 38, 40};
// Stored left to right, as x indexes it, so the outermost column, 62, comes last.
const std::vector<int> kFrameRight = {40, 38, 36, 30, 62};
const std::vector<int> kFrameBottom = {30};

XpmText Corner(const std::vector<int>& columns, const std::vector<int>& rows, bool flipX, bool flipY)
{
    const int w = int(columns.size()), h = int(rows.size());
    XpmArt art(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The nearer outer edge decides which edge's colour shows.
            const int fromSide = flipX ? w - 1 - x : x;
            // In the top left corner, pixel (1, 3) is nearer the side and takes columns[1], 36; on
            // a tie the row wins. The one-row bottom list makes fromEnd 0 throughout, so bottom
            // corners are 30 all over.
            const int fromEnd = flipY ? h - 1 - y : y;
            art.Pixel(x, y, FoldGrey(fromSide < fromEnd ? columns[x] : rows[y]));
        }
    return art.Text();
}

}  // namespace

int FoldPanelKind(int kind) { return kind == 0 ? 0 : 1; }

FoldHeaderParts LayOutFoldHeader(int kind, const wxSize& size, bool collapsible, bool hasEffect, bool hasReset)
{
    // A part the header lacks keeps the rectangle FoldHeaderParts starts with. A kind 0 arrow that
    // isn't collapsible still gets width 1 instead of 9, which moves a title placed after it 8
    // pixels left.
    FoldHeaderParts parts;
    const int w = size.x, h = size.y;
    if (FoldPanelKind(kind) == 1)
        parts.arrow = wxRect(0, 0, 11, 13);
    else
        parts.arrow = wxRect(4, (h - 8) / 2, collapsible ? 9 : 1, 9);
    if (hasEffect)
        parts.effect = wxRect(20, (h - kFoldIconSize) / 2 + 1, kFoldIconSize, kFoldIconSize);
    if (hasReset)
        parts.reset = wxRect(w - 2 * kFoldIconSize + 6, (h - kFoldIconSize) / 2 + 1, kFoldIconSize, kFoldIconSize);
    return parts;
}

std::array<wxPoint, 3> FoldArrowPoints(const wxRect& a, bool open)
{
    const int x = a.x, y = a.y, w = a.width, h = a.height;
    // For the rectangle (4, 6, 9, 9) the open arrow is (4, 10), (12, 10), (8, 14), pointing down.
    // Closed, it is (8, 6), (12, 10), (8, 14), pointing right.
    if (open)
        return {wxPoint(x, y + h - w / 2 - 1), wxPoint(x + w - 1, y + h - w / 2 - 1), wxPoint(x + w / 2, y + h - 1)};
    return {wxPoint(x + w - h / 2 - 1, y), wxPoint(x + w - 1, y + h / 2), wxPoint(x + w - h / 2 - 1, y + h - 1)};
}

wxPoint FoldTitlePosition(const wxRect& arrow, const wxSize& picture, int headerHeight, bool hasEffect)
{
    return wxPoint(arrow.x + arrow.width + picture.y / 2 - 1 + (hasEffect ? 23 : 0),
                   (headerHeight - picture.y) / 2 + (hasEffect ? 1 : 0));
}

XpmText FoldEffectArt(bool on, bool hover)
{
    XpmArt art(kFoldIconSize, kFoldIconSize, FoldGrey(53));
    art.Outline(1, 1, 12, 12, FoldGrey(hover ? 150 : 110));
    art.Rect(2, 2, 10, 10, FoldGrey(hover ? 48 : 41));
    if (on)
        art.Rect(4, 4, 6, 6, hover ? ArtColour{170, 210, 120} : ArtColour{130, 170, 90});
    return art.Text();
}

XpmText FoldResetArt(bool hover)
{
    XpmArt art(kFoldIconSize, kFoldIconSize, FoldGrey(53));
    const ArtColour mark = FoldGrey(hover ? 190 : 130);
    art.Outline(3, 3, 8, 8, mark);
    // Clears a gap in the outline's top edge with the background grey. The arrowhead has to come
    // afterwards because it overlaps that gap.
    art.Rect(3, 3, 3, 1, FoldGrey(53));
    art.Triangle(2, 1, 7, 3.5, 2, 6, mark);
    return art.Text();
}

XpmText FoldFrameArt(FoldFramePiece piece)
{
    switch (piece) {
    case FoldFramePiece::kTopLeft: return Corner(kFrameLeft, kFrameTop, false, false);
    case FoldFramePiece::kTopRight: return Corner(kFrameRight, kFrameTop, true, false);
    case FoldFramePiece::kBottomLeft: return Corner(kFrameLeft, kFrameBottom, false, true);
    case FoldFramePiece::kBottomRight: return Corner(kFrameRight, kFrameBottom, true, true);
    case FoldFramePiece::kTop:
    case FoldFramePiece::kBottom: {
        const std::vector<int>& rows = piece == FoldFramePiece::kTop ? kFrameTop : kFrameBottom;
        XpmArt art(1, int(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            art.Pixel(0, int(i), FoldGrey(rows[i]));
        return art.Text();
    }
    case FoldFramePiece::kLeft:
    case FoldFramePiece::kRight: {
        const std::vector<int>& cols = piece == FoldFramePiece::kLeft ? kFrameLeft : kFrameRight;
        XpmArt art(int(cols.size()), 1);
        for (size_t i = 0; i < cols.size(); ++i)
            art.Pixel(int(i), 0, FoldGrey(cols[i]));
        return art.Text();
    }
    }
    return XpmArt(1, 1).Text();
}

}  // namespace fxsuite
