/*
 * Paints the dialog frame's small pictures pixel by pixel and hands them back as XPM text. For a
 * button skin, LookOf picks the colours, EdgeWidth and DialogButtonSkinHeight give the size, and
 * DrawDialogButtonSkin lays down face, outline and corners, then keeps the result for later calls.
 * The bar background, the message icon and the title-bar pictures are drawn afresh on each call.
 */
#include "DialogArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace fxsuite {

namespace {

struct SkinLook {
    ArtColour top, bottom, outline, outside;
};

int Clamped(int kind) { return std::clamp(kind, 0, kDialogButtonKinds - 1); }

// Indexes its tables without a check, so the kind must already be clamped, as DrawDialogButtonSkin
// does.
int EdgeWidth(int kind, DialogSkinPiece piece)
{
    static constexpr int left[] = {7, 5, 4}, right[] = {6, 5, 4};
    return piece == DialogSkinPiece::kLeft ? left[kind] : piece == DialogSkinPiece::kRight ? right[kind] : 1;
}

// A state is a plain look from 0 to 4, plus 5 when active. State 7 of kind 0 is therefore look 2,
// with its gradient turned over, and the active outline colour; for kind 2 it looks just like
// state 2.
SkinLook LookOf(int kind, int state)
{
    const bool light = kind == 1;
    // Kind 2 shows its plain looks when active.
    const bool active = state >= 5 && kind != 2;
    const int plain = state % 5;
    SkinLook look;
    look.outside = light ? ArtColour{233, 233, 233} : ArtColour{50, 50, 50};
    if (light) {
        look.top = {244, 244, 244};
        look.bottom = {204, 204, 206};
        look.outline = {128, 128, 132};
    } else {
        look.top = {86, 86, 90};
        look.bottom = {58, 58, 62};
        look.outline = {22, 22, 24};
    }
    switch (plain) {
    case 1:
        look.top = Mix(look.top, {255, 255, 255}, 0.12);
        look.bottom = Mix(look.bottom, {255, 255, 255}, 0.12);
        break;
    case 2:
    case 3: std::swap(look.top, look.bottom); break;
    case 4:
        look.top = look.bottom = light ? ArtColour{176, 176, 178} : ArtColour{66, 66, 68};
        look.outline = light ? ArtColour{150, 150, 152} : ArtColour{40, 40, 42};
        break;
    default: break;
    }
    // Comes after the switch because look 4 sets an outline of its own, which would otherwise
    // overwrite the active colour.
    if (active)
        look.outline = plain == 4 ? Mix(RoleColour(ArtRole::kActive), look.outline, 0.6) : RoleColour(ArtRole::kActive);
    return look;
}

}  // namespace

int DialogButtonSkinHeight(int kind)
{
    static constexpr int heights[] = {28, 23, 18};
    return heights[Clamped(kind)];
}

XpmText DrawDialogButtonSkin(int kind, DialogSkinPiece piece, int state)
{
    kind = Clamped(kind);
    // Clamped before the remainder is taken, since a negative state would give a negative
    // remainder in C++.
    state = std::clamp(state, 0, 9);
    // 3 becomes 2 and 8 becomes 7 before the key is built, so both states share one stored
    // picture.
    if (state % 5 == 3)
        --state;  // hot-down is down
    // Every button of a kind draws the same pieces (thirty a button, a dialog
    // has many): each is drawn once and kept. Buttons are made on the GUI
    // thread only.
    static std::map<std::tuple<int, DialogSkinPiece, int>, XpmText> drawn;
    const auto key = std::make_tuple(kind, piece, state);
    if (const auto found = drawn.find(key); found != drawn.end())
        return found->second;
    const int h = DialogButtonSkinHeight(kind), w = EdgeWidth(kind, piece);
    const SkinLook look = LookOf(kind, state);
    // Kind 0 stands a little inside its height, the others fill it.
    const int inset = kind == 0 ? 2 : 0;
    XpmArt art(w, h, look.outside);
    // For kind 0, 28 high with an inset of 2, the face covers rows 2 to 25 and the lower outline
    // lies on row 25.
    art.VerticalGradient(0, inset, w, h - 2 * inset, look.top, look.bottom);
    art.Rect(0, inset, w, 1, look.outline);
    art.Rect(0, h - inset - 1, w, 1, look.outline);
    if (piece == DialogSkinPiece::kLeft)
        art.Rect(0, inset, 1, h - 2 * inset, look.outline);
    if (piece == DialogSkinPiece::kRight)
        art.Rect(w - 1, inset, 1, h - 2 * inset, look.outline);
    if (piece != DialogSkinPiece::kMiddle && inset > 0) {
        // Keep the rows above and below the face outside the rounding.
        art.Rect(0, 0, w, inset, look.outside);
        art.Rect(0, h - inset, w, inset, look.outside);
    }
    if (piece == DialogSkinPiece::kLeft && inset == 0)
        art.RoundCorners(3, true, false, true, false, look.outside);
    if (piece == DialogSkinPiece::kRight && inset == 0)
        art.RoundCorners(3, false, true, false, true, look.outside);
    // The picture is moved or copied into the map first and returned from there, so a later call
    // with the same key ends at the lookup above.
    return drawn.emplace(key, art.Text()).first->second;
}

