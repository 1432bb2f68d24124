/*
 * Renders the infrared looks, one for each method row of a grouped list. Prepare turns the
 * settings into two lookup curves; RunPath then lends these and the sliders to a pixel functor
 * whose method is a template argument, so the row is looked at once a run and not at each pixel.
 * The grey functors send their finished value through the protection curve and then the output
 * curve, while the colour functors protect the source channels first and use the output curve
 * last. An update has to come before a run, because the curves must match the row's group.
 */
#include "InfraredFilm.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/EffectMargin.h"
#include "effects/frame/GroupedChoice.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <array>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kInfraredFilmTexts[] = {
    {"InfraredBlackandWhite.slider1", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
    {"InfraredBlackandWhite.slider2", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"InfraredBlackandWhite.slider3", "Lighten Highlights", "Lichter aufhellen", "Aclarar luces",
     "Éclaircir les hautes lumières", "ハイライトを明るく", "하이라이트 밝게"},
    {"InfraredBlackandWhite.slider4", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
    {"infrared.methodblackandwhite", "Black and White", "Schwarzweiß", "Blanco y negro", "Noir et blanc", "白黒",
     "흑백"},
    {"infrared.methodcolor", "Color", "Farbe", "Color", "Couleur", "カラー", "컬러"},
};

constexpr ChoiceGroup kMethodGroups[] = {
    {"infrared.methodblackandwhite", InfraredFilm::kGreyMethods, "popupaBW", 3800},
    {"infrared.methodcolor", InfraredFilm::kColourMethods, "popupaC", 2600},
};
constexpr int32_t kInfraredFilmColourTitleRow = GroupedChoiceRow(kMethodGroups, 1, -1);
// RunPath names the rows by number, so this stops the build when the numbering shifts: a fifth
// grey method would move the colour title to row 6. A colour method added at the end passes
// unnoticed and needs its own case there.
static_assert(GroupedChoiceRow(kMethodGroups, 0, -1) == 0 && kInfraredFilmColourTitleRow == 5);

constexpr ParameterEntry kInfraredFilmParameters[] = {
    {.key = "popup",
     .field = &InfraredFilmSettings::method_,
     .text = "InfraredBlackandWhite.slider4",
     .control = Control::kImageChoice,
     .defaultValue = 1,
     .choices = GroupedRowCount(kMethodGroups),
     .groups = kMethodGroups},
    {.key = "slider3val",
     .field = &InfraredFilmSettings::lighten_,
     .text = "InfraredBlackandWhite.slider3",
     .minimum = 0,
     .maximum = 100,
     .defaultValue = 33},
    {.key = "slider2val",
     .field = &InfraredFilmSettings::brightness_,
     .text = "InfraredBlackandWhite.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 5,
     .maxProposed = 55,
     .defaultValue = 40},
    {.key = "slider1val",
     .field = &InfraredFilmSettings::contrast_,
     .text = "InfraredBlackandWhite.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 80,
     .defaultValue = 50},
    ProtectShadows(0, &InfraredFilmSettings::shadows_),
    ProtectHighlights(0, &InfraredFilmSettings::highlights_),
};
constexpr EffectParameters kInfraredFilmTable =
    NumberedTable("Infrared: Black and White", kInfraredFilmParameters, "slider2adv");

// Frame choices: the Advanced block shows the histogram; a margin for the
// blur of method 2; the base AffectsResult; the protect twins mirrored.
constexpr bool kInfraredFilmIntegrals = true;

constexpr ProtectionConstants kGreyProtection{5, 5, 4, 0, 2};
constexpr ProtectionConstants kColourProtection{3, 3, 4, 0, 2};

// Rows below the colour title render in black and white.
bool InfraredFilmGreyRow(int32_t method) { return method < kInfraredFilmColourTitleRow; }

}  // namespace

const EffectRegistration kInfraredFilmRegistration = {"qvr3::InfraredFilm", &CreateKernelEffect<InfraredFilm>,
                                                      kInfraredFilmTexts};

InfraredFilm::InfraredFilm(IPMHostInterface* host)
    : KernelEffect(host, kInfraredFilmIntegrals, kInfraredFilmTable), SettingsOf(kInfraredFilmTable, ReadTarget())
{
}

// The margin does not look at the method, so the rows that read no neighbours ask for it as well.
IPMPoint InfraredFilm::GetMargin(double scale) { return ScaledMargin(scale, 100); }

