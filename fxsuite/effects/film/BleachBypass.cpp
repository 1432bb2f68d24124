#include "BleachBypass.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"
#include "fxcommon/StandardRandom.h"

#include "imaging/pixels/PlanarRowWriter.h"
#include "imaging/pixels/RegionReader.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kBleachBypassTexts[] = {
    {"BleachBypass.slider1", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"BleachBypass.slider2", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"BleachBypass.slider3", "Global Contrast", "Globaler Kontrast", "Contraste global", "Contraste global",
     "全体のコントラスト", "전체 대비"},
    {"BleachBypass.slider4", "Local Contrast", "Lokaler Kontrast", "Contraste local", "Contraste local",
     "ローカルコントラスト", "국부 대비"},
};

constexpr ParameterEntry BleachSlider(const char* key, const char* text, int32_t minimum, int32_t defaultValue,
                                      Field field)
{
    return {.key = key, .field = field, .text = text, .minimum = minimum, .maximum = 100, .defaultValue = defaultValue};
}

constexpr ParameterEntry kBleachBypassParameters[] = {
    BleachSlider("slider1val", "BleachBypass.slider1", -100, 0, &BleachBypassSettings::brightness_),
    BleachSlider("slider2val", "BleachBypass.slider2", 0, 40, &BleachBypassSettings::saturation_),
    BleachSlider("slider3val", "BleachBypass.slider3", -100, 15, &BleachBypassSettings::globalContrast_),
    BleachSlider("slider4val", "BleachBypass.slider4", -100, 50, &BleachBypassSettings::localContrast_),
    ProtectShadows(0, &BleachBypassSettings::protectShadows_),
    ProtectHighlights(0, &BleachBypassSettings::protectHighlights_),
};
constexpr EffectParameters kBleachBypassTable = NumberedTable("HistogramBlur", kBleachBypassParameters, "slider2adv");

// The Advanced block shows the histogram; the margin serves the cells and
// the blur; every parameter counts for the result.
constexpr EffectChoices kBleachBypassChoices{.integrals = true, .margin = 150, .affects = AffectsForm::kAlways};

// The offset is half the shadow protection.
constexpr ProtectionConstants kBleachBypassProtection{.a = 40, .b = 20, .c = 1, .d = 0, .e = 2, .cDivisor = 2};

}  // namespace

const EffectRegistration kBleachBypassRegistration = {"qvr3::BleachBypass", &CreateKernelEffect<BleachBypass>,
                                                      kBleachBypassTexts};

BleachBypass::BleachBypass(IPMHostInterface* host)
    : FrameEffect(host, kBleachBypassChoices, kBleachBypassTable), SettingsOf(kBleachBypassTable, ReadTarget())
{
    fxcommon::StandardRandom random(0);
    for (int32_t& n : noise_)
        n = random.Next() % 220;
}

// ---- parameter update -----------------------------------------------------------

int32_t BleachBypass::FinalTone(int32_t v)
{
    // The constants are single-precision values, pi's included.
    static const double kStep = static_cast<double>(0.00048851978f) * static_cast<double>(3.141527f);
    static const double kThird = static_cast<double>(0.33333334f);
    const double x = static_cast<double>(v);
    return static_cast<int32_t>(((1.0 - std::cos(x * kStep)) * 1024.0 + 2.0 * x) * kThird);
}

int32_t BleachBypass::Prepare(UpdateRequest*)
{
    // The copies come back clamped to their sliders, so every product below
    // stays far inside 32 bits.
    const int32_t b = (brightness_ + 100) / 2;
    const int32_t g = (globalContrast_ + 100) / 2;

    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kBleachBypassProtection);
    protection_.SmoothDown(4 * protectHighlights_);
    protection_.SmoothUp(4 * protectShadows_);

    contrast_.Reset();
    contrast_.SetLinear(1024, g + 100);
    contrast_.ApplyGamma(125 - b / 2);
    contrast_.Clamp();
    contrast_.SmoothDown(4 * protectHighlights_);
    contrast_.SmoothUp(4 * protectShadows_);

    for (int32_t i = ToneCurve::kFirst; i <= ToneCurve::kLast; ++i)
        toned_[static_cast<size_t>(i - ToneCurve::kFirst)] = FinalTone(contrast_[i]);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// The output stage: the protected channels against the blurred base level,
