#include "HistogramBlur.h"

#include "effects/colour/ColourKernel.h"
#include "effects/colour/WorkingBuffer.h"
#include "imaging/pixels/RegionReader.h"
#include "imaging/pixels/TileCacheReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace qvr3 {

namespace {

// Counts of one block are summed as integers and handed over as floats; a
// block of at most 4096 x 4096 pixels keeps every count exact in a float.
constexpr int64_t kLargestBlock = 4096;

// A mean bin index m stands for the luminance (m - 1) x K.
const float kBinLuminance = static_cast<float>(2047.0 / 126.0);

// Rows are read in chunks so nothing is allocated per pixel.
constexpr int32_t kHistogramBlurChunk = 256;

// Whole multiples of u below v (v >= 0).
int64_t Floor(int64_t v, int64_t u) { return u * (v / u); }

IPMRect ClippedTo(const IPMImage& image, int64_t x, int64_t y, int64_t w, int64_t h)
{
    // Outside 32 bits a rectangle cannot overlap the image anyway.
    auto fit = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    IPMRect r{fit(x), fit(y), fit(w), fit(h)};
    const IPMSize size{image.width, image.height};
    ClipRectToSize(&r, &size);
    return r;
}

// A real result as an integer: truncated, with what no integer holds
// (a count that rounding drove to nothing) taken as 0.
int32_t Truncated(double v)
{
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return 0;
    return static_cast<int32_t>(v);
}

}  // namespace

IPMImage HistogramBlur::GreyForm(const IPMImage& source)
{
    IPMImage form = source;
    form.type = kIPMImageSingle;
    form.channels = 1;
    form.bitsPerPixel = 8 * BytesPerSample(&source);
    return form;
}

int32_t HistogramBlur::BlockPixels(int32_t popup)
{
    switch (popup) {
    case 0: return 16;
    case 1: return 32;
    case 3: return 128;
    case 4: return 256;
    default: return 64;
    }
}

HistogramBlur::HistogramBlur(const IPMImage& source, const IPMRect& rect, double scale, int32_t popup)
{
    // A preview far out of zoom would make blocks of no pixel.
    const double edge = BlockPixels(popup) * scale;
    u_ = edge >= 1.0 ? static_cast<int32_t>(std::min<double>(edge, kLargestBlock)) : 1;
    grown_ = ClippedTo(source, int64_t{rect.x} - 2, int64_t{rect.y} - 2, int64_t{rect.w} + 4, int64_t{rect.h} + 4);
    if (grown_.w <= 0 || grown_.h <= 0)
        return;
    const int64_t u = u_;
    const int64_t left = Floor(grown_.x, u) - u;
    const int64_t top = Floor(grown_.y, u) - u;
    const int64_t width = u * ((int64_t{grown_.x} + grown_.w - Floor(grown_.x, u) + u - 1) / u) + 2 * u;
    const int64_t height = u * ((int64_t{grown_.y} + grown_.h - Floor(grown_.y, u) + u - 1) / u) + 2 * u;
    blocks_ = ClippedTo(source, left, top, width, height);
    across_ = static_cast<int32_t>((int64_t{blocks_.w} + u - 1) / u);
    down_ = static_cast<int32_t>((int64_t{blocks_.h} + u - 1) / u);
}

void HistogramBlur::Allocate()
{
    for (FloatMatrix* m : {&sums_, &counts_}) {
        m->rows.clear();
        m->height = across_ * down_;
        m->width = kBins;
        m->Allocate();
    }
}

template <class Sample>
bool HistogramBlur::Accumulate(IPMImage* source, ChosenStore form, const IPMHostInterface* host)
{
    const int64_t n = int64_t{across_} * down_;
    std::vector<int32_t> counts(static_cast<size_t>(n * kBins), 0);
    RegionReader<ChosenStore> reader(source, &blocks_, form);
    Sample in[3][kHistogramBlurChunk];
    Sample* const planes[3] = {in[0], in[1], in[2]};
    bool whole = true;
    for (int32_t ry = 0; ry < blocks_.h; ++ry) {
        if (StopRequested(host)) {
            whole = false;
            break;
        }
        reader.BeginRow(blocks_.x, blocks_.y + ry);
        int32_t* const blockRow = counts.data() + static_cast<int64_t>(ry / u_) * across_ * kBins;
        for (int32_t done = 0; done < blocks_.w;) {
            const int32_t count = std::min(kHistogramBlurChunk, blocks_.w - done);
            reader.template Read<Sample>(planes, 3, count);
            for (int32_t i = 0; i < count; ++i) {
                const int32_t l = Luminance(WorkingIndex(in[0][i]), WorkingIndex(in[1][i]), WorkingIndex(in[2][i]));
                ++blockRow[static_cast<int64_t>((done + i) / u_) * kBins + Bin(l)];
            }
            done += count;
        }
    }
    reader.Release();
    // Sums and counts start alike: each pixel adds one to both.
    for (int64_t k = 0; k < n; ++k) {
        const int32_t* c = counts.data() + k * kBins;
        float* s = sums_[static_cast<int32_t>(k)];
        float* t = counts_[static_cast<int32_t>(k)];
        for (int32_t j = 0; j < kBins; ++j)
            s[j] = t[j] = static_cast<float>(c[j]);
    }
    return whole;
}