XpmText DrawDialogBarBackground(int height)
{
    XpmArt art(1, height, {50, 50, 50});
    // The gradient leaves out row 0, which gets a lighter pixel of its own as the bar's top edge.
    art.VerticalGradient(0, 1, 1, height - 1, {64, 64, 66}, {42, 42, 44});
    art.Pixel(0, 0, {86, 86, 88});
    return art.Text();
}

XpmText DrawMessageIcon()
{
    constexpr int kSide = 38;
    XpmArt art(kSide, kSide);
    const double centre = kSide / 2.0, radius = 17.5;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            // Smooths the rim by the distance from the pixel's middle to the disc's centre: up to
            // 17 the pixel is fully covered, at 17.5 half, and from 18 on not at all.
            const double coverage = std::clamp(radius - d + 0.5, 0.0, 1.0);
            if (coverage <= 0.0) {
                art.AlphaCoded(x, y, 0, 0);
                continue;
            }
            const auto alpha = static_cast<uint8_t>(std::lround(coverage * 255));
            // The mark: a bar and a dot down the middle, in white.
            const bool bar = std::abs(x + 0.5 - centre) < 2.5 && y >= 8 && y < 24;
            const bool dot = std::hypot(x + 0.5 - centre, y + 0.5 - 29.0) < 2.6;
            // Outside the mark the grey falls from 112 at row 0 to about 73 at row 37.
            const double grey = bar || dot ? 255.0 : 72.0 + 40.0 * (kSide - y) / kSide;
            // The grey is multiplied by the coverage as well, so the colour is premultiplied: grey
            // 80 at half coverage is stored as 40 with alpha 128.
            art.AlphaCoded(x, y, static_cast<uint8_t>(std::lround(grey * coverage)), alpha);
        }
    }
    return art.Text();
}

std::array<XpmText, 3> DrawTitleBarButtonArt(int which)
{
    // The order is that of the result: normal, hot, down.
    const uint8_t greys[] = {176, 240, 120};
    std::vector<XpmText> out;
    for (uint8_t grey : greys) {
        XpmArt art(15, 15);
        // The mark spans pixels 3 to 11 of 15, and 14 - i mirrors it: 3 pairs with 11. A value of
        // which other than 0 or 1 draws the square.
        for (int i = 3; i < 12; ++i) {
            if (which == 0) {
                art.AlphaCoded(i, i, grey, 255);
                art.AlphaCoded(14 - i, i, grey, 255);
            } else if (which == 1) {
                art.AlphaCoded(i, 10, grey, 255);
                art.AlphaCoded(i, 11, grey, 255);
            } else {
                art.AlphaCoded(i, 3, grey, 255);
                art.AlphaCoded(i, 11, grey, 255);
                art.AlphaCoded(3, i, grey, 255);
                art.AlphaCoded(11, i, grey, 255);
            }
        }
        out.push_back(art.Text());
    }
    return {out[0], out[1], out[2]};
}

}  // namespace fxsuite
