// The dither generator of one kernel call: seeded with x + y of the
// destination rectangle and run on through the rectangle in pixel order
// (rows top to bottom, pixels left to right), never reset per row. The
// dither of a pixel thus depends on the rectangle it is rendered in.
#pragma once

#include "fxcommon/StandardRandom.h"
#include "host/effect/EffectBase.h"
#include "imaging/pixels/IPMRect.h"

#include <array>
#include <cstdint>
#include <immintrin.h>

namespace qvr3 {

inline fxcommon::StandardRandom KernelDither(const IPMRect& rect)
{
    // Added as 32-bit words: far origins wrap instead of overflowing.
    return fxcommon::StandardRandom(static_cast<uint32_t>(rect.x) + static_cast<uint32_t>(rect.y));
}

// Where a generator at `state` stands after `pixels` pixels, two steps a
// pixel as NextTwo takes them.
constexpr uint32_t DitherStateAfter(uint32_t state, uint64_t pixels)
{
    fxcommon::StandardRandom draws(state);
    draws.Discard(2 * pixels);
    return draws.State();
}

// Draws of eight pixels side by side for the vector forms. A state after
// any number of steps is the state before times a multiplier plus an
// increment (mod 2^32): lane i starts at the state after pixel i + 1, and
// every lane moves on eight pixels at once.
struct DitherLanes {
    static constexpr uint32_t Increment(uint64_t pixels) { return DitherStateAfter(0, pixels); }
    static constexpr uint32_t Multiplier(uint64_t pixels) { return DitherStateAfter(1, pixels) - Increment(pixels); }
    static constexpr std::array<int32_t, 8> Lanes(bool multipliers)
    {
        std::array<int32_t, 8> lanes{};
        for (uint64_t i = 0; i < 8; ++i)
            lanes[i] = static_cast<int32_t>(multipliers ? Multiplier(i + 1) : Increment(i + 1));
        return lanes;
    }

    // The states after the next eight pixels of a generator at `state`.
    [[gnu::always_inline]] __attribute__((target("avx2"))) static inline __m256i First(uint32_t state)
    {
        static constexpr std::array<int32_t, 8> kMultipliers = Lanes(true), kIncrements = Lanes(false);
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kMultipliers.data()));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kIncrements.data()));
        return _mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int32_t>(state)), m), c);
    }
    // Eight pixels on.
    [[gnu::always_inline]] __attribute__((target("avx2"))) static inline __m256i Next(__m256i states)
    {
        static constexpr int32_t kMultiplier = static_cast<int32_t>(Multiplier(8));
        static constexpr int32_t kIncrement = static_cast<int32_t>(Increment(8));
        return _mm256_add_epi32(_mm256_mullo_epi32(states, _mm256_set1_epi32(kMultiplier)),
                                _mm256_set1_epi32(kIncrement));
    }
    // The draw of each lane, 0..32767.
    [[gnu::always_inline]] __attribute__((target("avx2"))) static inline __m256i Draws(__m256i states)
    {
        return _mm256_and_si256(_mm256_srli_epi32(states, 16), _mm256_set1_epi32(fxcommon::StandardRandom::kMax));
    }
    // The state of the last lane: where a scalar generator stands after the eight.
    [[gnu::always_inline]] __attribute__((target("avx2"))) static inline uint32_t Last(__m256i states)
    {
        return static_cast<uint32_t>(_mm256_extract_epi32(states, 7));
    }
};

}  // namespace qvr3
