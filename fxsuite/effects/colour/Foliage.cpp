#include "Foliage.h"

#include "ColourKernel.h"
#include "ParameterSnapshot.h"
#include "UiDescriptionXml.h"

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kTexts[] = {
    {"Foliage.slider1", "Enhance Foliage", "Laub verstärken", "Realzar follaje", "Renforcer le feuillage", "葉を強調",
     "잎 강조"},
    {"Foliage.slider2", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
};

}  // namespace

const EffectRegistration kFoliageRegistration = {"qvr3::Foliage", &CreateColourEffect<Foliage>, kTexts};

Foliage::Foliage(IPMHostInterface* host) : Foliage(host, kUIDescription, 3300, 3) {}

Foliage::Foliage(IPMHostInterface* host, const char* description, int32_t firstThumbnailId, int thumbnailCount)
    : ColourEffect(host, false, description), thumbnailCount_(std::clamp(thumbnailCount, 0, kMaxThumbnails))
{
    for (int i = 0; i < thumbnailCount_; ++i)
        thumbnails_[i] = LoadEffectBitmap(firstThumbnailId + i);
}

Foliage::~Foliage()
{
    for (int i = 0; i < thumbnailCount_; ++i)
        FreeEffectBitmap(thumbnails_[i]);
}

// ---- defaults and UI description ------------------------------------------------

int32_t Foliage::SetDefaults()
{
    static constexpr const char* kThumbnailKeys[kMaxThumbnails] = {"popupa1", "popupa2", "popupa3", "popupa4"};
    Host().SetInt("slider1val", 50);
    Host().SetInt("popup", 0);
    for (int i = 0; i < thumbnailCount_; ++i)
        Host().SetBitmap(kThumbnailKeys[i], thumbnails_[i]);
    return 0;
}

const char* const Foliage::kUIDescription =
    FX_DESCRIPTION_BEGIN("Foliage")
    "  <row>\n"
    "   <col factor=\"50\"><control><label><textitem name=\"popupLabel\" text=\"@zelQV.Foliage.slider2\"/>"
    "</label></control></col>\n"
    "   <col factor=\"50\"><control>\n"
    "    <combobox title=\"Select Value\">\n"
    "     <imageitem name=\"popup\" image=\"popupa1\" text=\"1\"/>\n"
    "     <imageitem name=\"popup\" image=\"popupa2\" text=\"2\"/>\n"
    "     <imageitem name=\"popup\" image=\"popupa3\" text=\"3\"/>\n"
    "    </combobox>\n"
    "   </control></col>\n"
    "  </row>\n"
    "  <row>\n"
    "   <control>\n"
    "    <slider unit=\"%\">\n"
    "     <textitem name=\"slider1val\" text=\"@zelQV.Foliage.slider1\"/>\n"
    "     <minvalue>0</minvalue>\n"
    "     <maxvalue>100</maxvalue>\n"
    "     <default>50</default>\n"
    "    </slider>\n"
    "   </control>\n"
    "  </row>\n"
    FX_EMPTY_ROW_XML
    FX_DESCRIPTION_END;

// ---- parameter update -----------------------------------------------------------

int32_t Foliage::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    if (const int32_t result = ParameterSnapshot(Host()).Int("slider1val", &strength_).Int("popup", &method_).Commit())
        return result;
    // A stored strength beyond the slider acts as its nearest end. The
    // method stays as read: one the combo box does not offer changes nothing.
    strength_ = std::clamp(strength_, 0, 100);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// One functor per method, so the pixel loop carries no branch on it.
template <int Method>
struct FoliagePixel {
    int32_t strength;

    void operator()(int32_t r, int32_t g, int32_t b, int32_t o[3]) const
    {
        const int32_t i = FoliageAmount(r, g, b, strength - 30, strength);
        if constexpr (Method == 0) {
            o[0] = r + i / 2;
            o[1] = g + i / 4;
            o[2] = b - i;
        } else if constexpr (Method == 1) {
            o[0] = r + (2 * i) / 3;
            o[1] = g + i / 2;
            o[2] = b;
        } else {
            const int32_t q = i / 4;
            o[0] = r + q;
            o[1] = g + i / 2;
            o[2] = b - q;
        }
    }
};

}  // namespace

int32_t Foliage::RunPath(int32_t path, ProcessRequest* request)
{
    IPMHostInterface* const host = Host().GetHost();
    switch (method_) {
    case 0: return DispatchColourKernel(path, host, request, FoliagePixel<0>{strength_});
    case 1: return DispatchColourKernel(path, host, request, FoliagePixel<1>{strength_});
    case 2: return DispatchColourKernel(path, host, request, FoliagePixel<2>{strength_});
    default: return DispatchColourKernel(path, host, request, UnchangedPixel{});
    }
}

}  // namespace qvr3
