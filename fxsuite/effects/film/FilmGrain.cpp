/*
 * Adds film grain to an image in three stages. Fine and coarse grain fields are written from a
 * noise table, with values that vary about a neutral 1024; the fields and the source are then
 * blurred, each with its own radius; last, GrainedPixel adds the blurred grain to the softened
 * source with a strength looked up by brightness. RunPath drives these stages, but the protection
 * curve it uses is the one Prepare built, so Prepare has to run first.
 */
#include "FilmGrain.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"
#include "imaging/pixels/RegionCopy.h"
#include "params/ParamValues.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kFilmGrainTexts[] = {
    {"FilmGrain.PullDown", "Grain Size", "Korngröße", "Tamaño del grano", "Taille du grain", "粒子サイズ", "입자 크기"},
    {"FilmGrain.Option1", "Ultra Fine", "Ultrafein", "Ultrafino", "Ultra fin", "極細", "초미세"},
    {"FilmGrain.Option2", "Fine", "Fein", "Fino", "Fin", "細かい", "미세"},
    {"FilmGrain.Option3", "Medium", "Mittel", "Medio", "Moyen", "中", "중간"},
    {"FilmGrain.Option4", "Coarse", "Grob", "Grueso", "Gros", "粗い", "거침"},
    {"FilmGrain.Option5", "Extra Coarse", "Extragrob", "Extragrueso", "Très gros", "極粗", "매우 거침"},
    {"FilmGrain.slider1", "Grain Saturation", "Körnungssättigung", "Saturación del grano", "Saturation du grain",
     "粒子の彩度", "입자 채도"},
    {"FilmGrain.slider2", "Highlight Grain", "Lichterkörnung", "Grano en luces", "Grain des hautes lumières",
     "ハイライトの粒子", "밝은 영역 입자"},
    {"FilmGrain.slider3", "Midtone Grain", "Mitteltonkörnung", "Grano en medios tonos", "Grain des tons moyens",
     "中間調の粒子", "중간 톤 입자"},
    {"FilmGrain.slider4", "Shadow Grain", "Schattenkörnung", "Grano en sombras", "Grain des ombres", "シャドウの粒子",
     "어두운 영역 입자"},
};

// The slider keys' numbers differ from the parameters': "slider1" labels
// the grain saturation.
constexpr ParameterEntry kFilmGrainParameters[] = {
    {.key = "popup",
     .field = &FilmGrainSettings::size_,
     .text = "FilmGrain.Option",
     .control = Control::kTextChoice,
     .choices = 5,
     .choiceLabel = "FilmGrain.PullDown"},
    PercentSlider("slider1val", "FilmGrain.slider2", 10, &FilmGrainSettings::highlights_, 30, 70),
    PercentSlider("slider2val", "FilmGrain.slider3", 12, &FilmGrainSettings::midtones_, 30, 70),
    PercentSlider("slider3val", "FilmGrain.slider4", 15, &FilmGrainSettings::shadows_, 30, 70),
    PercentSlider("slider4val", "FilmGrain.slider1", 0, &FilmGrainSettings::saturation_, 30, 70),
    ProtectShadows(0, &FilmGrainSettings::protectShadows_),
    ProtectHighlights(0, &FilmGrainSettings::protectHighlights_),
};
constexpr EffectParameters kFilmGrainTable = NumberedTable("Grain", kFilmGrainParameters, "slider2adv");

// The Advanced block shows the histogram; the margin serves the blur of
// the source.
constexpr EffectChoices kFilmGrainChoices{.integrals = true, .margin = 300};

constexpr ProtectionConstants kFilmGrainProtection{4, 2, 5, 0, 2};

}  // namespace

const EffectRegistration kFilmGrainRegistration = {"qvr3::FilmGrain", &CreateKernelEffect<FilmGrain>, kFilmGrainTexts};

FilmGrain::FilmGrain(IPMHostInterface* host)
    : FrameEffect(host, kFilmGrainChoices, kFilmGrainTable), SettingsOf(kFilmGrainTable, ReadTarget())
{
}

// Builds the curve that RunPath reads through GrainedPixel; a moved protection slider has no
// effect there until this has run again.
int32_t FilmGrain::Prepare(UpdateRequest*)
{
    // The sliders come back clamped to their ranges, so the grain products
    // and the amplitudes stay far inside 32 bits.
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kFilmGrainProtection);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

