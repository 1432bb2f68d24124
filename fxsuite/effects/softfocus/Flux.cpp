#include "Flux.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/WorkingBuffer.h"
#include "imaging/pixels/TileCacheReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kFluxTexts[] = {
    {"Flux.slider1", "Size", "Größe", "Tamaño", "Taille", "サイズ", "크기"},
    {"Flux.slider2", "Strength", "Stärke", "Intensidad", "Force", "強さ", "강도"},
    {"Flux.slider3", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
};

// In the order the description shows them.
constexpr ParameterEntry kFluxParameters[] = {
    {.key = "popup",
     .field = &FluxSettings::method_,
     .text = "Flux.slider3",
     .control = Control::kImageChoice,
     .choices = kFluxMethodCount,
     .firstPicture = 3600},
    PercentSlider("slider2val", "Flux.slider2", 50, &FluxSettings::strength_),
    PercentSlider("slider1val", "Flux.slider1", 25, &FluxSettings::size_),
};
// A failed read answers the method's read.
constexpr EffectParameters kFluxTable = NumberedTable("Flux", kFluxParameters, "popup");

constexpr EffectChoices kFluxChoices{.integrals = false,
                                     .margin = EffectChoices::kOwnMargin,
                                     .changes = ChangeForm::kBase,
                                     .affects = AffectsForm::kBase,
                                     .advancedBlock = false};

constexpr int32_t kMaxDisplacement = 50;

}  // namespace

const EffectRegistration kFluxRegistration = {"qvr3::Flux", &CreateKernelEffect<Flux>, kFluxTexts};

Flux::Flux(IPMHostInterface* host) : FrameEffect(host, kFluxChoices, kFluxTable), SettingsOf(kFluxTable, ReadTarget())
{
}

IPMPoint Flux::GetMargin(double scale)
{
    const int32_t m = static_cast<int32_t>(std::trunc(static_cast<double>(2 * size_) * scale * 5 + 10)) + 2;
    return {m, m};
}

FluxSetup FluxSetupOf(int32_t size, int32_t strength, double scale)
{
    const double r = size / 10 + 2;
    const double radius = r * scale + 0.5;
    const int32_t reach = static_cast<int32_t>(std::trunc(radius));
    const int32_t k = reach * strength / 10;
    const int32_t gain = static_cast<int32_t>(std::trunc(k * scale * 32.768 + 0.5));
    return {static_cast<float>(radius), reach, std::max(gain, 1)};
}

