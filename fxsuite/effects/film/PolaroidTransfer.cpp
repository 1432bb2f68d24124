#include "PolaroidTransfer.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"
#include "imaging/pixels/PlanarRowWriter.h"
#include "imaging/pixels/RegionReader.h"
#include "params/ParamValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kPolaroidTransferTexts[] = {
    {"PolaroidTransfer.slider1", "Border", "Rand", "Borde", "Bordure", "縁", "테두리"},
    {"PolaroidTransfer.slider2", "Texture", "Textur", "Textura", "Texture", "テクスチャ", "질감"},
    {"PolaroidTransfer.slider3", "Outer Color", "Außenfarbe", "Color exterior", "Couleur extérieure", "外側の色",
     "바깥 색"},
    {"PolaroidTransfer.slider4", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"PolaroidTransfer.slider5", "Smear", "Verwischen", "Difuminado", "Bavure", "にじみ", "번짐"},
    {"PolaroidTransfer.slider6", "Tear Off", "Abreißen", "Desgarro", "Arrachement", "剥離", "벗겨짐"},
};

constexpr ParameterEntry kPolaroidTransferParameters[] = {
    PercentSlider("slider1val", "PolaroidTransfer.slider1", 70, &PolaroidTransferSettings::border_, 30, 70),
    PercentSlider("slider2val", "PolaroidTransfer.slider2", 70, &PolaroidTransferSettings::texture_, 30, 70),
    PercentSlider("slider3val", "PolaroidTransfer.slider3", 35, &PolaroidTransferSettings::outerColour_, 30, 70),
    PercentSlider("slider4val", "PolaroidTransfer.slider4", 70, &PolaroidTransferSettings::saturation_, 30, 70),
    PercentSlider("slider5val", "PolaroidTransfer.slider5", 70, &PolaroidTransferSettings::smear_, 30, 70),
    PercentSlider("slider6val", "PolaroidTransfer.slider6", 0, &PolaroidTransferSettings::tearOff_, 30, 70),
    ProtectShadows(0, &PolaroidTransferSettings::protectShadows_),
    ProtectHighlights(0, &PolaroidTransferSettings::protectHighlights_),
};
constexpr EffectParameters kPolaroidTransferTable =
    NumberedTable("PolaroidTransfer", kPolaroidTransferParameters, "slider2adv");

// The Advanced block shows the histogram; the margin serves the first
// pass's extension and the blurs.
constexpr EffectChoices kPolaroidTransferChoices{.integrals = true, .margin = 150};

constexpr ProtectionConstants kPolaroidTransferProtection{4, 2, 5, 0, 2};

}  // namespace

const EffectRegistration kPolaroidTransferRegistration = {
    "qvr3::PolaroidTransfer", &CreateKernelEffect<PolaroidTransfer>, kPolaroidTransferTexts};

PolaroidTransfer::PolaroidTransfer(IPMHostInterface* host)
    : FrameEffect(host, kPolaroidTransferChoices, kPolaroidTransferTable),
      SettingsOf(kPolaroidTransferTable, ReadTarget())
{
}

int32_t PolaroidTransfer::Prepare(UpdateRequest*)
{
    // The copies come back clamped to their sliders, so the products of the
    // passes stay far inside 32 bits.
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kPolaroidTransferProtection);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

uint32_t NoiseIndex(int32_t col, int32_t row)
{
    const uint32_t r = static_cast<uint32_t>(row);
    return (r * r * 214013u + 3u * static_cast<uint32_t>(col) + 1u) & NoiseTable::kMask;
}

// Each remainder keeps the sign of its entry.
int32_t NoiseOfIndex(const NoiseTable& noise, uint32_t i)
{
    return noise[i] % 200 + noise[i + 1] % 200 + noise[i + 2] % 200 - 300;
}

}  // namespace

int32_t PolaroidTransfer::NoiseAt(const NoiseTable& noise, int32_t col, int32_t row)
{
    return NoiseOfIndex(noise, NoiseIndex(col, row));
}

int32_t PolaroidTransfer::EdgeDistance(int32_t border, int32_t d, double scale)
{
    const int32_t o = 4 * border - 300;
    const int32_t q = (50 - o) / 60;
    // The product in integers, the division in floating point.
    const int64_t product = int64_t{150 - o} * (int64_t{d} + q);
    return TruncateToInt32(static_cast<double>(product) / (10.0 * scale));
}

namespace {

constexpr int kPolaroidTransferChunk = 256;

int32_t Clamped(int64_t v, int32_t high = kWorkingMax) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, high)); }

