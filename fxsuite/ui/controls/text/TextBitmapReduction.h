// The pixel side of rendered text: a text drawn large in white on black is
// cut to its inked box, aligned to the enlargement factors and averaged
// down into an anti-aliased premultiplied RGBA picture. Headless.
#pragma once

#include "imaging/pixels/BitmapImage.h"

#include <cstdint>
#include <vector>

namespace fxsuite {

// The blue samples of the large drawing, rows top to bottom.
struct LargeTextDrawing {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> blue;
};

struct TextColour {
    uint8_t r = 0, g = 0, b = 0;
};

// Each result pixel averages its fx x fy block; samples beyond the drawing's
// edge count as unlit. A drawing without ink gives one transparent pixel.
BitmapImage ReduceTextDrawing(const LargeTextDrawing& drawing, int fx, int fy, TextColour colour);

// Every pixel's colour becomes the colour times its alpha / 255; alpha stays.
BitmapImage RecolourTextPicture(const BitmapImage& picture, TextColour colour);

// Rotated by 90 degrees counter-clockwise.
BitmapImage RotatePictureLeft(const BitmapImage& picture);

enum class TextBitmapFailure {
    kNoDrawing,  // 50 x 20 solid red
    kNoResult,   // 50 x 20, a red frame around a blue inside
};
BitmapImage TextFailurePicture(TextBitmapFailure failure);

}  // namespace fxsuite
