/*
 * Renders a pixel through a tent-shaped curve and then a contrast curve, both held as members.
 * Prepare rebuilds the two from the current settings, and RunPath only reads them, so an update
 * has to come before rendering. RunPath turns the stored list row into a group and a method
 * number, RunGroup turns that number into template arguments, and SolarizationPixel does the
 * arithmetic with these choices fixed at compile time.
 */
#include "Solarization.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/GroupedChoice.h"

#include <algorithm>
#include <cstdlib>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kSolarizationTexts[] = {
    {"SolarizationColor.slider1", "Elapsed Time", "Verstrichene Zeit", "Tiempo transcurrido", "Temps écoulé",
     "経過時間", "경과 시간"},
    {"SolarizationColor.slider2", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"SolarizationColor.slider3", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
    {"Solarization.methodcolor", "Color", "Farbe", "Color", "Couleur", "カラー", "컬러"},
    {"Solarization.methodblackandwhite", "Black and White", "Schwarzweiß", "Blanco y negro", "Noir et blanc", "白黒",
     "흑백"},
};

// Each group holds three bases followed by the same three inverted. RunGroup decodes an item by
// its position, so the order here and the arithmetic there must change together.
constexpr ChoiceGroup kSolarizationMethodGroups[] = {
    {"Solarization.methodcolor", 6},
    {"Solarization.methodblackandwhite", 6},
};
constexpr int32_t kSolarizationColourTitleRow = GroupedChoiceRow(kSolarizationMethodGroups, 0, -1);
constexpr int32_t kGreyTitleRow = GroupedChoiceRow(kSolarizationMethodGroups, 1, -1);
// A title takes a row of its own: 0 is the colour title, 1 to 6 its items, 7 the second title and
// 8 to 13 its items. Stored settings hold these rows, so moving one changes what they select.
static_assert(kSolarizationColourTitleRow == 0 && kGreyTitleRow == 7);

// The method is a row of the grouped list, taken as it comes.
constexpr ParameterEntry kSolarizationParameters[] = {
    {.key = "popup",
     .field = &SolarizationSettings::popup_,
     .text = "SolarizationColor.slider3",
     .control = Control::kImageChoice,
     .defaultValue = 1,
     .choices = GroupedRowCount(kSolarizationMethodGroups),
     .groups = kSolarizationMethodGroups,
     .imageDigits = 2,
     .firstPicture = 4500},
    {.key = "slider2val",
     .field = &SolarizationSettings::saturation_,
     .text = "SolarizationColor.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 80,
     .defaultValue = 50},
    {.key = "slider1val",
     .field = &SolarizationSettings::elapsed_,
     .text = "SolarizationColor.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 80,
     .defaultValue = 50},
};
constexpr EffectParameters kSolarizationTable = NumberedTable("Solarization: Color", kSolarizationParameters, "popup");

// Frame choices: no Advanced block; no margin; the base AffectsResult and
// ParameterChanged.
constexpr bool kSolarizationIntegrals = false;

}  // namespace

const EffectRegistration kSolarizationRegistration = {"qvr3::Solarization", &CreateKernelEffect<Solarization>,
                                                      kSolarizationTexts};