struct PassValues {
    int32_t border, texture, outerColour, tearOff;
    int32_t o, k, f;  // border offset, smear mix, colour factor
    const int32_t* protection;
    KernelCpuForm cpu;  // the second pass's arithmetic
};

// What the first pass's pixels look up: the grey noise sample by table
// index, and the border's distance and wave by distance from the edge.
template <class Sample>
struct FirstPassTables {
    FirstPassTables(const NoiseTable& table, const IPMImage& source, double scale, int32_t border)
        : noise(NoiseTable::kSize)
    {
        for (uint32_t i = 0; i < NoiseTable::kSize; ++i)
            noise[i] = OutputSample<Sample>(Clamped(int64_t{TruncateToInt32(NoiseOfIndex(table, i) * scale)} + 1024));
        // No pixel of the source lies farther from every edge.
        const int32_t most = std::max(std::min(source.width, source.height), 0);
        for (int32_t d = 0; d <= most; ++d) {
            const int32_t l = PolaroidTransfer::EdgeDistance(border, d, scale);
            distance.push_back(l);
            wave.push_back(TruncateToInt32(100.0 * std::sin(0.02 * l)));
        }
    }
    std::vector<Sample> noise;
    std::vector<int32_t> distance, wave;
};

// The first pass over the rows of ext: the grey noise into noise,
// the border and shade values into edge. A stop ends it, or stopped says one
// came before; the rows left are written cleared, so the blurs read defined
// samples.
template <class Sample>
void FirstPassRows(ChosenStore form, const IPMHostInterface* host, const FirstPassTables<Sample>& tables,
                   IPMImage* source, const IPMRect& ext, double scale, const PassValues& values, IPMImage* noise,
                   IPMImage* edge, bool stopped)
{
    RegionReader<ChosenStore> reader(source, &ext, form);
    PlanarRowWriter<Sample, ChosenStore> noiseWriter(form), edgeWriter(form);
    noiseWriter.Begin(noise, &ext);
    edgeWriter.Begin(edge, &ext);
    alignas(16) Sample in[3][kPolaroidTransferChunk];
    alignas(16) Sample n[kPolaroidTransferChunk];
    alignas(16) Sample e[3][kPolaroidTransferChunk];
    Sample* const inPlanes[3] = {in[0], in[1], in[2]};
    const Sample* const noisePlanes[3] = {n, n, n};
    const Sample* const edgePlanes[3] = {e[0], e[1], e[2]};
    const int32_t w = source->width;
    const int32_t h = source->height;
    const int64_t o3 = 3 * int64_t{values.o};
    for (int32_t row = ext.y; row < ext.y + ext.h; ++row) {
        stopped = stopped || StopRequested(host);
        if (!stopped)
            reader.BeginRow(ext.x, row);
        noiseWriter.Seek(ext.x, row);
        edgeWriter.Seek(ext.x, row);
        for (int32_t done = 0; done < ext.w;) {
            const int count = static_cast<int>(std::min<int32_t>(kPolaroidTransferChunk, ext.w - done));
            if (stopped) {
                std::fill(n, n + count, Sample{0});
                for (auto& plane : e)
                    std::fill(plane, plane + count, Sample{0});
            } else {
                reader.template Read<Sample>(inPlanes, 3, count);
                for (int i = 0; i < count; ++i) {
                    const int32_t col = ext.x + done + i;
                    const int32_t red = WorkingIndex(in[0][i]);
                    const int32_t green = WorkingIndex(in[1][i]);
                    n[i] = tables.noise[NoiseIndex(col, row)];
                    // Nearer the left and top edges than the right and bottom.
                    const int32_t d = std::min({col, row, w - col, h - row});
                    int32_t l, wave;
                    if (d >= 0 && static_cast<size_t>(d) < tables.distance.size()) {
                        l = tables.distance[static_cast<size_t>(d)];
                        wave = tables.wave[static_cast<size_t>(d)];
                    } else {
                        l = PolaroidTransfer::EdgeDistance(values.border, d, scale);
                        wave = TruncateToInt32(100.0 * std::sin(0.02 * l));
                    }
                    e[0][i] = OutputSample<Sample>(Clamped(int64_t{std::abs(1024 - green)} + l + wave - o3 - 200));
                    e[1][i] = OutputSample<Sample>(green);
                    e[2][i] = OutputSample<Sample>(Clamped(int64_t{std::abs(1024 - red)} + l - o3 - 350));
                }
            }
            noiseWriter.PutRow(noisePlanes, count);
            edgeWriter.PutRow(edgePlanes, count);
            done += count;
        }
    }
    noiseWriter.Finish();
    edgeWriter.Finish();
    reader.Release();
}