bool HistogramBlur::Weight(const IPMHostInterface* host)
{
    for (int32_t k = 0; k < sums_.height; ++k) {
        if (StopRequested(host))
            return false;
        float* s = sums_[k];
        for (int32_t j = 0; j < kBins; ++j)
            s[j] = static_cast<float>(j) * s[j];
    }
    return true;
}

void HistogramBlur::Smooth()
{
    FloatMatrix::SmoothRows(sums_, 25);
    FloatMatrix::SmoothRows(sums_, 6);
    FloatMatrix::SmoothRows(counts_, 25);
    FloatMatrix::SmoothRows(counts_, 6);
}

template <class Sample>
bool HistogramBlur::Interpolate(IPMImage* source, IPMImage* grey, const int32_t* noise, ChosenStore form,
                                const IPMHostInterface* host)
{
    const int32_t u = u_;
    const int32_t t = Half();
    // Per block and bin: its mean bin index, and whether enough pixels lie
    // there for a neighbour to lend it.
    const int64_t entries = int64_t{across_} * down_ * kBins;
    std::vector<float> ratio(static_cast<size_t>(entries));
    std::vector<uint8_t> lends(static_cast<size_t>(entries));
    for (int32_t k = 0; k < sums_.height; ++k) {
        const float* s = sums_[k];
        const float* c = counts_[k];
        for (int32_t j = 0; j < kBins; ++j) {
            ratio[static_cast<size_t>(k) * kBins + j] = s[j] / c[j];
            lends[static_cast<size_t>(k) * kBins + j] = static_cast<double>(c[j]) > 0.0001;
        }
    }
    // Per column of the grown rectangle: own and neighbour block column, and
    // the neighbour's weight; the same per row below.
    struct Axis {
        int32_t own, neighbour;
        float weight;
    };
    auto axis = [&](int32_t p, int32_t blocks) {
        const int32_t own = p / u;
        const int32_t off = p % u;
        const int32_t neighbour = std::clamp(off <= t ? own - 1 : own + 1, 0, blocks - 1);
        return Axis{own, neighbour, static_cast<float>(std::abs(off - t)) / static_cast<float>(u)};
    };
    std::vector<Axis> columns(static_cast<size_t>(grown_.w));
    for (int32_t c = 0; c < grown_.w; ++c)
        columns[static_cast<size_t>(c)] = axis(grown_.x - blocks_.x + c, across_);

    const int greyPlanes = grey->channels >= 3 ? 3 : 1;
    RegionReader<ChosenStore> reader(source, &grown_, form);
    TileCacheReader writer(grey, &grown_);
    std::vector<Sample> row(static_cast<size_t>(grown_.w));
    Sample in[3][kHistogramBlurChunk];
    Sample* const planes[3] = {in[0], in[1], in[2]};
    bool whole = true;
    for (int32_t r = 0; r < grown_.h; ++r) {
        if (StopRequested(host)) {
            whole = false;
            break;
        }
        const int32_t y = grown_.y + r;
        const Axis down = axis(y - blocks_.y, down_);
        const double dy = down.weight;
        const size_t ownRow = static_cast<size_t>(down.own) * across_;
        const size_t nextRow = static_cast<size_t>(down.neighbour) * across_;
        // The row's dither start, wrapping in 32 bits.
        const uint32_t rr = static_cast<uint32_t>(r) * static_cast<uint32_t>(r);
        const uint32_t start = rr * 214013u + rr % 20u + static_cast<uint32_t>(grown_.x) + rr % 91u;
        reader.BeginRow(grown_.x, y);
        for (int32_t done = 0; done < grown_.w;) {
            const int32_t count = std::min(kHistogramBlurChunk, grown_.w - done);
            reader.template Read<Sample>(planes, 3, count);
            for (int32_t i = 0; i < count; ++i) {
                const int32_t c = done + i;
                const int32_t b =
                    Bin(Luminance(WorkingIndex(in[0][i]), WorkingIndex(in[1][i]), WorkingIndex(in[2][i])));
                const Axis& across = columns[static_cast<size_t>(c)];
                const size_t own = (ownRow + across.own) * kBins + b;
                const size_t side = (ownRow + across.neighbour) * kBins + b;
                const size_t vertical = (nextRow + across.own) * kBins + b;
                const size_t diagonal = (nextRow + across.neighbour) * kBins + b;
                const float g = ratio[own];
                const float h = lends[side] ? ratio[side] : g;
                const float v = lends[vertical] ? ratio[vertical] : g;
                const float d = lends[diagonal] ? ratio[diagonal] : g;
                const double dx = across.weight;
                const float neighbourColumn = static_cast<float>((1.0 - dy) * h + dy * d);
                const double ownColumn = (1.0 - dy) * g + dy * v;
                const double m = (1.0 - dx) * ownColumn + dx * neighbourColumn;
                const int32_t dither = noise[(start + static_cast<uint32_t>(c)) % kNoiseEntries];
                const int32_t q = (Truncated((m - 1.0) * kBinLuminance * 10.0 + 0.5) + dither) / 10;
                row[static_cast<size_t>(c)] = OutputSample<Sample>(ClampWorking(q));
            }
            done += count;
        }
        // The grey goes into every plane, a tile row at a time.
        for (int32_t c = 0; c < grown_.w;) {
            const int32_t x = grown_.x + c;
            const int32_t room = sizeof(Sample) == 1 ? writer.Seek8(x, y, &grown_) : writer.Seek(x, y, &grown_);
            if (room <= 0 || !writer.Pointer())
                break;
            const int32_t n = std::min(room, grown_.w - c);
            for (int k = 0; k < greyPlanes; ++k)
                std::memcpy(writer.Pointer() + static_cast<int64_t>(k) * writer.PlaneStride(), row.data() + c,
                            static_cast<size_t>(n) * sizeof(Sample));
            c += n;
        }
    }
    writer.Release();
    reader.Release();
    return whole;
}