Solarization::Solarization(IPMHostInterface* host)
    : KernelEffect(host, kSolarizationIntegrals, kSolarizationTable), SettingsOf(kSolarizationTable, ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

namespace {

// Rows up to the colour group's last item render in colour.
bool ColourRow(int32_t row) { return row < kGreyTitleRow; }

}  // namespace

// The slope is fixed for colour, where saturation acts in the kernel. Black and white has no
// colour to carry, so there saturation steepens the tent instead, from 140 to 240.
int32_t Solarization::Prepare(UpdateRequest*)
{
    // The tent: height 2048 at 20 x elapsed time, falling with slope b / 100.
    const int32_t b = ColourRow(popup_) ? 220 : saturation_ + 140;
    // Elapsed time 50 puts the peak at 1000. With b = 220, entry 1500 becomes 2048 - 220 * 500 /
    // 100 = 948, and entries 931 or more from the peak are 0.
    const int32_t peak = 20 * elapsed_;
    solarization_.Reset();
    for (int32_t i = 0; i <= kWorkingMax; ++i)
        solarization_.Set(i, std::max(0, 2048 - b * std::abs(i - peak) / 100));
    // The whole table, so the entries well below 0 square back up.
    solarization_.ApplyGamma(200);
    solarization_.Clamp();
    solarization_.Smooth(25);
    // No setting enters this curve; it comes out the same on every update.
    contrast_.Reset();
    contrast_.SetLinear(1024, 120);
    contrast_.Clamp();
    contrast_.Smooth(120);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Which value is reversed: the luminance (red counted twice), the red or
// the green.
enum class Base { kLuminance, kRed, kGreen };

// Saturation can push the index outside the working range: pure blue at 2047 has y = 511, so at
// saturation 100 its blue adds 1536 * 100 / 80 = 1920 to the tent value. The wide bounds keep that
// excess yet stop the index at fixed ends.
inline int32_t CurveIndex(int32_t i) { return std::clamp(i, -2048, 4094); }

template <Base B, bool Colour, bool Inverted>
struct SolarizationPixel {
    // Borrowed from the effect's curves, which must outlive the kernel. A dark pixel reads s below
    // index 0, down to -80 for black, so the pointer has to address entry 0 with entries before
    // it.
    const int32_t* s;
    const int32_t* c;
    int32_t saturation;  // 0..100

    void operator()(int32_t r, int32_t g, int32_t bl, int32_t o[3]) const
    {
        const int32_t y = (2 * r + g + bl) >> 2;
        const int32_t m = B == Base::kRed ? r : (B == Base::kGreen ? g : y);
        const int32_t in[3] = {r, g, bl};
        // Luminance colour adds the channel's difference after the tent; red and green add it
        // before, so it is reversed along with the base. Green subtracts it, turning hues around:
        // m = 1000, channel 1280 and saturation 50 read s at 1020 for red but 820 for green.
        for (int k = 0; k < 3; ++k) {
            int32_t v;
            if constexpr (!Colour)
                v = c[s[m - 80]];
            else if constexpr (B == Base::kLuminance)
                v = c[CurveIndex(s[y - 80] + (in[k] - y) * saturation / 80)];
            else if constexpr (B == Base::kRed)
                v = c[s[std::clamp(m + (in[k] - m) * saturation / 140 - 80, 0, kWorkingMax)]];
            else
                v = c[s[std::clamp(m - (in[k] - m) * saturation / 140 - 80, 0, kWorkingMax)]];
            o[k] = Inverted ? 2048 - v : v;
        }
    }
};

template <Base B, bool Colour, bool Inverted>
int32_t RunMethod(int32_t path, const IPMHostInterface* host, ProcessRequest* request, const ToneCurve& s,
                  const ToneCurve& c, int32_t saturation)
{
    return DispatchKernel(path, host, request,
                          SolarizationPixel<B, Colour, Inverted>{s.Table(), c.Table(), saturation});
}

template <bool Colour>
int32_t RunGroup(int32_t m, int32_t path, const IPMHostInterface* host, ProcessRequest* request, const ToneCurve& s,
                 const ToneCurve& c, int32_t saturation)
{
    // The remainder keeps the sign of m: the grey title row (m = -1) falls
    // back to the luminance.
    const bool inverted = m >= 3;
    // m = 4 gives remainder 1 and inverted, so red reversed and then inverted; m = 2 is plain
    // green.
    switch (m % 3) {
    case 1:
        return inverted ? RunMethod<Base::kRed, Colour, true>(path, host, request, s, c, saturation)
                        : RunMethod<Base::kRed, Colour, false>(path, host, request, s, c, saturation);
    case 2:
        return inverted ? RunMethod<Base::kGreen, Colour, true>(path, host, request, s, c, saturation)
                        : RunMethod<Base::kGreen, Colour, false>(path, host, request, s, c, saturation);
    default:
        return inverted ? RunMethod<Base::kLuminance, Colour, true>(path, host, request, s, c, saturation)
                        : RunMethod<Base::kLuminance, Colour, false>(path, host, request, s, c, saturation);
    }
}

}  // namespace

int32_t Solarization::RunPath(int32_t path, ProcessRequest* request)
{
    const IPMHostInterface* host = Host().GetHost();
    if (ColourRow(popup_)) {
        // The colour title row and stored values below it name no method:
        // they render as the first.
        const int32_t m = popup_ > kSolarizationColourTitleRow ? popup_ - 1 : 0;
        // Testing the row before subtracting also keeps the lowest 32-bit value from overflowing.
        return RunGroup<true>(m, path, host, request, solarization_, contrast_, saturation_);
    }
    // Row 8 gives m = 0 and row 13 gives m = 5, inverted green.
    return RunGroup<false>(popup_ - kGreyTitleRow - 1, path, host, request, solarization_, contrast_, saturation_);
}

}  // namespace qvr3
