/*
 * Converts the project's pictures to wxWidgets images by copying the samples into buffers that the
 * image then owns. Bitmaps are built on top of that same conversion, so both results treat alpha
 * and empty pictures alike.
 */
#include "BitmapAdapter.h"

#include <cstdlib>
#include <cstring>

namespace fxsuite {

wxImage ToWxImage(const BitmapImage& picture)
{
    if (!picture.IsOk())
        return wxImage();
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const size_t count = static_cast<size_t>(w) * h;
    // wxImage takes ownership of malloc'ed buffers.
    auto* rgb = static_cast<unsigned char*>(std::malloc(count * 3));
    unsigned char* alpha = picture.HasAlpha() ? static_cast<unsigned char*>(std::malloc(count)) : nullptr;
    const uint8_t* src = picture.GetPixels();
    if (!picture.HasAlpha()) {
        std::memcpy(rgb, src, count * 3);
        return wxImage(w, h, rgb);
    }
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = src + i * 4;
        const int a = p[3];
        alpha[i] = static_cast<unsigned char>(a);
        for (int c = 0; c < 3; ++c) {
            // Dividing by alpha undoes the premultiplication: 100 at alpha 195 gives 130. Zero
            // alpha must not reach the division, and a sample above its alpha would pass 255,
            // hence the cap below.
            const int v = a == 0 ? 0 : p[c] * 255 / a;
            rgb[i * 3 + c] = static_cast<unsigned char>(v > 255 ? 255 : v);
        }
    }
    return wxImage(w, h, rgb, alpha);
}

wxBitmap ToWxBitmap(const BitmapImage& picture)
{
    const wxImage image = ToWxImage(picture);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

}  // namespace fxsuite