FilmGrain::GrainSize FilmGrain::SizeOf(int32_t size)
{
    static constexpr GrainSize kSizes[5] = {
        {180, 0.2, 0.6, false}, {300, 0.4, 0.9, false}, {380, 0.65, 1.3, false},
        {540, 0.7, 1.5, true},  {640, 0.9, 1.7, true},
    };
    // Sizes 0 to 3 take their own row and everything else the last, so no index leaves the array.
    // The rows' flag is then overwritten: sizes from 3 up are doubled, and a negative size gets
    // the last row's values without doubling.
    GrainSize s = size >= 0 && size <= 3 ? kSizes[size] : kSizes[4];
    s.doubled = size >= 3;
    return s;
}

// Gives the table position where a pixel's grain starts. The row sets the offset, a noise value
// brought to 0..249 plus a term in r squared and two remainders: row 2 adds 856052 + 2 + 2. Each
// step in x adds 8. The unsigned products wrap modulo 2^32, and the caller masks the result to the
// table's size.
uint32_t FilmGrain::GrainIndex(const NoiseTable& noise, int32_t x, int32_t y)
{
    const uint32_t r = static_cast<uint32_t>(y);
    const uint32_t base = static_cast<uint32_t>(std::abs(noise[r]) % 250);
    return base + 214013u * r * r + static_cast<uint32_t>(SignedRemainder(r, 91)) +
           static_cast<uint32_t>(SignedRemainder(r, 20)) + 8u * static_cast<uint32_t>(x);
}

namespace {

// The fixed-point factor's single-precision constant, as the amplitude
// shaping has always used it.
constexpr double kShapeFactor = static_cast<double>(1.0f / 3036.0f);

}  // namespace

// Gives the grain strength for a tone sum y by weighting the three sliders and shaping the result.
// With sliders 10, 12 and 15 and y = 1518, y3 is 506, so shadows weigh 16 and midtones 84; q0 is
// 201 + 192 = 393, d is about -0.5, and 393 * 0.75 truncates to 294.
int32_t FilmGrain::Amplitude(int32_t y, int32_t highlights, int32_t midtones, int32_t shadows)
{
    const int32_t h1 = highlights * 2048 / 20;
    const int32_t h2 = midtones * 2048 / 20;
    const int32_t h3 = shadows * 2048 / 20;
    const int32_t y3 = y / 3;
    // Highlights weigh in from y3 = 1449 up and shadows up to 599, so the two never overlap and
    // the midtones take what is left of 100.
    const int32_t wH = std::max(0, 100 - (2048 - y3) / 6);
    const int32_t wS = std::max(0, 100 - y3 / 6);
    const int32_t wM = std::max(0, 100 - wS - wH);
    // The divisors differ: at full weight, equal sliders give shadows twice the strength of
    // highlights and four times that of midtones.
    const int32_t q0 = wM * h2 / 512 + wH * h1 / 256 + wS * h3 / 128;
    // The shape is a parabola, 0 at y = 0, highest near 3036 and back to about 0 near 6072, so
    // full black gets no grain even with the shadow slider up.
    const double d = y * kShapeFactor - 1.0;
    return TruncateToInt32(q0 * (1.0 - d * d));
}

