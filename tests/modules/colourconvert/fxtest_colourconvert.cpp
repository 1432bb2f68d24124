// Test module: converts the filter rectangle from the host's mode to RGB
// planes and back through the imaging library's colour converter, in one
// request. The RGB planes have the image's own sample width unless
// FXTEST_PLANE_KIND (1 or 2) says otherwise. With FXTEST_COLOUR_REPORT set
// to a file name, Start also writes what the host's colour picker, colour
// conversion, pixel display and property procedures gave, one "key=value"
// line each.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "../TestModuleSupport.h"
#include "imaging/hostservices/ColourConverterPS.h"
#include "imaging/hostservices/ExifReader.h"
#include "imaging/hostservices/HostColourPicker.h"
#include "imaging/hostservices/HostRects.h"
#include "imaging/hostservices/HostServices.h"

namespace fxsuite {
namespace {

// Sends the filter rectangle through RGB and back, and so exercises both directions of the colour
// converter. Start maps the image mode to a colour model, optionally writes the report, and
// requests the whole rectangle with the model's colour planes for input and output. The following
// Continue runs ConvertTile on the delivered buffers and then requests empty rectangles, so there
// is no second tile. PluginMain wraps these steps and turns exceptions into result codes.
int32_t ModelOfMode(int16_t mode)
{
    switch (mode) {
    case plugInModeGrayScale:
    case plugInModeGray16: return kColourModelGrey;
    case plugInModeRGBColor:
    case plugInModeRGB48: return kColourModelRGB;
    case plugInModeCMYKColor:
    case plugInModeCMYK64: return kColourModelCMYK;
    case plugInModeLabColor:
    case plugInModeLab48: return kColourModelLab;
    // Start tests for this negative value and refuses the mode, so ConvertTile can use the model
    // without checking it again.
    default: return -1;
    }
}

// Grey has one plane and CMYK four; the remaining models, RGB and Lab, have three.
int ChannelsOfModel(int32_t model) { return model == kColourModelCMYK ? 4 : model == kColourModelGrey ? 1 : 3; }

std::string Components(const int16_t* c)
{
    // The longest text is four times "-32768" with three commas, 27 characters and a NUL, so 64
    // bytes cannot truncate it.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", c[0], c[1], c[2], c[3]);
    return buf;
}

void WriteReport(FilterRecord* r, const char* path)
{
    std::string text;
    int16_t colour[4] = {10, 20, 30, 0};
    const int32_t pick = PickHostColour(r, plugIncolorServicesRGBSpace, colour);
    text += "pick=" + std::to_string(pick) + " " + Components(colour) + "\n";
    int16_t converted[4] = {255, 0, 0, 0};
    const int32_t convert = ConvertHostColour(r, plugIncolorServicesRGBSpace, plugIncolorServicesLabSpace, converted);
    text += "convert=" + std::to_string(convert) + " " + Components(converted) + "\n";
    // Distinct components show in the report whether a call with space number 99 left the array as
    // it was or changed it.
    int16_t refused[4] = {1, 2, 3, 4};
    const int32_t bad = ConvertHostColour(r, 99, plugIncolorServicesRGBSpace, refused);
    text += "convert-unknown=" + std::to_string(bad) + " " + Components(refused) + "\n";

    DisplayPixelsThroughHost(r, BitmapImage(2, 1, 4, {1, 2, 3, 4, 5, 6, 7, 8}), nullptr, IPMPoint{5, 7});

    std::string title, fileName, iso, model;
    IPMSize size{};
    GetHostImageInfo(r, &title, &fileName, &iso, &model, &size);
    text += "title=" + title + "\nfile=" + fileName + "\niso=" + iso + "\nmodel=" + model +
            "\nsize=" + std::to_string(size.width) + "x" + std::to_string(size.height) + "\n";
    // A file that cannot be opened is skipped without an error, and the filter run goes on as if
    // no report had been asked for.
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

void RequestRects(FilterRecord* r, const IPMRect& rect)
{
    SetHostInRect(r, rect);
    SetHostOutRect(r, rect);
    // The empty mask rectangle asks for no mask data, since the conversion covers the rectangle
    // regardless of a selection.
    SetHostMaskRect(r, IPMRect{0, 0, 0, 0});
}

int16_t Start(FilterRecord* r)
{
    SetBigDocumentCoordinates(r, true);
    const int32_t model = ModelOfMode(r->imageMode);
    if (model < 0)
        return filterBadParameters;
    if (const char* report = std::getenv("FXTEST_COLOUR_REPORT"))
        WriteReport(r, report);
    const int planes = ChannelsOfModel(model);
    r->wantLayout = piLayoutTraditional;
    r->inLoPlane = r->outLoPlane = 0;
    // The high plane is inclusive, so CMYK with its four planes asks for 0 to 3.
    r->inHiPlane = r->outHiPlane = static_cast<int16_t>(planes - 1);
    // Rates are 16.16 fixed point; 0x10000 is 1.0, full resolution.
    r->inputRate = r->maskRate = 0x10000;
    RequestRects(r, GetHostFilterRect(r));
    return noErr;
}

void ConvertTile(FilterRecord* r)
{
    const int32_t model = ModelOfMode(r->imageMode);
    const IPMRect rect = GetHostFilterRect(r);
    // Checked before any size is computed, so an empty rectangle or an absent buffer leaves the
    // output untouched.
    if (!r->inData || !r->outData || rect.w <= 0 || rect.h <= 0)
        return;
    const int planes = ChannelsOfModel(model);
    const int bps = fxtest::BytesPerSample(r);
    const fxtest::Steps in = fxtest::InSteps(r, planes), out = fxtest::OutSteps(r, planes);
    int32_t kind = bps == 1 ? kSampleKind8 : kSampleKind16;
    // The override changes only the intermediate RGB planes. The host side keeps its own width in
    // hostKind, so an 8-bit image can travel through 16-bit planes and the reverse.
    if (const char* k = std::getenv("FXTEST_PLANE_KIND"))
        kind = std::atoi(k);
    const ptrdiff_t rgbBytes = kind == kSampleKind8 ? 1 : 2;
    // Size of one RGB plane in bytes, widened before the multiplication. A 100 by 50 rectangle in
    // two-byte samples gives 10000 per plane and 30000 for the three.
    const ptrdiff_t plane = static_cast<ptrdiff_t>(rect.w) * rect.h * rgbBytes;
    std::vector<uint8_t> rgb(static_cast<size_t>(plane) * 3);
    ColourConverterPS converter(r);
    const int32_t hostKind = bps == 1 ? kSampleKind8 : kSampleKind16;
    // The host side uses the steps the host reported, while the RGB side is planar without row
    // padding: one sample to the next pixel, rect.w samples to the next row, one whole plane to
    // the next colour.
    converter.ToRGB(rect.w, rect.h, model, hostKind, in.column, in.row, in.plane, r->inData, kind, rgbBytes,
                    rect.w * rgbBytes, plane, rgb.data());
    // Must follow ToRGB, since it reads the planes that call filled. The same kind and steps
    // describe them here; a difference would make it read samples at the wrong places.
    converter.FromRGB(rect.w, rect.h, model, kind, rgbBytes, rect.w * rgbBytes, plane, rgb.data(), hostKind, out.column,
                      out.row, out.plane, r->outData);
}

int16_t Main(int16_t selector, FilterRecord* r)
{
    switch (selector) {
    case filterSelectorParameters: return noErr;
    case filterSelectorPrepare:
        r->bufferSpace = 0;
        r->maxSpace = 0;
        return noErr;
    case filterSelectorStart: return Start(r);
    case filterSelectorContinue:
        ConvertTile(r);
        // Empty rectangles tell the host that no further Continue is wanted; with the old ones
        // left in place it would deliver the same area again.
        RequestRects(r, IPMRect{0, 0, 0, 0});
        return noErr;
    case filterSelectorFinish: return noErr;
    default: return filterBadParameters;
    }
}

const FxTerminologyKey kKeys[] = {{keyDialogResult, typeInteger, "Result"}};

}  // namespace
}  // namespace fxsuite

// The key count of 1 has to match the length of kKeys, and "PluginMain" has to match the exported
// function below.
FXTEST_EXPORT const FxRegistration FxPluginRegistration = {FX_REGISTRATION_VERSION,
                                                           kFxKindFilter,
                                                           "PluginMain",
                                                           "Test Colour Round Trip...",
                                                           "fxtest",
                                                           fxtest::kAllHostModes,
                                                           "true",
                                                           kFxFlagBigDocument,
                                                           FX_FOURCC('f', 'x', 't', 's'),
                                                           FX_FOURCC('c', 'o', 'n', 'v'),
                                                           "test colour round trip",
                                                           1,
                                                           fxsuite::kKeys};

// Nothing may be thrown across this C entry point, so exceptions end here. Running out of memory,
// for instance on the RGB planes, becomes memFullErr and other exceptions become
// filterBadParameters. On success *result is not written, so the caller's value stays.
FXTEST_EXPORT void PluginMain(int16_t selector, void* record, intptr_t*, int16_t* result)
{
    if (selector == filterSelectorAbout)
        return;
    int16_t r;
    try {
        r = fxsuite::Main(selector, static_cast<FilterRecord*>(record));
    } catch (const std::bad_alloc&) {
        r = memFullErr;
    } catch (...) {
        r = filterBadParameters;
    }
    if (r != noErr)
        *result = r;
}
