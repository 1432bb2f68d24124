// A 5 x 7 pixel font for the captions drawn into the skin artwork.
#pragma once

#include <cstdint>
#include <string_view>

#include "fxplatform/RasterImage.h"

namespace singlefx {

constexpr int32_t kGlyphWidth = 5;
constexpr int32_t kGlyphHeight = 7;
constexpr int32_t kGlyphAdvance = 6;

// Rows of the character, bit 4 the leftmost pixel; blank for characters
// the font lacks (lower case is drawn as upper case).
const uint8_t* GlyphRows(char character);

int32_t CaptionWidth(std::string_view text, int32_t scale = 1);
// Draws the text with its top-left corner at (x, y), each font pixel a
// scale x scale square.
void DrawCaption(RasterImage& image, int32_t x, int32_t y, std::string_view text, Colour colour, int32_t scale = 1);

}  // namespace singlefx