// ---- parameter update -----------------------------------------------------------

int32_t InfraredFilm::Prepare(UpdateRequest*)
{
    // The constants depend on the group of the row, so a change of method alone can change this
    // curve.
    BuildProtectionCurve(protection_, shadows_, highlights_,
                         InfraredFilmGreyRow(method_) ? kGreyProtection : kColourProtection);
    // Twice the contrast around the middle grey.
    output_.Reset();
    output_.SetLinear(1024, 200);
    // Clamping has to come before smoothing. The line of slope 2 through 1024 reaches 0 at 512 and
    // passes 2047 near 1536, and the clamp makes the corners there that the smoothing rounds off.
    output_.Clamp();
    output_.Smooth(250);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// The curves are read below 0 and above 2047 too, but not without limit. Pure green in
// black-and-white method 3 gives 8118 at the defaults and is read at 3500.
inline int32_t InfraredFilmBounded(int32_t v) { return std::clamp(v, -1000, 3500); }

// What the methods share: the settings and the two curves.
struct InfraredSettings {
    // Both tables belong to the effect's curves and are only borrowed for the run.
    const int32_t* protection;
    const int32_t* output;
    int32_t contrast, brightness, lighten;  // each 0..100

    // Brightness 0 keeps the value and 100 adds half of it; the default 40 turns 1024 into 1228.
    // Results can pass 2047.
    int32_t Lit(int32_t s) const { return s * (brightness + 200) / 200; }
    // The infrared value of black-and-white method 1 and the colour methods.
    int32_t Infrared(int32_t r, int32_t g, int32_t b, int32_t m, int32_t d) const
    {
        // Green above red raises the value and blue above the mean lowers it; the + 10 keeps both
        // at work at contrast 0. For channels 1920, 960, 480 at the defaults, m is 1120 and d
        // 4284: 1120 - 300 - 720 + 960 + 30 = 1090.
        return m + 30 * (brightness - 50) + (g - r) * (contrast + 10) / 80 - (b - m) * (contrast + 10) / 40 +
               4000 * lighten / d;
    }
};

// Black-and-white method 1..4, or 0 for a row that names none: the plain
// mean.
template <int Method>
struct GreyInfraredPixel {
    InfraredSettings s;

    template <int Buffers>
    void operator()(const KernelPixel<Buffers>& px, int32_t o[3]) const
    {
        int32_t c[3];
        for (int k = 0; k < 3; ++k) {
            // Only the source is lifted; the blurred copy goes into the mix as it is.
            c[k] = s.Lit(px.source[k]);
            // Method 2 mixes in the blurred copy, each half truncated.
            if constexpr (Method == 2)
                c[k] = (px.buffer[0][k] / 2 + c[k] / 2) * 6 / 5;
        }
        const int32_t r = c[0], g = c[1], b = c[2];
        const int32_t m = (r + g + b) / 3;
        // Bright pixels at high brightness can sum to more than 7644. The floor of 2 keeps the
        // highlight term from dividing by zero or turning negative and darkening them.
        const int32_t d = std::max(2, 7644 - r - g - b);
        int32_t v;
        if constexpr (Method == 1 || Method == 2)
            v = s.Infrared(r, g, b, m, d);
        else if constexpr (Method == 3)
            v = 30 * s.brightness - 476 - (b - g) * (s.contrast + 10) / 20 + 8000 * s.lighten / d;
        else if constexpr (Method == 4)
            v = 30 * s.brightness - 476 - (b - m) * (s.contrast + 10) / 20 + 8000 * s.lighten / d;
        else
            v = m;
        // The protected value indexes the output curve with no second bound, so the protection
        // curve must stay within that table's range.
        o[0] = o[1] = o[2] = s.output[s.protection[InfraredFilmBounded(v)]];
    }
};

// Colour method 1..5 (rows 6..10), or 0 for a row that names none: the
// shifted channels unmixed.
template <int Method>
struct ColourInfraredPixel {
    InfraredSettings s;

    void operator()(const KernelPixel<0>& px, int32_t o[3]) const
    {
        // Protection comes before the lift, so the mean and the channel differences below are
        // those of protected values.
        const int32_t r = s.Lit(s.protection[px.source[0]]);
        const int32_t g = s.Lit(s.protection[px.source[1]]);
        const int32_t b = s.Lit(s.protection[px.source[2]]);
        const int32_t m = (r + g + b) / 3;
        const int32_t d = std::max(2, 7644 - r - g - b);
        const int32_t v = s.Infrared(r, g, b, m, d);
        // Adding the same e to each channel brings their mean to v and keeps their differences:
        // 1920, 960, 480 with e = -30 become 1890, 930, 450.
        const int32_t e = v - m;
        const int32_t r1 = r + e, g1 = g + e, b1 = b + e;
        int32_t out[3];
        if constexpr (Method == 1) {
            out[0] = b1;
            out[1] = 2 * std::max(g1, b1) / 3;
            out[2] = b1 / 2;
        } else if constexpr (Method == 2) {
            // Each row's weights add up to 10, so a grey stays neutral.
            out[0] = (6 * r1 + 4 * g1) / 10;
            out[1] = (4 * r1 + 6 * b1) / 10;
            out[2] = (6 * g1 + 4 * b1) / 10;
        } else if constexpr (Method == 3) {
            out[0] = r1 + e;
            out[1] = v;
            // Green mirrored about the mean, without e: 2 * 1120 - 960 = 1280. A grey therefore
            // comes out tinted wherever e is not 0.
            out[2] = 2 * m - g;
        } else if constexpr (Method == 4) {
            out[0] = std::max(g1, b1);
            out[1] = b1;
            out[2] = b1 / 2;
        } else if constexpr (Method == 5) {
            const int32_t x = (4 * r1 + 6 * g1) / 10;
            const int32_t z = (4 * g1 + 6 * b1) / 10;
            out[0] = x;
            // The minimum keeps green from exceeding red or blue: 1314 and 642 give 1314, 642,
            // 642.
            out[1] = std::min(x, z);
            out[2] = z;
        } else {
            out[0] = r1;
            out[1] = g1;
            out[2] = b1;
        }
        for (int k = 0; k < 3; ++k)
            o[k] = s.output[InfraredFilmBounded(out[k])];
    }
};

template <class Pixel>
int32_t RunUnbuffered(int32_t path, const KernelPass& pass, const IPMHostInterface* host, const ProcessRequest& request,
                      const Pixel& pixel)
{
    return DispatchBufferedKernel<0>(path, pass, host, request, {}, pixel);
}

}  // namespace

