#include "BleachBypass.h"

#include "effects/colour/ColourKernel.h"
#include "effects/colour/ProtectionCurve.h"
#include "effects/colour/WorkingBuffer.h"
#include "fxcommon/StandardRandom.h"
#include "imaging/pixels/RegionReader.h"
#include "imaging/pixels/TileCacheReader.h"
#include "effects/colour/NoiseTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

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

const EffectRegistration kBleachBypassRegistration = {"qvr3::BleachBypass", &CreateColourEffect<BleachBypass>,
                                                      kBleachBypassTexts};

BleachBypass::BleachBypass(IPMHostInterface* host)
    : FrameEffect(host, kBleachBypassChoices, kBleachBypassTable), SettingsOf(kBleachBypassTable)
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

int32_t BleachBypass::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    // The copies come back clamped to their sliders, so every product below
    // stays far inside 32 bits.
    if (const int32_t result = ReadSettings(*this))
        return result;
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

// ---- the cells ------------------------------------------------------------------

namespace {

// A cell of at most 4096 x 4096 pixels keeps every count exact in a float.
constexpr int32_t kLargestCell = 4096;

// A mean bin m stands for the level (m - 1) x K, K the single-precision
// value of 2047 / 766.
const double kBinLevel = static_cast<double>(static_cast<float>(2047.0 / 766.0));

constexpr int32_t kBleachBypassChunk = 256;

IPMRect ClippedTo(const IPMImage& image, int64_t x, int64_t y, int64_t w, int64_t h)
{
    auto fit = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    IPMRect r{fit(x), fit(y), fit(w), fit(h)};
    const IPMSize size{image.width, image.height};
    ClipRectToSize(&r, &size);
    return r;
}

}  // namespace

int32_t BleachCells::CellSize(double scale)
{
    // Previews below 1:64 would make cells of no pixel.
    const double edge = 64.0 * scale;
    if (!(edge >= 1.0))
        return 1;
    return static_cast<int32_t>(std::min<double>(edge, kLargestCell));
}

int32_t BleachCells::Level(double meanBin)
{
    const double t = (meanBin - 1.0) * kBinLevel * 10.0 + 0.5;
    // A bin no pixel reached has no mean; it is taken as level 0.
    if (!(t > -2147483648.0 && t < 2147483647.0))
        return 0;
    return static_cast<int32_t>(t);
}

BleachCells::BleachCells(const IPMImage& source, const IPMRect& rect, double scale) : e_(CellSize(scale))
{
    grown_ = ClippedTo(source, int64_t{rect.x} - 2, int64_t{rect.y} - 2, int64_t{rect.w} + 4, int64_t{rect.h} + 4);
    if (grown_.w <= 0 || grown_.h <= 0)
        return;
    const int64_t e = e_;
    const int64_t left = grown_.x / e * e;
    const int64_t top = grown_.y / e * e;
    const int64_t width = e * ((grown_.x + int64_t{grown_.w} - left + e - 1) / e) + 2 * e;
    const int64_t height = e * ((grown_.y + int64_t{grown_.h} - top + e - 1) / e) + 2 * e;
    cells_ = ClippedTo(source, left - e, top - e, width, height);
    across_ = static_cast<int32_t>((int64_t{cells_.w} + e - 1) / e);
    down_ = static_cast<int32_t>((int64_t{cells_.h} + e - 1) / e);
}

void BleachCells::Allocate()
{
    for (FloatMatrix* m : {&weighted_, &counts_}) {
        m->rows.clear();
        m->height = across_ * down_;
        m->width = kBins;
        m->Allocate();
    }
}

template <class Sample>
bool BleachCells::Count(IPMImage* source, ChosenStore form, const IPMHostInterface* host)
{
    RegionReader<ChosenStore> reader(source, &cells_, form);
    Sample in[3][kBleachBypassChunk];
    Sample* const planes[3] = {in[0], in[1], in[2]};
    bool whole = true;
    for (int32_t ry = 0; ry < cells_.h; ++ry) {
        if (StopRequested(host)) {
            whole = false;
            break;
        }
        reader.BeginRow(cells_.x, cells_.y + ry);
        const int32_t cellRow = ry / e_ * across_;
        for (int32_t done = 0; done < cells_.w;) {
            const int32_t n = std::min(kBleachBypassChunk, cells_.w - done);
            reader.template Read<Sample>(planes, 3, n);
            for (int32_t i = 0; i < n; ++i) {
                const int32_t b =
                    Bin(Luminance(WorkingIndex(in[0][i]), WorkingIndex(in[1][i]), WorkingIndex(in[2][i])));
                counts_[cellRow + (done + i) / e_][b] += 1.0f;
            }
            done += n;
        }
    }
    reader.Release();
    // Both histograms start alike: each pixel adds one to both.
    for (int32_t k = 0; k < counts_.height; ++k)
        std::memcpy(weighted_[k], counts_[k], sizeof(float) * kBins);
    return whole;
}