// through the contrast curve and the final tone.
struct BleachPixel {
    const int32_t* protection;
    const int32_t* toned;  // at index 0 of the contrast curve's range
    int32_t protectShadows, protectHighlights;
    int32_t saturation;
    int32_t globalThird;  // trunc(G / 3)
    int32_t localFactor;  // 2 Lc - 85, -85..115
};

// The arithmetic between the tables' reads over a chunk of n pixels: the
// protected channels p and the blurred base level's one plane (the
// luminance of the grey it stands for) in base give each channel's index
// into the toned curve.
template <class Sample>
[[gnu::always_inline]] inline void BleachIndices(const BleachPixel& px, const int32_t (*p)[kKernelChunk],
                                                 const Sample* base, int32_t (*index)[kKernelChunk], int n)
{
    for (int i = 0; i < n; ++i) {
        const int32_t l = (p[0][i] + 2 * p[1][i] + p[2][i]) >> 2;
        const int32_t lb = WorkingIndex(base[i]);
        const int32_t a = lb < 1024 ? px.protectShadows : px.protectHighlights;
        const int32_t bm = (a + 1024) * (lb - 1024) / 1024 + 1024;
        const int32_t d = (l - bm) * px.localFactor / 100;
        for (int k = 0; k < 3; ++k) {
            const int32_t c = (px.saturation * p[k][i] + (px.globalThird - px.saturation + 100) * l) / 100;
            // An isolated pixel far from its base at strong contrasts would
            // leave the curve's range.
            index[k][i] = std::clamp(d + c, ToneCurve::kFirst, ToneCurve::kLast);
        }
    }
}

// The table reads of a chunk's pixels from..n - 1: each channel's
// protected value, and each channel's toned sample from its index.
template <class Sample>
[[gnu::always_inline]] inline void ProtectedValues(const BleachPixel& px, const Sample* const* in, int from, int n,
                                                   int32_t (*p)[kKernelChunk])
{
    for (int k = 0; k < 3; ++k)
        for (int i = from; i < n; ++i)
            p[k][i] = px.protection[WorkingIndex(in[k][i])];
}

template <class Sample>
[[gnu::always_inline]] inline void TonedSamples(const BleachPixel& px, const int32_t (*index)[kKernelChunk], int from,
                                                int n, Sample (*out)[kKernelChunk])
{
    for (int k = 0; k < 3; ++k)
        for (int i = from; i < n; ++i)
            out[k][i] = OutputSample<Sample>(ClampWorking(px.toned[index[k][i]]));
}

// A chunk of n pixels, source samples in[0..2]; the tables are read apart
// from the arithmetic between them, which runs over whole arrays. Compiled
// for any x86-64 and for x86-64-v3's AVX2 level; both write the same bytes.
template <class Sample>
[[gnu::always_inline]] inline void BleachChunk(const BleachPixel& px, const Sample* const* in, const Sample* base,
                                               Sample (*out)[kKernelChunk], int n)
{
    alignas(32) int32_t p[3][kKernelChunk];
    alignas(32) int32_t index[3][kKernelChunk];
    ProtectedValues(px, in, 0, n, p);
    BleachIndices(px, p, base, index, n);
    TonedSamples(px, index, 0, n, out);
}

template <class Sample>
void BleachChunkPortable(const BleachPixel& px, const Sample* const* in, const Sample* base,
                         Sample (*out)[kKernelChunk], int n)
{
    BleachChunk(px, in, base, out, n);
}

template <class Sample>
FX_COMPILED_V3 void BleachChunkV3(const BleachPixel& px, const Sample* const* in, const Sample* base,
                                  Sample (*out)[kKernelChunk], int n)
{
    BleachChunk(px, in, base, out, n);
}