int32_t InfraredFilm::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    // A failed or empty pass ends here, before method 2 makes its blur.
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const IPMHostInterface* host = Host().GetHost();
    const InfraredSettings s{protection_.Table(), output_.Table(), contrast_, brightness_, lighten_};
    switch (method_) {
    case 1: return RunUnbuffered(path, pass, host, *request, GreyInfraredPixel<1>{s});
    case 2: {
        // The buffer must outlive the dispatch, which reads its image. If the blur fails, its
        // result is returned before any pixel is written.
        WorkingBuffer blurred(Host());
        if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, 20, request->scale))
            return result;
        const std::array<IPMImage*, 1> buffers{blurred.Image()};
        return DispatchBufferedKernel<1>(path, pass, host, *request, buffers, GreyInfraredPixel<2>{s});
    }
    case 3: return RunUnbuffered(path, pass, host, *request, GreyInfraredPixel<3>{s});
    case 4: return RunUnbuffered(path, pass, host, *request, GreyInfraredPixel<4>{s});
    case 6: return RunUnbuffered(path, pass, host, *request, ColourInfraredPixel<1>{s});
    case 7: return RunUnbuffered(path, pass, host, *request, ColourInfraredPixel<2>{s});
    case 8: return RunUnbuffered(path, pass, host, *request, ColourInfraredPixel<3>{s});
    case 9: return RunUnbuffered(path, pass, host, *request, ColourInfraredPixel<4>{s});
    case 10: return RunUnbuffered(path, pass, host, *request, ColourInfraredPixel<5>{s});
    default:
        // The titles and rows beyond the list: the plain mean in black and
        // white, the shifted channels unmixed in colour.
        if (InfraredFilmGreyRow(method_))
            return RunUnbuffered(path, pass, host, *request, GreyInfraredPixel<0>{s});
        return RunUnbuffered(path, pass, host, *request, ColourInfraredPixel<0>{s});
    }
}

}  // namespace qvr3