bool BleachCells::Weight(const IPMHostInterface* host)
{
    for (int32_t k = 0; k < weighted_.height; ++k) {
        if (StopRequested(host))
            return false;
        float* w = weighted_[k];
        for (int32_t j = 0; j < kBins; ++j)
            w[j] *= static_cast<float>(j);
    }
    return true;
}

void BleachCells::Smooth()
{
    FloatMatrix::SmoothRows(weighted_, 300);
    FloatMatrix::SmoothRows(weighted_, 75);
    FloatMatrix::SmoothRows(counts_, 300);
    FloatMatrix::SmoothRows(counts_, 75);
}

template <class Sample>
bool BleachCells::WriteBase(IPMImage* source, IPMImage* base, const int32_t* noise, ChosenStore form,
                            const IPMHostInterface* host)
{
    const int32_t d = Half();
    // A pixel's own and partner cell along one axis, and the partner's weight.
    struct Axis {
        int32_t own, partner;
        double weight;
    };
    auto axis = [&](int32_t p, int32_t cells) {
        const int32_t own = p / e_;
        const int32_t f = p % e_;
        int32_t partner = f <= d ? own - 1 : own + 1;
        if (partner < 0 || partner >= cells)
            partner = own;
        return Axis{own, partner, static_cast<double>(std::abs(f - d)) / e_};
    };
    std::vector<Axis> columns(static_cast<size_t>(grown_.w));
    for (int32_t c = 0; c < grown_.w; ++c)
        columns[static_cast<size_t>(c)] = axis(grown_.x - cells_.x + c, across_);

    RegionReader<ChosenStore> reader(source, &grown_, form);
    TileCacheReader writer(base, &grown_);
    std::vector<Sample> row(static_cast<size_t>(grown_.w));
    Sample in[3][kBleachBypassChunk];
    Sample* const planes[3] = {in[0], in[1], in[2]};
    bool whole = true;
    for (int32_t r = 0; r < grown_.h; ++r) {
        if (StopRequested(host)) {
            whole = false;
            break;
        }
        const int32_t y = grown_.y + r;
        const Axis down = axis(y - cells_.y, down_);
        const int32_t ownRow = down.own * across_;
        const int32_t partnerRow = down.partner * across_;
        // The row's dither index, wrapping in 32 bits.
        const uint32_t rr = static_cast<uint32_t>(r) * static_cast<uint32_t>(r);
        uint32_t index = rr * 214013u + static_cast<uint32_t>(SignedRemainder(rr, 20)) +
                         static_cast<uint32_t>(grown_.x) + static_cast<uint32_t>(SignedRemainder(rr, 91));
        reader.BeginRow(grown_.x, y);
        for (int32_t done = 0; done < grown_.w;) {
            const int32_t n = std::min(kBleachBypassChunk, grown_.w - done);
            reader.template Read<Sample>(planes, 3, n);
            for (int32_t i = 0; i < n; ++i, ++index) {
                if (index >= BleachBypass::kNoiseEntries)
                    index &= BleachBypass::kNoiseEntries - 1;
                const int32_t c = done + i;
                const int32_t b =
                    Bin(Luminance(WorkingIndex(in[0][i]), WorkingIndex(in[1][i]), WorkingIndex(in[2][i])));
                const Axis& across = columns[static_cast<size_t>(c)];
                // The own cell counted this pixel; a partner with nothing
                // near b lends the own value.
                const float own = Value(ownRow + across.own, b);
                auto lent = [&](int32_t k) {
                    return static_cast<double>(counts_[k][b]) > 0.0001 ? static_cast<double>(Value(k, b))
                                                                       : static_cast<double>(own);
                };
                const double side = lent(ownRow + across.partner);
                const double vertical = lent(partnerRow + across.own);
                const double diagonal = lent(partnerRow + across.partner);
                const double wx = across.weight;
                const double wy = down.weight;
                const double m = own * (1.0 - wx) * (1.0 - wy) + side * wx * (1.0 - wy) + vertical * (1.0 - wx) * wy +
                                 diagonal * wx * wy;
                const int32_t q = (Level(m) + noise[index]) / 10;
                row[static_cast<size_t>(c)] = OutputSample<Sample>(ClampWorking(q));
            }
            done += n;
        }
        // The level goes into every plane, a tile row at a time.
        for (int32_t c = 0; c < grown_.w;) {
            const int32_t x = grown_.x + c;
            const int32_t room = sizeof(Sample) == 1 ? writer.Seek8(x, y, &grown_) : writer.Seek(x, y, &grown_);
            if (room <= 0 || !writer.Pointer())
                break;
            const int32_t n = std::min(room, grown_.w - c);
            for (int k = 0; k < 3; ++k)
                std::memcpy(writer.Pointer() + static_cast<int64_t>(k) * writer.PlaneStride(), row.data() + c,
                            static_cast<size_t>(n) * sizeof(Sample));
            c += n;
        }
    }
    writer.Release();
    reader.Release();
    return whole;
}

