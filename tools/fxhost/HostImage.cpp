/*
 * Keeps the table of pixel modes and sizes image samples by it. Modes are found by number, by text
 * or by another depth in the same colour space, and each search walks AllModes(). Results point
 * into that static table, so callers must not free them. HostImage keeps its mode as a number and
 * looks up depth and colour planes on each call.
 */
#include "HostImage.h"

#include <cstdlib>

#include "fxplugin.h"

namespace fxhost {

const std::vector<ModeInfo>& AllModes()
{
    static const std::vector<ModeInfo> modes = {
        {plugInModeGrayScale, "grey8", 1, 8, plugIncolorServicesGraySpace},
        {plugInModeRGBColor, "rgb8", 3, 8, plugIncolorServicesRGBSpace},
        {plugInModeCMYKColor, "cmyk8", 4, 8, plugIncolorServicesCMYKSpace},
        {plugInModeLabColor, "lab8", 3, 8, plugIncolorServicesLabSpace},
        {plugInModeHSLColor, "hsl8", 3, 8, plugIncolorServicesHSLSpace},
        {plugInModeHSBColor, "hsb8", 3, 8, plugIncolorServicesHSBSpace},
        {plugInModeGray16, "grey16", 1, 16, plugIncolorServicesGraySpace},
        {plugInModeRGB48, "rgb16", 3, 16, plugIncolorServicesRGBSpace},
        {plugInModeLab48, "lab16", 3, 16, plugIncolorServicesLabSpace},
        {plugInModeCMYK64, "cmyk16", 4, 16, plugIncolorServicesCMYKSpace},
    };
    return modes;
}

const ModeInfo* FindMode(int16_t mode)
{
    for (const ModeInfo& m : AllModes())
        if (m.mode == mode)
            return &m;
    return nullptr;
}

const ModeInfo* ParseMode(const std::string& text)
{
    for (const ModeInfo& m : AllModes())
        if (text == m.name)
            return &m;
    if (text == "gray8")
        return FindMode(plugInModeGrayScale);
    if (text == "gray16")
        return FindMode(plugInModeGray16);
    // At most three digits are taken, so the number cannot pass 999 and fits int16_t. "12" finds
    // lab16, while "-1" and "1234" give null.
    if (text.empty() || text.size() > 3)
        return nullptr;
    for (char c : text)
        if (c < '0' || c > '9')
            return nullptr;
    return FindMode(static_cast<int16_t>(std::atoi(text.c_str())));
}

int16_t ModeWithDepth(int16_t mode, int depth)
{
    const ModeInfo* m = FindMode(mode);
    if (!m)
        return mode;
    // Depth 16 turns lab8 into lab16; hsl8 has no 16-bit row and comes back unchanged.
    for (const ModeInfo& o : AllModes())
        if (o.colourSpace == m->colourSpace && o.depth == depth)
            return o.mode;
    return mode;
}

HostImage::HostImage(int width, int height, int16_t mode, bool alpha)
    : width_(width), height_(height), mode_(mode), alpha_(alpha)
{
    // The cast makes the whole product size_t, so it is not computed in int.
    samples_.assign(static_cast<size_t>(width) * height * Planes(), 0);
}

int HostImage::Depth() const
{
    const ModeInfo* m = FindMode(mode_);
    return m ? m->depth : 8;
}

int HostImage::ColourPlanes() const
{
    // An unknown mode counts as no colour planes, though Depth() answers 8 for it.
    const ModeInfo* m = FindMode(mode_);
    return m ? m->colourPlanes : 0;
}

}  // namespace fxhost
