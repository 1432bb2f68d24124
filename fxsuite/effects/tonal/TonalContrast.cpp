#include "TonalContrast.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/EffectMargin.h"
#include "effects/frame/WorkingBuffer.h"
#include "fxcommon/StandardRandom.h"
#include "imaging/pixels/PlanarRowWriter.h"
#include "imaging/pixels/RegionReader.h"
#include "imaging/pixels/TileCacheReader.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// The label keys number the contrast sliders crosswise: "slider3" labels
// the highlights ("slider1val"), "slider1" the shadows ("slider3val").
constexpr BuiltinText kTonalContrastTexts[] = {
    {"SelectiveContrast.slider1", "Shadow Contrast", "Schattenkontrast", "Contraste de sombras", "Contraste des ombres",
     "シャドウのコントラスト", "그림자 대비"},
    {"SelectiveContrast.slider2", "Midtone Contrast", "Mitteltonkontrast", "Contraste de medios tonos",
     "Contraste des tons moyens", "中間調のコントラスト", "중간톤 대비"},
    {"SelectiveContrast.slider3", "Highlight Contrast", "Lichterkontrast", "Contraste de luces",
     "Contraste des hautes lumières", "ハイライトのコントラスト", "하이라이트 대비"},
    {"SelectiveContrast.slider4", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"SelectiveContrast.checkbox", "Conventional High Pass Contrast", "Herkömmlicher Hochpass-Kontrast",
     "Contraste de paso alto convencional", "Contraste passe-haut classique", "従来のハイパスコントラスト",
     "기존 하이패스 대비"},
};

constexpr ParameterEntry Contrast(const char* key, const char* text, int32_t defaultValue, Field field)
{
    return {.key = key,
            .field = field,
            .text = text,
            .minimum = -50,
            .maximum = 100,
            .defaultValue = defaultValue,
            .unit = ""};
}

constexpr ParameterEntry kTonalContrastParameters[] = {
    WrittenAt(1, Contrast("slider1val", "SelectiveContrast.slider3", 30, &TonalContrastSettings::highlights_)),
    WrittenAt(2, Contrast("slider2val", "SelectiveContrast.slider2", 30, &TonalContrastSettings::midtones_)),
    WrittenAt(3, Contrast("slider3val", "SelectiveContrast.slider1", 30, &TonalContrastSettings::shadows_)),
    WrittenAt(4, Contrast("slider4val", "SelectiveContrast.slider4", 20, &TonalContrastSettings::saturation_)),
    {.key = "checkbox1",
     .field = &TonalContrastSettings::checkbox1_,
     .text = "SelectiveContrast.checkbox",
     .control = Control::kCheckbox,
     .defaultValue = 0,
     .place = 11},
    WrittenAt(7, ProtectShadows(15, &TonalContrastSettings::protectDark_), 9),
    WrittenAt(8, ProtectHighlights(15, &TonalContrastSettings::protectLight_), 10),
    {.key = "popup",
     .field = &TonalContrastSettings::popup_,
     .control = Control::kHidden,
     .defaultValue = 2,
     .place = 5},
    {.key = "popup2", .control = Control::kHidden, .defaultValue = 0, .place = 6},
    {.key = "checkbox2", .control = Control::kHidden, .defaultValue = 0, .place = 12},
};
// A failed read answers the last read's result.
constexpr EffectParameters kTonalContrastTable = PlacedTable("HistogramBlur", kTonalContrastParameters, "checkbox2");

}  // namespace

const EffectRegistration kTonalContrastRegistration = {"qvr3::TonalContrast", &CreateKernelEffect<TonalContrast>,
                                                       kTonalContrastTexts};

// The dither is drawn once from the standard generator seeded with 0, so
// every object and every run dithers alike.
TonalContrast::TonalContrast(IPMHostInterface* host)
    : KernelEffect(host, true, kTonalContrastTable), SettingsOf(kTonalContrastTable, ReadTarget())
{
    fxcommon::StandardRandom random(0);
    for (int32_t& n : noise_)
        n = random.Next() % 220;
}

