// Checks of the blurred copy that the fog and soft-focus effects make per
// kernel call: the radius the host is asked for, and a copy that cannot be
// made or filled.
#pragma once

#include "effects/frame/EffectKernel.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/HostRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qvr3::blurred_copy_checks {

// A host whose box blur copies the region and notes the radius it was given.
struct RadiusNotingHost : SwappedImageHost {
    explicit RadiusNotingHost(IPMHost& host) : SwappedImageHost(host)
    {
        radii.clear();
        suite.boxBlur = [](IPMImage* source, IPMImage* destination, double radius, const IPMRect* rect) -> int32_t {
            radii.push_back(radius);
            return CopyImageRegion(source, destination, rect, kAllPlanes);
        };
    }
    static inline std::vector<double> radii;
};

// A host whose "blurred" copy is one colour, given in 8 bits (and as that
// value times 256 at 16 bits).
struct FlatCopyHost : SwappedImageHost {
    FlatCopyHost(IPMHost& host, Rgb colour) : SwappedImageHost(host)
    {
        value = colour;
        suite.boxBlur = [](IPMImage*, IPMImage* destination, double, const IPMRect* rect) -> int32_t {
            const int32_t shift = BytesPerSample(destination) == 1 ? 0 : 8;
            for (int32_t k = 0; k < 3; ++k)
                for (int32_t y = rect->y; y < rect->y + rect->h; ++y)
                    for (int32_t x = rect->x; x < rect->x + rect->w; ++x)
                        SetSample(destination, x, y, k, value[k] << shift);
            return 0;
        };
    }
    static inline Rgb value{};
};

// Runs the effect over one host record; settings runs after its creation,
// which wrote the defaults.
inline int32_t RunOver(IPMHostInterface* record, const char* className, IPMImage* src, IPMImage* dst, IPMRect rect,
                       double scale, const std::function<void()>& settings = {})
{
    EffectOver effect(record, className);
    EXPECT_NE(effect.Record(), nullptr);
    if (!effect.Record())
        return -1;
    if (settings)
        settings();
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    EXPECT_EQ(effect.Record()->UpdateParameters(effect.Record(), &update), 0);
    ProcessRequest request{src, dst, rect, scale, kProcessModeTile, 0};
    return effect.Record()->Process(effect.Record(), &request);
}

// The radii the box blur is asked for at the given scale, one per run.
inline std::vector<double> RadiiAt(IPMHost& host, const char* className, double scale,
                                   const std::function<void()>& settings)
{
    RadiusNotingHost noting(host);
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 8, 6);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 8, 6);
    EXPECT_EQ(RunOver(&noting.record, className, src.get(), dst.get(), {0, 0, 8, 6}, scale, settings), 0);
    return RadiusNotingHost::radii;
}

// One pixel at (0, 0) over the record, at 8 bits and, from the same
// working values, at 16; the 16-bit result must be the 8-bit one in its
// upper bits. Answers the 8-bit result.
inline Rgb PixelOver(IPMHostInterface* record, const char* className, Rgb in8,
                     const std::function<void()>& settings = {})
{
    Rgb out[2];
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 1, 1);
        for (int32_t k = 0; k < 3; ++k)
            SetSample(src.get(), 0, 0, k, bytes == 1 ? in8[k] : in8[k] << 8);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 1, 1);
        EXPECT_EQ(RunOver(record, className, src.get(), dst.get(), {0, 0, 1, 1}, 1.0, settings), 0);
        for (int32_t k = 0; k < 3; ++k)
            out[bytes - 1][k] = GetSample(dst.get(), 0, 0, k) >> (bytes == 1 ? 0 : 8);
    }
    EXPECT_EQ(out[1], out[0]) << "16 bits differ";
    return out[0];
}

// Without a buffer, or with a blur that fails, the effect answers -108 and
// writes nothing; the leak check sees a made buffer freed.
inline void ExpectAFailedCopyWritesNothing(IPMHost& host, const char* className)
{
    SwappedImageHost noBuffers(host), failingBlurs(host);
    noBuffers.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    failingBlurs.suite.boxBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 83; };
    for (SwappedImageHost* h : {&noBuffers, &failingBlurs}) {
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 7);
            FillValue(src.get(), 100);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 7);
            FillValue(dst.get(), 7);
            EXPECT_EQ(RunOver(&h->record, className, src.get(), dst.get(), {1, 1, 7, 5}, 1.0), kEffectNoBuffer)
                << className << ", " << bytes << " byte(s)";
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 9; ++x)
                    for (int32_t k = 0; k < 3; ++k)
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), 7u) << className << " at " << x << "," << y;
        }
    }
}

}  // namespace qvr3::blurred_copy_checks