namespace {

// The grain pass over the rows of g: fine and coarse grain, written into
// their buffers. A stop ends the grain, or stopped says one came before; the
// rows left are written cleared, so the blurs read defined samples.
// A pixel's grain hangs on nothing but the table position its index stands
// at: the six samples (fine, then coarse, channels 0..2) of every position,
// worked out once per call.
template <class Sample>
std::vector<Sample> GrainByPosition(const NoiseTable& noise, double scale, const FilmGrain::GrainSize& size,
                                    int32_t saturation)
{
    auto grain = [&](int32_t n, int32_t base) {
        // The three channels share base and differ in n, so saturation 0 gives grey grain. With
        // base 20, n 10, saturation 50 and amplitude 300, the sum is 30, 30 * 300 >> 7 is 70, and
        // the value before clamping is 1094.
        const int32_t v = ((base + n * 2 * saturation / 100) * size.amplitude >> 7) + 1024;
        return OutputSample<Sample>(ClampWorking(v));
    };
    std::vector<Sample> samples(size_t{NoiseTable::kSize} * 6);
    for (uint32_t e = 0; e < NoiseTable::kSize; ++e) {
        Sample* out = samples.data() + size_t{e} * 6;
        // Position e uses entry e + 1 for the shared base, e + 2 to e + 4 for fine and e + 6 to e
        // + 8 for coarse grain. Pixels lie 8 positions apart, so adjacent ones share no entry.
        // Near the end the reads reach kSize + 7, which noise has to accept.
        const int32_t b1 = TruncateToInt32(noise[e + 1] * scale);
        // The scale enters the coarse base twice: a noise value of 40 at scale 0.5 gives b1 = 20
        // and b2 = 10.
        const int32_t b2 = TruncateToInt32(b1 * scale);
        for (int k = 0; k < 3; ++k) {
            out[k] = grain(TruncateToInt32(noise[e + 2 + k] * scale), b1);
            out[3 + k] = grain(TruncateToInt32(noise[e + 6 + k] * scale), b2);
        }
    }
    return samples;
}

template <class Sample>
void WriteFilmGrainRows(ChosenStore form, const IPMHostInterface* host, const std::vector<Sample>& byPosition,
                        const NoiseTable& noise, const IPMRect& g, IPMImage* fine, IPMImage* coarse, bool stopped)
{
    PlanarRowWriter<Sample, ChosenStore> fineWriter(form), coarseWriter(form);
    fineWriter.Begin(fine, &g);
    coarseWriter.Begin(coarse, &g);
    constexpr int kChunk = 256;
    alignas(16) Sample f[3][kChunk];
    alignas(16) Sample c[3][kChunk];
    const Sample* const finePlanes[3] = {f[0], f[1], f[2]};
    const Sample* const coarsePlanes[3] = {c[0], c[1], c[2]};
    for (int32_t r = g.y; r < g.y + g.h; ++r) {
        // Once set, the flag holds for the rows left. It is tested first, so a call that starts
        // out stopped never asks the host and may pass a null one.
        stopped = stopped || StopRequested(host);
        fineWriter.Seek(g.x, r);
        coarseWriter.Seek(g.x, r);
        uint32_t e = FilmGrain::GrainIndex(noise, g.x, r);
        for (int32_t done = 0; done < g.w;) {
            const int n = static_cast<int>(std::min<int32_t>(kChunk, g.w - done));
            for (int i = 0; i < n; ++i, e += 8) {
                if (stopped) {
                    for (int k = 0; k < 3; ++k)
                        f[k][i] = c[k][i] = 0;
                    continue;
                }
                // The index grows and wraps freely; the mask picks one of the kSize positions,
                // each six samples long.
                const Sample* grain = byPosition.data() + size_t{e & NoiseTable::kMask} * 6;
                for (int k = 0; k < 3; ++k) {
                    f[k][i] = grain[k];
                    c[k][i] = grain[3 + k];
                }
            }
            fineWriter.PutRow(finePlanes, n);
            coarseWriter.PutRow(coarsePlanes, n);
            done += n;
        }
    }
    fineWriter.Finish();
    coarseWriter.Finish();
}

// The grain pass over g in bands of rows on the pool: each row's grain
// starts from its own table index. The rows a stop kept the bands from are
// written cleared.
template <class Sample>
void WriteFilmGrain(ChosenStore form, const IPMHostInterface* host, const NoiseTable& noise, const IPMRect& g,
                    double scale, const FilmGrain::GrainSize& size, int32_t saturation, IPMImage* fine,
                    IPMImage* coarse)
{
    const std::vector<Sample> byPosition = GrainByPosition<Sample>(noise, scale, size, saturation);
    // The bands only read byPosition, so they can share it. The result is the first row not done:
    // for g from row 10, 100 high, a result of 60 leaves 50 rows to clear below.
    const int32_t reached = RunRowBands(host, g, [&](const IPMRect& band, const IPMHostInterface* stop) {
        WriteFilmGrainRows<Sample>(form, stop, byPosition, noise, band, fine, coarse, false);
    });
    const IPMRect rest{g.x, reached, g.w, g.y + g.h - reached};
    if (rest.h > 0)
        WriteFilmGrainRows<Sample>(form, nullptr, byPosition, noise, rest, fine, coarse, true);
}

constexpr int32_t kLargestSum = 3 * kWorkingMax;

// The output pass's pixel: the softened source through the protection,
// the grain of the two blurred fields added with the amplitude of its
// brightness, and the colours lifted with it.
struct GrainedPixel {
    // Both tables are borrowed, so their owners have to outlive the pass.
    const int32_t* protection;
    int32_t highlights, midtones, shadows;  // the sliders, 0..100
    bool doubled;
    // Amplitude by tone sum, over the sums of working values.
    const int32_t* amplitude;

