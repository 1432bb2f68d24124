/*
 * Renders a dark, soft night look by multiplying each source pixel with a box-blurred copy of the
 * image. The constant tables describe the parameters and register the effect. UpdateParameters
 * turns the stored values into a bounded style and two lookup curves, so it has to run before
 * RunPath, which reads them through table pointers. RunPath makes the blurred copy and hands it to
 * the kernel together with a MidnightPixel, which works out one output pixel from a source sample
 * and a blurred one.
 */
#include "Midnight.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <array>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// The blur label's key is written "BlurSlider"; the text lookup is blind
// to case.
constexpr BuiltinText kMidnightTexts[] = {
    {"Midnight.Option1", "Midnight", "Mitternacht", "Medianoche", "Minuit", "ミッドナイト", "미드나잇"},
    {"Midnight.Option2", "Midnight Blue", "Mitternachtsblau", "Medianoche azul", "Minuit bleu", "ミッドナイト ブルー",
     "미드나잇 블루"},
    {"Midnight.Option3", "Midnight Green", "Mitternachtsgrün", "Medianoche verde", "Minuit vert",
     "ミッドナイト グリーン", "미드나잇 그린"},
    {"Midnight.Option4", "Midnight Sepia", "Mitternachtssepia", "Medianoche sepia", "Minuit sépia",
     "ミッドナイト セピア", "미드나잇 세피아"},
    {"Midnight.Option5", "Midnight Violet", "Mitternachtsviolett", "Medianoche violeta", "Minuit violet",
     "ミッドナイト バイオレット", "미드나잇 바이올렛"},
    {"AbsoluteMidnight.blurslider", "Blur", "Weichzeichnung", "Desenfoque", "Flou", "ぼかし", "흐림"},
    {"AbsoluteMidnight.ContrastSlider", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
    {"AbsoluteMidnight.BrightnessSlider", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"AbsoluteMidnight.ColorSlider", "Color", "Farbe", "Color", "Couleur", "カラー", "색상"},
};

// The places set the order in which the defaults are written, whatever the order of the entries
// here: slider1val to slider4val, the style, highlight protection before shadow protection, then
// their twins at 8 and 9. Midnight_test checks this sequence.
constexpr ParameterEntry kMidnightParameters[] = {
    // Its pictures are registered though the combo box shows texts.
    {.key = "colorstylecombobox",
     .field = &MidnightSettings::styleStored_,
     .text = "Midnight.Option",
     .control = Control::kTextChoice,
     .defaultValue = 0,
     .choices = Midnight::kStyleCount,
     .images = "popupa",
     .firstPicture = 5200,
     .place = 5},
    WrittenAt(4, PercentSlider("slider4val", "AbsoluteMidnight.BlurSlider", 40, &MidnightSettings::blur_, 20, 65)),
    WrittenAt(3, PercentSlider("slider3val", "AbsoluteMidnight.ContrastSlider", 40, &MidnightSettings::contrastValue_)),
    WrittenAt(2, PercentSlider("slider2val", "AbsoluteMidnight.BrightnessSlider", 40, &MidnightSettings::brightness_,
                               15, 85)),
    WrittenAt(1, PercentSlider("slider1val", "AbsoluteMidnight.ColorSlider", 60, &MidnightSettings::colour_, 15, 85)),
    WrittenAt(7, ProposedProtection(ProtectShadows(20, &MidnightSettings::protectShadows_)), 9),
    WrittenAt(6, ProposedProtection(ProtectHighlights(0, &MidnightSettings::protectHighlights_)), 8),
};
constexpr EffectParameters kMidnightTable = PlacedTable("AbsoluteMidnight", kMidnightParameters);

// Frame choices: the Advanced block with its histogram; a margin of 150 for
// the blur; every parameter affects the result; the update reads and
// rebuilds on every call and answers 0.
constexpr EffectChoices kMidnightChoices{.integrals = true,
                                         .margin = 150,
                                         .changes = ChangeForm::kMirroring,
                                         .affects = AffectsForm::kAlways,
                                         .advancedBlock = true,
                                         .framedUpdate = false};

// With the default 20 for shadows and 0 for highlights, the curve built from these starts at 100
// and takes 1024 to 1049.
constexpr ProtectionConstants kMidnightProtection{4, 8, 5, 0, 2};

}  // namespace

