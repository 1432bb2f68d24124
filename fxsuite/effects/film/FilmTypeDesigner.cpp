#include "FilmTypeDesigner.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"
#include "imaging/pixels/PlanarRowWriter.h"
#include "imaging/pixels/RegionReader.h"
#include "imaging/pixels/StoreForm.h"
#include "imaging/tables/SplineCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qvr3 {

// ---- tables -------------------------------------------------------------------

CurveTable::CurveTable() : lut_{kEntries, static_cast<int32_t>(sizeof(double)), new uint8_t[kEntries * sizeof(double)]}
{
    std::fill_n(Values(), kEntries, 0.0);
}

// ---- parameters -----------------------------------------------------------------

namespace {

constexpr ParameterEntry Slider(const char* key, int32_t minimum, int32_t maximum, Field field,
                                int32_t defaultValue = 0)
{
    return {.key = key, .field = field, .minimum = minimum, .maximum = maximum, .defaultValue = defaultValue};
}
constexpr ParameterEntry Hidden(const char* key, Field field = {})
{
    return {.key = key, .field = field, .control = Control::kHidden};
}

// The film-type effects show these; the engine reads them all. The grain
// size and the two channel choices are taken as they come: the update and
// the kernel give their own meaning to values beyond them.
// The stock's index and the curve editor's channel are read with the rest
// but kept nowhere.
constexpr ParameterEntry kFilmTypeDesignerParameters[] = {
    Hidden("filmtypecombobox"),
    Slider("sensitivityred", -100, 100, Field::Element<&FilmTypeSettings::sensitivity_, 0>()),
    Slider("sensitivitygreen", -100, 100, Field::Element<&FilmTypeSettings::sensitivity_, 1>()),
    Slider("sensitivityblue", -100, 100, Field::Element<&FilmTypeSettings::sensitivity_, 2>()),
    Slider("sensitivitycyan", -100, 100, Field::Element<&FilmTypeSettings::sensitivity_, 3>()),
    Slider("sensitivityyellow", -100, 100, Field::Element<&FilmTypeSettings::sensitivity_, 4>()),
    Slider("sensitivitymagenta", -100, 100, Field::Element<&FilmTypeSettings::sensitivity_, 5>()),
    Slider("saturationred", -50, 50, Field::Element<&FilmTypeSettings::saturation_, 0>()),
    Slider("saturationgreen", -50, 50, Field::Element<&FilmTypeSettings::saturation_, 1>()),
    Slider("saturationblue", -50, 50, Field::Element<&FilmTypeSettings::saturation_, 2>()),
    Slider("saturationcyan", -50, 50, Field::Element<&FilmTypeSettings::saturation_, 3>()),
    Slider("saturationyellow", -50, 50, Field::Element<&FilmTypeSettings::saturation_, 4>()),
    Slider("saturationmagenta", -50, 50, Field::Element<&FilmTypeSettings::saturation_, 5>()),
    Hidden("graintype", &FilmTypeSettings::grainType_),
    Slider("opacityhilights", 0, 100, &FilmTypeSettings::opacityHighlights_),
    Slider("opacitymidtones", 0, 100, &FilmTypeSettings::opacityMidtones_),
    Slider("opacityshadows", 0, 100, &FilmTypeSettings::opacityShadows_),
    Slider("grainsaturation", 0, 100, &FilmTypeSettings::grainSaturation_, 80),
    Hidden("curvesRGB", &FilmTypeSettings::curvesRGB_),
    Hidden("curves.channel"),
    Slider("gammaslider", -100, 100, &FilmTypeSettings::gamma_),
    Slider("contrastslider", -100, 100, &FilmTypeSettings::contrastSlider_),
    // The engine writes none; ParametersWith gives each effect its own.
    Slider("strength", 0, 100, &FilmTypeSettings::strength_),
    ProtectShadows(0, &FilmTypeSettings::protectShadows_),
    ProtectHighlights(0, &FilmTypeSettings::protectHighlights_),
};
static_assert(std::size(kFilmTypeDesignerParameters) == FilmTypeDesigner::kParameterCount);

// The defaults go out in two runs, the curves' tables and points between
// them.
constexpr const char* kDefaultsBeforeCurves[] = {
    "filmtypecombobox",  "sensitivityred",     "sensitivitygreen",  "sensitivityblue", "sensitivitycyan",
    "sensitivityyellow", "sensitivitymagenta", "saturationred",     "saturationgreen", "saturationblue",
    "saturationcyan",    "saturationyellow",   "saturationmagenta", "graintype",       "opacityhilights",
    "opacitymidtones",   "opacityshadows",     "grainsaturation",   "curvesRGB",       "curves.channel"};
constexpr const char* kDefaultsAfterCurves[] = {"slider1adv",   "slider2adv",  "slider1adv_2",
                                                "slider2adv_2", "gammaslider", "contrastslider"};

constexpr EffectParameters kBeforeCurves{"Filmtype", kFilmTypeDesignerParameters, kDefaultsBeforeCurves};
constexpr EffectParameters kAfterCurves{"Filmtype", kFilmTypeDesignerParameters, kDefaultsAfterCurves};

constexpr EffectChoices kFilmTypeDesignerChoices{
    .integrals = true, .margin = EffectChoices::kOwnMargin, .answersReads = false};

constexpr ProtectionConstants kFilmTypeDesignerProtection{4, 2, 5, 0, 2};

constexpr const char* kCurveTableNames[4] = {"curves.luminance.curve", "curves.red.curve", "curves.green.curve",
                                             "curves.blue.curve"};

std::string CurveKey(const char* format, const char* channel, int32_t index = 0)
{
    char key[96];
    std::snprintf(key, sizeof key, format, channel, index);
    return key;
}

}  // namespace