    void operator()(const KernelPixel<3>& px, int32_t o[3]) const
    {
        int32_t t[3], g[3];
        for (int k = 0; k < 3; ++k) {
            t[k] = protection[px.buffer[0][k]];
            // The coarse field, buffer 2, counts three times and the fine one once. Two neutral
            // samples give 3072 + 1024 - 3072 = 1024, and the doubling keeps that centre while it
            // turns 1124 into 1224.
            g[k] = 3 * px.buffer[2][k] + px.buffer[1][k] - 3072;
            if (doubled)
                g[k] = 2 * g[k] - 1024;
        }
        // Channel 1 counts twice and channel 2 not at all, so three times the working maximum
        // bounds the table. A sum outside it is worked out directly by the same formula.
        const int32_t sum = t[0] + 2 * t[1];
        const int32_t q =
            sum >= 0 && sum <= kLargestSum ? amplitude[sum] : FilmGrain::Amplitude(sum, highlights, midtones, shadows);
        int32_t u[3];
        // Only the distance from 1024 is added: g = 1124 with q = 294 gives 100 * 294 >> 12 = 7.
        for (int k = 0; k < 3; ++k)
            u[k] = t[k] + ((g[k] - 1024) * q >> 12);
        // The channels move away from their mean in step with the grain strength: at q = 294 a
        // distance of 100 becomes 107.
        const int32_t m = (u[0] + u[1] + u[2]) / 3;
        for (int k = 0; k < 3; ++k)
            o[k] = m + ((u[k] - m) * (q + 4096) >> 12);
    }
};

// The request rectangle grown by 8 and clipped to the source.
IPMRect GrainRegion(const IPMRect& r, const IPMImage& source)
{
    // The 8 extra pixels give the blurs real grain around the request's edge. A request from x =
    // 3, 10 wide, in a source 100 wide gives 0 to 21; one wholly outside gives size 0, not a
    // negative one.
    const int32_t left = std::max(r.x - 8, 0);
    const int32_t top = std::max(r.y - 8, 0);
    const int32_t right = std::min(r.x + r.w + 8, source.width);
    const int32_t bottom = std::min(r.y + r.h + 8, source.height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

}  // namespace

int32_t FilmGrain::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const IPMHostInterface* host = Host().GetHost();
    IPMImage* source = request->source;
    const IPMRect r = request->rect;
    const IPMRect g = GrainRegion(r, *source);
    const double scale = request->scale;
    const GrainSize size = SizeOf(size_);

    WorkingBuffer fine(Host()), coarse(Host()), softened(Host()), fineBlurred(Host()), coarseBlurred(Host());
    for (WorkingBuffer* b : {&fine, &coarse, &softened, &fineBlurred, &coarseBlurred})
        if (const int32_t result = b->Make(source, g))
            return result;

    const ChosenStore form{path};
    if (pass.bytesPerSample == 1)
        WriteFilmGrain<uint8_t>(form, host, noise_, g, scale, size, saturation_, fine.Image(), coarse.Image());
    else
        WriteFilmGrain<uint16_t>(form, host, noise_, g, scale, size, saturation_, fine.Image(), coarse.Image());

    // With size 1, midtones 12 and shadows 15, this is 27 * 1.3 / 240, about 0.15. With both
    // sliders at 0 there is no radius, so the source is copied instead of blurred.
    const double softSigma = (midtones_ + shadows_) * (size.coarseSigma + size.fineSigma) / 240;
    const bool filled =
        Host().GaussianBlur(fine.Image(), fineBlurred.Image(), size.fineSigma * scale * 0.5, &r) == 0 &&
        Host().GaussianBlur(coarse.Image(), coarseBlurred.Image(), size.coarseSigma * scale * 0.5, &r) == 0 &&
        (softSigma > 0 ? Host().GaussianBlur(source, softened.Image(), softSigma * scale, &r)
                       : Host().CopyRegion(source, softened.Image(), &r, kAllPlanes)) == 0;
    if (!filled)
        return kEffectNoBuffer;

    // Worked out once per call, so most of the pixel work is integer arithmetic and a lookup. The
    // vector has to live through the dispatch below, because pixel keeps a bare pointer to it.
    std::vector<int32_t> amplitude(kLargestSum + 1);
    for (int32_t sum = 0; sum <= kLargestSum; ++sum)
        amplitude[static_cast<size_t>(sum)] = Amplitude(sum, highlights_, midtones_, shadows_);
    const GrainedPixel pixel{protection_.Table(), highlights_, midtones_, shadows_, size.doubled, amplitude.data()};
    // The order of the images sets the buffer numbers GrainedPixel reads: 0 softened source, 1
    // fine grain, 2 coarse grain.
    return DispatchBufferedKernel<3>(path, pass, host, *request,
                                     {softened.Image(), fineBlurred.Image(), coarseBlurred.Image()}, pixel);
}

}  // namespace qvr3
