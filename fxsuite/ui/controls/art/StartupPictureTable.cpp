/*
 * Keeps the size, coding and state map of the startup pictures and draws them in code as XPM text.
 * A request names a role and one of its distinct pictures; the layout gives the size, the state
 * map is read backwards to find a button state, and Paint picks a painter from the role. Roles
 * also serve as numbers: they index the table, and skins and frames are reached by adding a piece
 * offset. So the order of entries in MakeLayouts, the order of the enum and the ranges tested in
 * Paint have to change together.
 */
#include "StartupPictureTable.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fxsuite {

namespace {

using R = StartupPicture;
using F = PictureForm;
using C = PictureCoding;

// A state map gives, for each state, the index of the distinct picture that shows it. These three
// have one picture per state.
const std::vector<int> kOne = {0};
const std::vector<int> kThree = {0, 1, 2};
const std::vector<int> kFour = {0, 1, 2, 3};
// Ten button states whose active half repeats the inactive one.
const std::vector<int> kTenRepeat = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4};
// The same, with hot-down repeating down.
const std::vector<int> kTenRepeatDown = {0, 1, 2, 2, 3, 0, 1, 2, 2, 3};
// Every state its own but hot-down, which repeats down, in both halves.
const std::vector<int> kTenActive = {0, 1, 2, 2, 3, 4, 5, 6, 6, 7};
// Four pictures; disabled and the active states repeat normal and the rest.
const std::vector<int> kToolBar = {0, 1, 2, 3, 0, 0, 1, 2, 3, 0};

// One equal width for each distinct picture, whose number is the highest index in the map plus
// one: kTenActive ends at 7, so it gets 8 widths. The map must not be empty, because the largest
// element is dereferenced.
std::vector<int> Same(int width, const std::vector<int>& map)
{
    return std::vector<int>(static_cast<size_t>(*std::max_element(map.begin(), map.end()) + 1), width);
}

