/*
 * Keeps the button rules as functions of their arguments, with no state between calls. Looks form
 * two groups of five, so the remainder by 5 gives the look regardless of the active flag.
 */
#include "ButtonLook.h"

namespace fxsuite {

int ButtonVisualState(const ButtonFlags& f)
{
    int state;
    // Disabled outranks the other flags, and held counts only while hot. An active, hot and held
    // button gets 3 + 5 = 8.
    if (!f.enabled)
        state = 4;
    else if (f.hot)
        state = f.held || f.pressed ? 3 : 1;
    else
        state = f.pressed ? 2 : 0;
    return f.active ? state + 5 : state;
}

bool IsHotState(int state) { return state % 5 == 1 || state % 5 == 3; }

bool ButtonClicks(bool inside, bool pressed, bool toggle) { return inside && (!pressed || toggle); }

std::array<int, 10> IconicPictureSources(bool hasHot, bool hasDown, bool hasHotDown)
{
    const int hot = hasHot ? kIconicHot : kIconicNormal;
    const int down = hasDown ? kIconicDown : kIconicNormal;
    // Down is preferred to hot here, and hot has already fallen back to normal if missing.
    const int hotDown = hasHotDown ? kIconicHotDown : hasDown ? kIconicDown : hot;
    return {kIconicNormal, hot, down, hotDown, kIconicNormal, kIconicNormal, hot, down, hotDown, kIconicNormal};
}

namespace {

struct TextualKind {
    int height;
    TextualColours colours;
};

// Indexed by kind, so the order of the rows matters.
const TextualKind kTextual[kTextualKinds] = {
    {18, {wxColour(152, 152, 152), wxColour(223, 223, 223), wxColour(84, 84, 84)}},
    {27, {wxColour(152, 152, 152), wxColour(223, 223, 223), wxColour(84, 84, 84)}},
    {18, {wxColour(67, 67, 67), wxColour(0, 0, 0), wxColour(160, 160, 160)}},
    {27, {wxColour(0, 0, 0), wxColour(0, 0, 0), wxColour(165, 165, 165)}},
    {21, {wxColour(0, 0, 0), wxColour(0, 0, 0), wxColour(165, 165, 165)}},
};

bool KnownKind(int kind) { return kind >= 0 && kind < kTextualKinds; }

}  // namespace

int TextualSkinHeight(int kind) { return KnownKind(kind) ? kTextual[kind].height : 0; }

TextualColours TextualKindColours(int kind)
{
    return KnownKind(kind) ? kTextual[kind].colours
                           : TextualColours{wxColour(0, 0, 0), wxColour(0, 0, 0), wxColour(0, 0, 0)};
}

// The result refers into the colours argument, which must outlive it.
const wxColour& TextualTextColour(const TextualColours& colours, int state)
{
    if (IsHotState(state))
        return colours.hot;
    if (state % 5 == 4)
        return colours.disabled;
    return colours.normal;
}

}  // namespace fxsuite