// The first pass over ext in bands of rows on the pool; the rows a stop kept
// the bands from are written cleared.
template <class Sample>
void FirstPass(ChosenStore form, const IPMHostInterface* host, const NoiseTable& table, IPMImage* source,
               const IPMRect& ext, double scale, const PassValues& values, IPMImage* noise, IPMImage* edge)
{
    const FirstPassTables<Sample> tables(table, *source, scale, values.border);
    const int32_t reached = RunRowBands(host, ext, [&](const IPMRect& band, const IPMHostInterface* stop) {
        FirstPassRows<Sample>(form, stop, tables, source, band, scale, values, noise, edge, false);
    });
    const IPMRect rest{ext.x, reached, ext.w, ext.y + ext.h - reached};
    if (rest.h > 0)
        FirstPassRows<Sample>(form, nullptr, tables, source, rest, scale, values, noise, edge, true);
}

// One row of an image over the request, per plane.
template <class Sample>
struct RowOf {
    RowOf(IPMImage* image, const IPMRect& rect, ChosenStore form)
        : reader(image, &rect, form),
          planes{std::vector<Sample>(static_cast<size_t>(rect.w)), std::vector<Sample>(static_cast<size_t>(rect.w)),
                 std::vector<Sample>(static_cast<size_t>(rect.w))}
    {
    }
    void Read(const IPMRect& rect, int32_t y)
    {
        reader.BeginRow(rect.x, y);
        Sample* const out[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
        reader.template Read<Sample>(out, 3, rect.w);
    }

    RegionReader<ChosenStore> reader;
    std::vector<Sample> planes[3];
};

// The texture's row above, shifted so that entry i holds the sample two
// columns left of i, the first column standing in left of it.
template <class Sample>
struct RowAboveLeft {
    explicit RowAboveLeft(int32_t w)
        : planes{std::vector<Sample>(static_cast<size_t>(w) + 2), std::vector<Sample>(static_cast<size_t>(w) + 2),
                 std::vector<Sample>(static_cast<size_t>(w) + 2)}
    {
    }
    void Keep(const RowOf<Sample>& row)
    {
        for (int k = 0; k < 3; ++k) {
            const std::vector<Sample>& from = row.planes[k];
            std::copy(from.begin(), from.end(), planes[k].begin() + 2);
            planes[k][0] = planes[k][1] = from.front();
        }
    }
    std::vector<Sample> planes[3];
};

// A chunk's samples for the second pass: the source, its soft copy, the
// soft edge, the texture and the texture's row above shifted two columns.
template <class Sample>
struct MixInputs {
    const Sample *src[3], *soft[3], *edge[3], *tex[3], *up[3];
};

// The second pass's pixels of one chunk. The protection curve's look-ups
// come first, so that the rest is a loop of plain integer arithmetic the
// compilers run in vectors.
template <class Sample>
[[gnu::always_inline]] inline void MixChunk(const MixInputs<Sample>& in, const PassValues& v,
                                            Sample (*out)[kPolaroidTransferChunk], int count)
{
    alignas(32) int32_t prot[3][kPolaroidTransferChunk];
    const int32_t* p = v.protection;
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < count; ++j)
            prot[c][j] = p[WorkingIndex(in.src[c][j])];
    const int32_t k = v.k, f = v.f, outerColour = v.outerColour, textureAmount = v.texture, tearOff10 = 10 * v.tearOff;
    const Sample *s0 = in.soft[0], *s1 = in.soft[1], *s2 = in.soft[2];
    const Sample *e0 = in.edge[0], *e1 = in.edge[1], *e2 = in.edge[2];
    const Sample *t0 = in.tex[0], *t1 = in.tex[1], *t2 = in.tex[2];
    const Sample *u0 = in.up[0], *u1 = in.up[1], *u2 = in.up[2];
    // Results go to a local block first: no input can overlap it, so the
    // loop needs no run-time overlap checks to run in vectors.
    alignas(32) Sample result[3][kPolaroidTransferChunk];
    for (int j = 0; j < count; ++j) {
        const int32_t w = std::clamp(3 * (WorkingIndex(e0[j]) - 1024), 0, 100);
        const int32_t h = std::clamp(10 * (WorkingIndex(e2[j]) - 1024), 0, 2048);
        const int32_t tear = tearOff10 - WorkingIndex(e1[j]);
        const int32_t x = std::clamp(10 * tear, 0, 2048);
        const int32_t cut = std::max(0, std::min(3 * tear + 750, 2047) - x);
        const int32_t pr = prot[0][j], pg = prot[1][j], pb = prot[2][j];
        const int32_t sr = WorkingIndex(s0[j]), sg = WorkingIndex(s1[j]), sb = WorkingIndex(s2[j]);
        const int32_t m = ((sr + sg) * (100 - k) + (pr + pg) * k) / 200;
        const int32_t a = (pr + pg) >> 1;
        const int32_t rs = a + (sr + pr - a - m) * f / 140;
        const int32_t gs = a + (sg + pg - a - m) * f / 140;
        const int32_t bs = a + (sb + pb - a - m) * f / 140;
        const int32_t outerR = 2047 - rs * outerColour / 200;
        const int32_t outerG = 2047 - gs * outerColour / 200;
        const int32_t outerB = 2047 - bs * outerColour / 200;
        const int32_t ri = rs + x / 4 - cut;
        const int32_t gi = gs + x / 3 - cut;
        const int32_t bi = bs + x / 3 - cut;
        const int32_t relief0 = (WorkingIndex(t0[j]) - WorkingIndex(u0[j])) * textureAmount / 150;
        const int32_t relief1 = (WorkingIndex(t1[j]) - WorkingIndex(u1[j])) * textureAmount / 150;
        const int32_t relief2 = (WorkingIndex(t2[j]) - WorkingIndex(u2[j])) * textureAmount / 150;
        // Channel 1 takes the outer value of blue, channel 2 that of green.
        const int32_t o0 = relief0 + ((outerR - 3 * h) * (100 - w) + 19 * w * ri / 20) / 100;
        const int32_t o1 = relief1 + ((outerB - 3 * h) * (100 - w) + w * gi) / 100;
        const int32_t o2 = relief2 + ((outerG - 3 * h) * (100 - w) + 16 * w * bi / 20) / 100;
        result[0][j] = OutputSample<Sample>(ClampWorking(o0));
        result[1][j] = OutputSample<Sample>(ClampWorking(o1));
        result[2][j] = OutputSample<Sample>(ClampWorking(o2));
    }
    for (int c = 0; c < 3; ++c)
        std::copy(result[c], result[c] + count, out[c]);
}

