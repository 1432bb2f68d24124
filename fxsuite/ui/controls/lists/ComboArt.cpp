/*
 * Draws the pieces of a combo box face and of an icon list in code and returns them as XPM text. A
 * combo face has a left, a middle and a right piece. ComboPieceArt() first brings the skin into
 * range and replaces states the skin has no look for, then takes the size and colours for that
 * pair, paints the field rows and adds the edge or the arrow on top. The size functions are
 * separate from the drawing, so the same numbers serve both layout and pictures. The results
 * depend only on the arguments.
 */
#include "ComboArt.h"

namespace fxsuite {

namespace {

ArtColour Grey(uint8_t v) { return ArtColour{v, v, v}; }
// Splits a 0xRRGGBB value; bits above the red byte are dropped.
ArtColour Hex(uint32_t rgb) { return ArtColour{uint8_t(rgb >> 16), uint8_t((rgb >> 8) & 0xff), uint8_t(rgb & 0xff)}; }

const ArtColour kComboOutline = Hex(0x161616);

// Skins without pictures of their own for pressed-and-hover or disabled
// borrow those of the pressed or the normal state.
ComboFaceState OwnState(int skin, ComboFaceState state)
{
    if (skin == 2)
        return state;
    if (state == ComboFaceState::kPressedHover)
        return ComboFaceState::kPressed;
    if (state == ComboFaceState::kDisabled)
        return ComboFaceState::kNormal;
    return state;
}

// Expects a number from ComboSkinNumber(). Skins 0 and 2 share the default height.
int SkinHeight(int skin)
{
    switch (skin) {
    case 1: return 19;
    case 3: return 22;
    default: return 18;
    }
}

struct FieldLook {
    ArtColour top, bottom, outline;
};

// The order of the tests decides the look. Skin 1 returns first, with no separate look for hover.
// In skins 0 and 3 hover falls through to the normal colours, as only skin 2 has a hover field.
FieldLook Field(int skin, ComboFaceState state)
{
    const bool pressed = state == ComboFaceState::kPressed || state == ComboFaceState::kPressedHover;
    if (skin == 1)
        return pressed ? FieldLook{Hex(0xdedede), Hex(0xf2f2f2), Hex(0x9f9f9f)}
                       : FieldLook{Hex(0xfcfcfc), Hex(0xe8e8e8), Hex(0x9f9f9f)};
    if (state == ComboFaceState::kDisabled)
        return {Hex(0x3a3a3a), Hex(0x404040), kComboOutline};
    if (pressed)
        return {Hex(0x2a2a2a), Hex(0x484848), kComboOutline};
    if (state == ComboFaceState::kHover && skin == 2)
        return {Hex(0x626262), Hex(0x343434), kComboOutline};
    return {Hex(0x585858), Hex(0x2a2a2a), kComboOutline};
}

// The gradient leaves out the first and last row, which the outline takes: at height 18 it fills
// rows 1 to 16.
void DrawFieldRows(XpmArt& art, const FieldLook& look)
{
    art.VerticalGradient(0, 1, art.Width(), art.Height() - 2, look.top, look.bottom);
    art.Rect(0, 0, art.Width(), 1, look.outline);
    art.Rect(0, art.Height() - 1, art.Width(), 1, look.outline);
}

void DrawButton(XpmArt& art, int skin, ComboFaceState state)
{
    const int w = art.Width();
    const int h = art.Height();
    const bool hot = state == ComboFaceState::kHover || state == ComboFaceState::kPressedHover;
    const bool pressed = state == ComboFaceState::kPressed || state == ComboFaceState::kPressedHover;
    ArtColour top = hot ? Hex(0xbfbfbf) : Hex(0x919191);
    ArtColour bottom = hot ? Hex(0x8e8e8e) : Hex(0x717171);
    // Swapping the ends turns the shading upside down, so the button looks pushed in.
    if (pressed)
        std::swap(top, bottom);
    ArtColour arrow = Hex(0x202020);
    if (skin == 1) {
        top = pressed ? Hex(0x8a8a8a) : (hot ? Hex(0xb4b4b4) : Hex(0xa8a8a8));
        bottom = pressed ? Hex(0xa8a8a8) : Hex(0x8a8a8a);
        arrow = Grey(255);
    }
    art.VerticalGradient(1, 1, w - 2, h - 2, top, bottom);
    art.Rect(0, 0, 1, h, skin == 1 ? Hex(0x9f9f9f) : kComboOutline);
    // For a piece 14 wide and 18 high the centre is (6.5, 9), so the arrow spans x 3 to 10 and y 7
    // to 11.
    const double cx = (w - 1) / 2.0;
    const double cy = h / 2.0;
    art.Triangle(cx - 3.5, cy - 2, cx + 3.5, cy - 2, cx, cy + 2, arrow);
}

}  // namespace

// Any unknown number becomes skin 0, which keeps the index into the width table below in range.
int ComboSkinNumber(int skin) { return skin == 1 || skin == 2 || skin == 3 ? skin : 0; }

wxSize ComboPieceSize(int skin, ComboFaceState state, ComboFacePiece piece)
{
    skin = ComboSkinNumber(skin);
    const int h = SkinHeight(skin);
    const bool pressed = state == ComboFaceState::kPressed || state == ComboFaceState::kPressedHover;
    switch (piece) {
    case ComboFacePiece::kMiddle: return {1, h};
    case ComboFacePiece::kLeft: return {skin == 3 ? 3 : (skin == 2 && pressed ? 5 : 4), h};
    case ComboFacePiece::kRight: break;
    }
    static const int kRightWidths[kComboSkinCount] = {14, 13, 16, 15};
    return {kRightWidths[skin], h};
}

XpmText ComboPieceArt(int skin, ComboFaceState state, ComboFacePiece piece)
{
    skin = ComboSkinNumber(skin);
    // Has to come before the size and the colours are looked up, so that both are chosen for the
    // same state.
    state = OwnState(skin, state);
    const wxSize size = ComboPieceSize(skin, state, piece);
    XpmArt art(size.x, size.y);
    const FieldLook look = Field(skin, state);
    DrawFieldRows(art, look);
    if (piece == ComboFacePiece::kLeft) {
        art.Rect(0, 0, 1, size.y, look.outline);
        // A pressed skin-2 face shows its inner shade one pixel wider.
        if (size.x == 5)
            art.Rect(1, 1, 1, size.y - 2, Hex(0x1e1e1e));
    } else if (piece == ComboFacePiece::kRight) {
        if (skin == 2) {
            // Skin 2 has no button face; its arrow sits directly on the field. At width 16 the
            // centre is x 9.
            const double cx = size.x - 7.0;
            const double cy = size.y / 2.0;
            const ArtColour arrow = state == ComboFaceState::kDisabled ? Hex(0x4a4a4a) : Hex(0x6c6c6c);
            art.Triangle(cx - 3.5, cy - 2, cx + 3.5, cy - 2, cx, cy + 2, arrow);
        } else {
            DrawButton(art, skin, state);
        }
        art.Outline(0, 0, size.x, size.y, look.outline);
        if (skin != 2)
            art.Rect(0, 1, 1, size.y - 2, look.outline);
    }
    return art.Text();
}

wxSize IconicListPieceSize(IconicListPiece piece)
{
    switch (piece) {
    case IconicListPiece::kLightDot: return {5, 5};
    case IconicListPiece::kDarkDot: return {5, 6};
    default: return {1, 18};
    }
}

XpmText IconicListArt(IconicListPiece piece)
{
    const wxSize size = IconicListPieceSize(piece);
    XpmArt art(size.x, size.y);
    switch (piece) {
    case IconicListPiece::kHotBarMiddle: art.VerticalGradient(0, 0, 1, 18, Hex(0xa6a6a6), Hex(0x8b8b8b)); break;
    case IconicListPiece::kHotBarLeft:
    case IconicListPiece::kHotBarRight:
        // The bar's rounded ends: the ends of the rows fade out.
        for (int y = 0; y < 18; ++y) {
            // Runs from 0xa6 in row 0 to 0x8b in row 17.
            const uint8_t grey = uint8_t(0xa6 - (0xa6 - 0x8b) * y / 17);
            const bool corner = y == 0 || y == 17;
            const uint8_t alpha = corner ? 96 : 220;
            // The grey is scaled by its alpha before it is stored: in the top row 166 * 96 / 255
            // gives 62.
            art.AlphaCoded(0, y, uint8_t(grey * alpha / 255), alpha);
        }
        break;
    case IconicListPiece::kLightDot:
    case IconicListPiece::kDarkDot: {
        const uint8_t grey = piece == IconicListPiece::kLightDot ? 0x9a : 0x40;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const double dx = x - 2.0;
                // The centre row is 2 for the light dot and 2.5 for the dark one, which is a row
                // higher.
                const double dy = y - (size.y - 1) / 2.0;
                const double d = dx * dx + dy * dy;
                // Squared distances give a soft round edge. In the light dot an offset of (2, 0)
                // gives 4 and is opaque, (2, 1) gives 5 and is half clear, and the corner (2, 2)
                // gives 8 and is clear.
                const uint8_t alpha = d <= 4.5 ? 255 : (d <= 6.5 ? 128 : 0);
                art.AlphaCoded(x, y, uint8_t(grey * alpha / 255), alpha);
            }
        break;
    }
    }
    return art.Text();
}

}  // namespace fxsuite
