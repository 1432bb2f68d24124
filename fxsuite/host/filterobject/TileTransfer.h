// A tile's rows between the host's samples and the effect's, in the widest
// form the CPU has, in bands of rows on the pool (ForEachPlaneRow); a band
// that stores with streaming stores fences them itself.
#pragma once

#include "fxcommon/Parallel.h"

#include <cstdint>

namespace fxsuite {

// The host's 16-bit samples run 0..32768, the effects' 0..65535. Both ways
// round to nearest, so a sample nothing changes comes back as it went in.
// Written in 16-bit arithmetic in place of the divisions, so that whole rows
// go through vector registers eight or more samples at a time; the check
// beside them holds them to the divisions for every value. Up to 16384 a
// host sample doubles, up to 32768 it doubles less one, and beyond it
// saturates.
constexpr uint16_t HostToImage(uint16_t v)
{
    const auto s = static_cast<int16_t>(v);
    const auto doubled = static_cast<uint16_t>(v + v - (s > 16384 ? 1 : 0));
    return static_cast<uint16_t>(doubled | static_cast<uint16_t>(s >> 15));
}

// Halving, rounded up.
constexpr uint16_t ImageToHost(uint16_t w) { return static_cast<uint16_t>((uint32_t{w} + 1u) >> 1); }

// The instruction sets a tile's rows may go through on their way between
// the host's memory and the effect's: any x86-64, and the same code
// compiled for x86-64-v3's AVX2 level. Every form writes the bytes the
// baseline one writes; the best the CPU has is used, and tests run each
// form the CPU has.
enum class TransferForm { kBaseline, kCompiledV3 };

bool TransferFormAvailable(TransferForm form);
// Chosen once per process.
TransferForm BestTransferForm();

// w host samples from s into image samples at d (2-byte samples in native
// order, any alignment).
void HostRowToImage(TransferForm form, const uint8_t* s, uint8_t* d, int32_t w);

// n bytes, a whole number of cache lines, from s into the 64-byte aligned
// d with streaming stores, which the caller fences; with `halve`, 16-bit
// image samples become host samples on the way. Without SSE2 the stores
// are plain.
void StreamLines(TransferForm form, const uint8_t* s, uint8_t* d, int64_t n, bool halve);

// Rows of one plane a thread moves at a time between a tile and the host.
inline constexpr int64_t kTransferBandRows = 16;

// Calls row(plane, y) for the `rows` rows of each of `planes` planes, in
// bands on the pool; every row has bytes of its own on the receiving side,
// so the result is the same on any number of threads.
template <class Row>
void ForEachPlaneRow(int32_t planes, int64_t rows, Row&& row)
{
    if (rows <= 0)
        return;
    fxcommon::ForEachBand(int64_t{planes} * rows, kTransferBandRows, [&](int64_t begin, int64_t end) {
        for (int64_t k = begin; k < end; ++k)
            row(static_cast<int32_t>(k / rows), k % rows);
    });
}

}  // namespace fxsuite