int32_t FluxDisplacement(int32_t value, int32_t gain)
{
    // A flooring shift; 64 bits keep a large gain from overflowing.
    const int64_t d = (int64_t{value - 1024} * gain) >> 16;
    return static_cast<int32_t>(std::clamp<int64_t>(d, -kMaxDisplacement, kMaxDisplacement));
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Three working values of one planar image position.
inline int32_t WorkingAt(const uint8_t* p, int32_t planeStride, int32_t bytes, int32_t k)
{
    const uint8_t* s = p + static_cast<ptrdiff_t>(k) * planeStride;
    if (bytes == 1)
        return WorkingIndex(*s);
    uint16_t v;
    std::memcpy(&v, s, sizeof v);
    return WorkingIndex(v);
}

// The blurred copy's one tile, read at positions clamped into it.
struct CopyFetch {
    const uint8_t* data;
    int32_t rowStride, planeStride, bytes;
    IPMRect rect;

    int32_t operator()(int32_t x, int32_t y, int32_t k) const
    {
        x = std::clamp(x, rect.x, rect.x + rect.w - 1);
        y = std::clamp(y, rect.y, rect.y + rect.h - 1);
        const uint8_t* p =
            data + static_cast<ptrdiff_t>(y - rect.y) * rowStride + static_cast<ptrdiff_t>(x - rect.x) * bytes;
        return WorkingAt(p, planeStride, bytes, k);
    }
};

// The source read through a tile cache of each copy's own: a copy of the
// functor serves one band on one thread, and a cache shared between bands
// would let one band release the tile another is reading. The cache is
// made on the first read, so copies that never read the source cost nothing.
class OwnSourceCache {
public:
    OwnSourceCache(IPMImage* image, const IPMRect& window) : image_(image), window_(window) {}
    OwnSourceCache(const OwnSourceCache& other) : image_(other.image_), window_(other.window_) {}
    OwnSourceCache& operator=(const OwnSourceCache&) = delete;

    TileCacheReader& Reader() const
    {
        if (!reader_)
            reader_.emplace(image_, &window_);
        return *reader_;
    }

private:
    IPMImage* image_;
    IPMRect window_;
    mutable std::optional<TileCacheReader> reader_;
};

struct FluxPixel {
    CopyFetch copy;
    OwnSourceCache source;  // read by method 1 only
    IPMRect sourceBounds;   // the source image
    int32_t bytes;
    int32_t gain;
    int32_t method;

    void FetchSource(const KernelPixel<1>& p, int32_t d, int32_t o[3]) const
    {
        const int32_t x = std::clamp(p.x + d, sourceBounds.x, sourceBounds.x + sourceBounds.w - 1);
        const int32_t y = std::clamp(p.y + d, sourceBounds.y, sourceBounds.y + sourceBounds.h - 1);
        // A tile is asked for only where no held one covers the point.
        const IPMRect one{x, y, 1, 1};
        TileCacheReader& reader = source.Reader();
        if (bytes == 1)
            reader.Seek8(x, y, &one);
        else
            reader.Seek(x, y, &one);
        const uint8_t* at = reader.Pointer();
        for (int k = 0; k < 3; ++k)
            o[k] = at ? WorkingAt(at, reader.PlaneStride(), bytes, k) : p.source[k];
    }

    void operator()(const KernelPixel<1>& p, int32_t o[3]) const
    {
        const int32_t dr = FluxDisplacement(p.buffer[0][0], gain);
        if (method == 1) {
            FetchSource(p, dr, o);
            return;
        }
        if (method < 2 || method >= kFluxMethodCount) {
            // Methods out of range act as the first.
            for (int k = 0; k < 3; ++k)
                o[k] = copy(p.x + dr, p.y + dr, k);
            return;
        }
        const int32_t dg = FluxDisplacement(p.buffer[0][1], gain);
        const int32_t db = FluxDisplacement(p.buffer[0][2], gain);
        // Red moves along the main diagonal, green along (-1, 1), blue along (1, -1).
        const int32_t ch[3] = {copy(p.x + dr, p.y + dr, 0), copy(p.x - dg, p.y + dg, 1), copy(p.x + db, p.y - db, 2)};
        const int32_t c = (ch[0] + ch[1] + ch[2]) / 3;
        const int32_t s = std::abs(ch[0] - c) + std::abs(ch[1] - c) + std::abs(ch[2] - c);
        for (int k = 0; k < 3; ++k) {
            if (method == 2)
                o[k] = (s + s * ch[k] / (c + 3)) / 2;
            else if (method == 3)
                o[k] = 2048 - s;
            else
                o[k] = s * ch[k] / (c + 3);
        }
    }
};

// r grown by n on every side, then cut to bounds.
IPMRect GrownInside(const IPMRect& r, int32_t n, const IPMRect& bounds)
{
    const int64_t x0 = std::max<int64_t>(int64_t{r.x} - n, bounds.x);
    const int64_t y0 = std::max<int64_t>(int64_t{r.y} - n, bounds.y);
    const int64_t x1 = std::min<int64_t>(int64_t{r.x} + r.w + n, int64_t{bounds.x} + bounds.w);
    const int64_t y1 = std::min<int64_t>(int64_t{r.y} + r.h + n, int64_t{bounds.y} + bounds.h);
    return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(std::max<int64_t>(x1 - x0, 0)),
            static_cast<int32_t>(std::max<int64_t>(y1 - y0, 0))};
}

}  // namespace

int32_t Flux::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const FluxSetup setup = FluxSetupOf(size_, strength_, request->scale);
    IPMImage* const src = request->source;
    const IPMRect bounds{0, 0, src->width, src->height};
    const IPMRect blurredRect = GrownInside(request->rect, 2 * setup.reach, bounds);
    if (blurredRect.w <= 0 || blurredRect.h <= 0)
        return kEffectNoBuffer;
    WorkingBuffer blurred(Host());
    if (const int32_t result = blurred.MakeGaussianBlurred(src, blurredRect, setup.radius, 1.0))
        return result;
    const IPMImage* copy = blurred.Image();
    if (copy->tileCount < 1 || !copy->data[0])
        return kEffectNoBuffer;
    // Only the part of the copy's tile inside the blurred rectangle is read.
    const IPMRect tile = copy->rects[0];
    const IPMRect held = GrownInside(blurredRect, 0, tile);
    if (held.w <= 0 || held.h <= 0)
        return kEffectNoBuffer;
    const CopyFetch fetch{copy->data[0] + static_cast<ptrdiff_t>(held.y - tile.y) * copy->rowStride[0] +
                              static_cast<ptrdiff_t>(held.x - tile.x) * pass.bytesPerSample,
                          copy->rowStride[0], copy->planeStride[0], pass.bytesPerSample, held};
    // The window is every place a displaced fetch can reach, so the one
    // tile fast path holds only where that tile covers them all; else each
    // fetch finds the tile that holds it.
    const IPMRect reach = GrownInside(request->rect, kMaxDisplacement, bounds);
    const FluxPixel pixel{fetch, OwnSourceCache(src, reach), bounds, pass.bytesPerSample, setup.gain, method_};
    return DispatchBufferedKernel<1>(path, pass, Host().GetHost(), *request, {blurred.Image()}, pixel);
}

}  // namespace qvr3
