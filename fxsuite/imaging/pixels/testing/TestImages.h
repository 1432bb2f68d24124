#pragma once
// Small helpers shared by the imaging tests: owned images, sample access and
// a seeded generator for random content.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/pixels/IPMImage.h"

namespace fxsuite {

struct ImageDeleter {
    void operator()(IPMImage* image) const { FreeImage(image); }
};
using ImagePtr = std::unique_ptr<IPMImage, ImageDeleter>;

// A one-tile image over the whole frame with rows padded to 16 bytes.
inline ImagePtr MakeImage(int32_t type, int32_t bytesPerSample, int32_t width, int32_t height)
{
    IPMImage probe{};
    probe.channels = ChannelsOfType(type);
    probe.type = type;
    probe.bitsPerPixel = bytesPerSample * probe.channels * 8;
    probe.width = width;
    probe.height = height;
    const IPMRect all{0, 0, width, height};
    return ImagePtr(CreateBufferImage(&probe, &all));
}

inline uint8_t* SampleAddress(const IPMImage* image, int32_t x, int32_t y, int32_t plane)
{
    const int32_t bps = BytesPerSample(image);
    const IPMRect& t = image->rects[0];
    return image->data[0] + int64_t{y - t.y} * image->rowStride[0] + int64_t{x - t.x} * bps +
           int64_t{plane} * image->planeStride[0];
}

inline uint32_t GetSample(const IPMImage* image, int32_t x, int32_t y, int32_t plane)
{
    const uint8_t* p = SampleAddress(image, x, y, plane);
    if (BytesPerSample(image) == 1)
        return *p;
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void SetSample(IPMImage* image, int32_t x, int32_t y, int32_t plane, uint32_t v)
{
    uint8_t* p = SampleAddress(image, x, y, plane);
    if (BytesPerSample(image) == 1) {
        *p = static_cast<uint8_t>(v);
    } else {
        const uint16_t s = static_cast<uint16_t>(v);
        std::memcpy(p, &s, 2);
    }
}

// Deterministic generator for test content.
struct TestRandom {
    uint32_t state;
    explicit TestRandom(uint32_t seed) : state(seed) {}
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// Calls put(row, x) for every sample of rect in plane k, row by row, with the
// row's address at rect.x: one address computation a row instead of a sample.
template <class Put>
inline void ForEachRowSample(IPMImage* image, const IPMRect& r, int32_t k, Put put)
{
    for (int32_t y = r.y; y < r.y + r.h; ++y) {
        uint8_t* row = SampleAddress(image, r.x, y, k);
        for (int32_t x = 0; x < r.w; ++x)
            put(row, x);
    }
}

inline void PutSampleAt(uint8_t* row, int32_t x, int32_t bps, uint32_t v)
{
    if (bps == 1) {
        row[x] = static_cast<uint8_t>(v);
    } else {
        const uint16_t s = static_cast<uint16_t>(v);
        std::memcpy(row + 2 * x, &s, 2);
    }
}

// Fills the tile of every plane (the padding too) with random samples.
inline void FillRandom(IPMImage* image, uint32_t seed, uint32_t maxValue)
{
    TestRandom rng(seed);
    const int32_t bps = BytesPerSample(image);
    for (int32_t k = 0; k < image->channels; ++k)
        ForEachRowSample(image, image->rects[0], k,
                         [&](uint8_t* row, int32_t x) { PutSampleAt(row, x, bps, rng.Next() % (maxValue + 1)); });
}

inline void FillValue(IPMImage* image, uint32_t value)
{
    const int32_t bps = BytesPerSample(image);
    for (int32_t k = 0; k < image->channels; ++k)
        ForEachRowSample(image, image->rects[0], k, [&](uint8_t* row, int32_t x) { PutSampleAt(row, x, bps, value); });
}

// True when both images hold the same samples in rect for planes 0..planes-1.
inline bool SameSamples(const IPMImage* a, const IPMImage* b, const IPMRect& r, int32_t planes)
{
    const int32_t bps = BytesPerSample(a);
    if (BytesPerSample(b) != bps) {
        for (int32_t k = 0; k < planes; ++k)
            for (int32_t y = r.y; y < r.y + r.h; ++y)
                for (int32_t x = r.x; x < r.x + r.w; ++x)
                    if (GetSample(a, x, y, k) != GetSample(b, x, y, k))
                        return false;
        return true;
    }
    for (int32_t k = 0; k < planes; ++k)
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            if (std::memcmp(SampleAddress(a, r.x, y, k), SampleAddress(b, r.x, y, k), size_t(r.w) * bps) != 0)
                return false;
    return true;
}

}  // namespace fxsuite