// Entries go in role order, as LayoutOf takes the role's value as the position; one added or moved
// without the same change in the enum would give later roles a neighbour's layout. The maps above
// must already be constructed, so the first call has to come after this file's globals are
// initialised.
std::vector<StartupPictureLayout> MakeLayouts()
{
    std::vector<StartupPictureLayout> s;
    auto add = [&s](R role, std::string name, F form, C coding, int height, std::vector<int> widths,
                    const std::vector<int>& map) {
        s.push_back({role, std::move(name), form, coding, height, std::move(widths), map});
    };
    // Adds three neighbouring roles: left, middle and right. The ends have rounded corners and are
    // masked; the middle is a strip one pixel wide with nothing cut away, so it is opaque.
    auto skin = [&](R first, const char* name, int h, std::vector<int> left, std::vector<int> right,
                    const std::vector<int>& map) {
        const std::string base = name;
        add(first, base + "_left", F::kBitmap, C::kMasked, h, std::move(left), map);
        add(R(int(first) + 1), base + "_middle", F::kStrip, C::kOpaque, h, Same(1, map), map);
        add(R(int(first) + 2), base + "_right", F::kBitmap, C::kMasked, h, std::move(right), map);
    };
    s.reserve(size_t(R::kCount));
    skin(R::kBigIconicSmallLeft, "bigiconic_small", 19, Same(3, kTenRepeat), Same(3, kTenRepeat), kTenRepeat);
    // Widths go by distinct picture, not by state, and need one entry for each: the 7s at index 2
    // and 3 are for down and hot-down, and states 5 to 9 reuse the same five.
    skin(R::kBigIconicLargeLeft, "bigiconic_large", 27, {4, 4, 7, 7, 4}, {3, 4, 4, 4, 4}, kTenRepeat);
    skin(TextualPicture(0, SkinPiece::kLeft), "textual0", 18, {4, 4, 5, 5, 4}, Same(4, kTenRepeat), kTenRepeat);
    skin(TextualPicture(1, SkinPiece::kLeft), "textual1", 27, {4, 4, 7, 4}, Same(4, kTenRepeatDown), kTenRepeatDown);
    skin(TextualPicture(2, SkinPiece::kLeft), "textual2", 18, {4, 4, 5, 4}, Same(4, kTenRepeatDown), kTenRepeatDown);
    skin(TextualPicture(3, SkinPiece::kLeft), "textual3", 27, {3, 3, 4, 3}, Same(5, kTenRepeatDown), kTenRepeatDown);
    skin(TextualPicture(4, SkinPiece::kLeft), "textual4", 21, {3, 3, 4, 3, 4, 4, 5, 3}, Same(5, kTenActive),
         kTenActive);
    add(R::kTitleBarTile, "titlebar_tile", F::kBitmap, C::kMasked, 15, {15}, kOne);
    add(R::kToolBarBackground, "toolbar_background", F::kBitmap, C::kMasked, 18, Same(24, kToolBar), kToolBar);
    add(R::kTabMiddle, "tab_middle", F::kStrip, C::kOpaque, 19, Same(1, kFour), kFour);
    add(R::kTabFirstLeftCap, "tab_first_left", F::kBitmap, C::kMasked, 19, {4, 4, 5, 6}, kFour);
    add(R::kTabInnerLeftEdge, "tab_inner_left", F::kBitmap, C::kOpaque, 19, {2, 2, 4, 4}, kFour);
    add(R::kTabLastRightCap, "tab_last_right", F::kBitmap, C::kMasked, 19, {5, 4, 4, 4}, kFour);
    add(R::kTabInnerRightEdge, "tab_inner_right", F::kBitmap, C::kOpaque, 19, Same(2, kFour), kFour);
    add(R::kRadioLeft, "radio_left", F::kBitmap, C::kMasked, 18, Same(27, kFour), kFour);
    add(R::kRadioMiddle, "radio_middle", F::kBitmap, C::kOpaque, 18, Same(27, kFour), kFour);
    add(R::kRadioRight, "radio_right", F::kBitmap, C::kMasked, 18, Same(27, kFour), kFour);
    add(R::kNotebookTopLeft, "notebook_top_left", F::kBitmap, C::kMasked, 8, {7}, kOne);
    add(R::kNotebookBottomLeft, "notebook_bottom_left", F::kBitmap, C::kMasked, 4, {7}, kOne);
    add(R::kNotebookTopBand, "notebook_top", F::kStrip, C::kOpaque, 8, {1}, kOne);
    add(R::kNotebookLeftBand, "notebook_left", F::kStrip, C::kOpaque, 1, {7}, kOne);
    add(R::kNotebookBottomBand, "notebook_bottom", F::kStrip, C::kOpaque, 4, {1}, kOne);
    add(R::kFoldArrowClosed, "fold_arrow_closed", F::kBitmap, C::kMasked, 13, {11}, kOne);
    add(R::kFoldArrowOpen, "fold_arrow_open", F::kBitmap, C::kMasked, 13, {11}, kOne);
    add(R::kScrollDarkTrackTop, "scrolldark_track_top", F::kBitmap, C::kMasked, 13, {18}, kOne);
    add(R::kScrollDarkTrackFill, "scrolldark_track_fill", F::kStrip, C::kOpaque, 1, {18}, kOne);
    add(R::kScrollDarkTrackBottom, "scrolldark_track_bottom", F::kBitmap, C::kMasked, 14, {18}, kOne);
    add(R::kScrollDarkThumbFill, "scrolldark_thumb_fill", F::kStrip, C::kOpaque, 1, {12}, kOne);
    add(R::kScrollDarkGrip, "scrolldark_grip", F::kBitmap, C::kMasked, 8, {12}, kOne);
    add(R::kScrollDarkThumbTop, "scrolldark_thumb_top", F::kBitmap, C::kAlphaCoded, 6, {12}, kOne);
    add(R::kScrollDarkThumbBottom, "scrolldark_thumb_bottom", F::kBitmap, C::kAlphaCoded, 6, {12}, kOne);
    add(R::kScrollSPUp, "scrollsp_up", F::kBitmap, C::kMasked, 11, Same(14, kFour), kFour);
    add(R::kScrollSPDown, "scrollsp_down", F::kBitmap, C::kMasked, 11, Same(14, kFour), kFour);
    add(R::kScrollSPTrackTop, "scrollsp_track_top", F::kBitmap, C::kOpaque, 1, Same(14, kThree), kThree);
    add(R::kScrollSPTrackFill, "scrollsp_track_fill", F::kStrip, C::kOpaque, 1, Same(14, kThree), kThree);
    add(R::kScrollSPTrackBottom, "scrollsp_track_bottom", F::kBitmap, C::kOpaque, 1, Same(14, kThree), kThree);
    add(R::kScrollSPThumbTop, "scrollsp_thumb_top", F::kBitmap, C::kOpaque, 1, Same(11, kThree), kThree);
    add(R::kScrollSPThumbFill, "scrollsp_thumb_fill", F::kStrip, C::kOpaque, 1, Same(11, kThree), kThree);
    add(R::kScrollSPGrip, "scrollsp_grip", F::kBitmap, C::kMasked, 11, Same(11, kThree), kThree);
    add(R::kScrollSPThumbBottom, "scrollsp_thumb_bottom", F::kBitmap, C::kOpaque, 1, Same(11, kThree), kThree);
    struct FrameSize {
        int left, right, title, corner;
    };
    // The corner value is the side of the square bottom corners and also the thickness of the
    // left, right and bottom bands, so that the pieces meet. Kinds 2 and 3 share their sizes.
    const FrameSize frames[] = {{13, 12, 30, 3}, {12, 12, 26, 3}, {7, 6, 16, 2}, {7, 6, 16, 2}};
    for (int k = 0; k < 4; ++k) {
        const FrameSize& f = frames[k];
        const std::string n = "frame" + std::to_string(k) + "_";
        // The eight pieces must be added in the order of their FramePiece values, because
        // FramePicture and Paint count eight roles to a kind.
        add(FramePicture(k, FramePiece::kTopLeft), n + "top_left", F::kBitmap, C::kMasked, f.title, {f.left}, kOne);
        add(FramePicture(k, FramePiece::kTopRight), n + "top_right", F::kBitmap, C::kMasked, f.title, {f.right}, kOne);
        add(FramePicture(k, FramePiece::kTitle), n + "title", F::kStrip, C::kOpaque, f.title, {1}, kOne);
        add(FramePicture(k, FramePiece::kBottomLeft), n + "bottom_left", F::kBitmap, C::kOpaque, f.corner, {f.corner},
            kOne);
        add(FramePicture(k, FramePiece::kBottomRight), n + "bottom_right", F::kBitmap, C::kOpaque, f.corner, {f.corner},
            kOne);
        add(FramePicture(k, FramePiece::kLeft), n + "left", F::kStrip, C::kOpaque, 1, {f.corner}, kOne);
        add(FramePicture(k, FramePiece::kRight), n + "right", F::kStrip, C::kOpaque, 1, {f.corner}, kOne);
        add(FramePicture(k, FramePiece::kBottom), n + "bottom", F::kStrip, C::kOpaque, f.corner, {1}, kOne);
    }
    add(R::kShapeLeftLarge, "shape_left_large", F::kBitmap, C::kTwoColour, 11, {11}, kOne);
    add(R::kShapeRightLarge, "shape_right_large", F::kBitmap, C::kTwoColour, 11, {11}, kOne);
    add(R::kShapeLeftSmall, "shape_left_small", F::kBitmap, C::kTwoColour, 6, {6}, kOne);
    add(R::kShapeRightSmall, "shape_right_small", F::kBitmap, C::kTwoColour, 6, {6}, kOne);
    return s;
}

}  // namespace

