// The sums behind an averaged preview read (the 1:8 view of a large image):
// blocks of eight columns added up together, in vector registers on x86-64.
#pragma once

#include <cstdint>
#include <cstring>

namespace fxsuite {

// A sample of `bytes` bytes (1, or 2 in native order).
inline uint32_t LoadSample(const uint8_t* p, int32_t bytes)
{
    if (bytes == 1)
        return *p;
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Adds the samples of `rows` rows, `rowStep` bytes apart, of side-by-side
// samples of `bytes` bytes (1, or 2 in native order) to the sums of blocks
// of eight columns: block i of plane c, `plane` bytes after plane c - 1,
// into sums[i * channels + c]. `used` columns; the last block may be short.
// On x86-64 whole blocks are summed in vector registers; the sums are the
// same integers as one sample at a time.
void AddBlocksOfEight(const uint8_t* first, int64_t rowStep, int64_t rows, int32_t plane, int32_t channels,
                      int32_t used, int32_t bytes, uint64_t* sums);

}  // namespace fxsuite
