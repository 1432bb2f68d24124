#include "BWConversion.h"

#include "AdvancedBlock.h"
#include "ColourKernel.h"
#include "ParameterSnapshot.h"
#include "ProtectionCurve.h"
#include "SliderMirroring.h"
#include "UiDescriptionXml.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kTexts[] = {
    {"BWConversion.option1", "B/W Conversion", "S/W-Konvertierung", "Conversión B/N", "Conversion N&B", "白黒変換",
     "흑백 변환"},
    {"BWConversion.option2", "Tonal Enhancer", "Tonwertverstärker", "Potenciador tonal", "Amplificateur tonal",
     "トーン強調", "톤 강조"},
    {"BWConversion.option3", "Dynamic Contrast", "Dynamischer Kontrast", "Contraste dinámico", "Contraste dynamique",
     "ダイナミックコントラスト", "다이내믹 대비"},
    {"BWConversion.slider1", "Filter Color", "Filterfarbe", "Color del filtro", "Couleur du filtre", "フィルターカラー",
     "필터 색상"},
    {"BWConversion.strengthslider", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"BWConversion.slider3", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"BWConversion.slider2", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
    {"BWConversionTonalEnhance.slider1", "Filter Color", "Filterfarbe", "Color del filtro", "Couleur du filtre",
     "フィルターカラー", "필터 색상"},
    {"BWConversionTonalEnhance.strengthslider", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"BWConversionTonalEnhance.slider3", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"BWConversionTonalEnhance.slider4", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
    {"BWConversionDynamicContrast.slider1", "Filter Color", "Filterfarbe", "Color del filtro", "Couleur du filtre",
     "フィルターカラー", "필터 색상"},
    {"BWConversionDynamicContrast.strengthslider", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"BWConversionDynamicContrast.slider3", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"BWConversionDynamicContrast.slider4", "Contrast Enhancer", "Kontrastverstärker", "Potenciador de contraste",
     "Amplificateur de contraste", "コントラスト強調", "대비 강조"},
};

}  // namespace

const EffectRegistration kBWConversionRegistration = {"qvr3::BWConversion", &CreateColourEffect<BWConversion>, kTexts};

namespace {

constexpr int32_t kFirstThumbnail = 1500;
constexpr const char* kThumbnailNames[BWConversion::kThumbnailCount] = {"popupaTE1", "popupaTE2", "popupaTE3"};

}  // namespace

BWConversion::BWConversion(IPMHostInterface* host) : ColourEffect(host, true, kUIDescription)
{
    for (int i = 0; i < kThumbnailCount; ++i)
        thumbnails_[i] = LoadEffectBitmap(kFirstThumbnail + i);
}

BWConversion::~BWConversion()
{
    for (BitmapHandle& thumbnail : thumbnails_)
        FreeEffectBitmap(thumbnail);
}

// ---- defaults and UI description ------------------------------------------------

namespace {

// Every parameter the effect reads, in reading order, with its default and
// the range beyond which a stored value acts as the nearest end. The page
// and the method are choices, not amounts: they are taken as they come.
constexpr struct {
    const char* key;
    int32_t defaultValue;
    int32_t min, max;
} kSettings[BWConversion::kSettingCount] = {
    {"QVRTab", 0, INT32_MIN, INT32_MAX}, {"slider1val", 60, 0, 360},     {"slider2val", 100, 0, 200},
    {"slider3val", 0, -100, 100},        {"slider4val", 30, 0, 100},     {"slider1valTE", 60, 0, 360},
    {"slider2valTE", 100, 0, 200},       {"slider3valTE", 0, -100, 100}, {"popupTE", 0, INT32_MIN, INT32_MAX},
    {"slider1valDC", 60, 0, 360},        {"slider2valDC", 100, 0, 200},  {"slider3valDC", 0, -100, 100},
    {"slider4valDC", 25, 0, 100},        {"slider1adv", 0, 0, 100},      {"slider2adv", 0, 0, 100},
};

}  // namespace

int32_t BWConversion::SetDefaults()
{
    for (const auto& setting : kSettings)
        Host().SetInt(setting.key, setting.defaultValue);
    Host().SetInt("slider1adv_2", 0);
    Host().SetInt("slider2adv_2", 0);
    for (int i = 0; i < kThumbnailCount; ++i)
        Host().SetBitmap(kThumbnailNames[i], thumbnails_[i]);
    return 0;
}