// The histogram blur reaches up to 2 blocks + 1 beyond the destination, 513
// pixels for the largest blocks; the box blur's three passes 120 x scale.
IPMPoint TonalContrast::GetMargin(double scale)
{
    const IPMPoint m = ScaledMargin(scale, 120.0);
    const int32_t a = std::max(m.x, 514);
    return IPMPoint{a, a};
}

// The saturation and the unused choice count as not affecting the result
// while the histogram blur makes the base.
int32_t TonalContrast::AffectsResult(AffectsResultQuery* query)
{
    if (!query)
        return 0;
    const bool unused =
        query->name && (std::strcmp(query->name, "popup2") == 0 || std::strcmp(query->name, "slider4val") == 0);
    query->affects = checkbox1_ != 0 || !unused;
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// What the zone pass needs per base luminance (0..2047): the protected base
// and the gain of its zones.
struct ZoneTables {
    int32_t protectedBase[kWorkingMax + 1];
    int32_t gain[kWorkingMax + 1];
    int32_t saturation;
};

// Positive strengths grow by two and a half times.
int32_t Strength(int32_t s) { return s + std::max(s, 0) * 5 / 2; }

void BuildZones(ZoneTables& z, int32_t highlights, int32_t midtones, int32_t shadows, int32_t protectDark,
                int32_t protectLight, int32_t saturation)
{
    const int32_t hi = Strength(highlights), mid = Strength(midtones), sh = Strength(shadows);
    for (int32_t lb = 0; lb <= kWorkingMax; ++lb) {
        // Dark bases move further down, bright ones further up.
        const int32_t d =
            lb < 1024 ? (protectDark + 512) * (lb - 1024) / 512 : (protectLight + 256) * (lb - 1024) / 256;
        const int32_t p = 1024 + d;
        const int32_t wH = std::max(0, 100 - std::abs(1700 - p) / 6);
        const int32_t wS = std::max(0, 100 - std::abs(400 - p) / 6);
        const int32_t wM = std::max(0, 100 - wS - wH);
        z.protectedBase[lb] = p;
        z.gain[lb] = (wS * sh + wM * mid + wH * hi) >> 7;
    }
    z.saturation = saturation;
}

constexpr int32_t kTonalContrastChunk = 256;

// The zone arithmetic of a chunk of n pixels, the tables already read into
// protectedBase and gain.
template <class Sample>
[[gnu::always_inline]] inline void ZoneChunk(const Sample* const* p, const int32_t* protectedBase, const int32_t* gain,
                                             int32_t s4, Sample (*out)[kTonalContrastChunk], int32_t n)
{
    const Sample *s0 = p[0], *s1 = p[1], *s2 = p[2];
    for (int32_t i = 0; i < n; ++i) {
        const int32_t v0 = WorkingIndex(s0[i]), v1 = WorkingIndex(s1[i]), v2 = WorkingIndex(s2[i]);
        const int32_t ls = (v0 + 2 * v1 + v2) >> 2;
        const int32_t delta = ((ls - protectedBase[i]) * gain[i]) >> 6;
        const int32_t c0 = v0 + delta, c1 = v1 + delta, c2 = v2 + delta;
        const int32_t mean = (c0 + c1 + c2) / 3;
        out[0][i] = OutputSample<Sample>(ClampWorking(c0 + (c0 - mean) * s4 / 100));
        out[1][i] = OutputSample<Sample>(ClampWorking(c1 + (c1 - mean) * s4 / 100));
        out[2][i] = OutputSample<Sample>(ClampWorking(c2 + (c2 - mean) * s4 / 100));
    }
}

// The arithmetic compiled for any x86-64 and for AVX2's wider vectors; both
// write the same bytes.
template <class Sample>
void ZoneChunkPortable(const Sample* const* p, const int32_t* protectedBase, const int32_t* gain, int32_t s4,
                       Sample (*out)[kTonalContrastChunk], int32_t n)
{
    ZoneChunk(p, protectedBase, gain, s4, out, n);
}

template <class Sample>
FX_COMPILED_V3 void ZoneChunkAvx2(const Sample* const* p, const int32_t* protectedBase, const int32_t* gain, int32_t s4,
                                  Sample (*out)[kTonalContrastChunk], int32_t n)
{
    ZoneChunk(p, protectedBase, gain, s4, out, n);
}

// The zone tables of a chunk's n base pixels, read into protectedBase and
// gain: a three-plane base's luminance is its planes' weighted mean, a
// one-plane base's its one sample. Compiled as the zone arithmetic is.
template <class Sample, int BasePlanes>
[[gnu::always_inline]] inline void ZoneReads(const ZoneTables& z, const Sample* const* w, int32_t n,
                                             int32_t* protectedBase, int32_t* gain)
{
    for (int32_t i = 0; i < n; ++i) {
        const int32_t lb = BasePlanes == 3
                               ? (WorkingIndex(w[0][i]) + 2 * WorkingIndex(w[1][i]) + WorkingIndex(w[2][i])) / 4
                               : WorkingIndex(w[0][i]);
        protectedBase[i] = z.protectedBase[lb];
        gain[i] = z.gain[lb];
    }
}

template <class Sample, int BasePlanes>
void ZoneReadsPortable(const ZoneTables& z, const Sample* const* w, int32_t n, int32_t* protectedBase, int32_t* gain)
{
    ZoneReads<Sample, BasePlanes>(z, w, n, protectedBase, gain);
}

template <class Sample, int BasePlanes>
FX_COMPILED_V3 void ZoneReadsV3(const ZoneTables& z, const Sample* const* w, int32_t n, int32_t* protectedBase,
                                int32_t* gain)
{
    ZoneReads<Sample, BasePlanes>(z, w, n, protectedBase, gain);
}

// The zone contrast pass over the rows of band: the source through a
// region reader, the base buffer through a tile cache, the destination
// through the path's row writer. A one-plane base is a grey whose three
// planes would be equal, so its luminance is its one sample.
template <class Sample, int BasePlanes>
int32_t ZoneRows(ChosenStore form, const IPMHostInterface* stop, const ProcessRequest& request, const IPMRect& band,
                 IPMImage* base, const ZoneTables& z, KernelCpuForm cpu)
{
    const bool avx2 = cpu != KernelCpuForm::kPortable;
    const auto zone = avx2 ? &ZoneChunkAvx2<Sample> : &ZoneChunkPortable<Sample>;
    const auto reads = avx2 ? &ZoneReadsV3<Sample, BasePlanes> : &ZoneReadsPortable<Sample, BasePlanes>;
    TileCacheReader baseReader(base, &band);
    if (!TileHolds(baseReader.Tile(), band))
        return kEffectNoBuffer;
    PlanarRowWriter<Sample, ChosenStore> writer(form);
    writer.Begin(request.destination, &band);
    if (!TileHolds(writer.Tile(), band)) {
        writer.Finish();
        return kEffectOutside;
    }
    RegionReader<ChosenStore> reader(request.source, &band, form);
    alignas(16) Sample in[3][kTonalContrastChunk];
    alignas(16) Sample out[3][kTonalContrastChunk];
    alignas(16) int32_t protectedBase[kTonalContrastChunk];
    alignas(16) int32_t gain[kTonalContrastChunk];
    Sample* const inPlanes[3] = {in[0], in[1], in[2]};
    const Sample* const outPlanes[3] = {out[0], out[1], out[2]};
    const int32_t s4 = z.saturation;
    for (int32_t r = band.y; r < band.y + band.h; ++r) {
        if (StopRequested(stop))
            break;
        reader.BeginRow(band.x, r);
        if constexpr (sizeof(Sample) == 1)
            baseReader.Seek8(band.x, r, &band);
        else
            baseReader.Seek(band.x, r, &band);
        const uint8_t* const baseRow = baseReader.Pointer();
        const int64_t baseStride = baseReader.PlaneStride();
        writer.Seek(band.x, r);
        for (int32_t done = 0; done < band.w;) {
            const int32_t n = std::min(kTonalContrastChunk, band.w - done);
            const Sample* p[3];
            if (reader.Contiguous() >= n) {
                for (int k = 0; k < 3; ++k)
                    p[k] = reinterpret_cast<const Sample*>(reader.Pointer() + int64_t{k} * reader.PlaneStride());
                reader.Skip(n);
            } else {
                reader.template Read<Sample>(inPlanes, 3, n);
                for (int k = 0; k < 3; ++k)
                    p[k] = in[k];
            }
            const Sample* const w[3] = {
                reinterpret_cast<const Sample*>(baseRow) + done,
                reinterpret_cast<const Sample*>(baseRow + (BasePlanes == 3 ? baseStride : 0)) + done,
                reinterpret_cast<const Sample*>(baseRow + (BasePlanes == 3 ? 2 * baseStride : 0)) + done};
            // The tables are read first; the arithmetic after runs over whole
            // arrays, several pixels at a time.
            reads(z, w, n, protectedBase, gain);
            zone(p, protectedBase, gain, s4, out, n);
            writer.PutRow(outPlanes, n);
            done += n;
        }
    }
    writer.Finish();
    reader.Release();
    baseReader.Release();
    return kEffectOk;
}

// The zone pass over the request's rectangle, in bands of rows on the pool:
// every pixel's output hangs on that pixel alone.
template <class Sample, int BasePlanes>
int32_t ZonePass(ChosenStore form, const IPMHostInterface* host, const ProcessRequest& request, IPMImage* base,
                 const ZoneTables& z, KernelCpuForm cpu)
{
    const IPMRect rect = request.rect;
    TileCacheReader baseReader(base, &rect);
    const bool held = TileHolds(baseReader.Tile(), rect);
    baseReader.Release();
    if (!held)
        return kEffectNoBuffer;
    if (SplitsIntoBands(rect) && !DestinationHolds<Sample>(form, request.destination, rect))
        return kEffectOutside;
    std::atomic<int32_t> result{kEffectOk};
    RunRowBands(host, rect, [&](const IPMRect& band, const IPMHostInterface* stop) {
        const int32_t r = ZoneRows<Sample, BasePlanes>(form, stop, request, band, base, z, cpu);
        if (r != kEffectOk)
            result.store(r);
    });
    return result.load();
}

}  // namespace

