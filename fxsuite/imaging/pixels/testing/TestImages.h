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

// Fills the tile of every plane (the padding too) with random samples.
inline void FillRandom(IPMImage* image, uint32_t seed, uint32_t maxValue)
{
    TestRandom rng(seed);
    const IPMRect& t = image->rects[0];
    for (int32_t k = 0; k < image->channels; ++k)
        for (int32_t y = t.y; y < t.y + t.h; ++y)
            for (int32_t x = t.x; x < t.x + t.w; ++x)
                SetSample(image, x, y, k, rng.Next() % (maxValue + 1));
}

inline void FillValue(IPMImage* image, uint32_t value)
{
    const IPMRect& t = image->rects[0];
    for (int32_t k = 0; k < image->channels; ++k)
        for (int32_t y = t.y; y < t.y + t.h; ++y)
            for (int32_t x = t.x; x < t.x + t.w; ++x)
                SetSample(image, x, y, k, value);
}

// True when both images hold the same samples in rect for planes 0..planes-1.
inline bool SameSamples(const IPMImage* a, const IPMImage* b, const IPMRect& r, int32_t planes)
{
    for (int32_t k = 0; k < planes; ++k)
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x)
                if (GetSample(a, x, y, k) != GetSample(b, x, y, k))
                    return false;
    return true;
}

}  // namespace fxsuite