const char* const BWConversion::kUIDescription =
    FX_DESCRIPTION_BEGIN("B/W Conversion")
    "  <row>\n"
    "   <tab name=\"QVRTab\">\n"
    "    <control>\n"
    "     <combobox title=\"Select Style\" alignment=\"center\">\n"
    "      <textitem name=\"stylepopup\" text=\"@zelQV.BWConversion.option1\"/>\n"
    "      <textitem name=\"stylepopup\" text=\"@zelQV.BWConversion.option2\"/>\n"
    "      <textitem name=\"stylepopup\" text=\"@zelQV.BWConversion.option3\"/>\n"
    "     </combobox>\n"
    "    </control>\n"
    // B/W Conversion
    "    <tabpage>\n"
    "     <row><control><slider unit=\"°\">"
    "<textitem name=\"slider1val\" text=\"@zelQV.BWConversion.slider1\"/>"
    "<minvalue>0</minvalue><maxvalue>360</maxvalue><default>60</default><spectrum>true</spectrum>"
    "</slider></control></row>\n"
    "     <row><control><slider unit=\"%\">"
    "<textitem name=\"slider2val\" text=\"@zelQV.BWConversion.strengthslider\"/>"
    "<minvalue>0</minvalue><maxvalue>200</maxvalue><minproposed>60</minproposed><maxproposed>140</maxproposed>"
    "<default>100</default></slider></control></row>\n"
    "     <row><control><slider unit=\"%\">"
    "<textitem name=\"slider3val\" text=\"@zelQV.BWConversion.slider3\"/>"
    "<minvalue>-100</minvalue><maxvalue>100</maxvalue><default>0</default>"
    "<gradient><start>000000</start><end>ffffff</end></gradient></slider></control></row>\n"
    "     <row><control><slider unit=\"%\">"
    "<textitem name=\"slider4val\" text=\"@zelQV.BWConversion.slider2\"/>"
    "<minvalue>0</minvalue><maxvalue>100</maxvalue><minproposed>30</minproposed><maxproposed>70</maxproposed>"
    "<default>30</default></slider></control></row>\n"
    "    </tabpage>\n"
    // Tonal Enhancer
    "    <tabpage>\n"
    "     <row><control><slider unit=\"°\">"
    "<textitem name=\"slider1valTE\" text=\"@zelQV.BWConversionTonalEnhance.slider1\"/>"
    "<minvalue>0</minvalue><maxvalue>360</maxvalue><default>60</default><spectrum>true</spectrum>"
    "</slider></control></row>\n"
    "     <row><control><slider unit=\"%\">"
    "<textitem name=\"slider2valTE\" text=\"@zelQV.BWConversionTonalEnhance.strengthslider\"/>"
    "<minvalue>0</minvalue><maxvalue>200</maxvalue><minproposed>60</minproposed><maxproposed>140</maxproposed>"
    "<default>100</default></slider></control></row>\n"
    "     <row><control><slider unit=\"%\">"
    "<textitem name=\"slider3valTE\" text=\"@zelQV.BWConversionTonalEnhance.slider3\"/>"
    "<minvalue>-100</minvalue><maxvalue>100</maxvalue><default>0</default>"
    "<gradient><start>000000</start><end>ffffff</end></gradient></slider></control></row>\n"
    "     <row>\n"
    "      <col factor=\"50\"><control><label>"
    "<textitem name=\"popupLabel\" text=\"@zelQV.BWConversionTonalEnhance.slider4\"/></label></control></col>\n"
    "      <col factor=\"50\"><control><combobox title=\"Select Colorset\">"
    "<imageitem name=\"popupTE\" image=\"popupaTE1\" text=\"1\"/>"
    "<imageitem name=\"popupTE\" image=\"popupaTE2\" text=\"2\"/>"
    "<imageitem name=\"popupTE\" image=\"popupaTE3\" text=\"3\"/>"
    "</combobox></control></col>\n"
    "     </row>\n"
    "    </tabpage>\n"
    // Dynamic Contrast
    "    <tabpage>\n"
    "     <row><control><slider unit=\"°\">"
    "<textitem name=\"slider1valDC\" text=\"@zelQV.BWConversionDynamicContrast.slider1\"/>"
    "<minvalue>0</minvalue><maxvalue>360</maxvalue><default>60</default><spectrum>true</spectrum>"
    "</slider></control></row>\n"
    "     <row><control><slider unit=\"%\">"
    "<textitem name=\"slider2valDC\" text=\"@zelQV.BWConversionDynamicContrast.strengthslider\"/>"
    "<minvalue>0</minvalue><maxvalue>200</maxvalue><minproposed>60</minproposed><maxproposed>140</maxproposed>"
    "<default>100</default></slider></control></row>\n"
    "     <row><control><slider unit=\"%\">"
    "<textitem name=\"slider3valDC\" text=\"@zelQV.BWConversionDynamicContrast.slider3\"/>"
    "<minvalue>-100</minvalue><maxvalue>100</maxvalue><default>0</default>"
    "<gradient><start>000000</start><end>ffffff</end></gradient></slider></control></row>\n"
    "     <row><control><slider unit=\"%\">"
    "<textitem name=\"slider4valDC\" text=\"@zelQV.BWConversionDynamicContrast.slider4\"/>"
    "<minvalue>0</minvalue><maxvalue>100</maxvalue><default>25</default></slider></control></row>\n"
    "    </tabpage>\n"
    "   </tab>\n"
    "  </row>\n"
    FX_EMPTY_ROW_XML
    FX_ADVANCED_BLOCK_XML
    FX_DESCRIPTION_END;

