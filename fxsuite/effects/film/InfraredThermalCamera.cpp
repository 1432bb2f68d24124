#include "InfraredThermalCamera.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/LazyTable.h"
#include "effects/frame/WorkingBuffer.h"
#include "fxcommon/StandardRandom.h"
#include "params/ParamValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kInfraredThermalCameraTexts[] = {
    {"InfraredThermalCamera.slider1", "Color", "Farbe", "Color", "Couleur", "カラー", "컬러"},
    {"InfraredThermalCamera.slider2", "Smear", "Verwischen", "Difuminar", "Étalement", "にじみ", "번짐"},
    {"InfraredThermalCamera.slider3", "Center Size", "Zentrumsgröße", "Tamaño del centro", "Taille du centre",
     "中心のサイズ", "중심 크기"},
    {"InfraredThermalCamera.slider4", "Type", "Typ", "Tipo", "Type", "タイプ", "유형"},
    {"InfraredThermalCamera.Position.Label", "Place Center", "Zentrum setzen", "Colocar centro", "Placer le centre",
     "中心を配置", "중심 배치"},
    {"DarkenLightenCenter.Position.Tooltip", "Select the center of the effect in the image preview",
     "Wählen Sie das Zentrum des Effekts in der Bildvorschau", "Seleccione el centro del efecto en la vista previa",
     "Sélectionnez le centre de l'effet dans l'aperçu", "プレビューで効果の中心を選択します",
     "미리 보기에서 효과의 중심을 선택하십시오"},
};

// The slider bounds also keep 1 / (Color + 30) finite.
constexpr ParameterEntry kInfraredThermalCameraParameters[] = {
    {.key = "popup",
     .field = &InfraredThermalCameraSettings::type_,
     .text = "InfraredThermalCamera.slider4",
     .control = Control::kImageChoice,
     .choices = InfraredThermalCamera::kTypeCount,
     .itemText = " "},
    {.key = "slider3val",
     .field = &InfraredThermalCameraSettings::centreSize_,
     .text = "InfraredThermalCamera.slider3",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 5,
     .maxProposed = 45,
     .defaultValue = 15},
    {.key = "slider2val",
     .field = &InfraredThermalCameraSettings::smear_,
     .text = "InfraredThermalCamera.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 5,
     .maxProposed = 50,
     .defaultValue = 40},
    {.key = "slider1val",
     .field = &InfraredThermalCameraSettings::colour_,
     .text = "InfraredThermalCamera.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 80,
     .defaultValue = 50},
    CentrePicker("InfraredThermalCamera.Position.Label", &InfraredThermalCameraSettings::point_),
};
constexpr EffectParameters kInfraredThermalCameraTable =
    NumberedTable("Infrared: Thermal Camera", kInfraredThermalCameraParameters, "popup");

// No Advanced block and no protect twins; the margin covers the box blur.
constexpr EffectChoices kInfraredThermalCameraChoices{.integrals = false,
                                                      .margin = 50,
                                                      .changes = ChangeForm::kBase,
                                                      .affects = AffectsForm::kBase,
                                                      .advancedBlock = false};

constexpr int32_t kFirstThumbnail = 3900;
constexpr const char* kThumbnailNames[InfraredThermalCamera::kTypeCount] = {"popupa1", "popupa2"};

}  // namespace

const EffectRegistration kInfraredThermalCameraRegistration = {
    "qvr3::InfraredThermalCamera", &CreateKernelEffect<InfraredThermalCamera>, kInfraredThermalCameraTexts};

InfraredThermalCamera::InfraredThermalCamera(IPMHostInterface* host)
    : FrameEffect(host, kInfraredThermalCameraChoices, kInfraredThermalCameraTable),
      SettingsOf(kInfraredThermalCameraTable)
{
    for (int i = 0; i < kTypeCount; ++i)
        thumbnails_[i] = LoadEffectBitmap(kFirstThumbnail + i);
}

InfraredThermalCamera::~InfraredThermalCamera()
{
    for (BitmapHandle& thumbnail : thumbnails_)
        FreeEffectBitmap(thumbnail);
}

int32_t InfraredThermalCamera::SetDefaults()
{
    FrameEffect::SetDefaults();
    for (int i = 0; i < kTypeCount; ++i)
        Host().SetBitmap(kThumbnailNames[i], thumbnails_[i]);
    return 0;
}