int32_t TonalContrast::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const ChosenStore form{path};
    const KernelCpuForm cpu = TakesAvx2(form_) ? KernelCpuForm::kAvx2 : KernelCpuForm::kPortable;
    WorkingBuffer base(Host());
    if (checkbox1_ == 1) {
        if (const int32_t result = base.MakeBoxBlurred(request->source, request->rect, 40.0, request->scale))
            return result;
    } else {
        const IPMImage greyForm = HistogramBlur::GreyForm(*request->source);
        if (const int32_t result = base.Make(&greyForm, request->rect))
            return result;
        bool stopped = false;
        if (const int32_t result = RunHistogramBlur(Host(), request->source, base.Image(), request->rect,
                                                    request->scale, popup_, noise_.data(), form, cpu, &stopped))
            return result;
        if (stopped)
            return kEffectOk;
    }
    ZoneTables zones;
    BuildZones(zones, highlights_, midtones_, shadows_, protectDark_, protectLight_, saturation_);
    const IPMHostInterface* host = Host().GetHost();
    IPMImage* b = base.Image();
    if (checkbox1_ == 1)
        return pass.bytesPerSample == 1 ? ZonePass<uint8_t, 3>(form, host, *request, b, zones, cpu)
                                        : ZonePass<uint16_t, 3>(form, host, *request, b, zones, cpu);
    return pass.bytesPerSample == 1 ? ZonePass<uint8_t, 1>(form, host, *request, b, zones, cpu)
                                    : ZonePass<uint16_t, 1>(form, host, *request, b, zones, cpu);
}

}  // namespace qvr3