// The arithmetic compiled for any x86-64 and for AVX2's wider vectors; both
// write the same bytes.
template <class Sample>
void MixChunkPortable(const MixInputs<Sample>& in, const PassValues& v, Sample (*out)[kPolaroidTransferChunk],
                      int count)
{
    MixChunk(in, v, out, count);
}

template <class Sample>
FX_COMPILED_V3 void MixChunkAvx2(const MixInputs<Sample>& in, const PassValues& v,
                                 Sample (*out)[kPolaroidTransferChunk], int count)
{
    MixChunk(in, v, out, count);
}

// The second pass over the rows of the request in band: the picture inside
// its border, with the relief of the texture against its copy two columns
// left and a row up (at the request's first row and columns, its edge).
template <class Sample>
void SecondPassRows(ChosenStore form, const IPMHostInterface* host, const ProcessRequest& request, const IPMRect& band,
                    const PassValues& v, IPMImage* soft, IPMImage* softEdge, IPMImage* texture)
{
    const IPMRect rect = request.rect;
    PlanarRowWriter<Sample, ChosenStore> writer(form);
    writer.Begin(request.destination, &band);
    RowOf<Sample> src(request.source, rect, form), sft(soft, rect, form), edg(softEdge, rect, form),
        tex(texture, rect, form);
    RowAboveLeft<Sample> up(rect.w);
    tex.Read(rect, std::max(band.y - 1, rect.y));
    up.Keep(tex);
    const auto mix = v.cpu == KernelCpuForm::kPortable ? &MixChunkPortable<Sample> : &MixChunkAvx2<Sample>;
    alignas(32) Sample out[3][kPolaroidTransferChunk];
    const Sample* const outPlanes[3] = {out[0], out[1], out[2]};
    for (int32_t y = band.y; y < band.y + band.h; ++y) {
        if (StopRequested(host))
            break;
        src.Read(rect, y);
        sft.Read(rect, y);
        edg.Read(rect, y);
        tex.Read(rect, y);
        writer.Seek(rect.x, y);
        for (int32_t done = 0; done < rect.w;) {
            const int count = static_cast<int>(std::min<int32_t>(kPolaroidTransferChunk, rect.w - done));
            MixInputs<Sample> in;
            for (int c = 0; c < 3; ++c) {
                in.src[c] = src.planes[c].data() + done;
                in.soft[c] = sft.planes[c].data() + done;
                in.edge[c] = edg.planes[c].data() + done;
                in.tex[c] = tex.planes[c].data() + done;
                in.up[c] = up.planes[c].data() + done;
            }
            mix(in, v, out, count);
            writer.PutRow(outPlanes, count);
            done += count;
        }
        up.Keep(tex);
    }
    writer.Finish();
}

