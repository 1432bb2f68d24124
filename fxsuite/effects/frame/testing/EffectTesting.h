// Test fixture of one effect of any family: made by its class name from the
// family's registration list over a fresh parameter set, with the steps its
// tests take: set a parameter, update, run one pixel through the record and
// on all three CPU paths, which must agree. The effect can be made over a
// host whose blurs copy the region, where a uniform area stays exactly as
// it is (the real blurs may give it a unit lower).
#pragma once

#include "effects/frame/EffectKernel.h"
#include "effects/frame/KernelEffect.h"
#include "params/DynamicParameters.h"
#include "host/services/IPMHost.h"
#include "host/effect/ModuleInterface.h"
#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/testing/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace qvr3 {

using Rgb = std::array<uint32_t, 3>;

// A copy of a host's record whose image-suite entries a test replaces: to
// make the blurs a plain copy, or to make buffers or blurs fail.
struct SwappedImageHost {
    explicit SwappedImageHost(IPMHost& host) : record(*host.GetInterface()), suite(*HostImageSuite())
    {
        record.imageSuite = &suite;
    }
    SwappedImageHost& CopyingBlurs()
    {
        // A one-plane buffer (a grey base level) is copied as its one plane.
        suite.boxBlur = [](IPMImage* source, IPMImage* destination, double, const IPMRect* rect) -> int32_t {
            const bool grey = source->channels < 3 || destination->channels < 3;
            return CopyImageRegion(source, destination, rect, grey ? kPlane0 : kAllPlanes);
        };
        suite.gaussianBlur = suite.boxBlur;
        return *this;
    }
    IPMHostInterface record;
    IPMImageSuite suite;
};

enum class Blurs { kReal, kCopying };

// An RGB image 2048 wide for comparing a kernel's forms: the first row grey
// at every working value, then random colours, odd rows near grey and even
// rows anywhere.
inline ImagePtr GreysAndColours(int32_t bytes, int32_t height, uint32_t seed)
{
    const int32_t levels = bytes == 1 ? 256 : 65536;
    ImagePtr src = MakeImage(kIPMImageRGB, bytes, 2048, height);
    TestRandom rng(seed);
    for (int32_t x = 0; x < 2048; ++x) {
        const uint32_t grey = bytes == 1 ? uint32_t(x) % 256 : uint32_t(x) << 5 | rng.Next() % 32;
        for (int k = 0; k < 3; ++k)
            SetSample(src.get(), x, 0, k, grey);
        for (int32_t y = 1; y < height; ++y) {
            const uint32_t base = rng.Next() % levels;
            for (int k = 0; k < 3; ++k) {
                const uint32_t near = std::clamp<int32_t>(int32_t(base) + int32_t(rng.Next() % 33) - 16, 0, levels - 1);
                SetSample(src.get(), x, y, k, y % 2 ? near : rng.Next() % levels);
            }
        }
    }
    return src;
}

template <class Effect>
class EffectTest : public ::testing::Test {
protected:
    explicit EffectTest(const char* className, std::span<const EffectRegistration* const> family,
                        Blurs blurs = Blurs::kReal)
        : className_(className), family_(family), blurs_(blurs), host{nullptr, className, &params}
    {
    }

    void SetUp() override
    {
        if (blurs_ == Blurs::kCopying)
            copying.CopyingBlurs();
        record = CreateEffect(blurs_ == Blurs::kCopying ? &copying.record : host.GetInterface(), className_);
        ASSERT_NE(record, nullptr);
    }
    void TearDown() override
    {
        if (record)
            record->Release(record);
    }

    Effect& TheEffect() { return static_cast<Effect&>(*record->context); }
    wxString Key(const std::string& key) const { return wxString(className_) + "." + key; }
    void Set(const std::string& key, int value) { params.SetInt(Key(key), value, false); }
    void SetColour(Rgb c) { params.SetColour(Key("advancedColor1"), wxColour(c[0], c[1], c[2]), false); }
    int Get(const std::string& key) const { return params.GetIntOrZero(Key(key)); }

    int32_t Update(int32_t skip = 0)
    {
        UpdateRequest request{nullptr, 0, 1.0, 1, skip, {0, 0, 0}};
        return record->UpdateParameters(record, &request);
    }
    int32_t Changed(const char* name, int32_t value)
    {
        ParameterChange change{name, nullptr, &value};
        return record->ParameterChanged(record, &change);
    }

