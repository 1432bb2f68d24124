#include "SkinLabel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "DeviceContext.h"

namespace singlefx {
namespace {

void CopyBounded(char* target, size_t size, const char* source)
{
    std::snprintf(target, size, "%s", source != nullptr ? source : "");
}

}  // namespace

SkinLabel::SkinLabel(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags, SkinControl* parent,
                     const char* initial, const char* faceName, int32_t weight, HWindow window, int32_t xOffset,
                     int32_t yOffset, uint32_t alignment)
    : SkinTextControl(x, y, width, height, flags, parent),
      window(window),
      xOffset(xOffset),
      yOffset(yOffset),
      weight(weight),
      alignment(alignment)
{
    CopyBounded(text, sizeof text, initial);
    CopyBounded(previous, sizeof previous, initial);
    CopyBounded(face, sizeof face, faceName);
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
    std::memcpy(previous, text, sizeof previous);
    if (format == nullptr)
        format = "";
    const size_t length = std::strlen(format);
    if (format[0] == '%') {
        std::string built;
        const TextArg* next = args.begin();
        char piece[64];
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
        CopyBounded(text, sizeof text, format);
    }
    const int32_t originX = parent != nullptr ? parent->AbsoluteX() : 0;
    const int32_t originY = parent != nullptr ? parent->AbsoluteY() : 0;
    OnPaint(originX, originY, window, kSkinPaint);
}

}  // namespace singlefx