template bool HistogramBlur::Accumulate<uint8_t>(IPMImage*, ChosenStore, const IPMHostInterface*);
template bool HistogramBlur::Accumulate<uint16_t>(IPMImage*, ChosenStore, const IPMHostInterface*);
template bool HistogramBlur::Interpolate<uint8_t>(IPMImage*, IPMImage*, const int32_t*, ChosenStore,
                                                  const IPMHostInterface*);
template bool HistogramBlur::Interpolate<uint16_t>(IPMImage*, IPMImage*, const int32_t*, ChosenStore,
                                                   const IPMHostInterface*);

namespace {

template <class Sample>
int32_t RunStage(const HostAccess& host, IPMImage* source, IPMImage* base, const IPMRect& rect, double scale,
                 int32_t popup, const int32_t* noise, ChosenStore form, bool* stopped)
{
    HistogramBlur stage(*source, rect, scale, popup);
    if (stage.Empty())
        return kEffectOutside;
    WorkingBuffer grey(host);
    const IPMImage greyForm = HistogramBlur::GreyForm(*source);
    if (grey.Make(&greyForm, stage.Grown()) != kEffectOk)
        return kEffectNoBuffer;
    // A stop ends the stage: what a later step would make is never written.
    const IPMHostInterface* stop = host.GetHost();
    bool whole = false;
    try {
        stage.Allocate();
        whole = stage.Accumulate<Sample>(source, form, stop) && stage.Weight(stop) &&
                (stage.Smooth(), stage.Interpolate<Sample>(source, grey.Image(), noise, form, stop));
    } catch (const std::bad_alloc&) {
        return kEffectNoBuffer;
    }
    if (!whole) {
        *stopped = true;
        return kEffectOk;
    }
    if (host.GaussianBlur(grey.Image(), base, 0.7 * scale, &rect) != 0)
        return kEffectNoBuffer;
    return kEffectOk;
}

}  // namespace

int32_t RunHistogramBlur(const HostAccess& host, IPMImage* source, IPMImage* base, const IPMRect& rect, double scale,
                         int32_t popup, const int32_t* noise, ChosenStore form, bool* stopped)
{
    *stopped = false;
    if (BytesPerSample(source) == 1)
        return RunStage<uint8_t>(host, source, base, rect, scale, popup, noise, form, stopped);
    return RunStage<uint16_t>(host, source, base, rect, scale, popup, noise, form, stopped);
}

}  // namespace qvr3
