/*
 * Rebuilds an image in another mode, row by row: colour samples pass through the engine in groups
 * of four, with the depth change before or after, while alpha changes only its depth. A second
 * function picks the RGB mode in which HSL and HSB results are written.
 */
#include "ModeConversion.h"

#include <algorithm>
#include <vector>

#include "ColourEngine.h"
#include "fxplugin.h"

namespace fxhost {

HostImage ConvertMode(const HostImage& image, int16_t mode)
{
    if (mode == image.Mode())
        return image;
    const ModeInfo* from = FindMode(image.Mode());
    const ModeInfo* to = FindMode(mode);
    HostImage out(image.Width(), image.Height(), mode, image.HasAlpha());
    out.SetDpi(image.Dpi());
    // A mode missing from the table is no error: the new image goes back with its size, mode and
    // resolution set, but nothing converted into it.
    if (!from || !to)
        return out;
    const ColourEngine& engine = ColourEngine::Instance();
    auto depthOf = [&](uint16_t v) -> uint16_t {
        if (from->depth == to->depth)
            return v;
        return to->depth == 16 ? Host8To16(v) : Host16To8(v);
    };
    // Colour is converted at the larger of the two depths, so going to
    // 16 bits keeps the precision the conversion has.
    const bool widenFirst = to->depth > from->depth;
    // From 8 to 16 bits the engine works on samples already widened, up to 32768; from 16 to 8 it
    // works at the source's range and the result is narrowed afterwards.
    const uint16_t workMax = widenFirst ? 32768 : image.MaxSample();
    const size_t w = static_cast<size_t>(image.Width());
    std::vector<uint16_t> a(4 * w), b(4 * w);
    for (int y = 0; y < image.Height(); ++y) {
        // One row at a time, four samples a colour, so the engine converts the row in one call.
        std::fill(a.begin(), a.end(), 0);
        std::fill(b.begin(), b.end(), 0);
        for (int c = 0; c < from->colourPlanes; ++c) {
            for (size_t x = 0; x < w; ++x) {
                const uint16_t v = image.Sample(c, static_cast<int>(x), y);
                a[4 * x + c] = widenFirst ? depthOf(v) : v;
            }
        }
        if (from->colourSpace == to->colourSpace)
            b = a;
        else
            engine.ConvertSampleRow(from->colourSpace, to->colourSpace, a.data(), b.data(), w, workMax);
        // After widening first, b already holds 16-bit samples, and depthOf would widen them
        // twice.
        for (int c = 0; c < to->colourPlanes; ++c) {
            for (size_t x = 0; x < w; ++x)
                out.SetSample(c, static_cast<int>(x), y, widenFirst ? b[4 * x + c] : depthOf(b[4 * x + c]));
        }
        // Alpha follows the colour planes, so from RGB to CMYK it moves from plane 3 to plane 4.
        if (image.HasAlpha()) {
            for (size_t x = 0; x < w; ++x)
                out.SetSample(to->colourPlanes, static_cast<int>(x), y,
                              depthOf(image.Sample(from->colourPlanes, static_cast<int>(x), y)));
        }
    }
    return out;
}

int16_t WrittenMode(int16_t mode, int fileDepth)
{
    if (mode != plugInModeHSLColor && mode != plugInModeHSBColor)
        return mode;
    return fileDepth == 16 ? plugInModeRGB48 : plugInModeRGBColor;
}

}  // namespace fxhost
