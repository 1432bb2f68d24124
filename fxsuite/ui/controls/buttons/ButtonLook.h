// The button family's rules without a window: which of the ten looks a
// button shows, when a release is a click, which picture an image button
// shows in each look, and a text button's colours.
#pragma once

#include <wx/colour.h>

#include <array>

namespace fxsuite {

struct ButtonFlags {
    bool active = false;
    bool enabled = true;
    bool hot = false;   // the pointer is over the button
    bool held = false;  // the left button went down on it and is still down
    bool pressed = false;
};

// 0 normal, 1 hot, 2 down, 3 hot and down, 4 disabled; 5 to 9 the same for
// an active button.
int ButtonVisualState(const ButtonFlags& flags);
bool IsHotState(int state);

// A release over the button clicks it unless the button is down and is no
// toggle button.
bool ButtonClicks(bool inside, bool pressed, bool toggle);

// Which of the four images (0 normal, 1 hot, 2 down, 3 hot-down) an image
// button shows in each state, given which optional images it has.
enum IconicImage { kIconicNormal, kIconicHot, kIconicDown, kIconicHotDown };
std::array<int, 10> IconicPictureSources(bool hasHot, bool hasDown, bool hasHotDown);

struct TextualColours {
    wxColour normal, hot, disabled;
};
constexpr int kTextualKinds = 5;
int TextualSkinHeight(int kind);  // 0 for a kind without skin
// Default colours for a kind without skin.
TextualColours TextualKindColours(int kind);
const wxColour& TextualTextColour(const TextualColours& colours, int state);

}  // namespace fxsuite
