// What a host learns of the module before loading it: one filter entry,
// its menu place and the image modes it takes (the 16-bit ones too).
#include "fxplugin.h"

namespace {

constexpr FxTerminologyKey kTerminology[] = {
    {keyDialogResult, typeInteger, "Dialog result"},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const FxRegistration FxPluginRegistration = {
    FX_REGISTRATION_VERSION,
    kFxKindFilter,
    "PluginMain",
    "Tintora 3.0 Omnia",
    "Zel Software",
    FX_MODE_BIT(plugInModeGrayScale) | FX_MODE_BIT(plugInModeRGBColor) | FX_MODE_BIT(plugInModeCMYKColor) |
        FX_MODE_BIT(plugInModeLabColor) | FX_MODE_BIT(plugInModeGray16) | FX_MODE_BIT(plugInModeRGB48) |
        FX_MODE_BIT(plugInModeLab48) | FX_MODE_BIT(plugInModeCMYK64),
    "in (PSHOP_ImageMode, GrayScaleMode, RGBMode, CMYKMode, LabMode, Gray16Mode, RGB48Mode, Lab48Mode, CMYK64Mode)",
    kFxFlagBigDocument,
    FX_FOURCC('Z', 'e', 'l', 'S'),
    FX_FOURCC('t', 'o', 'm', 'n'),
    "Tintora 3.0 Omnia",
    sizeof kTerminology / sizeof kTerminology[0],
    kTerminology,
};