const EffectRegistration kMidnightRegistration = {"qvr3::Midnight", &CreateKernelEffect<Midnight>, kMidnightTexts};

Midnight::Midnight(IPMHostInterface* host)
    : FrameEffect(host, kMidnightChoices, kMidnightTable), SettingsOf(kMidnightTable)
{
}

// ---- parameter update -----------------------------------------------------------

int32_t Midnight::UpdateParameters(UpdateRequest*)
{
    // The answer of the read is not looked at: the curves are rebuilt from whatever the settings
    // hold, which after a failed first read are the defaults.
    ReadSettings(*this);
    // The combo box offers 0..4; anything else is the neutral style.
    style_ = styleStored_ >= 0 && styleStored_ < kStyleCount ? styleStored_ : 0;
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kMidnightProtection);
    contrast_.Reset();
    // The slider's 0..100 becomes 110..135 by whole-number division, so the curve changes only at
    // every fourth slider value; the default 40 gives 120.
    contrast_.SetLinear(1024, contrastValue_ / 4 + 110);
    contrast_.Clamp();
    contrast_.Smooth(150);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// The tint factors of styles 1..4 per channel.
constexpr int32_t kMidnightTints[Midnight::kStyleCount][3] = {
    {0, 0, 0}, {-6, -3, 7}, {2, 5, -6}, {5, 3, -5}, {3, -5, -6}};

struct MidnightPixel {
    const int32_t* protection;
    const int32_t* contrast;
    int32_t style;       // 0..4
    int32_t colour;      // 0..100
    int32_t brightness;  // 0..100

    void operator()(const KernelPixel<1>& px, int32_t o[3]) const
    {
        int32_t b[3], s[3];
        for (int c = 0; c < 3; ++c) {
            b[c] = protection[px.buffer[0][c]];
            s[c] = protection[px.source[c]] + 50;
        }
        const int32_t grey = (b[0] + 2 * b[1] + b[2]) >> 2;
        if (style != 0) {
            // grey was taken before the loop, so b can be overwritten channel by channel. At
            // colour 100 a tint of 7 turns a grey of 1049 into 2700 * 1049 / 2000 = 1416, and
            // colour 0 leaves the plain grey. The source samples in s keep their own colour.
            for (int c = 0; c < 3; ++c)
                b[c] = (colour * kMidnightTints[style][c] + 2000) * grey / 2000;
        } else {
            // The constant is 1/180, so f runs from 1/6 at colour 0 to about 0.72 at 100: this
            // style neither reaches pure grey nor keeps the full colour.
            const double f = (colour + 30) * 0.005555555555555556;
            const int32_t r = (s[0] + 2 * s[1] + s[2]) >> 2;
            for (int c = 0; c < 3; ++c) {
                b[c] = static_cast<int32_t>(grey + f * (b[c] - grey));
                s[c] = static_cast<int32_t>(r + f * (s[c] - r));
            }
        }
        // Falls from 3000 to 1400 over the brightness range, so it cannot become zero there.
        // Mid-grey at the defaults gives 1099 * 1049 / 2360 = 488. Bright products can pass 3048,
        // hence the clamp before the table is indexed.
        const int32_t divisor = 3000 - 16 * brightness;
        for (int c = 0; c < 3; ++c)
            o[c] = contrast[std::clamp(s[c] * b[c] / divisor, -1000, 3048)];
    }
};

}  // namespace

int32_t Midnight::RunPath(int32_t path, ProcessRequest* request)
{
    // Checked before the blur, so an invalid or empty request costs no buffer.
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    WorkingBuffer blurred(Host());
    // The slider's 0..100 becomes 3..28, with 13 at the default 40. A failure returns before the
    // kernel runs, so the destination stays untouched.
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, blur_ / 4 + 3, request->scale))
        return result;
    // This holds a bare pointer to the image of blurred, which therefore has to live until the
    // dispatch returns.
    const std::array<IPMImage*, 1> buffers{blurred.Image()};
    const MidnightPixel pixel{protection_.Table(), contrast_.Table(), style_, colour_, brightness_};
    return DispatchBufferedKernel<1>(path, pass, Host().GetHost(), *request, buffers, pixel);
}

}  // namespace qvr3
