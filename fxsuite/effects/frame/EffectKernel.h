// The one pixel loop of the effects: a template over the sample type only;
// the row writer picks the CPU path's store form per batch. An effect supplies
// only a pixel functor that turns three working values (0..2047), and where
// it needs them its position and the working buffers' values there, into
// three results; reading, edge repetition, clamping, sample conversion,
// staging and the stop test live here.
#pragma once

#include "fxcommon/Parallel.h"
#include "host/effect/EffectBase.h"
#include "host/effect/IPMEffectInterface.h"
#include "host/effect/IPMHostInterface.h"
#include "imaging/pixels/IPMImage.h"
#include "imaging/pixels/PlanarRowWriter.h"
#include "imaging/pixels/RegionReader.h"
#include "imaging/pixels/SelectImplementation.h"
#include "imaging/pixels/StoreForm.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <immintrin.h>
#include <optional>

namespace qvr3 {

// Results of an effect pass.
enum : int32_t {
    kEffectOk = 0,
    kEffectOutside = 80,           // rectangle outside the destination or its write tile
    kEffectUnsupportedDepth = 83,  // not a three-plane 8- or 16-bit image
    kEffectNoBuffer = -108,        // a working buffer could not be made: the host's out-of-memory answer
};

// The working range is 11 bits.
inline constexpr int32_t kWorkingMax = 2047;
// Pixels of a row the kernels take at a time.
inline constexpr int kKernelChunk = 256;

// Table index of a source sample and output sample of a working value.
inline int32_t WorkingIndex(uint8_t v) { return int32_t{v} << 3; }
inline int32_t WorkingIndex(uint16_t v) { return int32_t{v} >> 5; }
template <class Sample>
Sample OutputSample(int32_t o);
template <>
inline uint8_t OutputSample<uint8_t>(int32_t o)
{
    return static_cast<uint8_t>(o >> 3);
}
template <>
inline uint16_t OutputSample<uint16_t>(int32_t o)
{
    return static_cast<uint16_t>(o << 5);
}

inline int32_t ClampWorking(int32_t o) { return o < 0 ? 0 : (o > kWorkingMax ? kWorkingMax : o); }

// What a request asks of the kernels: the sample width it runs at, or a
// refusal. Checked before anything is read or written.
struct KernelPass {
    int32_t result = kEffectOk;  // nonzero: refuse with it
    bool empty = false;          // nothing to write
    int32_t bytesPerSample = 1;
};
// Both images must be three-plane images of the same sample width (24 or
// 48 bits per pixel): a one-plane image would be written three planes deep
// and a different width in the wrong form. A rectangle of width or height 0
// or less is empty; a non-empty one must lie inside the destination.
KernelPass CheckKernelPass(const ProcessRequest* request);

// True when the rectangle lies inside the tile.
bool TileHolds(const TileInfo& tile, const IPMRect& r);

// Asks the host's stop test; a record without a test never stops.
inline bool StopRequested(const IPMHostInterface* host) { return host && host->stopTest && host->stopTest(host); }

// True when the destination's first tile, the one a row writer stores
// through, holds the whole rectangle: bands written apart must all land, or
// none is written.
template <class Sample>
bool DestinationHolds(ChosenStore form, IPMImage* destination, const IPMRect& rect)
{
    PlanarRowWriter<Sample, ChosenStore> writer(form);
    writer.Begin(destination, &rect);
    const bool held = TileHolds(writer.Tile(), rect);
    writer.Finish();
    return held;
}

// What the pixel functor of the buffered form is handed: the pixel's image
// position, its working values and those of each working buffer there.
template <int Buffers>
struct KernelPixel {
    int32_t x, y;
    int32_t source[3];
    int32_t buffer[Buffers > 0 ? Buffers : 1][3];
};

// The row loop over `rect`, a band of the request's rectangle, with working
// buffers read beside the source. Pixel: void operator()(const
// KernelPixel<Buffers>&, int32_t out[3]); it is taken by value, so a functor
// with state (a dither generator) starts afresh with every call and sees the
// pixels row by row from left to right. Results are clamped here.
template <class Sample, int Buffers, class Pixel>
int32_t RunKernelRows(ChosenStore form, const IPMHostInterface* host, const ProcessRequest& request, const IPMRect rect,
                      const std::array<IPMImage*, Buffers>& buffers, Pixel pixel)
{
    PlanarRowWriter<Sample, ChosenStore> writer(form);
    writer.Begin(request.destination, &rect);
    // The writer stores through its first tile only.
    if (!TileHolds(writer.Tile(), rect)) {
        writer.Finish();
        return kEffectOutside;
    }
    RegionReader<ChosenStore> reader(request.source, &rect, form);
    std::array<std::optional<RegionReader<ChosenStore>>, Buffers> bufferReaders;
    for (int b = 0; b < Buffers; ++b)
        bufferReaders[b].emplace(buffers[b], &rect, form);

    // Rows go through in chunks so the tables are looked up in a tight loop
    // and nothing is allocated per pass.
    constexpr int kChunk = kKernelChunk;
    alignas(16) Sample in[1 + Buffers][3][kChunk];
    alignas(16) Sample out[3][kChunk];
    const Sample* const outPlanes[3] = {out[0], out[1], out[2]};

    KernelPixel<Buffers> p{};
    for (int32_t r = rect.y; r < rect.y + rect.h; ++r) {
        if (StopRequested(host))
            break;
        reader.BeginRow(rect.x, r);
        for (auto& b : bufferReaders)
            b->BeginRow(rect.x, r);
        writer.Seek(rect.x, r);
        p.y = r;
        for (int32_t done = 0; done < rect.w;) {
            const int n = static_cast<int>(std::min<int32_t>(kChunk, rect.w - done));
            if constexpr (Buffers == 0 && requires(const Sample* const* from) { pixel.RowsFrom(from, out, n); }) {
                // A functor that reads planes where they lie takes the samples
                // in place while they stand side by side in the tile, and
                // through the chunk buffer where an edge repeats.
                const Sample* from[3];
                if (reader.Contiguous() >= n) {
                    for (int k = 0; k < 3; ++k)
                        from[k] = reinterpret_cast<const Sample*>(reader.Pointer() +
                                                                  static_cast<int64_t>(k) * reader.PlaneStride());
                    pixel.RowsFrom(from, out, n);
                    reader.Skip(n);
                } else {
                    Sample* const planes[3] = {in[0][0], in[0][1], in[0][2]};
                    reader.template Read<Sample>(planes, 3, n);
                    for (int k = 0; k < 3; ++k)
                        from[k] = in[0][k];
                    pixel.RowsFrom(from, out, n);
                }
                writer.PutRow(outPlanes, n);
                done += n;
                continue;
            }
            for (int b = 0; b <= Buffers; ++b) {
                Sample* const planes[3] = {in[b][0], in[b][1], in[b][2]};
                if (b == 0)
                    reader.template Read<Sample>(planes, 3, n);
                else
                    bufferReaders[b - 1]->template Read<Sample>(planes, 3, n);
            }
            constexpr bool placed = requires { pixel.BufferedRows(in, out, n, p.x, p.y); };
            if constexpr (Buffers > 0 && (placed || requires { pixel.BufferedRows(in, out, n); })) {
                // Likewise with the buffers' working values: in[1 + b] is
                // buffer b's chunk. A form whose pixels hang on where they
                // lie takes the position of the chunk's first.
                if constexpr (placed)
                    pixel.BufferedRows(in, out, n, rect.x + done, r);
                else
                    pixel.BufferedRows(in, out, n);
                writer.PutRow(outPlanes, n);
                done += n;
                continue;
            } else if constexpr (requires { pixel.Rows(in[0], out, n); }) {
                // A functor of working values alone may take a whole chunk at
                // once, with the same clamping and conversion as below.
                pixel.Rows(in[0], out, n);
                writer.PutRow(outPlanes, n);
                done += n;
                continue;
            } else {
                // Pixel by pixel: a functor with a chunk form needs none.
                for (int i = 0; i < n; ++i) {
                    p.x = rect.x + done + i;
                    for (int k = 0; k < 3; ++k)
                        p.source[k] = WorkingIndex(in[0][k][i]);
                    for (int b = 0; b < Buffers; ++b)
                        for (int k = 0; k < 3; ++k)
                            p.buffer[b][k] = WorkingIndex(in[1 + b][k][i]);
                    int32_t o[3];
                    pixel(p, o);
                    out[0][i] = OutputSample<Sample>(ClampWorking(o[0]));
                    out[1][i] = OutputSample<Sample>(ClampWorking(o[1]));
                    out[2][i] = OutputSample<Sample>(ClampWorking(o[2]));
                }
                writer.PutRow(outPlanes, n);
                done += n;
            }
        }
    }
    writer.Finish();
    for (auto& b : bufferReaders)
        b->Release();
    reader.Release();
    return kEffectOk;
}

// Rows a thread takes at a time, and bands per thread between two stop tests.
inline constexpr int32_t kKernelBandRows = 16;
inline constexpr int32_t kKernelBandsPerThread = 4;

// A functor callable as const draws nothing in pixel order, so a band may
// start anywhere; one with a generator moves it on by SkipPixels(n) to where
// the one-thread run has it at the band's first pixel, or runs on one thread.
// So does one that says kOneThread: it reaches state every copy shares (a
// reader's tile cache).
template <class Pixel>
concept PixelOnOneThread = requires
{
    Pixel::kOneThread;
};
template <class Pixel, int Buffers>
concept PixelOfNoOrder = requires(const Pixel& q, const KernelPixel<Buffers>& p, int32_t* o)
{
    q(p, o);
};
template <class Pixel>
concept PixelSkipping = requires(Pixel& q)
{
    q.SkipPixels(int64_t{0});
};
template <class Pixel, int Buffers>
concept BandablePixel = !PixelOnOneThread<Pixel> && (PixelOfNoOrder<Pixel, Buffers> || PixelSkipping<Pixel>);

// Whether RunRowBands runs rect in bands on the pool.
inline bool SplitsIntoBands(const IPMRect& rect)
{
    return rect.h >= 2 * kKernelBandRows && fxcommon::ThreadBudget() > 1;
}
// Calls rows(band, host) over rect. On one thread, or for a rectangle too
// short to split, that is one call over the whole rectangle, which tests for
// a stop between rows itself. Otherwise the bands of kKernelBandRows rows
// run on the pool, each without a stop test (host null), and the stop test
// runs on the calling thread only, before each round of bands. Returns the
// first row no call reached: the rectangle's bottom unless a stop ended it.
template <class Rows>
int32_t RunRowBands(const IPMHostInterface* host, const IPMRect& rect, Rows&& rows)
{
    const int32_t bottom = rect.y + rect.h;
    if (!SplitsIntoBands(rect)) {
        rows(rect, host);
        return bottom;
    }
    const int32_t roundRows = kKernelBandRows * kKernelBandsPerThread * fxcommon::ThreadBudget();
    for (int32_t top = rect.y; top < bottom; top += roundRows) {
        if (StopRequested(host))
            return top;
        const int32_t roundEnd = std::min(bottom, top + roundRows);
        const int64_t bands = (roundEnd - top + kKernelBandRows - 1) / kKernelBandRows;
        fxcommon::ForEachBand(bands, 1, [&](int64_t first, int64_t last) {
            for (int64_t b = first; b < last; ++b) {
                const int32_t y = top + static_cast<int32_t>(b) * kKernelBandRows;
                rows(IPMRect{rect.x, y, rect.w, std::min(kKernelBandRows, roundEnd - y)},
                     static_cast<const IPMHostInterface*>(nullptr));
            }
        });
    }
    return bottom;
}

// The row loop over the request's rectangle on the threads the budget gives,
// in bands of rows that each thread writes alone, so every byte is the one
// the one-thread loop writes.
template <class Sample, int Buffers, class Pixel>
int32_t RunBufferedKernel(ChosenStore form, const IPMHostInterface* host, const ProcessRequest& request,
                          const std::array<IPMImage*, Buffers>& buffers, Pixel pixel)
{
    const IPMRect rect = request.rect;
    if constexpr (!BandablePixel<Pixel, Buffers>) {
        return RunKernelRows<Sample, Buffers>(form, host, request, rect, buffers, pixel);
    } else {
        if (SplitsIntoBands(rect) && !DestinationHolds<Sample>(form, request.destination, rect))
            return kEffectOutside;
        std::atomic<int32_t> result{kEffectOk};
        RunRowBands(host, rect, [&](const IPMRect& band, const IPMHostInterface* stop) {
            Pixel own = pixel;
            if constexpr (requires { own.SkipPixels(int64_t{0}); })
                own.SkipPixels(int64_t{band.y - rect.y} * rect.w);
            const int32_t r = RunKernelRows<Sample, Buffers>(form, stop, request, band, buffers, own);
            if (r != kEffectOk)
                result.store(r);
        });
        return result.load();
    }
}

// A pixel functor of working values alone, void operator()(int32_t e0,
// int32_t e1, int32_t e2, int32_t out[3]) const with e the working values of
// planes 0, 1 and 2, in the buffered form.
template <class Pixel>
struct SourceOnlyPixel {
    const Pixel& pixel;
    void operator()(const KernelPixel<0>& p, int32_t o[3]) const { pixel(p.source[0], p.source[1], p.source[2], o); }
    // Passed on when the effect's functor has it: a chunk of pixels of
    // three planes into output samples, each pixel as the loop of
    // RunBufferedKernel would turn it.
    template <class Sample>
        requires requires(const Pixel& q, const Sample (*in)[kKernelChunk], Sample (*out)[kKernelChunk])
        {
            q.Rows(in, out, 0);
        }
    void Rows(const Sample (*in)[kKernelChunk], Sample (*out)[kKernelChunk], int n) const { pixel.Rows(in, out, n); }
    // Likewise for a chunk form that reads each plane's n samples from in[k].
    template <class Sample>
        requires requires(const Pixel& q, const Sample* const* in, Sample (*out)[kKernelChunk])
        {
            q.RowsFrom(in, out, 0);
        }
    void RowsFrom(const Sample* const* in, Sample (*out)[kKernelChunk], int n) const { pixel.RowsFrom(in, out, n); }
};

// What a chunk form of a functor must give for each pixel: the working
// values of its samples through the functor, clamped, as output samples.
// The functor is a copy and the results local until the end, so the table
// lookups can go through vector registers.
template <class Sample, class Pixel>
[[gnu::always_inline]] inline void TurnPixels(const Pixel pixel, const Sample* const* in, Sample (*out)[kKernelChunk],
                                              int n)
{
    alignas(32) Sample result[3][kKernelChunk];
    for (int i = 0; i < n; ++i) {
        int32_t o[3];
        pixel(WorkingIndex(in[0][i]), WorkingIndex(in[1][i]), WorkingIndex(in[2][i]), o);
        result[0][i] = OutputSample<Sample>(ClampWorking(o[0]));
        result[1][i] = OutputSample<Sample>(ClampWorking(o[1]));
        result[2][i] = OutputSample<Sample>(ClampWorking(o[2]));
    }
    for (int k = 0; k < 3; ++k)
        std::copy(result[k], result[k] + n, out[k]);
}
template <class Sample, class Pixel>
[[gnu::always_inline]] inline void TurnPixels(const Pixel pixel, const Sample (*in)[kKernelChunk],
                                              Sample (*out)[kKernelChunk], int n)
{
    const Sample* const planes[3] = {in[0], in[1], in[2]};
    TurnPixels(pixel, planes, out, n);
}

// The instruction sets a chunk form may be compiled for. Every form writes
// the bytes the portable one writes; the best the CPU has is the default and
// tests run each form the CPU has.
enum class KernelCpuForm { kPortable, kAvx2, kAvx512 };

inline bool KernelCpuHas(KernelCpuForm form)
{
    __builtin_cpu_init();
    switch (form) {
    case KernelCpuForm::kPortable: return true;
    case KernelCpuForm::kAvx2: return fxsuite::CpuRunsCompiledV3();
    case KernelCpuForm::kAvx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
    }
    return false;
}

// For the AVX2 forms: eight samples from s on as working values, and eight
// working values (0..kWorkingMax) stored as samples at d.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i WorkingValues8(const uint8_t* s)
{
    return _mm256_slli_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s))), 3);
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i WorkingValues8(const uint16_t* s)
{
    return _mm256_srli_epi32(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))), 5);
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline void StoreOutput8(uint8_t* d, __m256i working)
{
    const __m256i o = _mm256_srli_epi32(working, 3);
    const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(o), _mm256_extracti128_si256(o, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(words, words));
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline void StoreOutput8(uint16_t* d, __m256i working)
{
    const __m256i o = _mm256_slli_epi32(working, 5);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_packus_epi32(_mm256_castsi256_si128(o), _mm256_extracti128_si256(o, 1)));
}