    int32_t Process(IPMImage* source, IPMImage* destination, IPMRect rect, double scale = 1.0)
    {
        ProcessRequest request{source, destination, rect, scale, kProcessModeTile, 0};
        return record->Process(record, &request);
    }

    // One pixel at 1 or 2 bytes a sample, through the record and on each
    // CPU path.
    Rgb Pixel(int32_t bytes, Rgb in)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 1, 1);
        for (int k = 0; k < 3; ++k)
            SetSample(src.get(), 0, 0, k, in[k]);
        ImagePtr viaRecord = MakeImage(kIPMImageRGB, bytes, 1, 1);
        EXPECT_EQ(Process(src.get(), viaRecord.get(), {0, 0, 1, 1}), 0);
        int32_t (KernelEffect::*const paths[])(ProcessRequest*) = {
            &KernelEffect::DispatchANSIC, &KernelEffect::DispatchSSE, &KernelEffect::DispatchSSE2};
        Rgb out[3];
        for (int p = 0; p < 3; ++p) {
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 1, 1);
            ProcessRequest request{src.get(), dst.get(), {0, 0, 1, 1}, 1.0, kProcessModeTile, 0};
            EXPECT_EQ((TheEffect().*paths[p])(&request), 0);
            out[p] = {GetSample(dst.get(), 0, 0, 0), GetSample(dst.get(), 0, 0, 1), GetSample(dst.get(), 0, 0, 2)};
        }
        EXPECT_EQ(out[1], out[0]) << "SSE differs";
        EXPECT_EQ(out[2], out[0]) << "SSE2 differs";
        const Rgb processed = {GetSample(viaRecord.get(), 0, 0, 0), GetSample(viaRecord.get(), 0, 0, 1),
                               GetSample(viaRecord.get(), 0, 0, 2)};
        EXPECT_EQ(processed, out[0]) << "Process differs";
        return out[0];
    }
    // The 8-bit result; the same pixel at 16 bits (the same working values)
    // must give it in the upper bits with the five low bits clear.
    Rgb PixelAtBothWidths(Rgb in8, const std::string& what = "")
    {
        const Rgb out8 = Pixel(1, in8);
        const Rgb out16 = Pixel(2, {in8[0] << 8, in8[1] << 8, in8[2] << 8});
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out16[k] >> 8, out8[k]) << what << " plane " << k;
            EXPECT_EQ(out16[k] % 32, 0u) << what << " plane " << k;
        }
        return out8;
    }
    void ExpectPixel(Rgb in8, Rgb out8, const std::string& what)
    {
        EXPECT_EQ(PixelAtBothWidths(in8, what), out8) << what;
    }

    // Renders a three-plane image in rectangles `step` wide across it with
    // each of the forms the CPU has (the effect's UseCpuForm), and expects
    // every one to write the first one's bytes; the best form is chosen
    // again after.
    void ExpectEveryCpuFormAlike(IPMImage* src, int32_t step, std::span<const KernelCpuForm> forms,
                                 const std::string& what)
    {
        const IPMRect whole{0, 0, src->width, src->height};
        const int32_t bytes = BytesPerSample(src);
        // The best form comes back however the loop ends.
        struct Best {
            Effect& effect;
            ~Best() { effect.UseCpuForm(BestKernelCpuForm()); }
        } best{TheEffect()};
        ImagePtr first;
        for (KernelCpuForm form : forms) {
            if (!KernelCpuHas(form))
                continue;
            TheEffect().UseCpuForm(form);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, whole.w, whole.h);
            for (int32_t x = 0; x < whole.w; x += step)
                ASSERT_EQ(Process(src, dst.get(), {x, 0, std::min(step, whole.w - x), whole.h}), 0);
            if (first)
                EXPECT_TRUE(SameSamples(first.get(), dst.get(), whole, 3)) << what << ", form " << int(form);
            else
                first = std::move(dst);
        }
    }

    const char* className_;
    std::span<const EffectRegistration* const> family_;
    Blurs blurs_;
    EffectRegistrar registrar{family_};
    DynamicParametersHostIPM params;
    IPMHost host;
    SwappedImageHost copying{host};
    IPMEffectInterface* record = nullptr;
};

}  // namespace qvr3