namespace {

ArtColour Role(ArtRole role) { return RoleColour(role); }

// The face of a button state: normal, hot, down, hot-down, disabled, and the
// same five tinted for an active button.
ArtColour StateFace(int state)
{
    // States 5 to 9 are the first five again: state 7 is the down face blended with the active
    // colour at 0.45, while state 9, active and disabled, gets only 0.2. Pictures with four states
    // use 0 to 3, so a selected tab takes the down face.
    const int s = state % 5;
    ArtColour c = s == 0   ? Role(ArtRole::kFace)
                  : s == 1 ? Role(ArtRole::kFaceHot)
                  : s == 2 ? Role(ArtRole::kFaceDown)
                  : s == 3 ? Mix(Role(ArtRole::kFaceDown), Role(ArtRole::kFaceHot), 0.5)
                           : Role(ArtRole::kFaceDisabled);
    return state >= 5 ? Mix(c, Role(ArtRole::kActive), s == 4 ? 0.2 : 0.45) : c;
}

ArtColour StateOutline(int state) { return state % 5 == 4 ? Role(ArtRole::kOutlineDisabled) : Role(ArtRole::kOutline); }

bool IsDown(int state) { return state % 5 == 2 || state % 5 == 3; }

// A piece of a horizontally stretched skin: the face as a gradient, an
// outline on its outer sides and rounded outer corners.
XpmArt PaintSkin(SkinPiece piece, int state, int w, int h, bool roundBottom = true)
{
    // The steps paint over one another: gradient, then outline, then corners last, so that the
    // rounding also cuts the ends of the outline.
    const ArtColour face = StateFace(state);
    XpmArt art(w, h, face);
    // A raised face is lit at the top and shaded at the bottom; a pressed one swaps the two.
    const ArtColour top =
        IsDown(state) ? Mix(face, Role(ArtRole::kShadow), 0.4) : Mix(face, Role(ArtRole::kHighlight), 0.3);
    const ArtColour bottom =
        IsDown(state) ? Mix(face, Role(ArtRole::kHighlight), 0.15) : Mix(face, Role(ArtRole::kShadow), 0.35);
    art.VerticalGradient(0, 1, w, h - 2, top, bottom);
    const ArtColour line = StateOutline(state);
    art.Rect(0, 0, w, 1, line);
    art.Rect(0, h - 1, w, 1, line);
    const int radius = std::min(3, w);
    // A middle piece gets no side line and no rounding, so copies of it can stand side by side
    // without a seam. The shading of a pressed left end depends on its width: 7 pixels give
    // columns 1 to 3, 5 give column 1, and 4 or fewer give none.
    if (piece == SkinPiece::kLeft) {
        art.Rect(0, 0, 1, h, line);
        // A pressed button shows its depth in a wider left edge.
        if (IsDown(state) && w > 4)
            art.Rect(1, 1, w - 4, h - 2, Mix(face, Role(ArtRole::kShadow), 0.5));
        art.RoundCorners(radius, true, false, roundBottom, false);
    } else if (piece == SkinPiece::kRight) {
        art.Rect(w - 1, 0, 1, h, line);
        art.RoundCorners(radius, false, true, false, roundBottom);
    }
    return art;
}

// A direction other than the three below leaves the bare background. The triangle is centred and
// sized by the shorter side, less 1.5 pixels: 11 x 13 gives r = 5.5 - 1.5 = 4, so the right arrow
// runs from x 3.5 to 8.5 and from y 2.5 to 10.5.
XpmArt Arrow(int w, int h, int direction, ArtColour colour, ArtColour background = kArtNone)
{
    XpmArt art(w, h, background);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 1.5;
    switch (direction) {
    case 0: art.Triangle(cx - r / 2, cy - r, cx - r / 2, cy + r, cx + r / 2 + 1, cy, colour); break;  // right
    case 1: art.Triangle(cx - r, cy - r / 2, cx + r, cy - r / 2, cx, cy + r / 2 + 1, colour); break;  // down
    case 2: art.Triangle(cx - r, cy + r / 2, cx + r, cy + r / 2, cx, cy - r / 2 - 1, colour); break;  // up
    }
    return art;
}

// Pairs of a light and a dark line, two columns in from each side. The loop test makes room for
// both lines of a pair: at height 8 the pairs start at rows 1, 3 and 5, and row 7 stays empty.
XpmArt Grip(int w, int h, ArtColour face)
{
    XpmArt art(w, h, kArtNone);
    for (int y = 1; y + 1 < h; y += 2) {
        art.Rect(2, y, w - 4, 1, Mix(face, Role(ArtRole::kHighlight), 0.5));
        art.Rect(2, y + 1, w - 4, 1, Mix(face, Role(ArtRole::kShadow), 0.5));
    }
    return art;
}

// A rounded end of a vertical track or thumb.
XpmArt Cap(int w, int h, bool top, ArtColour face, ArtColour line)
{
    XpmArt art(w, h, face);
    art.HorizontalGradient(1, 0, w - 2, h, Mix(face, Role(ArtRole::kHighlight), 0.2),
                           Mix(face, Role(ArtRole::kShadow), 0.3));
    art.Rect(0, 0, 1, h, line);
    art.Rect(w - 1, 0, 1, h, line);
    // Only the rounded end gets a closing line; the other end stays open where the piece
    // continues.
    art.Rect(0, top ? 0 : h - 1, w, 1, line);
    // Held to half the width, so that the two corners do not overlap, and to the height: 18 x 13
    // gives 4.
    const int radius = std::min({4, w / 2, h});
    art.RoundCorners(radius, top, top, !top, !top);
    return art;
}

// An alpha-coded thumb end: opaque grey body fading out at the rounded end.
XpmArt AlphaCap(int w, int h, bool top)
{
    // No start colour is needed, since the loops write each pixel. Grey is scaled by the same
    // cover as alpha, which makes it premultiplied, as LoadAlphaBitmap reads it.
    XpmArt art(w, h);
    const double r = w / 2.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - r;
            const double dy = top ? (h - (y + 0.5)) : (y + 0.5);  // distance from the body
            // The distance is taken from the middle of the body's edge, with the height stretched
            // to the half width, so the end is an ellipse. Cover falls from 1 to 0 over one unit:
            // at 12 x 6, pixel (5, 0) of the top cap lies 5.52 away, over is 0.52 and cover 0.48,
            // so alpha is 122 and grey 86.
            const double over = std::sqrt(dx * dx + dy * dy * (r * r) / (h * h)) - (r - 1);
            const double cover = std::clamp(1.0 - over, 0.0, 1.0);
            const auto alpha = static_cast<uint8_t>(std::lround(cover * 255));
            const auto grey = static_cast<uint8_t>(std::lround(cover * (140 + 40 * (1 - dx * dx / (r * r)))));
            art.AlphaCoded(x, y, grey, alpha);
        }
    }
    return art;
}