FilmTypeDesigner::FilmTypeDesigner(IPMHostInterface* host, const EffectChoices& choices, const EffectParameters& table)
    : FrameEffect(host, choices, table), SettingsOf(table)
{
    ResetCurves();
}

std::array<ParameterEntry, FilmTypeDesigner::kParameterCount> FilmTypeDesigner::ParametersWith(int32_t strength)
{
    std::array<ParameterEntry, kParameterCount> entries = std::to_array(kFilmTypeDesignerParameters);
    for (ParameterEntry& p : entries)
        if (std::strcmp(p.key, "strength") == 0)
            p.defaultValue = strength;
    return entries;
}

void FilmTypeDesigner::WriteStrengthDefault()
{
    for (const ParameterEntry& p : Table().parameters)
        if (std::strcmp(p.key, "strength") == 0)
            Host().SetInt(p.key, p.defaultValue);
}

const EffectChoices& FilmTypeDesigner::EngineChoices() { return kFilmTypeDesignerChoices; }

int32_t FilmTypeDesigner::SetDefaults()
{
    SetTableDefaults(Host(), kBeforeCurves);
    ResetCurves();
    const int32_t first[2] = {0, 160}, last[2] = {160, 0};
    for (const char* channel : kChannelNames) {
        Host().SetPoint(CurveKey("curves.%s.curvePoint[%d]", channel, 1).c_str(), first);
        Host().SetPoint(CurveKey("curves.%s.curvePoint[%d]", channel, 2).c_str(), last);
    }
    for (const char* channel : kChannelNames)
        Host().SetInt(CurveKey("curves.%s.curvePointCount", channel).c_str(), 2);
    SetTableDefaults(Host(), kAfterCurves);
    RegisterPictures();
    return 0;
}

void FilmTypeDesigner::ResetCurves()
{
    for (CurveTable& curve : curves_) {
        double* v = curve.Values();
        for (int32_t i = 0; i < 1024; ++i)
            v[i] = i / 2047.0;
        for (int32_t i = 1024; i < CurveTable::kEntries; ++i)
            v[i] = 1.0 - (2047 - i) / 2047.0;
    }
    for (int c = 0; c < 4; ++c)
        Host().SetLUT(kCurveTableNames[c], curves_[c].Lut());
}

