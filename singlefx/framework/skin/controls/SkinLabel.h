// A line of text drawn straight into a window. Setting a text first wipes
// the previous one with the background colour, so no remains are left.
#pragma once

#include "SkinTextControl.h"

namespace singlefx {

// What a label is made with: its place, its face and first text, the window
// it draws into, where the text sits, and its two colours.
struct SkinLabelSetup {
    SkinPlace place;
    SkinFace face;  // its caption is the text the label opens with
    HWindow window = nullptr;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    uint32_t alignment = kAlignLeft;
    Colour textColour = kBlack;
    Colour backColour = kWhite;
};

class SkinLabel : public SkinTextControl {
public:
    static constexpr size_t kTextSize = 255;  // with the terminator
    static constexpr int32_t kFontHeight = 12;

    explicit SkinLabel(const SkinLabelSetup& setup);

    void Reset() override;
    HWindow GetWindow() const override { return window; }
    int32_t OnPaint(int32_t ex, int32_t ey, void* data, int32_t code) override;
    // A format starting with "%" is a run of specifiers: "%f" a number with
    // one decimal, "%i" a whole number, "%s" a string; any other format is
    // the text itself. Repaints at once.
    void SetText(const char* format, std::initializer_list<TextArg> args = {}) override;

    // None of these repaints.
    void SetTextColor(int32_t red, int32_t green, int32_t blue);
    void SetForeColor(Colour colour) { textColour = colour; }
    void SetBackColor(Colour colour) { backColour = colour; }
    // Empties the current and the previous text.
    void ClearTexts();

    const char* Text() const { return text; }
    const char* PreviousText() const { return previous; }

    char text[kTextSize] = {};
    char previous[kTextSize] = {};
    HWindow window;
    char face[256] = {};
    int32_t xOffset;
    int32_t yOffset;
    int32_t weight;
    uint32_t alignment;
    Colour textColour;
    Colour backColour;
};

}  // namespace singlefx