// Kinds 2 and 3 take the panel colour and a smaller corner radius. An odd kind starts its title
// from the plain light title colour, but kind 1 then replaces both ends of the gradient, so that
// choice shows only in kind 3.
XpmArt PaintFrame(FramePiece piece, int kind, int w, int h)
{
    const ArtColour frame = kind >= 2 ? Role(ArtRole::kPanel) : Role(ArtRole::kFrame);
    ArtColour titleTop =
        kind % 2 ? Role(ArtRole::kTitleLight) : Mix(Role(ArtRole::kTitleLight), Role(ArtRole::kHighlight), 0.2);
    ArtColour titleBottom = Role(ArtRole::kTitle);
    if (kind == 1) {
        // Kind 1 writes its title in dark grey (53, 53, 53): a light bar keeps it readable.
        titleTop = ArtColour{236, 237, 240};
        titleBottom = ArtColour{190, 193, 200};
    }
    XpmArt art(w, h, frame);
    switch (piece) {
    case FramePiece::kTopLeft:
    case FramePiece::kTopRight:
    case FramePiece::kTitle: {
        const bool left = piece == FramePiece::kTopLeft, right = piece == FramePiece::kTopRight;
        art.VerticalGradient(0, 0, w, h, titleTop, titleBottom);
        art.Rect(0, 0, w, 1, Role(ArtRole::kOutline));
        if (left)
            art.Rect(0, 0, 1, h, Role(ArtRole::kOutline));
        if (right)
            art.Rect(w - 1, 0, 1, h, Role(ArtRole::kOutline));
        // Rounding follows the outline so that it cuts the outline's corner too. The title strip
        // has neither flag set and stays square, so it can be repeated sideways.
        art.RoundCorners(std::min(w, kind >= 2 ? 5 : 9), left, right, false, false);
        break;
    }
    case FramePiece::kLeft:
    case FramePiece::kRight:
    case FramePiece::kBottom:
    case FramePiece::kBottomLeft:
    case FramePiece::kBottomRight: {
        // The frame darkens toward the outside.
        if (piece == FramePiece::kBottom)
            art.VerticalGradient(0, 0, w, h, frame, Role(ArtRole::kOutline));
        else if (piece == FramePiece::kLeft)
            art.HorizontalGradient(0, 0, w, h, Role(ArtRole::kOutline), frame);
        else if (piece == FramePiece::kRight)
            art.HorizontalGradient(0, 0, w, h, frame, Role(ArtRole::kOutline));
        else
            art.Outline(0, 0, w, h, Role(ArtRole::kOutline));
        break;
    }
    }
    return art;
}