void FilmTypeDesigner::ReadCurve(const char* channel, int32_t n, double* table)
{
    int32_t count = 0;
    if (Host().GetInt(CurveKey("curves.%s.curvePointCount", channel).c_str(), &count) != 0 || count < 1)
        return;
    // A stored count is data: a crafted one must not keep the update
    // reading points for hours.
    count = std::min(count, kMaxCurvePoints);
    std::vector<SplineXY> points(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t xy[2] = {0, 0};
        if (Host().GetPoint(CurveKey("curves.%s.curvePoint[%d]", channel, i + 1).c_str(), xy) != 0)
            xy[0] = xy[1] = 0;
        points[static_cast<size_t>(i)] = {static_cast<double>(xy[0]), static_cast<double>(xy[1])};
    }
    SampleSplineCurve(count, points.data(), n, table);
}

void FilmTypeDesigner::UpdateCurves()
{
    for (int c = 0; c < 4; ++c)
        ReadCurve(kChannelNames[c], CurveTable::kEntries, curves_[c].Values());
    for (int c = 0; c < 4; ++c)
        Host().SetLUT(kCurveTableNames[c], curves_[c].Lut());
    ComposeCurves();
}

void FilmTypeDesigner::ComposeCurves()
{
    // The read-back goes through a copy: a stored table of another size is
    // not taken, so the kernel's lookups stay inside 2048 entries.
    for (int c = 0; c < 4; ++c) {
        const size_t bytes = CurveTable::kEntries * sizeof(double);
        LookupTableData read{CurveTable::kEntries, static_cast<int32_t>(sizeof(double)), new uint8_t[bytes]};
        std::memcpy(read.data, curves_[c].Lut()->data, bytes);
        Host().GetLUT(kCurveTableNames[c], &read);
        if (read.data && read.count == CurveTable::kEntries && read.entrySize == static_cast<int32_t>(sizeof(double)))
            std::memcpy(curves_[c].Lut()->data, read.data, bytes);
        delete[] read.data;
    }
    const double* luminance = curves_[kLuminance].Values();
    auto index = [](double v) {
        const double i = std::trunc(v * 2047 + 0.5);
        return i <= 0 || !(i == i) ? 0 : (i >= 2047 ? 2047 : static_cast<int32_t>(i));
    };
    for (int c = kRed; c <= kBlue; ++c) {
        const double* in = curves_[c].Values();
        double* out = composed_[c - kRed].Values();
        for (int32_t i = 0; i < CurveTable::kEntries; ++i)
            out[i] = luminance[index(in[i])];
    }
}

int32_t FilmTypeDesigner::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    // No read is answered; a set that cannot be read keeps the members.
    // Sliders come back inside their ranges, so no product below leaves 32
    // bits.
    ReadSettings(*this);
    grainType_ = std::max(grainType_, 0);
    if (curvesRGB_ < 0) {
        curvesRGB_ = 0;
        Host().SetInt("curvesRGB", 0);
    }
    UpdateCurves();

    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kFilmTypeDesignerProtection);
    contrast_.Reset();
    if (contrastSlider_ != 0) {
        contrast_.SetLinear(1024, contrastSlider_ + 100);
        contrast_.Clamp();
        if (contrastSlider_ > 0)
            contrast_.Smooth(2 * contrastSlider_);
    }
    contrast_.ApplyGamma(100 - gamma_ / 2);
    contrast_.Clamp();
    return 0;
}

int32_t FilmTypeDesigner::ParameterChanged(ParameterChange* change)
{
    const char* name = change ? change->name : nullptr;
    if (name && std::strcmp(name, "curvesRGB") == 0) {
        if (change->newValue) {
            int32_t channel = 0;
            std::memcpy(&channel, change->newValue, sizeof channel);
            if (channel >= 0 && channel <= 3)
                Host().SetInt("curves.channel", channel);
        }
    } else if (!name || std::strcmp(name, "curves") != 0) {
        MirrorParameter(change, "slider1adv", "slider1adv_2");
        MirrorParameter(change, "slider2adv", "slider2adv_2");
    }
    return EffectBase::ParameterChanged(change);
}

IPMPoint FilmTypeDesigner::GetMargin(double) { return {kMargin, kMargin}; }

// ---- kernel ---------------------------------------------------------------------

