#include "WorkingBuffer.h"

#include "EffectKernel.h"
#include "host/services/IPMHost.h"
#include "imaging/pixels/testing/TestImages.h"
#include "params/DynamicParameters.h"
#include "testing/EffectTesting.h"

#include <gtest/gtest.h>

namespace qvr3 {
namespace {

class WorkingBufferTest : public ::testing::Test {
protected:
    WorkingBufferTest() { FillRandom(source.get(), 4, 255); }

    uint32_t At(const IPMImage* image, int32_t x, int32_t y, int k) const { return GetSample(image, x, y, k); }

    DynamicParametersHostIPM params;
    IPMHost host{nullptr, "qvr3::Test", &params};
    SwappedImageHost swapped{host};
    ImagePtr source = MakeImage(kIPMImageRGB, 1, 16, 9);
    const IPMRect rect{3, 2, 9, 5};
};

// Each fill holds what it names over the rectangle, in the source's
// coordinates: a copy the source itself, a blur of a uniform area about
// that area.
TEST_F(WorkingBufferTest, FillsByCopyAndByEitherBlur)
{
    HostAccess access(&swapped.record);
    WorkingBuffer copy(access);
    ASSERT_EQ(copy.MakeCopy(source.get(), rect), kEffectOk);
    ASSERT_NE(copy.Image(), nullptr);
    for (int k = 0; k < 3; ++k)
        for (int32_t y = rect.y; y < rect.y + rect.h; ++y)
            for (int32_t x = rect.x; x < rect.x + rect.w; ++x)
                ASSERT_EQ(At(copy.Image(), x, y, k), At(source.get(), x, y, k)) << x << "," << y;

    ImagePtr uniform = MakeImage(kIPMImageRGB, 2, 16, 9);
    FillValue(uniform.get(), 4096);
    WorkingBuffer box(access), gauss(access), second(access);
    ASSERT_EQ(box.MakeBoxBlurred(uniform.get(), {0, 0, 16, 9}, 3, 0.5), kEffectOk);
    ASSERT_EQ(gauss.MakeGaussianBlurred(uniform.get(), rect, 2, 1.0), kEffectOk);
    // A buffer blurred from another buffer that covers what the blur reads.
    ASSERT_EQ(second.MakeBoxBlurred(box.Image(), rect, 1, 1.0), kEffectOk);
    for (const WorkingBuffer* b : {&box, &gauss, &second})
        // Each real blur may drop a uniform area by a unit.
        EXPECT_NEAR(At(b->Image(), 7, 4, 1), 4096.0, 2.0) << (b == &box ? "box" : b == &gauss ? "gauss" : "second");

    WorkingBuffer empty(access);
    ASSERT_EQ(empty.Make(source.get(), rect), kEffectOk);
    EXPECT_NE(empty.Image(), nullptr);
    empty.Free();
    EXPECT_EQ(empty.Image(), nullptr);
}

// A buffer that cannot be made, or a fill that fails, answers -108 and holds
// nothing; the sanitizer's leak check sees every made buffer freed.
TEST_F(WorkingBufferTest, AFailureAnswersNoBufferAndHoldsNothing)
{
    SwappedImageHost noBuffers(host), failingBlurs(host);
    noBuffers.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    failingBlurs.suite.boxBlur = [](IPMImage*, IPMImage*, double, const IPMRect*) -> int32_t { return 83; };
    failingBlurs.suite.gaussianBlur = failingBlurs.suite.boxBlur;
    failingBlurs.suite.copyRegion = [](IPMImage*, IPMImage*, const IPMRect*, const IPMPoint*, int32_t) -> int32_t {
        return 80;
    };
    for (SwappedImageHost* h : {&noBuffers, &failingBlurs}) {
        HostAccess access(&h->record);
        WorkingBuffer b(access);
        EXPECT_EQ(b.MakeBoxBlurred(source.get(), rect, 20, 1.0), kEffectNoBuffer);
        EXPECT_EQ(b.Image(), nullptr);
        EXPECT_EQ(b.MakeGaussianBlurred(source.get(), rect, 20, 1.0), kEffectNoBuffer);
        EXPECT_EQ(b.MakeCopy(source.get(), rect), kEffectNoBuffer);
        EXPECT_EQ(b.Image(), nullptr);
    }
    HostAccess access(&noBuffers.record);
    WorkingBuffer b(access);
    EXPECT_EQ(b.Make(source.get(), rect), kEffectNoBuffer);
}

// The buffered kernel hands each pixel its image position and the buffers'
// working values at it; a stateful pixel sees the pixels in row order.
TEST_F(WorkingBufferTest, BufferedKernelGivesPositionAndBufferValues)
{
    struct Probe {
        int32_t calls = 0;
        void operator()(const KernelPixel<2>& p, int32_t o[3])
        {
            o[0] = p.x * 8;
            o[1] = p.y * 8 + p.buffer[0][1] - p.source[1];
            o[2] = p.buffer[1][2] + 8 * calls++;
        }
    };
    HostAccess access(&swapped.record);
    ImagePtr other = MakeImage(kIPMImageRGB, 1, 16, 9);
    FillValue(other.get(), 20);
    WorkingBuffer copy(access), flat(access);
    ASSERT_EQ(copy.MakeCopy(source.get(), rect), kEffectOk);
    ASSERT_EQ(flat.MakeCopy(other.get(), rect), kEffectOk);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 16, 9);
    ProcessRequest request{source.get(), dst.get(), rect, 1.0, kProcessModeTile, 0};
    const KernelPass pass = CheckKernelPass(&request);
    for (int32_t path : {kImplPortable, kImplSSE, kImplSSE2}) {
        ASSERT_EQ(DispatchBufferedKernel<2>(path, pass, nullptr, request, {copy.Image(), flat.Image()}, Probe{}), 0);
        int32_t n = 0;
        for (int32_t y = rect.y; y < rect.y + rect.h; ++y)
            for (int32_t x = rect.x; x < rect.x + rect.w; ++x, ++n) {
                EXPECT_EQ(At(dst.get(), x, y, 0), uint32_t(x)) << path;
                EXPECT_EQ(At(dst.get(), x, y, 1), uint32_t(y)) << path;
                EXPECT_EQ(At(dst.get(), x, y, 2), uint32_t(std::min(20 + n, 255))) << path;
            }
    }
}

}  // namespace
}  // namespace qvr3
