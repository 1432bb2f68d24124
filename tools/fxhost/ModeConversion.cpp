/*
 * Converts an image pixel by pixel to another host mode. Samples are widened before the colour
 * step when the target is deeper and narrowed after it when it is shallower; the engine is called
 * only when the colour space changes. The transparency plane bypasses the engine.
 */
#include "ModeConversion.h"

#include "ColourEngine.h"

namespace fxhost {

HostImage ConvertMode(const HostImage& image, int16_t mode) {
    if (mode == image.Mode()) return image;
    const ModeInfo* from = FindMode(image.Mode());
    const ModeInfo* to = FindMode(mode);
    HostImage out(image.Width(), image.Height(), mode, image.HasAlpha());
    out.SetDpi(image.Dpi());
    if (!from || !to) return out;
    const ColourEngine& engine = ColourEngine::Instance();
    auto depthOf = [&](uint16_t v) -> uint16_t {
        if (from->depth == to->depth) return v;
        return to->depth == 16 ? Host8To16(v) : Host16To8(v);
    };
    // Colour is converted at the larger of the two depths, so going to
    // 16 bits keeps the precision the conversion has.
    const bool widenFirst = to->depth > from->depth;
    // From 8 to 16 bits the engine sees widened samples, 0..32768; otherwise it keeps the source's
    // own range.
    const uint16_t workMax = widenFirst ? 32768 : image.MaxSample();
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            uint16_t a[4] = {}, b[4] = {};
            for (int c = 0; c < from->colourPlanes; ++c)
                a[c] = widenFirst ? depthOf(image.At(c, x, y)) : image.At(c, x, y);
            if (from->colourSpace == to->colourSpace) {
                for (int c = 0; c < 4; ++c) b[c] = a[c];
            } else {
                engine.ConvertSamples(from->colourSpace, to->colourSpace, a, b, workMax);
            }
            for (int c = 0; c < to->colourPlanes; ++c) out.At(c, x, y) = widenFirst ? b[c] : depthOf(b[c]);
            // Transparency follows the colour planes, so from RGB to CMYK it moves from plane 3 to
            // plane 4.
            if (image.HasAlpha())
                out.At(to->colourPlanes, x, y) = depthOf(image.At(from->colourPlanes, x, y));
        }
    return out;
}

}  // namespace fxhost
