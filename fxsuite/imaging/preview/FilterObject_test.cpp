/*
 * Checks the defaults of the filter base classes: how rectangle and image mode are settled, which
 * hooks go through virtual calls, and what the buffer factory builds. The filters, buffers and
 * converter come from the shared test doubles, except for small local subclasses where a test
 * needs its own override or the plain constructor. The last test covers wxWidgets creation by
 * class name.
 */
#include "FilterObject.h"

#include <gtest/gtest.h>

#include <memory>

#include "FilterData.h"
#include "testing/PreviewTestDoubles.h"

namespace fxsuite {

namespace {

TEST(FilterObject, WholeImageOnlyForAllMinusOne)
{
    RecordingFilter whole(640, 480, 3);
    const IPMRect r = whole.GetRect();
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 640);
    EXPECT_EQ(r.h, 480);

    // Rectangles that hold -1 in some fields but not in all four, and an ordinary one, must come
    // back unchanged.
    struct PartialCase {
        IPMRect rect;
    } cases[] = {{{-1, -1, -1, 0}}, {{0, 0, -1, -1}}, {{5, 6, 7, 8}}};
    for (const auto& c : cases) {
        // Built through the base constructor directly.
        struct Direct : FilterObjectPreview {
            using FilterObjectPreview::FilterObjectPreview;
            // The three pure virtual methods need bodies before the class can be instantiated; the
            // test calls none of them.
            int32_t RenderTile(int32_t, const IPMRect&, int32_t, int32_t, int32_t, void*, const IPMRect&, int32_t,
                               int32_t, int32_t, void*, FilterData*) override
            {
                return 0;
            }
            int32_t ProcessPreviewBuffer(PreviewBufferFiltered*, FilterData*) override { return 0; }
            int32_t GetCost(FilterData*) override { return 0; }
        } f(1, 640, 480, c.rect, 3);
        const IPMRect got = f.GetRect();
        EXPECT_EQ(got.x, c.rect.x);
        EXPECT_EQ(got.y, c.rect.y);
        EXPECT_EQ(got.w, c.rect.w);
        EXPECT_EQ(got.h, c.rect.h);
        EXPECT_EQ(f.GetLayout(), 0);
        EXPECT_EQ(f.GetId(), 1);
    }
}

TEST(FilterObject, ImageModeDerivesSampleSizeChannelsAndModel)
{
    // Eight known modes in pairs of 8-bit and 16-bit, then 2 and -1, which take the default
    // branch: one byte, one channel, model 0.
    struct Case {
        int32_t mode, bytes, channels, model;
    } cases[] = {
        {1, 1, 1, 2},  {10, 2, 1, 2}, {3, 1, 3, 0},  {11, 2, 3, 0}, {4, 1, 4, 1},
        {13, 2, 4, 1}, {9, 1, 3, 3},  {12, 2, 3, 3}, {2, 1, 1, 0},  {-1, 1, 1, 0},
    };
    // One filter runs through the whole table, so values left over from the previous mode would
    // show up as a mismatch.
    RecordingFilter f(10, 10, 3);
    for (const Case& c : cases) {
        EXPECT_EQ(f.SetImageMode(c.mode), 0);
        EXPECT_EQ(f.GetImageMode(), c.mode);
        EXPECT_EQ(f.GetBytesPerSample(), c.bytes) << c.mode;
        EXPECT_EQ(f.GetChannels(), c.channels) << c.mode;
        EXPECT_EQ(f.GetColourModel(), c.model) << c.mode;
    }
}

TEST(FilterObject, LayoutNeverChanges)
{
    // The fourth argument sets layout 5, so accepting 5 and refusing 0 shows that the comparison
    // is with the current layout and not with a fixed number.
    RecordingFilter f(10, 10, 3, 5);
    EXPECT_EQ(f.SetLayout(5), 0);
    EXPECT_EQ(f.SetLayout(0), -1);
    EXPECT_EQ(f.SetLayout(2), -1);
    EXPECT_EQ(f.GetLayout(), 5);
}

TEST(FilterObject, HooksDispatchVirtually)
{
    // Overrides one hook of each pair: WantedLayout, which IsLayout asks, and SetImageMode, which
    // SetHostMode calls.
    struct Wants2 : RecordingFilter {
        Wants2() : RecordingFilter(10, 10, 3) {}
        int32_t WantedLayout() override { return 2; }
        int32_t SetImageMode(int32_t mode) override
        {
            ++modeCalls;
            // The added 3 marks the result: the base returns 0, so SetHostMode must return 3 if it
            // passes on what the override gave.
            return RecordingFilter::SetImageMode(mode) + 3;
        }
        int modeCalls = 0;
    } f;
    EXPECT_TRUE(f.IsLayout(2));
    EXPECT_FALSE(f.IsLayout(0));
    // The base chooses no working mode for any host mode.
    EXPECT_EQ(f.SetHostMode(11), 3);
    EXPECT_EQ(f.modeCalls, 1);
    // The host mode 11 is dropped and -1 is stored in its place.
    EXPECT_EQ(f.GetImageMode(), -1);

    RecordingFilter base(10, 10, 3);
    EXPECT_EQ(base.GetBufferScale(4), 4);
    IPMRect out{};
    // The scale of 8 has no effect on the default, which hands the wanted rectangle back as it is.
    base.GetSourceRect(&out, IPMRect{1, 2, 3, 4}, 8);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(out.h, 4);
    EXPECT_FALSE(base.NeedsWholeImage());
    EXPECT_FALSE(base.IsNativeMode(3));
    EXPECT_FALSE(base.QueryHook());
    EXPECT_EQ(base.CreateFilterData(2), nullptr);
}

TEST(FilterObjectPreview, SplitInfoWritesOnlyGivenOutputs)
{
    RecordingFilter f(10, 10, 3);
    IPMRect dummy{};
    // The outputs start with values that differ from the defaults, so an output left unwritten
    // would be noticed.
    IPMRect* rects = &dummy;
    int32_t scale = 9, count = 9;
    bool blocks = true;
    EXPECT_EQ(f.SplitInfo(4, true, &rects, &scale, &count, &blocks), 0);
    EXPECT_EQ(rects, nullptr);
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(blocks);
    // With null for the outputs the call must still return 0 and write nothing.
    EXPECT_EQ(f.SplitInfo(4, false, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(FilterObjectPreview, CreatePreviewBufferAddsSecondViewOnlyForOtherModes)
{
    // Working mode 11 is 16-bit with three channels; the test asks first for host mode 11, which
    // matches it, and then for 4, which does not.
    RecordingFilter f(100, 80, 11, 5);
    RecordingConverter converter;
    PatternBuffer source(IPMRect{0, 0, 100, 80}, 2, 0, 11);
    FilterData data(2);

    std::unique_ptr<PreviewBuffer> same(
        f.CreatePreviewBuffer(IPMRect{0, 0, 50, 40}, 2, 11, IPMRect{0, 0, 60, 50}, &source, &data, &converter));
    auto* filtered = dynamic_cast<PreviewBufferFiltered*>(same.get());
    ASSERT_NE(filtered, nullptr);
    EXPECT_FALSE(same->HasSecondView());
    EXPECT_EQ(same->GetLayout(), 5);
    EXPECT_EQ(same->GetScale(), 2);
    EXPECT_EQ(filtered->GetSource(), &source);
    EXPECT_EQ(filtered->GetSourceRect().w, 60);
    EXPECT_EQ(filtered->GetFilter(), &f);
    EXPECT_EQ(filtered->GetFilterData(), &data);
    EXPECT_EQ(filtered->GetImageWidth(), 100);
    EXPECT_EQ(filtered->GetImageHeight(), 80);
    // The filtered buffer holds one link on its source while it lives.
    EXPECT_EQ(source.GetLinkCount(), 1);

    std::unique_ptr<PreviewBuffer> other(
        f.CreatePreviewBuffer(IPMRect{0, 0, 50, 40}, 2, 4, IPMRect{0, 0, 50, 40}, &source, &data, &converter));
    EXPECT_TRUE(other->HasSecondView());
    // The second view carries the filter's working mode, the first one the host mode.
    EXPECT_EQ(other->GetModeFor(true), 11);
    EXPECT_EQ(other->GetModeFor(false), 4);
    EXPECT_EQ(other->GetColourModel(true), 0);
    EXPECT_EQ(other->GetBytesPerSample(true), 2);
    EXPECT_EQ(source.GetLinkCount(), 2);
    other.reset();
    same.reset();
    // Deleting both buffers must give back both links, or the source would go on counting readers
    // that are gone.
    EXPECT_EQ(source.GetLinkCount(), 0);
}

TEST(FilterData, ByClassNameHasScaleOne)
{
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("FilterData"));
    auto* data = dynamic_cast<FilterData*>(made.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetScale(), 1);
    EXPECT_EQ(FilterData(3).GetScale(), 3);
    // An abstract class is registered without a creator, so asking for it by name gives null.
    EXPECT_EQ(wxCreateDynamicObject("FilterObject"), nullptr);
    EXPECT_TRUE(wxClassInfo::FindClass("FilterObjectPreview")->IsKindOf(wxClassInfo::FindClass("FilterObject")));
}

}  // namespace

}  // namespace fxsuite
