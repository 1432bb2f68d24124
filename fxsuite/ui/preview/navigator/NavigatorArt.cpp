/*
 * Draws the navigator's pin button as XPM text, one picture for a state from 0 to 3.
 */
#include "NavigatorArt.h"

namespace fxsuite {

namespace preview_art {

XpmText PinButton(int32_t state)
{
    const bool hot = state == 1 || state == 3;
    // Down wins over hot, so states 2 and 3 come out alike and only 0 and 1 differ in their face.
    const bool down = state >= 2;
    const ArtColour face = down  ? RoleColour(ArtRole::kFaceDown)
                           : hot ? RoleColour(ArtRole::kFaceHot)
                                 : RoleColour(ArtRole::kFace);
    XpmArt art(kPinSize, kPinSize, face);
    art.Outline(0, 0, kPinSize, kPinSize, RoleColour(ArtRole::kOutline));
    art.RoundCorners(2, true, true, true, true);
    const ArtColour head = down ? ArtColour{200, 60, 50} : ArtColour{150, 150, 150};
    const ArtColour needle = RoleColour(ArtRole::kArrow);
    // The head leans right when the pin is in, upright when it is out.
    const int lean = down ? 1 : 0;
    art.Rect(5 + lean, 3, 6, 2, head);
    art.Rect(6 + lean, 5, 4, 3, head);
    art.Rect(4 + lean, 8, 8, 2, head);
    art.Rect(7 + lean, 10, 2, 1, needle);
    // The tip stays at x 7 while the rest leans, and loses a row when the pin is in.
    art.Rect(7, 11, 2, down ? 2 : 3, needle);
    return art.Text();
}

}  // namespace preview_art

}  // namespace fxsuite
