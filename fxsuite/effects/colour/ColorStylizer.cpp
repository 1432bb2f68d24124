#include "ColorStylizer.h"

#include "AdvancedBlock.h"
#include "ColourKernel.h"
#include "ParameterSnapshot.h"
#include "ProtectionCurve.h"
#include "SliderMirroring.h"
#include "UiDescriptionXml.h"

#include <algorithm>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kTexts[] = {
    {"ColorStylizer.slider1", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"ColorStylizer.slider2", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
    {"ColorStylizer.slider3", "Color", "Farbe", "Color", "Couleur", "カラー", "색상"},
};

}  // namespace

const EffectRegistration kColorStylizerRegistration = {"qvr3::ColorStylizer", &CreateColourEffect<ColorStylizer>,
                                                       kTexts};

ColorStylizer::ColorStylizer(IPMHostInterface* host) : ColourEffect(host, true, kUIDescription) {}

// ---- defaults and UI description ------------------------------------------------

int32_t ColorStylizer::SetDefaults()
{
    static constexpr double kDefaultColour[3] = {100 / 255.0, 80 / 255.0, 50 / 255.0};
    Host().SetInt("slider1val", 30);
    Host().SetInt("slider2val", 40);
    Host().SetColour("advancedColor1", kDefaultColour);
    std::copy(std::begin(kDefaultColour), std::end(kDefaultColour), colour_);
    SetAdvancedBlockDefaults(Host());
    return 0;
}

const char* const ColorStylizer::kUIDescription =
    FX_DESCRIPTION_BEGIN("Color Stylizer")
    "  <row>\n"
    "   <col factor=\"50\"><control><label><textitem name=\"Color\" text=\"@zelQV.ColorStylizer.slider3\"/>"
    "</label></control></col>\n"
    "   <col factor=\"50\"><control><colorpicker name=\"advancedColor1\" eyedropper=\"true\"/></control></col>\n"
    "  </row>\n"
    "  <row>\n"
    "   <control>\n"
    "    <slider unit=\"%\">\n"
    "     <textitem name=\"slider2val\" text=\"@zelQV.ColorStylizer.slider2\"/>\n"
    "     <minvalue>0</minvalue>\n"
    "     <maxvalue>100</maxvalue>\n"
    "     <minproposed>25</minproposed>\n"
    "     <maxproposed>78</maxproposed>\n"
    "     <default>40</default>\n"
    "    </slider>\n"
    "   </control>\n"
    "  </row>\n"
    "  <row>\n"
    "   <control>\n"
    "    <slider unit=\"%\">\n"
    "     <textitem name=\"slider1val\" text=\"@zelQV.ColorStylizer.slider1\"/>\n"
    "     <minvalue>0</minvalue>\n"
    "     <maxvalue>100</maxvalue>\n"
    "     <minproposed>10</minproposed>\n"
    "     <maxproposed>60</maxproposed>\n"
    "     <default>30</default>\n"
    "    </slider>\n"
    "   </control>\n"
    "  </row>\n"
    FX_EMPTY_ROW_XML
    FX_ADVANCED_BLOCK_XML
    FX_DESCRIPTION_END;

int32_t ColorStylizer::ParameterChanged(ParameterChange* change) { return MirrorProtectSliders(*this, change); }

// ---- parameter update -----------------------------------------------------------

namespace {

// Darkens by 150 even with both protections at 0.
constexpr ProtectionConstants kProtection{3, 4, 5, 150, 2};

}  // namespace

int32_t ColorStylizer::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    if (const int32_t result = ParameterSnapshot(Host())
                                   .Int("slider1val", &saturation_)
                                   .Int("slider2val", &contrast_)
                                   .Colour("advancedColor1", colour_)
                                   .Int("slider1adv", &protectShadows_)
                                   .Int("slider2adv", &protectHighlights_)
                                   .Commit())
        return result;

    // Within the sliders the contrast index stays inside the table; stored
    // values beyond them act as the nearest end.
    saturation_ = std::clamp(saturation_, 0, 100);
    contrast_ = std::clamp(contrast_, 0, 100);
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kProtection);
    contrastCurve_.Reset();
    contrastCurve_.SetLinear(1200, 2 * contrast_ + 100);
    contrastCurve_.Clamp();
    contrastCurve_.Smooth(3 * std::min(contrast_, 130 - contrast_) + 10);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct ColorStylizerPixel {
    const int32_t* protection;
    const int32_t* contrast;
    int32_t tint[3];     // -453..1133
    int32_t saturation;  // 0..100

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t u[3] = {protection[e0], protection[e1], protection[e2]};
        const int32_t grey = (u[0] + u[1] + u[2]) / 3;
        // At most 100/120 of the image's own colour remains; the index lies
        // within -453..3180.
        for (int c = 0; c < 3; ++c)
            o[c] = contrast[grey + (u[c] - grey) * saturation / 120 + tint[c]];
    }
};

}  // namespace

int32_t ColorStylizer::RunPath(int32_t path, ProcessRequest* request)
{
    const int32_t k[3] = {Component(colour_[0]), Component(colour_[1]), Component(colour_[2])};
    const int32_t mean = (k[0] + k[1] + k[2]) / 3;
    ColorStylizerPixel pixel{protection_.Table(), contrastCurve_.Table(), {}, saturation_};
    for (int c = 0; c < 3; ++c)
        pixel.tint[c] = ((2 * k[c] - mean) * 8) / 3;
    return DispatchColourKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