int32_t InfraredThermalCamera::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    return ReadSettings(*this);
}

// ---- kernel ---------------------------------------------------------------------

int32_t InfraredThermalCamera::Distance(int64_t dx, int64_t dy, int32_t width)
{
    // A source one pixel wide has no distance scale: it takes the bound, as
    // all narrow sources do.
    if (width <= 1)
        return 2550;
    const int32_t w1 = width - 1;
    // In double: exact for any image that fits in memory, and a centre
    // placed far outside cannot overflow the squares.
    const double x = static_cast<double>(dx), y = static_cast<double>(dy);
    const double squares = 15 * x * x + 15 * y * y;
    const double d = std::nearbyint(std::sqrt(squares) * 24 / w1 * 100 + 100000 / w1);
    return std::clamp(TruncateToInt32(d), 0, 2550);
}

namespace {

int32_t Level(double v) { return std::clamp(TruncateToInt32(std::nearbyint(v)), 1, 254); }

// The sines of a pixel hang on its distance term and grey level alone: one
// row per term (the distance, 0..2550, plus 2 x 0..3 less 16), three
// sines per level.
constexpr int32_t kTermLeast = -16;
constexpr int32_t kTerms = 2550 + 6 - kTermLeast + 1;

struct ThermalPixel {
    const LazyTable<double>* sines;
    int64_t cx, cy;
    int32_t width;
    int32_t colour, smear, centreSize;
    bool green;
    fxcommon::StandardRandom draws;  // two steps a pixel, on through the rectangle row after row

    // A band of rows starts where the walk from the rectangle's first pixel stands.
    void SkipPixels(int64_t n) { draws.Discard(2 * static_cast<uint64_t>(n)); }

    void operator()(const KernelPixel<1>& px, int32_t o[3])
    {
        int32_t v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = (px.source[k] * (100 - smear) + px.buffer[0][k] * smear) / 100 >> 3;
        const int32_t l = (2 * v[0] + v[1] + v[2]) >> 2;
        const int32_t d = InfraredThermalCamera::Distance(px.x - cx, px.y - cy, width);
        const int32_t r = draws.NextTwo() % 4;
        const int32_t term = d + 2 * r - 16;
        const auto sine = [&](int k) {
            return sines->Get(term - kTermLeast, 3 * l + k, [&] {
                const double y =
                    std::clamp(static_cast<double>(term * centreSize) * 0.0006666666666666666 + l, 0.0, 255.0);
                const int32_t period = colour + 30;
                switch (k) {
                case 0: return std::sin(y * (1.0 / period) + 1);
                case 1: return std::sin(y / period + 2);
                default: return std::sin(y / (3 * period));
                }
            });
        };
        const int32_t z0 = Level(sine(0) * (255 - (v[0] >> 1)));
        if (green) {
            o[0] = 8 * z0;
            o[1] = std::min(16 * z0, 2047);
            o[2] = 8 * z0 / 2;
            return;
        }
        o[0] = 8 * z0;
        o[1] = 8 * Level(sine(1) * (255 - (v[1] >> 1)));
        o[2] = 8 * Level(sine(2) * (255 - (v[2] >> 1)));
    }
};

}  // namespace

int32_t InfraredThermalCamera::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const IPMImage& source = *request->source;
    WorkingBuffer blurred(Host());
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, 10, request->scale))
        return result;

    int64_t cx = (source.width - 1) / 2;
    int64_t cy = (source.height - 1) / 2;
    if (point_[0] != -1 || point_[1] != -1) {
        cx = TruncateToInt32(point_[0] * request->scale);
        cy = TruncateToInt32(point_[1] * request->scale);
    }
    const LazyTable<double> sines(kTerms, 3 * 256, std::numeric_limits<double>::quiet_NaN(), kTerms);
    const ThermalPixel pixel{
        &sines,
        cx,
        cy,
        source.width,
        colour_,
        smear_,
        centreSize_,
        type_ == 1,
        fxcommon::StandardRandom(static_cast<uint32_t>(request->rect.x) + static_cast<uint32_t>(request->rect.y))};
    return DispatchBufferedKernel<1>(path, pass, Host().GetHost(), *request, {blurred.Image()}, pixel);
}

}  // namespace qvr3