// The output stage over the rows of band.
template <class Sample>
int32_t BleachRows(ChosenStore form, const IPMHostInterface* stop, const ProcessRequest& request, const IPMRect& band,
                   IPMImage* blurred, const BleachPixel& px, KernelCpuForm cpu)
{
    PlanarRowWriter<Sample, ChosenStore> writer(form);
    writer.Begin(request.destination, &band);
    // The writer stores through its first tile only.
    if (!TileHolds(writer.Tile(), band)) {
        writer.Finish();
        return kEffectOutside;
    }
    const auto chunk = cpu == KernelCpuForm::kPortable ? &BleachChunkPortable<Sample> : &BleachChunkV3<Sample>;
    RegionReader<ChosenStore> reader(request.source, &band, form);
    RegionReader<ChosenStore> baseReader(blurred, &band, form);
    alignas(32) Sample in[3][kKernelChunk];
    alignas(32) Sample base[kKernelChunk];
    alignas(32) Sample out[3][kKernelChunk];
    Sample* const inPlanes[3] = {in[0], in[1], in[2]};
    const Sample* const inRead[3] = {in[0], in[1], in[2]};
    Sample* const basePlane[1] = {base};
    const Sample* const outPlanes[3] = {out[0], out[1], out[2]};
    for (int32_t y = band.y; y < band.y + band.h; ++y) {
        if (StopRequested(stop))
            break;
        reader.BeginRow(band.x, y);
        baseReader.BeginRow(band.x, y);
        writer.Seek(band.x, y);
        for (int32_t done = 0; done < band.w;) {
            const int n = static_cast<int>(std::min<int32_t>(kKernelChunk, band.w - done));
            reader.template Read<Sample>(inPlanes, 3, n);
            baseReader.template Read<Sample>(basePlane, 1, n);
            chunk(px, inRead, base, out, n);
            writer.PutRow(outPlanes, n);
            done += n;
        }
    }
    writer.Finish();
    baseReader.Release();
    reader.Release();
    return kEffectOk;
}

template <class Sample>
int32_t RunBleach(ChosenStore form, const HostAccess& host, const ProcessRequest& request, const int32_t* noise,
                  const BleachPixel& pixel, KernelCpuForm cpu)
{
    IPMImage* source = request.source;
    const IPMRect rect = request.rect;
    const IPMHostInterface* stop = host.GetHost();
    BleachCells cells(*source, rect, request.scale);
    if (cells.Empty())
        return kEffectOutside;
    cells.UseCpuForm(cpu);
    // The base level is grey: one plane is kept, blurred and read.
    const IPMImage greyForm = CellHistogram::GreyForm(*source);
    WorkingBuffer base(host), blurred(host);
    if (base.Make(&greyForm, cells.Grown()) != kEffectOk || blurred.Make(&greyForm, rect) != kEffectOk)
        return kEffectNoBuffer;
    // A stop ends the run before anything is written; what later stages
    // would make is never needed.
    bool whole = false;
    if (cells.Run<Sample>(source, base.Image(), noise, form, stop, &whole) != kEffectOk)
        return kEffectNoBuffer;
    if (!whole)
        return kEffectOk;
    if (host.GaussianBlur(base.Image(), blurred.Image(), 0.6 * request.scale, &rect) != 0)
        return kEffectNoBuffer;
    base.Free();
    if (SplitsIntoBands(rect) && !DestinationHolds<Sample>(form, request.destination, rect))
        return kEffectOutside;
    std::atomic<int32_t> result{kEffectOk};
    RunRowBands(stop, rect, [&](const IPMRect& band, const IPMHostInterface* bandStop) {
        const int32_t r = BleachRows<Sample>(form, bandStop, request, band, blurred.Image(), pixel, cpu);
        if (r != kEffectOk)
            result.store(r);
    });
    return result.load();
}

}  // namespace

int32_t BleachBypass::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const int32_t g = (globalContrast_ + 100) / 2;
    const int32_t lc = (localContrast_ + 100) / 2;
    const BleachPixel pixel{
        protection_.Table(), toned_.data() - ToneCurve::kFirst, protectShadows_, protectHighlights_, saturation_, g / 3,
        2 * lc - 85};
    const ChosenStore form{path};
    const KernelCpuForm cpu = TakesAvx2(form_) ? KernelCpuForm::kAvx2 : KernelCpuForm::kPortable;
    if (pass.bytesPerSample == 1)
        return RunBleach<uint8_t>(form, Host(), *request, noise_.data(), pixel, cpu);
    return RunBleach<uint16_t>(form, Host(), *request, noise_.data(), pixel, cpu);
}

}  // namespace qvr3