FilmTypeDesigner::GrainSize FilmTypeDesigner::SizeOf(int32_t size)
{
    static constexpr GrainSize kSizes[5] = {
        {0.2, 180, 0.6}, {0.4, 300, 0.9}, {0.65, 380, 1.3}, {0.7, 540, 1.4}, {0.8, 640, 1.55},
    };
    return kSizes[std::clamp(size, 0, 4)];
}

uint32_t FilmTypeDesigner::GrainRowStart(int32_t r, int32_t x0)
{
    const uint32_t square = static_cast<uint32_t>(r) * static_cast<uint32_t>(r);
    const uint32_t sum = static_cast<uint32_t>(SignedRemainder(square, 91)) +
                         static_cast<uint32_t>(SignedRemainder(square, 20)) + 1021u * square +
                         8u * static_cast<uint32_t>(x0);
    return sum & NoiseTable::kMask;
}

IPMRect FilmTypeDesigner::GrownRect(const IPMRect& r, const IPMImage& source)
{
    int64_t x0 = int64_t{r.x} - kMargin, y0 = int64_t{r.y} - kMargin;
    int64_t w = int64_t{r.w} + 2 * kMargin, h = int64_t{r.h} + 2 * kMargin;
    if (x0 < 0) {
        w += x0;
        x0 = 0;
    }
    if (x0 + w > source.width)
        w = source.width - x0;
    if (y0 < 0) {
        h += y0;
        y0 = 0;
    }
    if (y0 + h > source.height)
        h = source.height - y0;
    return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(std::max<int64_t>(w, 0)),
            static_cast<int32_t>(std::max<int64_t>(h, 0))};
}

namespace {

enum Hue { kHueRed, kHueGreen, kHueBlue, kHueCyan, kHueYellow, kHueMagenta };

// What one call works from: worked out once, before the first pixel.
struct FilmRun {
    const NoiseTable* noise;
    // The contrast curve after the protection curve, per working value.
    const int32_t* tone;
    // Each composed table times 2047, and that bounded to the working range
    // for full strength.
    const double* film[3];
    const int32_t* filmIndex[3];
    double scale;
    int32_t multiplier;
    double fineChroma, coarseChroma;
    double sensitivity[6];
    double saturationWeight[6];
    float strength, rest;
    int32_t opacityHighlights, opacityMidtones, opacityShadows;
    // No tone range shows grain: the grain's amplitude is zero everywhere.
    bool grainless;
    // The grain's amplitude by t[0] + 2 t[1], indexed from the least sum.
    const double* amplitude;
    int32_t leastSum;
    // The CPU form the chunks' arithmetic runs on.
    KernelCpuForm form;
};

// Truncates towards zero and bounds to 0..2047; far or undefined values
// land on an end.
inline int32_t TruncClamped(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 2047)
        return 2047;
    return static_cast<int32_t>(v);
}

// One grain sample: trunc(v) + 1024 bounded to the working range. v stays
// far inside 64 bits, the scaled entries being 32-bit values.
inline int32_t GrainSample(double v)
{
    const int64_t g = static_cast<int64_t>(v) + 1024;
    return g < 0 ? 0 : (g > kWorkingMax ? kWorkingMax : static_cast<int32_t>(g));
}

// A pixel's grain depends on nothing but the table position it starts
// reading at: the six samples (fine, then coarse, channels 0..2) of every
// position a pixel can start at, worked out once per call.
template <class Sample>
std::vector<Sample> GrainByPosition(const FilmRun& run)
{
    constexpr int32_t kStarts = NoiseTable::kSize - 8;
    std::vector<int32_t> e(NoiseTable::kSize);
    for (int32_t i = 0; i < NoiseTable::kSize; ++i)
        e[static_cast<size_t>(i)] = TruncateToInt32((*run.noise)[static_cast<uint32_t>(i)] * run.scale);
    std::vector<Sample> grain(static_cast<size_t>(kStarts + 1) * 6);
    const double a = run.multiplier;
    for (int32_t j = 0; j <= kStarts; ++j) {
        const int32_t* n = e.data() + j;
        Sample* out = grain.data() + static_cast<size_t>(j) * 6;
        for (int c = 0; c < 3; ++c) {
            out[c] = OutputSample<Sample>(GrainSample((n[0] + run.fineChroma * n[1 + c]) * a));
            out[3 + c] = OutputSample<Sample>(GrainSample((n[4] + run.coarseChroma * n[5 + c]) * a));
        }
    }
    return grain;
}