// Black inside the dialog, white where its corner is cut away.
XpmArt ShapeCorner(int size, bool left)
{
    XpmArt art(size, size, {0, 0, 0});
    // The radius equals the size, so the curve spans the whole square; the last argument is the
    // colour of the part cut away.
    art.RoundCorners(size, left, !left, false, false, {255, 255, 255});
    return art;
}

// Chooses the painter from the role's place in the enum. Skins and frames are runs of equal
// length, so piece and kind come from a division; this holds only while the skins come first, each
// as left, middle, right. The state is the one found by DrawStartupPicture, not the index of the
// distinct picture.
XpmArt Paint(StartupPicture role, int state, int w, int h)
{
    const int r = static_cast<int>(role);
    if (r <= static_cast<int>(R::kTextual4Right)) {
        const auto piece = static_cast<SkinPiece>((r - static_cast<int>(R::kBigIconicSmallLeft)) % 3);
        if (piece == SkinPiece::kMiddle) {
            XpmArt middle = PaintSkin(SkinPiece::kMiddle, state, w, h);
            return middle;
        }
        return PaintSkin(piece, state, w, h);
    }
    if (r >= static_cast<int>(R::kFrame0TopLeft) && r <= static_cast<int>(R::kFrame3Bottom)) {
        // Undoes FramePicture: index 19 is kind 19 / 8 = 2 and piece 19 % 8 = 3.
        const int index = r - static_cast<int>(R::kFrame0TopLeft);
        return PaintFrame(static_cast<FramePiece>(index % 8), index / 8, w, h);
    }
    // Tab, radio and scroll bar states: 0 normal, 1 hot, 2 selected or
    // pressed, 3 hot and selected (tabs, radio) or disabled (arrows).
    switch (role) {
    case R::kTitleBarTile: {
        XpmArt art(w, h, Role(ArtRole::kTitle));
        art.VerticalGradient(1, 1, w - 2, h - 2, Role(ArtRole::kFaceLight), Role(ArtRole::kFace));
        art.Outline(0, 0, w, h, Role(ArtRole::kOutline));
        art.RoundCorners(3, true, true, true, true);
        return art;
    }
    case R::kToolBarBackground: {
        // A tool bar button is one whole picture, so a left end is painted and then given the
        // right line and right corners that it lacks.
        XpmArt art = PaintSkin(SkinPiece::kLeft, state, w, h);
        art.Rect(w - 1, 0, 1, h, StateOutline(state));
        art.RoundCorners(3, false, true, false, true);
        return art;
    }
    case R::kTabMiddle: return PaintSkin(SkinPiece::kMiddle, state, w, h, false);
    case R::kTabFirstLeftCap: return PaintSkin(SkinPiece::kLeft, state, w, h, false);
    case R::kTabLastRightCap: return PaintSkin(SkinPiece::kRight, state, w, h, false);
    case R::kTabInnerLeftEdge:
    case R::kTabInnerRightEdge: {
        XpmArt art = PaintSkin(SkinPiece::kMiddle, state, w, h, false);
        // The divider starts at row 1 and is h - 2 long, so the top and bottom lines stay whole.
        art.Rect(role == R::kTabInnerLeftEdge ? 0 : w - 1, 1, 1, h - 2, Role(ArtRole::kShadow));
        return art;
    }
    case R::kRadioLeft:
    case R::kRadioMiddle:
    case R::kRadioRight: {
        const auto piece = role == R::kRadioLeft    ? SkinPiece::kLeft
                           : role == R::kRadioRight ? SkinPiece::kRight
                                                    : SkinPiece::kMiddle;
        XpmArt art = PaintSkin(piece, state, w, h);
        // Left and middle close with a divider in their last column; the right piece already has
        // its outline there.
        if (piece != SkinPiece::kRight)
            art.Rect(w - 1, 1, 1, h - 2, Role(ArtRole::kShadow));
        return art;
    }
    case R::kNotebookTopLeft: {
        XpmArt art(w, h, Role(ArtRole::kPanel));
        art.Rect(0, 0, w, 1, Role(ArtRole::kOutline));
        art.Rect(0, 0, 1, h, Role(ArtRole::kOutline));
        art.RoundCorners(4, true, false, false, false);
        return art;
    }
    case R::kNotebookBottomLeft: {
        XpmArt art(w, h, Role(ArtRole::kPanel));
        art.Rect(0, h - 1, w, 1, Role(ArtRole::kOutline));
        art.Rect(0, 0, 1, h, Role(ArtRole::kOutline));
        art.RoundCorners(3, false, false, true, false);
        return art;
    }
    case R::kNotebookTopBand: {
        XpmArt art(w, h, Role(ArtRole::kPanel));
        art.Rect(0, 0, w, 1, Role(ArtRole::kOutline));
        return art;
    }
    case R::kNotebookLeftBand: {
        XpmArt art(w, h, Role(ArtRole::kPanel));
        art.Rect(0, 0, 1, h, Role(ArtRole::kOutline));
        return art;
    }
    case R::kNotebookBottomBand: {
        XpmArt art(w, h, Role(ArtRole::kPanel));
        art.Rect(0, h - 1, w, 1, Role(ArtRole::kOutline));
        return art;
    }
    case R::kFoldArrowClosed: return Arrow(w, h, 0, Role(ArtRole::kArrow));
    case R::kFoldArrowOpen: return Arrow(w, h, 1, Role(ArtRole::kArrow));
    case R::kScrollDarkTrackTop: return Cap(w, h, true, Role(ArtRole::kTrack), Role(ArtRole::kOutline));
    case R::kScrollDarkTrackBottom: return Cap(w, h, false, Role(ArtRole::kTrack), Role(ArtRole::kOutline));
    case R::kScrollDarkTrackFill:
    case R::kScrollSPTrackFill:
    case R::kScrollSPTrackTop:
    case R::kScrollSPTrackBottom: {
        // State 0 keeps the plain track colour, 1 blends in the hot face at 0.15 and 2 at 0.30.
        // The dark track has one state, so its factor is 0.
        const ArtColour track = Mix(Role(ArtRole::kTrack), Role(ArtRole::kFaceHot), state * 0.15);
        XpmArt art(w, h, track);
        art.HorizontalGradient(1, 0, w - 2, h, Mix(track, Role(ArtRole::kShadow), 0.5), track);
        art.Rect(0, 0, 1, h, Role(ArtRole::kOutline));
        art.Rect(w - 1, 0, 1, h, Role(ArtRole::kOutline));
        if (role == R::kScrollSPTrackTop || role == R::kScrollSPTrackBottom)
            art.Rect(1, 0, w - 2, h, Mix(Role(ArtRole::kOutline), track, 0.5));
        return art;
    }
    case R::kScrollDarkThumbFill:
    case R::kScrollSPThumbFill:
    case R::kScrollSPThumbTop:
    case R::kScrollSPThumbBottom: {
        // The blend is 0, 0.2 or 0.4 for the three states; kScrollSPGrip uses the same formula, so
        // the grip changes along with the thumb.
        const ArtColour thumb = Mix(Role(ArtRole::kThumb), Role(ArtRole::kHighlight), state * 0.2);
        XpmArt art(w, h, thumb);
        art.HorizontalGradient(1, 0, w - 2, h, Mix(thumb, Role(ArtRole::kHighlight), 0.3),
                               Mix(thumb, Role(ArtRole::kShadow), 0.3));
        art.Rect(0, 0, 1, h, Role(ArtRole::kOutline));
        art.Rect(w - 1, 0, 1, h, Role(ArtRole::kOutline));
        if (role == R::kScrollSPThumbTop || role == R::kScrollSPThumbBottom)
            art.Rect(1, 0, w - 2, h, Mix(Role(ArtRole::kOutline), thumb, 0.5));
        return art;
    }
    case R::kScrollDarkGrip: return Grip(w, h, Role(ArtRole::kThumb));
    case R::kScrollSPGrip: return Grip(w, h, Mix(Role(ArtRole::kThumb), Role(ArtRole::kHighlight), state * 0.2));
    case R::kScrollDarkThumbTop: return AlphaCap(w, h, true);
    case R::kScrollDarkThumbBottom: return AlphaCap(w, h, false);
    case R::kScrollSPUp:
    case R::kScrollSPDown: {
        // State 3 is taken out before the blend, which would otherwise go on to 0.9. States 0 to 2
        // give 0, 0.3 and 0.6.
        const ArtColour colour =
            state == 3 ? Role(ArtRole::kFaceDisabled) : Mix(Role(ArtRole::kArrow), Role(ArtRole::kActive), state * 0.3);
        return Arrow(w, h, role == R::kScrollSPUp ? 2 : 1, colour);
    }
    case R::kShapeLeftLarge:
    case R::kShapeLeftSmall: return ShapeCorner(w, true);
    case R::kShapeRightLarge:
    case R::kShapeRightSmall: return ShapeCorner(w, false);
    default: return XpmArt(w, h, Role(ArtRole::kFace));
    }
}

}  // namespace

