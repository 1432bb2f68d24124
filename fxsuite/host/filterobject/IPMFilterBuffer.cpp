/*
 * Draws a preview buffer into an image, with extra display types that show the control-point mask
 * as grey or as red over the picture. Render sorts out the display type, leaves the picture to the
 * base class and the mask to RenderMask. RenderMask finds the buffer pixel for each image pixel
 * from the zoom and the buffer's scale, and only reads the mask, which an earlier processing run
 * has made.
 */
#include "IPMFilterBuffer.h"

#include <wx/image.h>

#include <algorithm>
#include <cstring>

namespace fxsuite {

wxIMPLEMENT_DYNAMIC_CLASS(IPMFilterBuffer, PreviewBufferFiltered);

IPMFilterBuffer::~IPMFilterBuffer()
{
    FreeImage(mask_);
    FreeImage(effect_);
}

void IPMFilterBuffer::Render(wxImage& image, const IPMRect& rect, int32_t numerator, int32_t denominator,
                             int32_t displayType)
{
    const bool maskView = displayType >= kDisplayMaskPlane0 && displayType <= kDisplayMaskOverPlane2;
    if (!maskView || !filter_) {
        PreviewBuffer::Render(image, rect, numerator, denominator, displayType);
        return;
    }
    // Type 15 is mask plane 0 as grey; types from 18 on count their planes from 0 again, so 20 is
    // plane 2.
    if (displayType < kDisplayMaskOverPlane0) {
        RenderMask(image, rect, numerator, denominator, displayType - kDisplayMaskPlane0, false);
        return;
    }
    // The picture must be there first, as the overlay mixes red into the pixels it finds.
    PreviewBuffer::Render(image, rect, numerator, denominator, kDisplayColour);
    RenderMask(image, rect, numerator, denominator, displayType - kDisplayMaskOverPlane0, true);
}

void IPMFilterBuffer::RenderMask(wxImage& image, const IPMRect& rect, int32_t numerator, int32_t denominator,
                                 int32_t plane, bool overlay) const
{
    // Without a usable mask the image stays as it is, so an overlay view shows the plain picture.
    if (!mask_ || mask_->tileCount < 1 || plane >= mask_->channels || numerator < 1 || denominator < 1)
        return;
    unsigned char* pixels = image.IsOk() ? image.GetData() : nullptr;
    if (!pixels || rect.w <= 0 || rect.h <= 0)
        return;
    // Computed in 64 bits so that x + w cannot overflow; a rectangle reaching outside the buffer's
    // own draws nothing.
    const int64_t right = int64_t{rect.x} + rect.w - 1, bottom = int64_t{rect.y} + rect.h - 1;
    if (rect.x < rect_.x || rect.y < rect_.y || right >= int64_t{rect_.x} + rect_.w ||
        bottom >= int64_t{rect_.y} + rect_.h)
        return;

    const int32_t s = scale_;
    const int32_t bytes = BytesPerSample(mask_);
    const uint8_t* base = mask_->data[0] + int64_t{plane} * mask_->planeStride[0];
    const int32_t row = mask_->rowStride[0];
    // Buffer pixel of the rectangle's corner and how many the rectangle covers.
    const int32_t left = rect.x / s - bufferRect_.x, top = rect.y / s - bufferRect_.y;
    // A rectangle not starting on a multiple of the scale spans one buffer
    // pixel more than the mask holds: stop at the mask's last one.
    const int32_t columns = static_cast<int32_t>(
        std::min<int64_t>(right / s - rect.x / s + 1, int64_t{std::min(bufferRect_.w, mask_->rects[0].w)} - left));
    // At scale 4, y 6 and h 8 end at 13 and touch buffer rows 1 to 3: three rows, one more than 8
    // / 4.
    const int32_t rows = static_cast<int32_t>(
        std::min<int64_t>(bottom / s - rect.y / s + 1, int64_t{std::min(bufferRect_.h, mask_->rects[0].h)} - top));
    if (left < 0 || top < 0 || columns <= 0 || rows <= 0)
        return;
    auto sample = [&](int32_t bx, int32_t by) -> uint32_t {
        const uint8_t* p = base + int64_t{top + by} * row + int64_t{left + bx} * bytes;
        if (bytes == 1)
            return *p;
        uint16_t v;
        // The row may start at an odd address, hence the copy; the high byte is the grey value, so
        // 0x8000 gives 128.
        std::memcpy(&v, p, 2);
        return v >> 8;
    };
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    auto put = [&](int32_t ix, int32_t iy, uint32_t m) {
        unsigned char* d = pixels + (int64_t{iy} * width + ix) * 3;
        if (!overlay) {
            d[0] = d[1] = d[2] = static_cast<unsigned char>(m);
            return;
        }
        // Mask 51 over a grey of 100 keeps 100 * 204 / 255 = 80 and adds 51 to red: 131, 80, 80.
        // Mask 0 changes nothing.
        d[0] = static_cast<unsigned char>(d[0] * (255 - m) / 255 + m);
        d[1] = static_cast<unsigned char>(d[1] * (255 - m) / 255);
        d[2] = static_cast<unsigned char>(d[2] * (255 - m) / 255);
    };

    // Enlarged or finer than the buffer: each step of d image pixels fills a block of n x n.
    if (numerator > 1 || denominator < s) {
        const int32_t n = numerator, d = denominator;
        for (int32_t j = 0; j < height / n; ++j) {
            const int64_t y = int64_t{rect.y / d} * d + int64_t{j} * d;
            // Rounding down to a multiple of d can land before the first row: with s 4, d 5 and
            // rect.y 9, y is 5 and 1 - 2 = -1 clamps to 0.
            const int32_t by = static_cast<int32_t>(std::clamp<int64_t>(y / s - rect.y / s, 0, rows - 1));
            for (int32_t i = 0; i < width / n; ++i) {
                const int64_t x = int64_t{rect.x / d} * d + int64_t{i} * d;
                const int32_t bx = static_cast<int32_t>(std::clamp<int64_t>(x / s - rect.x / s, 0, columns - 1));
                const uint32_t m = sample(bx, by);
                for (int32_t v = 0; v < n; ++v)
                    for (int32_t u = 0; u < n; ++u)
                        put(i * n + u, j * n + v, m);
            }
        }
        return;
    }
    // Reduced or equal zoom; an image larger than the rectangle is drawn only
    // as far as the buffer reaches.
    const double ratio = static_cast<double>(denominator) / s;
    for (int32_t j = 0; j < height; ++j) {
        // With denominator 4 and scale 2 the ratio is 2, so image row 3 reads buffer row 6.
        const int32_t by = static_cast<int32_t>(j * ratio);
        if (by >= rows)
            break;
        for (int32_t i = 0; i < width; ++i) {
            const int32_t bx = static_cast<int32_t>(i * ratio);
            if (bx >= columns)
                break;
            put(i, j, sample(bx, by));
        }
    }
}

}  // namespace fxsuite
