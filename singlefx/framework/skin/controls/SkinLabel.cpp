/*
 * Draws one line of text into a window and replaces it in place. SetText saves the shown text in
 * previous, builds the new one in text and calls OnPaint itself. OnPaint draws previous in the
 * background colour and then text at the same spot, so the two buffers have to change together.
 */
#include "SkinLabel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "DeviceContext.h"

namespace singlefx {
namespace {

// Cuts source to size - 1 characters plus the terminator and turns null into an empty string.
// Passing it through "%s" keeps percent signs in a caption from being read as specifiers.
void CopyBounded(char* target, size_t size, const char* source)
{
    std::snprintf(target, size, "%s", source != nullptr ? source : "");
}

}  // namespace

SkinLabel::SkinLabel(const SkinLabelSetup& setup)
    : SkinTextControl(setup.place),
      window(setup.window),
      xOffset(setup.xOffset),
      yOffset(setup.yOffset),
      weight(setup.face.weight),
      alignment(setup.alignment),
      textColour(setup.textColour),
      backColour(setup.backColour)
{
    CopyBounded(text, sizeof text, setup.face.caption);
    CopyBounded(previous, sizeof previous, setup.face.caption);
    CopyBounded(face, sizeof face, setup.face.typeface);
}

void SkinLabel::Reset()
{
    window = nullptr;
    SkinTextControl::Reset();
}

void SkinLabel::SetTextColor(int32_t red, int32_t green, int32_t blue)
{
    textColour = Rgb(static_cast<uint32_t>(red), static_cast<uint32_t>(green), static_cast<uint32_t>(blue));
}

void SkinLabel::ClearTexts()
{
    text[0] = '\0';
    previous[0] = '\0';
}

int32_t SkinLabel::OnPaint(int32_t ex, int32_t ey, void*, int32_t)
{
    DeviceContext dc(window);
    if (!dc)
        return 1;
    dc->SetFont(face, weight, kFontHeight);
    dc->SetBackgroundOpaque(true);
    dc->SetBackColour(backColour);
    dc->SetTextColour(backColour);
    dc->SetTextAlign(alignment);
    // Right-aligned text ends at ex + xOffset and leaves the label's own x out; other alignments
    // add x.
    const int32_t drawX = (alignment & kAlignRight) != 0 ? WrapAdd(ex, xOffset) : WrapAdd(WrapAdd(ex, x), xOffset);
    const int32_t drawY = WrapAdd(WrapAdd(ey, y), yOffset);
    // The old text in the background colour wipes what was shown.
    dc->TextOut(drawX, drawY, previous, std::strlen(previous));
    dc->SetTextColour(textColour);
    dc->TextOut(drawX, drawY, text, std::strlen(text));
    return 1;
}

void SkinLabel::SetText(const char* format, std::initializer_list<TextArg> args)
{
    // Must run before text changes, since the repaint at the end wipes exactly what previous
    // holds.
    std::memcpy(previous, text, sizeof previous);
    if (format == nullptr)
        format = "";
    const size_t length = std::strlen(format);
    if (format[0] == '%') {
        std::string built;
        const TextArg* next = args.begin();
        char piece[64];
        // Letters are read at positions 1, 3, 5 and so on; the characters between are not checked.
        // With "%i%x%s" and {7, "!"}, i gives "7", x is skipped without using an argument and s
        // gives "!", so the text becomes "7!".
        for (size_t pos = 1; pos <= length && pos < kTextSize; pos += 2) {
            const char letter = format[pos];
            if (letter != 'f' && letter != 'i' && letter != 's')
                continue;
            if (next == args.end())
                break;  // fewer arguments than specifiers
            const TextArg& arg = *next++;
            if (letter == 'f') {
                const double value = arg.kind == TextArg::Kind::kDouble ? arg.real : arg.integer;
                std::snprintf(piece, sizeof piece, "%3.1f", value);
                built += piece;
            } else if (letter == 'i') {
                const int32_t value = arg.kind == TextArg::Kind::kInt ? arg.integer : static_cast<int32_t>(arg.real);
                std::snprintf(piece, sizeof piece, "%i", value);
                built += piece;
            } else if (arg.kind == TextArg::Kind::kString && arg.string != nullptr) {
                built += arg.string;
            }
            // Never more than the buffer holds, however long a string argument is.
            if (built.size() >= kTextSize)
                break;
        }
        CopyBounded(text, sizeof text, built.c_str());
    } else if (length < kTextSize) {
        // A plain format of 255 or more characters does not get here: the old text stays and is
        // painted again.
        CopyBounded(text, sizeof text, format);
    }
    const int32_t originX = parent != nullptr ? parent->AbsoluteX() : 0;
    const int32_t originY = parent != nullptr ? parent->AbsoluteY() : 0;
    OnPaint(originX, originY, window, kSkinPaint);
}

}  // namespace singlefx