// The fine and coarse grain over the grown rectangle g, from the noise table
// alone, in bands of rows on the pool: a row's grain starts from its own
// table position, so any band may start anywhere. No stop test: the blurs
// need every row.
template <class Sample, class Store>
void WriteDesignerGrain(const FilmRun& run, const IPMRect& g, IPMImage* fine, IPMImage* coarse)
{
    const std::vector<Sample> byPosition = GrainByPosition<Sample>(run);
    RunRowBands(nullptr, g, [&](const IPMRect& band, const IPMHostInterface*) {
        PlanarRowWriter<Sample, Store> fineWriter, coarseWriter;
        fineWriter.Begin(fine, &band);
        coarseWriter.Begin(coarse, &band);
        constexpr int kChunk = 256;
        alignas(16) Sample f[3][kChunk];
        alignas(16) Sample k[3][kChunk];
        const Sample* const finePlanes[3] = {f[0], f[1], f[2]};
        const Sample* const coarsePlanes[3] = {k[0], k[1], k[2]};
        for (int32_t r = band.y; r < band.y + band.h; ++r) {
            fineWriter.Seek(band.x, r);
            coarseWriter.Seek(band.x, r);
            uint32_t j = FilmTypeDesigner::GrainRowStart(r, band.x);
            for (int32_t done = 0; done < band.w;) {
                const int n = static_cast<int>(std::min<int32_t>(kChunk, band.w - done));
                for (int i = 0; i < n; ++i, j += 8) {
                    if (j > NoiseTable::kMask - 8)
                        j = (j + 8) & NoiseTable::kMask;
                    const Sample* grain = byPosition.data() + static_cast<size_t>(j) * 6;
                    for (int c = 0; c < 3; ++c) {
                        f[c][i] = grain[c];
                        k[c][i] = grain[3 + c];
                    }
                }
                fineWriter.PutRow(finePlanes, n);
                coarseWriter.PutRow(coarsePlanes, n);
                done += n;
            }
        }
        fineWriter.Finish();
        coarseWriter.Finish();
    });
}

// The grain's amplitude at a tone sum t[0] + 2 t[1]: the tone ranges'
// opacities weighted by the tone, on a parabola over the tones.
inline double GrainAmplitude(const FilmRun& run, int32_t sum)
{
    constexpr double kThird = 1.0 / 3;
    constexpr double kToneScale = static_cast<double>(1.0f / 3072.0f);
    constexpr double kGrainScale = static_cast<double>(1.0f / 1500.0f);
    const int32_t n = static_cast<int32_t>((sum + 0.5) * kThird);
    const int32_t hw = std::max(0, 100 - (2048 - n) / 6);
    const int32_t sw = std::max(0, 100 - (n - 100) / 6);
    const int32_t mw = std::max(0, 100 - sw - hw);
    const int32_t opacity = (sw * run.opacityShadows + mw * run.opacityMidtones + hw * run.opacityHighlights) >> 8;
    const double u = sum * kToneScale - 1;
    return static_cast<float>(opacity * (1 - u * u) * kGrainScale);
}

