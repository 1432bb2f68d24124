/*
 * Calls the host's colour services and display procedure through pointers in the filter record.
 * Both colour functions check that the service exists, fill a zeroed request with MakeInfo, and
 * copy the components back only on noErr. The display path repacks the bitmap into three bytes per
 * pixel and describes that buffer to the host in a pixel map.
 */
#include "HostServices.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace fxsuite {

namespace {

bool HasColourServices(const FilterRecord* record, const int16_t* colour)
{
    return record && record->colorServices && colour;
}

ColorServicesInfo MakeInfo(int16_t selector, int16_t sourceSpace, int16_t resultSpace, const int16_t* colour)
{
    ColorServicesInfo info;
    // Zeroing leaves the reserved pointers null, and the prompt pointer too when the request is a
    // conversion.
    std::memset(&info, 0, sizeof info);
    info.infoSize = static_cast<int32_t>(sizeof info);
    info.selector = selector;
    info.sourceSpace = sourceSpace;
    info.resultSpace = resultSpace;
    std::memcpy(info.colorComponents, colour, sizeof info.colorComponents);
    return info;
}

}  // namespace

int32_t PickHostColour(FilterRecord* record, int16_t space, int16_t* colour, const std::string& prompt)
{
    if (!HasColourServices(record, colour))
        return errPlugInHostInsufficient;
    ColorServicesInfo info = MakeInfo(plugIncolorServicesChooseColor, space, space, colour);
    // Byte 0 holds the length and the text starts at byte 1. With at most 254 bytes of text, byte
    // 255 stays 0, so the text is also zero-terminated.
    Str255 text = {};
    const size_t length = std::min<size_t>(prompt.size(), 254);
    text[0] = static_cast<unsigned char>(length);
    std::memcpy(text + 1, prompt.data(), length);
    // Points at a local buffer, so it is valid only while this function runs.
    info.selectorParameter.pickerPrompt = &text;
    const OSErr result = record->colorServices(&info);
    if (result == noErr)
        std::memcpy(colour, info.colorComponents, sizeof info.colorComponents);
    return result;
}

int32_t ConvertHostColour(FilterRecord* record, int16_t sourceSpace, int16_t resultSpace, int16_t* colour)
{
    if (!HasColourServices(record, colour))
        return errPlugInHostInsufficient;
    ColorServicesInfo info = MakeInfo(plugIncolorServicesConvertColor, sourceSpace, resultSpace, colour);
    const OSErr result = record->colorServices(&info);
    // A refused conversion may leave anything in the components.
    if (result == noErr)
        std::memcpy(colour, info.colorComponents, sizeof info.colorComponents);
    return result;
}

void DisplayPixelsThroughHost(FilterRecord* record, const BitmapImage& bitmap, void* platformContext, IPMPoint point)
{
    if (!record || !record->displayPixels || !bitmap.IsOk())
        return;
    const int width = bitmap.GetWidth(), height = bitmap.GetHeight(), channels = bitmap.GetChannels();
    // Both factors are widened before multiplying, so a large picture does not overflow int.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> rgb(pixels * 3);
    const uint8_t* src = bitmap.GetPixels();
    for (size_t i = 0; i < pixels; ++i) {
        // The source advances by its own channel count and the target by 3, so a fourth channel is
        // skipped. Rows are read as one run with no padding between them.
        rgb[i * 3 + 0] = src[i * channels + 0];
        rgb[i * 3 + 1] = src[i * channels + 1];
        rgb[i * 3 + 2] = src[i * channels + 2];
    }
    PSPixelMap map;
    std::memset(&map, 0, sizeof map);
    map.version = 1;
    map.bounds = VRect{0, 0, height, width};
    map.imageMode = plugInModeRGBColor;
    map.rowBytes = 3 * width;
    map.colBytes = 3;
    map.planeBytes = 1;
    map.baseAddr = rgb.data();
    // The host takes row before column, hence y before x. The map and its pixels are locals that
    // end with this function.
    record->displayPixels(&map, &map.bounds, point.y, point.x, platformContext);
}

}  // namespace fxsuite