// Whether a kernel written in AVX2 and portable forms takes the AVX2 one:
// unless the portable form is asked for or the processor lacks AVX2.
inline bool TakesAvx2(KernelCpuForm asked)
{
    return asked != KernelCpuForm::kPortable && KernelCpuHas(KernelCpuForm::kAvx2);
}

// The best form on a CPU path: the portable kernels on the paths that ask
// for them (VORTAL_IMPLSEL=ANSIC or ALTIVEC), else the best the CPU has.
inline KernelCpuForm BestKernelCpuFormOn(int32_t path)
{
    if (path != fxsuite::kImplSSE && path != fxsuite::kImplSSE2)
        return KernelCpuForm::kPortable;
    for (KernelCpuForm form : {KernelCpuForm::kAvx512, KernelCpuForm::kAvx2})
        if (KernelCpuHas(form))
            return form;
    return KernelCpuForm::kPortable;
}

inline KernelCpuForm BestKernelCpuForm() { return BestKernelCpuFormOn(fxsuite::SelectImplementation()); }

// The pixel of a choice the effect does not offer (a replayed value): the
// working values go back unchanged.
struct UnchangedPixel {
    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        o[0] = e0;
        o[1] = e1;
        o[2] = e2;
    }
};

// The buffered form on the path given (kImplPortable, kImplSSE, kImplSSE2;
// anything else runs the portable path), at the sample width of a request
// CheckKernelPass accepted.
template <int Buffers, class Pixel>
int32_t DispatchBufferedKernel(int32_t path, const KernelPass& pass, const IPMHostInterface* host,
                               const ProcessRequest& request, const std::array<IPMImage*, Buffers>& buffers,
                               const Pixel& pixel)
{
    const ChosenStore form{path};
    if (pass.bytesPerSample == 1)
        return RunBufferedKernel<uint8_t, Buffers>(form, host, request, buffers, pixel);
    return RunBufferedKernel<uint16_t, Buffers>(form, host, request, buffers, pixel);
}

// Runs a pixel functor of working values alone on the path given at the
// request's sample width, after CheckKernelPass.
template <class Pixel>
int32_t DispatchKernel(int32_t path, const IPMHostInterface* host, const ProcessRequest* request, const Pixel& pixel)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    return DispatchBufferedKernel<0>(path, pass, host, *request, {}, SourceOnlyPixel<Pixel>{pixel});
}

}  // namespace qvr3
