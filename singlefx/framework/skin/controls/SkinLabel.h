// A line of text drawn straight into a window. Setting a text first wipes
// the previous one with the background colour, so no remains are left.
#pragma once

#include "SkinTextControl.h"

namespace singlefx {

class SkinLabel : public SkinTextControl {
public:
    static constexpr size_t kTextSize = 255;  // with the terminator
    static constexpr int32_t kFontHeight = 12;

    SkinLabel(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags, SkinControl* parent,
              const char* text, const char* face, int32_t weight, HWindow window, int32_t xOffset, int32_t yOffset,
              uint32_t alignment);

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
    Colour textColour = kBlack;
    Colour backColour = kWhite;
};

}  // namespace singlefx
