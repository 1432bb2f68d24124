// The store and prefetch policies that make up the CPU paths; a kernel is
// written once over them.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "SelectImplementation.h"

namespace fxsuite {

// The three CPU paths differ only in how row writers store a batch and how
// far readers prefetch; they must produce identical bytes. A kernel is a
// template over one of these policies and gets three instantiations, or
// over ChosenStore, which picks one of them per batch, and gets one.
//
//   kBatch     bytes per plane a writer collects before storing
//   kPrefetch  bytes readers prefetch ahead (0: none)
//   Store      writes `bytes` bytes of one plane; `full` marks a whole batch
//              at a batch-aligned destination
//   Fence      makes streaming stores visible before the buffer changes hands

// Portable path: plain element stores.
struct PlainStore {
    static constexpr int kBatch = 64;
    static constexpr int kPrefetch = 0;
    static constexpr int32_t kKind = kImplPortable;

    template <class Sample>
    static void Store(uint8_t* dst, const Sample* src, int count, bool /*full*/, bool /*planeAligned*/)
    {
        Sample* __restrict d = reinterpret_cast<Sample*>(dst);
        const Sample* __restrict s = src;
        for (int i = 0; i < count; ++i)
            d[i] = s[i];
    }
    static void Fence() {}
    static constexpr int PrefetchBytes() { return kPrefetch; }
};

// SSE path: 8-byte stores, streaming for whole batches.
struct WideStore {
    static constexpr int kBatch = 64;
    static constexpr int kPrefetch = 64;
    static constexpr int32_t kKind = kImplSSE;

    template <class Sample>
    static void Store(uint8_t* dst, const Sample* src, int count, bool full, bool /*planeAligned*/)
    {
        const auto* s = reinterpret_cast<const uint8_t*>(src);
        const int bytes = count * static_cast<int>(sizeof(Sample));
        int i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
        if (full) {
            for (; i < kBatch; i += 8) {
                long long v;
                std::memcpy(&v, s + i, 8);
                _mm_stream_si64(reinterpret_cast<long long*>(dst + i), v);
            }
            return;
        }
#else
        (void)full;
#endif
        for (; i + 8 <= bytes; i += 8)
            std::memcpy(dst + i, s + i, 8);
        // The 1 to 7 bytes left go one by one so nothing past the row is touched.
        for (; i < bytes; ++i)
            dst[i] = s[i];
    }
    static void Fence()
    {
#if defined(__SSE2__)
        _mm_sfence();
#endif
    }
    static constexpr int PrefetchBytes() { return kPrefetch; }
};

// SSE2 path: 16-byte stores, aligned streaming stores for whole batches.
struct XmmStore {
    static constexpr int kBatch = 128;
    static constexpr int kPrefetch = 128;
    static constexpr int32_t kKind = kImplSSE2;

    template <class Sample>
    static void Store(uint8_t* dst, const Sample* src, int count, bool full, bool planeAligned)
    {
        const auto* s = reinterpret_cast<const uint8_t*>(src);
        const int bytes = count * static_cast<int>(sizeof(Sample));
        int i = 0;
#if defined(__SSE2__)
        if (full && planeAligned) {
            for (; i < kBatch; i += 16)
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
            return;
        }
        for (; i + 16 <= bytes; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
#else
        (void)full;
        (void)planeAligned;
        for (; i + 16 <= bytes; i += 16)
            std::memcpy(dst + i, s + i, 16);
#endif
        for (; i < bytes; ++i)
            dst[i] = s[i];
    }
    static void Fence()
    {
#if defined(__SSE2__)
        _mm_sfence();
#endif
    }
    static constexpr int PrefetchBytes() { return kPrefetch; }
};

// The form of a CPU kind chosen when the pass starts: a writer asks it per
// batch which store to use, so one kernel instantiation serves all three
// paths. Its batch of 128 bytes is whole batches of every form; it stores
// exactly what the form of its kind would.
struct ChosenStore {
    static constexpr int kBatch = 128;
    int32_t kind = kImplPortable;

    template <class Sample>
    void Store(uint8_t* dst, const Sample* src, int count, bool full, bool planeAligned) const
    {
        switch (kind) {
        case kImplSSE: StoreAs<WideStore>(dst, src, count, full, planeAligned); return;
        case kImplSSE2: StoreAs<XmmStore>(dst, src, count, full, planeAligned); return;
        default: PlainStore::Store(dst, src, count, full, planeAligned); return;
        }
    }
    void Fence() const
    {
        if (kind == kImplSSE)
            WideStore::Fence();
        else if (kind == kImplSSE2)
            XmmStore::Fence();
    }
    int PrefetchBytes() const
    {
        switch (kind) {
        case kImplSSE: return WideStore::kPrefetch;
        case kImplSSE2: return XmmStore::kPrefetch;
        default: return PlainStore::kPrefetch;
        }
    }

private:
    template <class Form, class Sample>
    static void StoreAs(uint8_t* dst, const Sample* src, int count, bool full, bool planeAligned)
    {
        if (!full) {
            Form::Store(dst, src, count, false, planeAligned);
            return;
        }
        constexpr int kSamples = Form::kBatch / static_cast<int>(sizeof(Sample));
        for (int b = 0; b < kBatch / Form::kBatch; ++b)
            Form::Store(dst + b * Form::kBatch, src + b * kSamples, kSamples, true, planeAligned);
    }
};

// Calls f with the store policy of a CPU kind; kinds other than SSE and SSE2
// (ALTIVEC among them) run the portable path.
template <class F>
decltype(auto) WithStoreForm(int32_t kind, F&& f)
{
    switch (kind) {
    case kImplSSE: return f(WideStore{});
    case kImplSSE2: return f(XmmStore{});
    default: return f(PlainStore{});
    }
}

// Non-temporal prefetch hint; never changes results.
inline void PrefetchLine(const void* p)
{
#if defined(__SSE2__)
    _mm_prefetch(static_cast<const char*>(p), _MM_HINT_NTA);
#else
    (void)p;
#endif
}

}  // namespace fxsuite