// The second pass over the request in bands of rows on the pool.
template <class Sample>
int32_t SecondPass(ChosenStore form, const IPMHostInterface* host, const ProcessRequest& request, const PassValues& v,
                   IPMImage* soft, IPMImage* softEdge, IPMImage* texture)
{
    const IPMRect rect = request.rect;
    if (!DestinationHolds<Sample>(form, request.destination, rect))
        return kEffectOutside;
    RunRowBands(host, rect, [&](const IPMRect& band, const IPMHostInterface* stop) {
        SecondPassRows<Sample>(form, stop, request, band, v, soft, softEdge, texture);
    });
    return kEffectOk;
}

// The request grown by the extension at every side, clipped to the source.
IPMRect Extended(const IPMRect& r, const IPMImage& source)
{
    const int64_t e = PolaroidTransfer::kExtension;
    const int64_t left = std::max<int64_t>(int64_t{r.x} - e, 0);
    const int64_t top = std::max<int64_t>(int64_t{r.y} - e, 0);
    const int64_t right = std::min<int64_t>(int64_t{r.x} + r.w + e, source.width);
    const int64_t bottom = std::min<int64_t>(int64_t{r.y} + r.h + e, source.height);
    return {static_cast<int32_t>(left), static_cast<int32_t>(top),
            static_cast<int32_t>(std::max<int64_t>(right - left, 0)),
            static_cast<int32_t>(std::max<int64_t>(bottom - top, 0))};
}

template <class Sample>
int32_t RunTransfer(ChosenStore form, const HostAccess& host, const NoiseTable& table, const ProcessRequest& request,
                    const PassValues& values)
{
    IPMImage* source = request.source;
    const IPMRect r = request.rect;
    const IPMRect ext = Extended(r, *source);
    if (ext.w <= 0 || ext.h <= 0)
        return kEffectOutside;
    const double scale = request.scale;
    // The blurs' results go into the first pass's buffers as those are
    // blurred: the extension holds the request, so three buffers serve.
    WorkingBuffer noise(host), edge(host), softEdge(host);
    for (WorkingBuffer* b : {&noise, &edge})
        if (const int32_t result = b->Make(source, ext))
            return result;
    if (const int32_t result = softEdge.Make(source, r))
        return result;

    const IPMHostInterface* stop = host.GetHost();
    FirstPass<Sample>(form, stop, table, source, ext, scale, values, noise.Image(), edge.Image());

    // The edge blur's factor is a single-precision value.
    const float edgeSigma = 0.02f * static_cast<float>(values.border) + 0.5f;
    IPMImage* const texture = edge.Image();
    IPMImage* const soft = noise.Image();
    const bool filled = host.GaussianBlur(edge.Image(), softEdge.Image(), edgeSigma * scale, &r) == 0 &&
                        host.GaussianBlur(noise.Image(), texture, scale, &r) == 0 &&
                        host.GaussianBlur(source, soft, 40.0 * scale, &r) == 0;
    if (!filled)
        return kEffectNoBuffer;
    return SecondPass<Sample>(form, stop, request, values, soft, softEdge.Image(), texture);
}

}  // namespace

int32_t PolaroidTransfer::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const PassValues values{border_,
                            texture_,
                            outerColour_,
                            tearOff_,
                            4 * border_ - 300,
                            2 * smear_ - 2 * saturation_ / 3,
                            saturation_ + 20,
                            protection_.Table(),
                            TakesAvx2(form_) ? KernelCpuForm::kAvx2 : KernelCpuForm::kPortable};
    const ChosenStore form{path};
    if (pass.bytesPerSample == 1)
        return RunTransfer<uint8_t>(form, Host(), noise_, *request, values);
    return RunTransfer<uint16_t>(form, Host(), noise_, *request, values);
}

}  // namespace qvr3