// The film's index of each channel from its toned (and grained) values g:
// the hue sensitivities move the pixel's brightness, the saturation weights
// its colour. Doubles alone, so a loop of it may run several pixels at once
// with the same operations in the same order.
[[gnu::always_inline]] inline void FilmIndices(const FilmRun& run, const double g[3], int32_t index[3])
{
    constexpr double kThirdSingle = static_cast<double>(1.0f / 3.0f);
    const double x = (g[0] + 2 * g[1] + g[2]) * 0.25;
    const double red = std::max(g[0] - x, 0.0), green = std::max(g[1] - x, 0.0), blue = std::max(g[2] - x, 0.0);
    const double cyan = std::max(x - g[0], 0.0), magenta = std::max(x - g[1], 0.0), yellow = std::max(x - g[2], 0.0);
    const double* s = run.sensitivity;
    const double y = x + 0.01 * (s[kHueCyan] * cyan + s[kHueGreen] * green + s[kHueMagenta] * magenta +
                                 s[kHueBlue] * blue + s[kHueRed] * red + s[kHueYellow] * yellow);
    // A black pixel stays at index 0; its quotient is never used.
    const double q = y / (x != 0 ? x : 1.0);
    const double moved[3] = {g[0] * q, g[1] * q, g[2] * q};
    const double* sw6 = run.saturationWeight;
    const double factor = 1 + 0.008 * (sw6[kHueMagenta] * magenta + sw6[kHueBlue] * blue + sw6[kHueCyan] * cyan +
                                       sw6[kHueYellow] * yellow + sw6[kHueGreen] * green + sw6[kHueRed] * red);
    const double z = (moved[0] + 2 * moved[1]) * kThirdSingle;
    // TruncClamped without branches: the conversion takes a bounded value
    // on every path, so a compiler may run the loop several pixels wide.
    for (int c = 0; c < 3; ++c) {
        const double v = z + factor * (moved[c] - z) + 0.5;
        const double bounded = v > 0 ? (v < 2047 ? v : 2047.0) : 0.0;
        index[c] = x != 0 ? static_cast<int32_t>(bounded) : 0;
    }
}

// The film's output of one pixel: w the source's working values.
inline void FilmOut(const FilmRun& run, const int32_t w[3], const int32_t index[3], int32_t out[3])
{
    if (run.strength == 1.0f) {
        for (int c = 0; c < 3; ++c)
            out[c] = run.filmIndex[c][index[c]];
    } else {
        for (int c = 0; c < 3; ++c)
            out[c] = TruncClamped(w[c] * static_cast<double>(run.rest) +
                                  static_cast<double>(run.strength) * run.film[c][index[c]]);
    }
}

// The toned (and grained) values of one pixel: w the source's working
// values, f and k the fine and coarse grain there.
// Grainless, f and k are not read: the grain's amplitude is a zero, which
// leaves every tone as it is.
template <bool Grainless>
inline void FilmTones(const FilmRun& run, const int32_t w[3], const int32_t f[3], const int32_t k[3], double g[3])
{
    int32_t t[3];
    for (int c = 0; c < 3; ++c)
        t[c] = run.tone[w[c]];
    if constexpr (Grainless) {
        // t + (finite) * (+-0) is t.
        for (int c = 0; c < 3; ++c)
            g[c] = std::clamp(static_cast<double>(t[c]), 0.0, 2047.0);
    } else {
        const double a = run.amplitude[t[0] + 2 * t[1] - run.leastSum];
        for (int c = 0; c < 3; ++c)
            g[c] = std::clamp(t[c] + (f[c] + 3 * k[c] - 4096) * a, 0.0, 2047.0);
    }
}

// The indices of a chunk of n pixels from their values g, plane by plane.
using FilmPlanes = double[3][kKernelChunk];
using FilmIndexPlanes = int32_t[3][kKernelChunk];
[[gnu::always_inline]] inline void FilmChunkIndices(const FilmRun& run, const FilmPlanes& g, FilmIndexPlanes& index,
                                                    int n)
{
    for (int i = 0; i < n; ++i) {
        const double gi[3] = {g[0][i], g[1][i], g[2][i]};
        int32_t out[3];
        FilmIndices(run, gi, out);
        for (int c = 0; c < 3; ++c)
            index[c][i] = out[c];
    }
}
void FilmChunkIndicesPortable(const FilmRun& run, const FilmPlanes& g, FilmIndexPlanes& index, int n)
{
    FilmChunkIndices(run, g, index, n);
}
// Four pixels a vector; the same IEEE operations as the portable form, so
// the same indices.
FX_COMPILED_V3 void FilmChunkIndicesAvx2(const FilmRun& run, const FilmPlanes& g, FilmIndexPlanes& index, int n)
{
    FilmChunkIndices(run, g, index, n);
}

