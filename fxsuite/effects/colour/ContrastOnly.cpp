#include "ContrastOnly.h"

#include "AdvancedBlock.h"
#include "ColourKernel.h"
#include "ParameterSnapshot.h"
#include "SliderMirroring.h"
#include "UiDescriptionXml.h"

#include <algorithm>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kTexts[] = {
    {"ContrastOnly.slider1", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
    {"ContrastOnly.slider2", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"ContrastOnly.slider3", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
};

}  // namespace

const EffectRegistration kContrastOnlyRegistration = {"qvr3::ContrastOnly", &CreateColourEffect<ContrastOnly>, kTexts};

ContrastOnly::ContrastOnly(IPMHostInterface* host) : ColourEffect(host, true, kUIDescription) {}

// ---- defaults and UI description ------------------------------------------------

int32_t ContrastOnly::SetDefaults()
{
    Host().SetInt("slider1val", 50);
    Host().SetInt("slider2val", 50);
    Host().SetInt("slider3val", 0);
    SetAdvancedBlockDefaults(Host());
    return 0;
}

#define FX_CONTRAST_ONLY_SLIDER(key, def)                                \
    "  <row>\n"                                                          \
    "   <control>\n"                                                     \
    "    <slider unit=\"%\">\n"                                          \
    "     <textitem name=\"" key "val\" text=\"@zelQV.ContrastOnly." key \
    "\"/>\n"                                                             \
    "     <minvalue>-100</minvalue>\n"                                   \
    "     <maxvalue>100</maxvalue>\n"                                    \
    "     <minproposed>25</minproposed>\n"                               \
    "     <maxproposed>70</maxproposed>\n"                               \
    "     <default>" def                                                 \
    "</default>\n"                                                       \
    "    </slider>\n"                                                    \
    "   </control>\n"                                                    \
    "  </row>\n"

const char* const ContrastOnly::kUIDescription = FX_DESCRIPTION_BEGIN("Contrast Only")
    FX_CONTRAST_ONLY_SLIDER("slider2", "50") FX_CONTRAST_ONLY_SLIDER("slider1", "50")
        FX_CONTRAST_ONLY_SLIDER("slider3", "0") FX_EMPTY_ROW_XML FX_ADVANCED_BLOCK_XML FX_DESCRIPTION_END;

#undef FX_CONTRAST_ONLY_SLIDER

// ---- parameter update -----------------------------------------------------------

int32_t ContrastOnly::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    if (const int32_t result = ParameterSnapshot(Host())
                                   .Int("slider1val", &contrast_)
                                   .Int("slider2val", &brightness_)
                                   .Int("slider3val", &saturation_)
                                   .Int("slider1adv", &protectShadows_)
                                   .Int("slider2adv", &protectHighlights_)
                                   .Commit())
        return result;

    // Stored values beyond the sliders act as their nearest ends, which
    // keeps every product below in 32 bits.
    contrast_ = (std::clamp(contrast_, -100, 100) + 100) / 2;
    brightness_ = (std::clamp(brightness_, -100, 100) + 100) / 2;
    saturation_ = (std::clamp(saturation_, -100, 100) + 100) / 2;
    protectShadows_ = std::clamp(protectShadows_, 0, 100);
    protectHighlights_ = std::clamp(protectHighlights_, 0, 100);

    // Slope 1 up to 150 %, 2 up to 200 %, 4 above.
    int32_t factor = 2 * contrast_;
    if (factor > 150)
        factor = 2 * factor - 150;
    if (factor > 200)
        factor = 2 * factor - 200;

    luminance_.Reset();
    luminance_.AddOffset(6 * (2 * brightness_ - 100));
    luminance_.ScaleAroundPivot(1024, factor);
    luminance_.Clamp();
    luminance_.SmoothDown(4 * protectHighlights_);
    luminance_.SmoothUp(4 * protectShadows_);
    return 0;
}

int32_t ContrastOnly::ParameterChanged(ParameterChange* change) { return MirrorProtectSliders(*this, change); }

// ---- kernel ---------------------------------------------------------------------

namespace {

struct ContrastOnlyPixel {
    const int32_t* luminance;
    int32_t saturation;  // percent, 0..200

    void operator()(int32_t r, int32_t g, int32_t b, int32_t o[3]) const
    {
        const int32_t l = (r + 2 * g + b) / 4;
        const int32_t y = luminance[l];
        o[0] = y + (r - l) * saturation / 100;
        o[1] = y + (g - l) * saturation / 100;
        o[2] = y + (b - l) * saturation / 100;
    }
};

}  // namespace

int32_t ContrastOnly::RunPath(int32_t path, ProcessRequest* request)
{
    const ContrastOnlyPixel pixel{luminance_.Table(), 2 * saturation_};
    return DispatchColourKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
