// Buffer helpers for the imaging tests: creation at the image origin, pixel
// access by buffer column and row.
#pragma once

#include <cstdint>
#include <vector>

#include "PlaneBuffer.h"

namespace singlefx::testing {

// A new buffer at the image origin.
inline PlaneBuffer* NewBuffer(const ImagingContext& context, int32_t width, int32_t height, int32_t bytesPerPixel,
                              int32_t border, int32_t step, int16_t mode, int32_t rowBytes = 0)
{
    return PlaneBuffer::Create(context, nullptr, width, height, bytesPerPixel, border, step, mode, rowBytes, 0, 0);
}

inline PlaneBuffer* CopyBuffer(const ImagingContext& context, const PlaneBuffer& source)
{
    return PlaneBuffer::Create(context, &source, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

inline uint8_t* At(const PlaneBuffer& buffer, int32_t column, int32_t row)
{
    return buffer.Data() + static_cast<intptr_t>(row) * buffer.RowBytes() +
           static_cast<intptr_t>(column) * buffer.bytesPerPixel;
}

// Every byte of every pixel from a function of (column, row, byte).
template <class F>
void FillBuffer(PlaneBuffer& buffer, F value)
{
    for (int32_t r = 0; r < buffer.Rows(); ++r) {
        for (int32_t c = 0; c < buffer.Columns(); ++c) {
            for (int32_t b = 0; b < buffer.bytesPerPixel; ++b) {
                At(buffer, c, r)[b] = static_cast<uint8_t>(value(c, r, b));
            }
        }
    }
}

// One channel of the buffer as rows of values.
inline std::vector<std::vector<int>> Channel(const PlaneBuffer& buffer, int32_t channel)
{
    std::vector<std::vector<int>> rows(static_cast<size_t>(buffer.Rows()));
    for (int32_t r = 0; r < buffer.Rows(); ++r) {
        for (int32_t c = 0; c < buffer.Columns(); ++c) {
            rows[static_cast<size_t>(r)].push_back(At(buffer, c, r)[channel]);
        }
    }
    return rows;
}

}  // namespace singlefx::testing