template bool BleachCells::Count<uint8_t>(IPMImage*, ChosenStore, const IPMHostInterface*);
template bool BleachCells::Count<uint16_t>(IPMImage*, ChosenStore, const IPMHostInterface*);
template bool BleachCells::WriteBase<uint8_t>(IPMImage*, IPMImage*, const int32_t*, ChosenStore,
                                              const IPMHostInterface*);
template bool BleachCells::WriteBase<uint16_t>(IPMImage*, IPMImage*, const int32_t*, ChosenStore,
                                               const IPMHostInterface*);

// ---- kernel ---------------------------------------------------------------------

namespace {

// The output stage's pixel: the protected channels against the blurred
// base, through the contrast curve and the final tone.
struct BleachPixel {
    const int32_t* protection;
    const int32_t* toned;  // at index 0 of the contrast curve's range
    int32_t protectShadows, protectHighlights;
    int32_t saturation;
    int32_t globalThird;  // trunc(G / 3)
    int32_t localFactor;  // 2 Lc - 85, -85..115

    void operator()(const KernelPixel<1>& px, int32_t o[3]) const
    {
        int32_t p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = protection[px.source[k]];
        const int32_t l = (p[0] + 2 * p[1] + p[2]) >> 2;
        const int32_t lb = BleachCells::Luminance(px.buffer[0][0], px.buffer[0][1], px.buffer[0][2]);
        const int32_t a = lb < 1024 ? protectShadows : protectHighlights;
        const int32_t bm = (a + 1024) * (lb - 1024) / 1024 + 1024;
        const int32_t d = (l - bm) * localFactor / 100;
        for (int k = 0; k < 3; ++k) {
            const int32_t c = (saturation * p[k] + (globalThird - saturation + 100) * l) / 100;
            // An isolated pixel far from its base at strong contrasts would
            // leave the curve's range.
            o[k] = toned[std::clamp(d + c, ToneCurve::kFirst, ToneCurve::kLast)];
        }
    }
};

template <class Sample>
int32_t RunBleach(ChosenStore form, const HostAccess& host, const ProcessRequest& request, const int32_t* noise,
                  const BleachPixel& pixel)
{
    IPMImage* source = request.source;
    const IPMRect rect = request.rect;
    const IPMHostInterface* stop = host.GetHost();
    BleachCells cells(*source, rect, request.scale);
    if (cells.Empty())
        return kEffectOutside;
    WorkingBuffer base(host), blurred(host);
    if (base.Make(source, cells.Grown()) != kEffectOk || blurred.Make(source, rect) != kEffectOk)
        return kEffectNoBuffer;
    // A stop ends the run before anything is written; what later stages
    // would make is never needed.
    try {
        cells.Allocate();
        if (!cells.Count<Sample>(source, form, stop) || !cells.Weight(stop))
            return kEffectOk;
        cells.Smooth();
        if (!cells.WriteBase<Sample>(source, base.Image(), noise, form, stop))
            return kEffectOk;
    } catch (const std::bad_alloc&) {
        return kEffectNoBuffer;
    }
    if (host.GaussianBlur(base.Image(), blurred.Image(), 0.6 * request.scale, &rect) != 0)
        return kEffectNoBuffer;
    base.Free();
    return RunBufferedKernel<Sample, 1>(form, stop, request, {blurred.Image()}, pixel);
}

}  // namespace

int32_t BleachBypass::RunPath(int32_t path, ProcessRequest* request)
{
    const ColourPass pass = CheckColourPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const int32_t g = (globalContrast_ + 100) / 2;
    const int32_t lc = (localContrast_ + 100) / 2;
    const BleachPixel pixel{
        protection_.Table(), toned_.data() - ToneCurve::kFirst, protectShadows_, protectHighlights_, saturation_, g / 3,
        2 * lc - 85};
    const ChosenStore form{path};
    if (pass.bytesPerSample == 1)
        return RunBleach<uint8_t>(form, Host(), *request, noise_.data(), pixel);
    return RunBleach<uint16_t>(form, Host(), *request, noise_.data(), pixel);
}

}  // namespace qvr3