// The film of each pixel from its source values and, with grain, the fine
// and coarse grain there; it draws nothing in pixel order, so the kernel
// runs it in bands of rows on the pool. Rows take a chunk at a time: the
// tones, the indices of the whole chunk on the call's CPU form, the outputs.
template <bool Grainless>
struct FilmKernelPixel {
    const FilmRun* run;
    void operator()(const KernelPixel<Grainless ? 0 : 2>& p, int32_t o[3]) const
    {
        double g[3];
        if constexpr (Grainless) {
            const int32_t none[3] = {0, 0, 0};
            FilmTones<true>(*run, p.source, none, none, g);
        } else {
            FilmTones<false>(*run, p.source, p.buffer[0], p.buffer[1], g);
        }
        int32_t index[3];
        FilmIndices(*run, g, index);
        FilmOut(*run, p.source, index, o);
    }

    template <class Sample>
    void Rows(const Sample (*in)[kKernelChunk], Sample (*out)[kKernelChunk], int n) const requires Grainless
    {
        Chunk<Sample>(in, nullptr, nullptr, out, n);
    }
    template <class Sample>
    void BufferedRows(const Sample (*in)[3][kKernelChunk], Sample (*out)[kKernelChunk], int n) const
        requires(!Grainless)
    {
        Chunk<Sample>(in[0], in[1], in[2], out, n);
    }

private:
    template <class Sample>
    void Chunk(const Sample (*in)[kKernelChunk], const Sample (*fine)[kKernelChunk],
               const Sample (*coarse)[kKernelChunk], Sample (*out)[kKernelChunk], int n) const
    {
        alignas(32) FilmPlanes g;
        alignas(32) FilmIndexPlanes index;
        for (int i = 0; i < n; ++i) {
            const int32_t w[3] = {WorkingIndex(in[0][i]), WorkingIndex(in[1][i]), WorkingIndex(in[2][i])};
            int32_t f[3] = {0, 0, 0}, k[3] = {0, 0, 0};
            if constexpr (!Grainless)
                for (int c = 0; c < 3; ++c) {
                    f[c] = WorkingIndex(fine[c][i]);
                    k[c] = WorkingIndex(coarse[c][i]);
                }
            double gi[3];
            FilmTones<Grainless>(*run, w, f, k, gi);
            for (int c = 0; c < 3; ++c)
                g[c][i] = gi[c];
        }
        if (run->form == KernelCpuForm::kPortable)
            FilmChunkIndicesPortable(*run, g, index, n);
        else
            FilmChunkIndicesAvx2(*run, g, index, n);
        for (int i = 0; i < n; ++i) {
            const int32_t w[3] = {WorkingIndex(in[0][i]), WorkingIndex(in[1][i]), WorkingIndex(in[2][i])};
            const int32_t at[3] = {index[0][i], index[1][i], index[2][i]};
            int32_t o[3];
            FilmOut(*run, w, at, o);
            for (int c = 0; c < 3; ++c)
                out[c][i] = OutputSample<Sample>(ClampWorking(o[c]));
        }
    }
};

// One call on one path at one sample width: the grain, its blurs where some
// tone range shows grain, then the film. Every buffer is made before any
// is written; one that cannot be made or blurred ends the call before the
// destination is touched.
template <class Sample, class Store>
int32_t RenderFilm(const FilmRun& run, const HostAccess& access, const ProcessRequest& request,
                   const FilmTypeDesigner::GrainSize& size, bool blurred, ChosenStore form)
{
    const IPMRect g = FilmTypeDesigner::GrownRect(request.rect, *request.source);
    WorkingBuffer fine(access), coarse(access), fineBlurred(access), coarseBlurred(access);
    for (WorkingBuffer* b : {&fine, &coarse, &fineBlurred, &coarseBlurred})
        if (const int32_t result = b->Make(request.source, g))
            return result;
    // Without grain the buffers are made (a refused one still ends the call)
    // but neither written nor read.
    if (!run.grainless)
        WriteDesignerGrain<Sample, Store>(run, g, fine.Image(), coarse.Image());
    IPMImage* fineGrain = fine.Image();
    IPMImage* coarseGrain = coarse.Image();
    if (blurred) {
        const IPMRect r = request.rect;
        if (access.GaussianBlur(fine.Image(), fineBlurred.Image(), size.fineSigma * run.scale, &r) != 0 ||
            access.GaussianBlur(coarse.Image(), coarseBlurred.Image(), size.coarseSigma * run.scale, &r) != 0)
            return kEffectNoBuffer;
        fine.Free();
        coarse.Free();
        fineGrain = fineBlurred.Image();
        coarseGrain = coarseBlurred.Image();
    } else {
        fineBlurred.Free();
        coarseBlurred.Free();
    }
    // Without grain the buffers, never written, are not read either.
    if (run.grainless)
        return RunBufferedKernel<Sample, 0>(form, access.GetHost(), request, {}, FilmKernelPixel<true>{&run});
    return RunBufferedKernel<Sample, 2>(form, access.GetHost(), request, {fineGrain, coarseGrain},
                                        FilmKernelPixel<false>{&run});
}

}  // namespace

