#include "IndianSummer.h"

#include "ColourKernel.h"
#include "SliderMirroring.h"
#include "UiDescriptionXml.h"

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kTexts[] = {
    {"IndianSummer.slider1", "Enhance Foliage", "Laub verstärken", "Realzar follaje", "Renforcer le feuillage",
     "葉を強調", "잎 강조"},
    {"IndianSummer.slider2", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
};

}  // namespace

const EffectRegistration kIndianSummerRegistration = {"qvr3::IndianSummer", &CreateColourEffect<IndianSummer>, kTexts};

IndianSummer::IndianSummer(IPMHostInterface* host) : Foliage(host, kUIDescription, 3200, 4) {}

// ---- UI description -------------------------------------------------------------

const char* const IndianSummer::kUIDescription =
    FX_DESCRIPTION_BEGIN("Indian Summer")
    "  <row>\n"
    "   <col factor=\"50\"><control><label><textitem name=\"popupLabel\" text=\"@zelQV.IndianSummer.slider2\"/>"
    "</label></control></col>\n"
    "   <col factor=\"50\"><control>\n"
    "    <combobox title=\"Select Value\">\n"
    "     <imageitem name=\"popup\" image=\"popupa1\" text=\"1\"/>\n"
    "     <imageitem name=\"popup\" image=\"popupa2\" text=\"2\"/>\n"
    "     <imageitem name=\"popup\" image=\"popupa3\" text=\"3\"/>\n"
    "     <imageitem name=\"popup\" image=\"popupa4\" text=\"4\"/>\n"
    "    </combobox>\n"
    "   </control></col>\n"
    "  </row>\n"
    "  <row>\n"
    "   <control>\n"
    "    <slider unit=\"%\">\n"
    "     <textitem name=\"slider1val\" text=\"@zelQV.IndianSummer.slider1\"/>\n"
    "     <minvalue>0</minvalue>\n"
    "     <maxvalue>100</maxvalue>\n"
    "     <minproposed>30</minproposed>\n"
    "     <maxproposed>70</maxproposed>\n"
    "     <default>50</default>\n"
    "    </slider>\n"
    "   </control>\n"
    "  </row>\n"
    FX_EMPTY_ROW_XML
    FX_DESCRIPTION_END;

// ---- parameter change -----------------------------------------------------------

int32_t IndianSummer::ParameterChanged(ParameterChange* change) { return MirrorProtectSliders(*this, change); }

// ---- kernel ---------------------------------------------------------------------

namespace {

// One functor per method, so the pixel loop carries no branch on it.
template <int Method>
struct IndianSummerPixel {
    int32_t strength;

    void operator()(int32_t r, int32_t g, int32_t b, int32_t o[3]) const
    {
        const int32_t i = FoliageAmount(r, g, b, (3 * strength - 90) / 2, strength);
        if constexpr (Method == 0) {
            o[0] = r + i;
            o[1] = g - i / 2;
            o[2] = b;
        } else if constexpr (Method == 1) {
            o[0] = r + i;
            o[1] = g - i;
            o[2] = b - i / 2;
        } else if constexpr (Method == 2) {
            o[0] = r + i;
            o[1] = g;
            o[2] = b;
        } else {
            o[0] = r + (3 * i) / 2;
            o[1] = g;
            o[2] = b;
        }
    }
};

}  // namespace

int32_t IndianSummer::RunPath(int32_t path, ProcessRequest* request)
{
    IPMHostInterface* const host = Host().GetHost();
    switch (Method()) {
    case 0: return DispatchColourKernel(path, host, request, IndianSummerPixel<0>{Strength()});
    case 1: return DispatchColourKernel(path, host, request, IndianSummerPixel<1>{Strength()});
    case 2: return DispatchColourKernel(path, host, request, IndianSummerPixel<2>{Strength()});
    case 3: return DispatchColourKernel(path, host, request, IndianSummerPixel<3>{Strength()});
    default: return DispatchColourKernel(path, host, request, UnchangedPixel{});
    }
}

}  // namespace qvr3
