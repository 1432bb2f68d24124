/*
 * Computes header geometry and paints the small pictures of a fold panel, with no window or state
 * of its own. LayOutFoldHeader comes first: its arrow rectangle feeds FoldArrowPoints and
 * FoldTitlePosition, and its reset rectangle bounds FoldTitleRoom. The art functions draw into an
 * XpmArt and hand back its text. Frame pieces come from two constant shade tables, so edges and
 * corners of one kind match in thickness and colour.
 */
#include "FoldPanelLayout.h"

#include <algorithm>
#include <vector>

namespace fxsuite {

namespace {

// Values must lie in 0 to 255, as the cast wraps anything else: 256 would come out as 0.
ArtColour FoldGrey(int v) { return {uint8_t(v), uint8_t(v), uint8_t(v)}; }

using Shades = std::vector<ArtColour>;

Shades Greys(std::initializer_list<int> values)
{
    Shades out;
    for (int v : values)
        out.push_back(FoldGrey(v));
    return out;
}

// A frame's edges, each listed from the outside in.
struct FrameShades {
    // Lists are indexed directly by x or y, so right and bottom run left to right and top to
    // bottom, with their outermost shade last. Their lengths set the frame's thickness on each
    // side.
    Shades top, left, right, bottom;
};

// The dark frame: a sunken well.
const FrameShades kDarkFrame{Greys({30, 36, 38, 40, 41}), Greys({30, 36, 38, 40}), Greys({40, 38, 36, 30, 62}),
                             Greys({30})};

// The warm light frame: a margin of the panel's colour, a rosy line and a
// soft shade falling into the area from above and from the left.
constexpr ArtColour kWarmMargin{236, 231, 230};
constexpr ArtColour kWarmLine{168, 156, 156};
constexpr ArtColour kWarmInside{219, 211, 211};
const FrameShades kWarmFrame{
    {kWarmMargin, kWarmMargin, kWarmMargin, kWarmLine, {196, 187, 187}, {206, 198, 198}, {213, 205, 205}, kWarmInside},
    {kWarmMargin, kWarmMargin, kWarmMargin, kWarmLine, {200, 191, 191}, {212, 204, 204}, kWarmInside},
    {kWarmInside, {228, 222, 222}, kWarmLine, kWarmMargin, kWarmMargin},
    {kWarmLine, kWarmMargin}};

// Joins two edges along a diagonal. The flips say which side is outermost, so that distances count
// from the frame's outside. In the dark top-left corner, pixel (1, 3) is nearer the side and takes
// columns[1], grey 36.
XpmText Corner(const Shades& columns, const Shades& rows, bool flipX, bool flipY)
{
    const int w = int(columns.size()), h = int(rows.size());
    XpmArt art(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The nearer outer edge decides which edge's colour shows.
            const int fromSide = flipX ? w - 1 - x : x;
            // On the diagonal both distances are equal and the strict comparison picks the row
            // shade: (2, 2) in the dark top-left corner takes rows[2], grey 38.
            const int fromEnd = flipY ? h - 1 - y : y;
            art.Pixel(x, y, fromSide < fromEnd ? columns[x] : rows[y]);
        }
    return art.Text();
}

}  // namespace

int FoldPanelKind(int kind) { return kind == kFoldDark || kind == kFoldWarm ? kind : kFoldLight; }

// The light arrow box is fixed and ignores the header's size; the other parts are centred by
// height. At 240 by 21 the arrow's top is (21 - 8) / 2 = 6, the icons' top (21 - 14) / 2 + 1 = 4,
// and the reset button starts at 240 - 28 + 6 = 218.
FoldHeaderParts LayOutFoldHeader(int kind, const wxSize& size, bool collapsible, bool hasEffect, bool hasReset)
{
    FoldHeaderParts parts;
    const int w = size.x, h = size.y;
    if (FoldPanelKind(kind) == kFoldLight)
        parts.arrow = wxRect(0, 0, 11, 13);
    else
        parts.arrow = wxRect(4, (h - 8) / 2, collapsible ? 9 : 1, 9);
    if (hasEffect)
        parts.effect = wxRect(20, (h - kFoldIconSize) / 2 + 1, kFoldIconSize, kFoldIconSize);
    if (hasReset)
        parts.reset = wxRect(w - 2 * kFoldIconSize + 6, (h - kFoldIconSize) / 2 + 1, kFoldIconSize, kFoldIconSize);
    return parts;
}

// The triangle is pushed against the side it points to, its depth being half its base. For the box
// (4, 6, 9, 9) the open tip is (8, 14) under a base at y = 10, and the closed tip is (12, 10).
std::array<wxPoint, 3> FoldArrowPoints(const wxRect& a, bool open)
{
    const int x = a.x, y = a.y, w = a.width, h = a.height;
    if (open)
        return {wxPoint(x, y + h - w / 2 - 1), wxPoint(x + w - 1, y + h - w / 2 - 1), wxPoint(x + w / 2, y + h - 1)};
    return {wxPoint(x + w - h / 2 - 1, y), wxPoint(x + w - 1, y + h / 2), wxPoint(x + w - h / 2 - 1, y + h - 1)};
}

// The gap after the arrow grows with the picture's height, and the picture's width plays no part.
// The 23 extra pixels carry the title past the toggle, which ends at x = 34.
wxPoint FoldTitlePosition(const wxRect& arrow, const wxSize& picture, int headerHeight, bool hasEffect)
{
    return wxPoint(arrow.x + arrow.width + picture.y / 2 - 1 + (hasEffect ? 23 : 0),
                   (headerHeight - picture.y) / 2 + (hasEffect ? 1 : 0));
}

int FoldTitleRoom(const FoldHeaderParts& parts, const wxSize& header, int pictureHeight, bool hasEffect)
{
    constexpr int kMargin = 4;
    // Width 0 will do here because the start depends only on the height. For a 240 by 21 header
    // with arrow and reset button, a picture 11 high starts at 17 and may take 218 - 4 - 17 = 197
    // pixels.
    const int left = FoldTitlePosition(parts.arrow, wxSize(0, pictureHeight), header.y, hasEffect).x;
    const int right = (parts.reset.x >= 0 ? parts.reset.x : header.x) - kMargin;
    return std::max(right - left, 0);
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
    // Cuts a gap into the outline with the background grey. It has to come after the outline and
    // before the arrowhead, which would otherwise lose pixels to it.
    art.Rect(3, 3, 3, 1, FoldGrey(53));
    art.Triangle(2, 1, 7, 3.5, 2, 6, mark);
    return art.Text();
}

XpmText FoldFrameArt(FoldFramePiece piece, int kind)
{
    // A light kind gets the dark frame, as only the warm kind is told apart.
    const FrameShades& f = FoldPanelKind(kind) == kFoldWarm ? kWarmFrame : kDarkFrame;
    switch (piece) {
    case FoldFramePiece::kTopLeft: return Corner(f.left, f.top, false, false);
    case FoldFramePiece::kTopRight: return Corner(f.right, f.top, true, false);
    case FoldFramePiece::kBottomLeft: return Corner(f.left, f.bottom, false, true);
    case FoldFramePiece::kBottomRight: return Corner(f.right, f.bottom, true, true);
    case FoldFramePiece::kTop:
    case FoldFramePiece::kBottom: {
        const Shades& rows = piece == FoldFramePiece::kTop ? f.top : f.bottom;
        XpmArt art(1, int(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            art.Pixel(0, int(i), rows[i]);
        return art.Text();
    }
    case FoldFramePiece::kLeft:
    case FoldFramePiece::kRight: {
        const Shades& cols = piece == FoldFramePiece::kLeft ? f.left : f.right;
        XpmArt art(int(cols.size()), 1);
        for (size_t i = 0; i < cols.size(); ++i)
            art.Pixel(int(i), 0, cols[i]);
        return art.Text();
    }
    }
    // Reached only by a value outside the enum, since each named piece returns above.
    return XpmArt(1, 1).Text();
}

}  // namespace fxsuite