int32_t BWConversion::ParameterChanged(ParameterChange* change) { return MirrorProtectSliders(*this, change); }

// ---- parameter update -----------------------------------------------------------

namespace {

constexpr int kPageCount = 3;

// Each style darkens through its protection curve even with both
// protections at 0.
constexpr ProtectionConstants kPageProtection[kPageCount] = {
    {6, 6, 4, 180, 2},
    {3, 8, 8, 150, 2},
    {5, 8, 5, 150, 2},
};

// The filter colour and strength each style mixes with.
constexpr struct {
    BWConversion::Setting filterColour, strength;
} kPageMix[kPageCount] = {
    {BWConversion::kFilterColour, BWConversion::kStrength},
    {BWConversion::kFilterColourTE, BWConversion::kStrengthTE},
    {BWConversion::kFilterColourDC, BWConversion::kStrengthDC},
};

bool KnownPage(int32_t page) { return page >= 0 && page < kPageCount; }

}  // namespace

int32_t BWConversion::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    int32_t read[kSettingCount];
    ParameterSnapshot snapshot(Host());
    for (int i = 0; i < kSettingCount; ++i)
        snapshot.Int(kSettings[i].key, &read[i]);
    if (const int32_t result = snapshot.Commit())
        return result;
    for (int i = 0; i < kSettingCount; ++i)
        settings_[i] = std::clamp(read[i], kSettings[i].min, kSettings[i].max);

    const int32_t page = settings_[kPage];
    if (!KnownPage(page))
        return 0;  // the kernels pass such pixels through
    const int32_t p1 = settings_[kProtectShadows];
    const int32_t p2 = settings_[kProtectHighlights];
    BuildProtectionCurve(protection_, p1, p2, kPageProtection[page]);

    ToneCurve& t = tone_;
    t.Reset();
    if (page == 0) {
        const int32_t contrast = settings_[kContrast];
        t.SetLinear(1024, contrast + 80);
        t.Clamp();
        t.Smooth(std::max(3 * contrast / 2, 3));
        t.ApplyGamma(140 - settings_[kBrightness]);
    } else if (page == 1) {
        t.SetLinear(0, settings_[kBrightnessTE] + 100);
        t.Clamp();
        switch (settings_[kMethodTE]) {
        case 0: t.AddSCurve(300, 1600); break;
        case 1: t.AddSCurve(200, 1024); break;
        case 2: t.AddMidtoneBend(200); break;
        default: break;  // no shape of its own
        }
        t.Clamp();
        t.Smooth(100);
        t.Smooth(60);
    } else {
        t.SetLinear(1024 - 10 * settings_[kBrightnessDC], 3 * settings_[kEnhancerDC] + 150);
        t.ApplyGamma(140);
        t.Clamp();
        t.Smooth(50);
        t.SmoothUp(2 * p1);
        t.SmoothDown(2 * p2);
    }
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Weight of a channel whose centre on the hue scale is `centre`: the plain
// distance on 0..360, not taken around the circle.
int32_t ChannelWeight(int32_t centre, int32_t filterColour)
{
    return std::max(3 * (120 - std::abs(centre - filterColour)), 0);
}

struct BWConversionPixel {
    const int32_t* protection;
    const int32_t* tone;
    int32_t weightRed, weightGreen, weightBlue;  // 0..360
    int32_t strength;                            // 0..200

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t r = protection[e0];
        const int32_t g = protection[e1];
        const int32_t b = protection[e2];
        const int32_t luminance = (2 * r + g + b) >> 2;  // red counts twice here
        const int32_t mix = weightBlue * b / 360 + weightGreen * g / 360 + weightRed * r / 360;
        const int32_t grey = tone[ClampWorking(luminance + (mix - luminance) * strength / 100)];
        o[0] = o[1] = o[2] = grey;
    }
};

}  // namespace

int32_t BWConversion::RunPath(int32_t path, ProcessRequest* request)
{
    const int32_t page = settings_[kPage];
    if (!KnownPage(page))
        return DispatchColourKernel(path, Host().GetHost(), request, UnchangedPixel{});
    const int32_t h = settings_[kPageMix[page].filterColour];
    const BWConversionPixel pixel{protection_.Table(),   tone_.Table(),         ChannelWeight(50, h),
                                  ChannelWeight(180, h), ChannelWeight(310, h), settings_[kPageMix[page].strength]};
    return DispatchColourKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