// Each skin takes three roles, so kind 2 starts 6 after kTextual0Left. A kind outside 0 to 4 goes
// to the nearest valid one: 9 is read as 4. The piece is not clamped.
StartupPicture TextualPicture(int kind, SkinPiece piece)
{
    return static_cast<StartupPicture>(static_cast<int>(R::kTextual0Left) + std::clamp(kind, 0, 4) * 3 +
                                       static_cast<int>(piece));
}

// Eight roles to a kind: kind 2 starts 16 after kFrame0TopLeft, and kind 7 is treated as 3.
StartupPicture FramePicture(int kind, FramePiece piece)
{
    return static_cast<StartupPicture>(static_cast<int>(R::kFrame0TopLeft) + std::clamp(kind, 0, 3) * 8 +
                                       static_cast<int>(piece));
}

const std::vector<StartupPictureLayout>& StartupPictureLayouts()
{
    // Built once, on the first call, even when threads call at the same time, and kept until the
    // program ends, so references into the table stay valid.
    static const std::vector<StartupPictureLayout> layouts = MakeLayouts();
    return layouts;
}

const StartupPictureLayout& LayoutOf(StartupPicture role)
{
    // A value past the last entry makes at throw std::out_of_range.
    return StartupPictureLayouts().at(static_cast<size_t>(role));
}

XpmText DrawStartupPicture(StartupPicture role, int distinct)
{
    const StartupPictureLayout& layout = LayoutOf(role);
    // The state a distinct picture is drawn for: the first that uses it.
    const auto first = std::find(layout.stateMap.begin(), layout.stateMap.end(), distinct);
    // With kTenActive, picture 3 is first used by state 4 and so is painted as disabled; passing
    // the index itself would paint it as hot-down. An index missing from the map falls back to 0
    // here, but it has no width either, so the lookup below throws std::out_of_range.
    const int state = first == layout.stateMap.end() ? 0 : static_cast<int>(first - layout.stateMap.begin());
    const int width = layout.widths.at(static_cast<size_t>(distinct));
    return Paint(role, state, width, layout.height).Text();
}

}  // namespace fxsuite
