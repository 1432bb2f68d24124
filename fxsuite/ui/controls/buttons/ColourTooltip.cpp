/*
 * Formats a colour as text, choosing the wording by its model: the channel values come first, then
 * the display RGB on a second line for CMYK and LAB.
 */
#include "ColourTooltip.h"

namespace fxsuite {

namespace {

// Ink coverage: 255 is none, 0 is full.
int InkPercent(int channel) { return (25500 - 100 * channel) / 255; }

}  // namespace

wxString ColourTooltip(const ColorExtValue& colour)
{
    const uint16_t* c = colour.components;
    const uint16_t* rgb = colour.values;
    const wxString lineBreak = "\r\n";
    switch (colour.model) {
    case kColorModelRGB: return wxString::Format("R%d G%d B%d", c[0], c[1], c[2]);
    case kColorModelCMYK:
        // Ink percentages are cut, not rounded: channel 128 gives 12700 / 255, shown as 49.
        return wxString::Format("C%d%% M%d%% Y%d%% K%d%% %sR%d G%d B%d", InkPercent(c[0]), InkPercent(c[1]),
                                InkPercent(c[2]), InkPercent(c[3]), lineBreak, rgb[0], rgb[1], rgb[2]);
    // The factor is 100 / 255, and the cast drops the fraction: 254 gives 99.
    case kColorModelGray: return wxString::Format("Gray %d%%", static_cast<int>(c[0] * 0.3921568627450981));
    case kColorModelLAB:
        return wxString::Format("L%d A%d B%d%sR%d G%d B%d", c[0], c[1], c[2], lineBreak, rgb[0], rgb[1], rgb[2]);
    // An unknown model yields an empty text.
    default: return wxString();
    }
}

}  // namespace fxsuite
