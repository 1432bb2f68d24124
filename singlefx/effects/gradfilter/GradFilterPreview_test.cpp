// A graduated filter's tile routine on a preview buffer at zoom 1:3 and
// on the final run's tiles: the gradient is placed by image position in
// the host's filter rectangle, so every preview sample is the final
// result at its place.
#include <gtest/gtest.h>

#include "EffectKitFixture.h"
#include "EffectModule.h"
#include "ParameterBlock.h"

namespace singlefx::testing {
namespace {

constexpr Rect kFilter{7, 11, 80, 110};  // top, left, bottom, right: 99 x 73
constexpr int32_t kWidth = kFilter.right - kFilter.left;
constexpr int32_t kHeight = kFilter.bottom - kFilter.top;

int Level(int x, int y, int c) { return (x * 7 + y * 13 + c * 50) % 256; }

class GradFilterPreviewTest : public EffectKitFixture {
protected:
    // A locked RGB buffer over the filter rectangle at the step, holding
    // the image's pixels at its samples.
    PlaneBuffer* Image(int32_t step)
    {
        PlaneBuffer* b = PlaneBuffer::Create(FakeContext(), nullptr, kWidth, kHeight, 3, 0, step, plugInModeRGBColor, 0,
                                             kFilter.left, kFilter.top);
        EXPECT_NE(b, nullptr);
        PlaneBuffer::Lock(FakeContext(), *b);
        made.push_back(b);
        FillBuffer(*b,
                   [step](int c, int r, int ch) { return Level(kFilter.left + c * step, kFilter.top + r * step, ch); });
        return b;
    }
};

TEST_F(GradFilterPreviewTest, EveryPreviewSampleIsTheFinalResultAtItsPosition)
{
    record.filterRect = kFilter;
    // A steep diagonal horizon and full opacity: every position counts.
    Slot(*block, 1) = 2;
    Slot(*block, 2) = 45;
    Slot(*block, 3) = 100;
    Slot(*block, 4) = 77;

    PlaneBuffer* in = Image(1);
    PlaneBuffer* out = Image(1);
    const Rect tiles[] = {{7, 11, 40, 60}, {7, 60, 40, 110}, {40, 11, 80, 60}, {40, 60, 80, 110}};
    for (const Rect& tile : tiles) {
        UseTile(*in, *out, tile);
        ThisEffect().ProcessTile(globals, *block);
    }

    PlaneBuffer* preview = Image(3);
    preview->innerRect = preview->rect;
    block->inBuffer = *preview;
    block->outBuffer = *preview;
    block->zoom = 3;
    ThisEffect().ProcessTile(globals, *block);

    int changed = 0;
    ASSERT_EQ(preview->Columns(), kWidth / 3);
    for (int32_t r = 0; r < preview->Rows(); ++r)
        for (int32_t c = 0; c < preview->Columns(); ++c)
            for (int ch = 0; ch < 3; ++ch) {
                const int final = At(*out, 3 * c, 3 * r)[ch];
                ASSERT_EQ(At(*preview, c, r)[ch], final) << "sample " << c << "," << r << " channel " << ch;
                changed += final != Level(kFilter.left + 3 * c, kFilter.top + 3 * r, ch);
            }
    EXPECT_GT(changed, preview->Rows() * preview->Columns());
}

}  // namespace
}  // namespace singlefx::testing