int32_t FilmTypeDesigner::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const GrainSize size = SizeOf(grainType_);
    FilmRun run{};
    run.noise = &noise_;
    // Built once per call: the kernel looks each pixel up in these.
    std::vector<int32_t> tone(kWorkingMax + 1);
    for (int32_t i = 0; i <= kWorkingMax; ++i)
        tone[static_cast<size_t>(i)] = contrast_.Table()[protection_.Table()[i]];
    run.tone = tone.data();
    std::vector<double> film(size_t{3} * CurveTable::kEntries);
    std::vector<int32_t> filmIndex(size_t{3} * CurveTable::kEntries);
    for (int c = 0; c < 3; ++c) {
        const double* composed = composed_[c].Values();
        double* scaled = film.data() + size_t{static_cast<size_t>(c)} * CurveTable::kEntries;
        int32_t* bounded = filmIndex.data() + size_t{static_cast<size_t>(c)} * CurveTable::kEntries;
        for (int32_t i = 0; i < CurveTable::kEntries; ++i) {
            scaled[i] = composed[i] * 2047;
            bounded[i] = TruncClamped(scaled[i]);
        }
        run.film[c] = scaled;
        run.filmIndex[c] = bounded;
    }
    run.scale = request->scale;
    run.form = form_;
    run.multiplier = size.Multiplier();
    run.fineChroma = grainSaturation_ * 0.025;
    run.coarseChroma = run.fineChroma * 0.01;
    for (int h = 0; h < 6; ++h) {
        run.sensitivity[h] = sensitivity_[h];
        run.saturationWeight[h] = saturation_[h] * 0.00335;
    }
    run.strength = static_cast<float>(strength_ * 0.01);
    run.rest = 1.0f - run.strength;
    run.opacityHighlights = opacityHighlights_ * 2048 / 40;
    run.opacityMidtones = opacityMidtones_ * 2048 / 60;
    run.opacityShadows = opacityShadows_ * 2048 / 15;
    run.grainless = run.opacityHighlights == 0 && run.opacityMidtones == 0 && run.opacityShadows == 0;
    // Every sum the tone table can give, from its least to its largest tone.
    const auto [least, largest] = std::minmax_element(tone.begin(), tone.end());
    run.leastSum = 3 * *least;
    std::vector<double> amplitude(static_cast<size_t>(3 * (int64_t{*largest} - *least) + 1));
    if (!run.grainless)
        for (size_t i = 0; i < amplitude.size(); ++i)
            amplitude[i] = GrainAmplitude(run, run.leastSum + static_cast<int32_t>(i));
    run.amplitude = amplitude.data();
    const bool blurred = opacityHighlights_ > 0 || opacityMidtones_ > 0 || opacityShadows_ > 0;
    return WithStoreForm(path, [&](auto store) {
        using Store = decltype(store);
        const ChosenStore form{path};
        return pass.bytesPerSample == 1 ? RenderFilm<uint8_t, Store>(run, Host(), *request, size, blurred, form)
                                        : RenderFilm<uint16_t, Store>(run, Host(), *request, size, blurred, form);
    });
}

}  // namespace qvr3
