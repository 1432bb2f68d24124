/*
 * Tests how a filter object turns host parameters into effect updates, control points and masks,
 * and how it renders into preview buffers and host tiles. The base fixture joins a parameter
 * store, a host and a probe effect; Make builds the filter object over them, and parameters set
 * afterwards take effect at the next PrepareRun. A preview run goes PrepareRun, BeginProcess,
 * ProcessBuffer, while tile tests call RenderTile directly, some after PrepareRun. The probe
 * records what it was asked for, and its plain inversion (40 becomes 215 in 8 bits) lets expected
 * pixels be worked out by hand. Generation counters are checked because the cached effect output
 * and mask are redone according to them.
 */
#include "IPMFilterObject.h"

#include "params/DynamicParameters.h"
#include "host/effect/EffectBase.h"
#include "IPMFilterBuffer.h"
#include "IPMFilterData.h"
#include "host/services/IPMHost.h"
#include "imaging/preview/testing/PreviewTestDoubles.h"
#include "params/testing/RecordingListener.h"
#include "fxcommon/testing/ThreadsSetting.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fxsuite {

namespace {

// Takes x and y in the coordinates of the image's own rectangle, not from its first byte, so the
// tile's origin is subtracted first. For a tile starting at x = 8, x = 10 lies two samples into
// the row. Planes are reached through planeStride, and the offsets are computed in 64 bits so that
// a large image cannot overflow them. Coordinates are not checked against the rectangle.
uint8_t* SampleAt(IPMImage* image, int32_t x, int32_t y, int32_t plane)
{
    const IPMRect& tile = image->rects[0];
    return image->data[0] + int64_t{y - tile.y} * image->rowStride[0] + int64_t{x - tile.x} * BytesPerSample(image) +
           int64_t{plane} * image->planeStride[0];
}

uint32_t Read(IPMImage* image, int32_t x, int32_t y, int32_t plane)
{
    const uint8_t* p = SampleAt(image, x, y, plane);
    if (BytesPerSample(image) == 1)
        return *p;
    // Copied rather than read through a uint16_t pointer, which keeps the access valid whatever
    // the alignment of p.
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Write(IPMImage* image, int32_t x, int32_t y, int32_t plane, uint32_t value)
{
    uint8_t* p = SampleAt(image, x, y, plane);
    if (BytesPerSample(image) == 1) {
        *p = static_cast<uint8_t>(value);
    } else {
        // Values above 65535 lose their upper bits here, as those above 255 do in the branch
        // above; Process stays in range by taking its maximum from the sample size.
        const auto v = static_cast<uint16_t>(value);
        std::memcpy(p, &v, 2);
    }
}

// Inverts (or copies) its source, counts its calls, fails as told; a
// failing run scribbles over its destination first.
class ProbeEffect : public EffectBase {
public:
    explicit ProbeEffect(IPMHostInterface* host) : EffectBase(host, false) {}

    int32_t GetUIDescription(const char** out) override
    {
        if (out)
            *out = "<uidescription/>";
        return 0;
    }
    IPMPoint GetMargin(double) override { return margin; }
    // Counts before returning the status, so a refused update is counted as well. The retry test
    // depends on that: one failure and one success make two updates.
    int32_t UpdateParameters(UpdateRequest* request) override
    {
        ++updates;
        updateScale = request->scale;
        return updateStatus;
    }
    int32_t Process(ProcessRequest* request) override
    {
        ++processes;
        mode = request->mode;
        scale = request->scale;
        rect = request->rect;
        // The rectangle is in the same coordinates as the images' tiles, so one x and y address
        // both the source and the destination.
        const IPMRect& r = request->rect;
        // Effects see 16-bit samples in the full range up to 65535, unlike host samples, which end
        // at 32768. Inverting 32768 here therefore gives 32767.
        const uint32_t max = BytesPerSample(request->source) == 2 ? 65535 : 255;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t y = r.y; y < r.y + r.h; ++y)
                for (int32_t x = r.x; x < r.x + r.w; ++x) {
                    const uint32_t v = Read(request->source, x, y, k);
                    // Recorded before the write, and appended without clearing, so two runs over a
                    // 10-pixel row leave 20 entries. A size equal to one row's width thus shows
                    // that a single run covered that row.
                    if (k == 0 && y == r.y)
                        seen.push_back(v);
                    // A failing run writes 7 everywhere, a value that differs from the expected
                    // pixels and from the fill bytes in the failure tests, so leaked output would
                    // be noticed.
                    Write(request->destination, x, y, k, processStatus ? 7 : invert ? max - v : v);
                }
        return processStatus;
    }

    int32_t ComputeIntegrals(IntegralsRequest* request) override
    {
        // The request is copied so that a test can look at its fields after the call has returned.
        integrals = *request;
        return 0;
    }

    IPMPoint margin{0, 0};
    IntegralsRequest integrals{};
    bool invert = true;
    int32_t updateStatus = 0;
    int32_t processStatus = 0;
    int updates = 0;
    int processes = 0;
    int32_t mode = 0;
    double scale = 0;
    double updateScale = 0;
    IPMRect rect{};
    std::vector<uint32_t> seen;  // plane 0 of the first row of the last runs
};

constexpr const char* kName = "qvr3::Probe";

// The members depend on each other in declaration order: the host is given the address of params,
// the effect takes the host's interface, and the object uses both params and the effect.
// Destruction runs the other way, so the object goes first.
class FilterObjectTest : public ::testing::Test {
protected:
    // Replaces the current object, which lets a test go through several sizes or modes.
    // Generations start again with the new object, but params and the probe's counters and
    // settings carry over from one call to the next.
    void Make(int32_t width, int32_t height, IPMRect filterRect, int32_t workingMode = 3)
    {
        object = std::make_unique<IPMFilterObject>(effect.GetInterface(), &params, width, height, filterRect,
                                                   workingMode, kName);
    }
    wxString Key(const char* name) const { return wxString(kName) + "." + name; }
    // Writes the three parameters of one control point, for example
    // "qvr3::Probe.ControlPoint[0].pos". The position is in full-resolution image pixels and the
    // opacity in percent. ControlPointCount is left alone, so a test must raise it for the point
    // to count.
    void SetPoint(int i, int x, int y, double size, int opacity)
    {
        const wxString base = wxString::Format("%s.ControlPoint[%d].", kName, i);
        params.SetPoint(base + "pos", wxPoint(x, y), false);
        params.SetDouble(base + "size", size, false);
        params.SetInt(base + "opacity", opacity, false);
    }
    // A source buffer whose every sample holds `value` (pattern if given).
    std::unique_ptr<PatternBuffer> Source(IPMRect rect, int32_t scale, int32_t hostMode, uint32_t value)
    {
        auto buffer = std::make_unique<PatternBuffer>(rect, scale, 5, hostMode);
        // A constant picture gives the same colour wherever a control point samples it, so moving
        // a point changes its position and nothing else.
        buffer->pattern = [value](int32_t, int32_t, int32_t) { return value; };
        return buffer;
    }
    // Here x and y count buffer pixels from the buffer's own top left corner, unlike in SampleAt.
    // With a buffer starting at 128 at scale 4, image position 200 is x = (200 - 128) / 4 = 18.
    uint32_t Pixel(PreviewBuffer* buffer, int32_t x, int32_t y, int32_t c)
    {
        uint8_t* p;
        int32_t ps, rs, cs;
        EXPECT_TRUE(buffer->GetPixelAddress(buffer->GetRect(), buffer->GetScale(), &p, &ps, &rs, &cs, false));
        p += int64_t{y} * rs + int64_t{x} * ps + int64_t{c} * cs;
        if (ps == 1)
            return *p;
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }

    DynamicParametersHostIPM params;
    IPMHost host{nullptr, kName, &params};
    ProbeEffect effect{host.GetInterface()};
    RecordingListener listener;
    std::unique_ptr<IPMFilterObject> object;
};

TEST_F(FilterObjectTest, WorkingModesAndNativeModes)
{
    // Several host modes share one working mode, and a mode is native exactly when it is its own
    // working mode. Host modes 2 and 7 have no working mode and give -1.
    const struct {
        int32_t host, working;
        bool native;
    } cases[] = {{1, 3, false},  {3, 3, true},    {4, 3, false},   {9, 3, false},  {10, 11, false},
                 {11, 11, true}, {12, 11, false}, {13, 11, false}, {2, -1, false}, {7, -1, false}};
    Make(64, 64, IPMRect{-1, -1, -1, -1});
    for (const auto& c : cases) {
        EXPECT_EQ(IPMFilterObject::WorkingModeFor(c.host), c.working) << c.host;
        EXPECT_EQ(object->IsNativeMode(c.host), c.native) << c.host;
    }
    object->SetHostMode(12);
    EXPECT_EQ(object->GetImageMode(), 11);
    EXPECT_EQ(object->GetBytesPerSample(), 2);
    EXPECT_EQ(object->WantedLayout(), 5);
    EXPECT_EQ(object->GetLayout(), 5);
    EXPECT_EQ(object->GetCost(nullptr), 0);
}

TEST_F(FilterObjectTest, SourceRectGrowsForMarginAndControlPointsAndAlignsToTheScale)
{
    // The first row traced: the 24 pixels for the points beat the margin of 5, so 40 - 24 = 16 and
    // 20 + 2 * 24 = 68. In the third, the right edge 110 + 24 = 134 is cut to the filter's end at
    // 110, which leaves 110 - 66 = 44. In the last, 51 - 24 = 27 goes down to 24 and 81 + 24 = 105
    // up to 112, giving a width of 88.
    const struct {
        IPMRect filter;
        IPMRect wanted;
        int32_t scale;
        IPMPoint margin;
        IPMRect expected;
    } cases[] = {
        // The control points' 24 pixels outgrow a small margin...
        {{10, 10, 100, 100}, {40, 40, 20, 20}, 1, {5, 5}, {16, 16, 68, 68}},
        // ...a large margin outgrows them; both stop at the filter rectangle.
        {{10, 10, 100, 100}, {40, 40, 20, 20}, 1, {30, 30}, {10, 10, 80, 80}},
        {{10, 10, 100, 100}, {90, 90, 20, 20}, 1, {0, 0}, {66, 66, 44, 44}},
        // At 1:8 the points need 3 buffer pixels; the result lies on the grid.
        {{3, 5, 200, 100}, {51, 21, 30, 30}, 8, {0, 0}, {24, 0, 88, 80}},
    };
    for (const auto& c : cases) {
        // Set before the query because the object asks the effect for its margin through
        // GetMargin.
        effect.margin = c.margin;
        Make(300, 200, c.filter);
        IPMRect out{};
        object->GetSourceRect(&out, c.wanted, c.scale);
        EXPECT_EQ(out.x, c.expected.x);
        EXPECT_EQ(out.y, c.expected.y);
        EXPECT_EQ(out.w, c.expected.w);
        EXPECT_EQ(out.h, c.expected.h);
    }
    // Scale 8 near the image edge: aligned start, size cut only by the edge.
    Make(203, 105, IPMRect{3, 5, 200, 100});
    IPMRect out{};
    object->GetSourceRect(&out, IPMRect{150, 60, 53, 45}, 8);
    EXPECT_EQ(out.x % 8, 0);
    EXPECT_EQ(out.y % 8, 0);
    // Rounding up to the grid would end at 208, beyond the 203-pixel image, so the right edge
    // stops at 203 and the width is no multiple of 8. The bottom stops at 105 in the same way.
    EXPECT_EQ(out.x + out.w, 203);
    EXPECT_EQ(out.y + out.h, 105);
}

TEST_F(FilterObjectTest, EffectReReadsOnlyChangedBoundParameters)
{
    Make(32, 32, IPMRect{0, 0, 32, 32});
    params.SetInt(Key("slider1val"), 10, false);
    params.BindListener(Key("slider1val"), &listener, 1);
    params.SetInt(Key("unbound"), 1, false);
    params.SetInt(Key("SliderBaseEffect"), 100, false);
    params.SetInt(Key("ControlPointCount"), 1, false);
    SetPoint(0, 5, 5, 0.5, 100);
    // Binding a point's position must not turn it into an effect parameter: the "point moved" step
    // still expects two updates and moves only the control point generation.
    params.BindListener(Key("ControlPoint[0].pos"), &listener, 1);
    auto source = Source(IPMRect{0, 0, 32, 32}, 2, 3, 100);

    // One change to the parameters and the totals expected after the following run. The totals are
    // cumulative, so the steps depend on their order, and inserting one shifts the numbers of
    // those after it.
    struct Step {
        const char* what;
        std::function<void()> change;
        int updates;
        uint32_t parameterGeneration, controlPointGeneration;
    };
    const Step steps[] = {
        {"first run", [] {}, 1, 1, 1},
        {"nothing changed", [] {}, 1, 1, 1},
        {"unbound parameter", [&] { params.SetInt(Key("unbound"), 2, false); }, 1, 1, 1},
        {"bound parameter", [&] { params.SetInt(Key("slider1val"), 11, false); }, 2, 2, 1},
        {"point moved", [&] { params.SetPoint(Key("ControlPoint[0].pos"), wxPoint(6, 5), false); }, 2, 2, 2},
        {"point size", [&] { params.SetDouble(Key("ControlPoint[0].size"), 0.25, false); }, 2, 2, 3},
        {"unbound base opacity", [&] { params.SetInt(Key("SliderBaseEffect"), 50, false); }, 2, 2, 4},
        {"bound base opacity",
         [&] {
             // Once bound, the base opacity counts twice: the effect re-reads its parameters and
             // the control point generation moves. In the step before, unbound, it moved only the
             // latter.
             params.BindListener(Key("SliderBaseEffect"), &listener, 1);
             params.SetInt(Key("SliderBaseEffect"), 40, false);
         },
         3, 3, 5},
        {"point added",
         [&] {
             // The new count and the new point's three values are all set before the next run, so
             // together they move the generation by one, from 5 to 6.
             params.SetInt(Key("ControlPointCount"), 2, false);
             SetPoint(1, 9, 9, 0.5, 100);
         },
         3, 3, 6},
    };
    for (const Step& step : steps) {
        step.change();
        ASSERT_EQ(object->PrepareRun(source.get(), 0), 0) << step.what;
        EXPECT_EQ(effect.updates, step.updates) << step.what;
        EXPECT_EQ(object->GetParameterGeneration(), step.parameterGeneration) << step.what;
        EXPECT_EQ(object->GetControlPointGeneration(), step.controlPointGeneration) << step.what;
    }
    // The effect is given the reduction as a factor: the source is at 1:2, hence 0.5.
    EXPECT_DOUBLE_EQ(effect.updateScale, 0.5);
    EXPECT_FLOAT_EQ(object->GetBaseOpacity(), 0.4f);
}

TEST_F(FilterObjectTest, FailingUpdateStopsTheRunAndIsTriedAgain)
{
    Make(32, 32, IPMRect{0, 0, 32, 32});
    auto source = Source(IPMRect{0, 0, 32, 32}, 1, 3, 100);
    effect.updateStatus = 9;
    // The effect's own status comes back from PrepareRun. Neither generation may move on a
    // failure, or cached results would be taken for ones made with the new parameters.
    EXPECT_EQ(object->PrepareRun(source.get(), 0), 9);
    EXPECT_EQ(object->GetParameterGeneration(), 0u);
    EXPECT_EQ(object->GetControlPointGeneration(), 0u);
    effect.updateStatus = 0;
    EXPECT_EQ(object->PrepareRun(source.get(), 0), 0);
    EXPECT_EQ(effect.updates, 2);
    EXPECT_EQ(object->GetParameterGeneration(), 1u);

    // A later failure is retried too, though the values did not move again.
    params.SetInt(Key("slider1val"), 3, false);
    // Binding is what makes this value matter to the effect; the unbound parameter in the test
    // above leads to no update.
    params.BindListener(Key("slider1val"), &listener, 1);
    effect.updateStatus = 9;
    EXPECT_EQ(object->PrepareRun(source.get(), 0), 9);
    effect.updateStatus = 0;
    // No parameter changed between the failure and this call, so comparing values alone would miss
    // the retry. The failed attempt has to be remembered until an update succeeds.
    EXPECT_EQ(object->PrepareRun(source.get(), 0), 0);
    EXPECT_EQ(effect.updates, 4);
    EXPECT_EQ(object->GetParameterGeneration(), 2u);
    EXPECT_EQ(object->PrepareRun(source.get(), 0), 0);
    EXPECT_EQ(effect.updates, 4);
}

TEST_F(FilterObjectTest, UnreadableSourceGivesNoRun)
{
    Make(32, 32, IPMRect{0, 0, 32, 32});
    auto source = Source(IPMRect{0, 0, 32, 32}, 1, 3, 100);
    source->fail = true;
    // The source is found unreadable before the effect is asked to update, so the probe's count
    // stays at 0. A null source is refused in the same way.
    EXPECT_NE(object->PrepareRun(source.get(), 0), 0);
    EXPECT_EQ(effect.updates, 0);
    EXPECT_NE(object->PrepareRun(nullptr, 0), 0);
}

TEST_F(FilterObjectTest, ControlPointsAreGatheredRelativeToTheFilterRectangle)
{
    Make(64, 64, IPMRect{4, 6, 40, 40});
    params.SetInt(Key("ControlPointCount"), 2, false);
    params.SetInt(Key("SliderBaseEffect"), 30, false);
    SetPoint(0, 10, 10, 0.25, 80);
    // Point 1 has no parameters at all.
    auto source = Source(IPMRect{0, 0, 64, 64}, 1, 3, 51);
    ASSERT_EQ(object->PrepareRun(source.get(), 0), 0);
    ASSERT_EQ(object->GetControlPointCount(), 2);
    const ControlPointRecord& a = object->GetControlPoints()[0];
    // The filter rectangle starts at (4, 6), so image position (10, 10) becomes (6, 4).
    EXPECT_EQ(a.x, 6);
    EXPECT_EQ(a.y, 4);
    EXPECT_FLOAT_EQ(a.size, 0.25f);
    EXPECT_FLOAT_EQ(a.opacity, 0.8f);
    // Colours are gathered as fractions of the sample range: the 8-bit source value 51 gives 51 /
    // 255 = 0.2 in each channel.
    for (double c : a.colour)
        EXPECT_DOUBLE_EQ(c, 51.0 / 255.0);
    const ControlPointRecord& b = object->GetControlPoints()[1];
    // A missing position reads as (0, 0), which lies outside the filter rectangle and becomes (-4,
    // -6). The point still takes its place in the list, but with size and opacity 0.
    EXPECT_EQ(b.x, -4);
    EXPECT_EQ(b.y, -6);
    EXPECT_EQ(b.size, 0.0f);
    EXPECT_EQ(b.opacity, 0.0f);
    EXPECT_FLOAT_EQ(object->GetBaseOpacity(), 0.3f);
}

TEST_F(FilterObjectTest, BadControlPointCountsAreContained)
{
    Make(64, 64, IPMRect{0, 0, 64, 64});
    auto source = Source(IPMRect{0, 0, 64, 64}, 8, 3, 0);
    params.SetInt(Key("SliderBaseEffect"), 30, false);
    // A negative count switches control points off: the run succeeds with no points, and the base
    // opacity is 1 whatever the slider says, here 30.
    params.SetInt(Key("ControlPointCount"), -1, false);
    ASSERT_EQ(object->PrepareRun(source.get(), 0), 0);
    EXPECT_EQ(object->GetControlPointCount(), 0);
    EXPECT_FLOAT_EQ(object->GetBaseOpacity(), 1.0f);
    const uint32_t generation = object->GetControlPointGeneration();
    ASSERT_EQ(object->PrepareRun(source.get(), 0), 0);
    EXPECT_EQ(object->GetControlPointGeneration(), generation) << "still disabled is no change";
    std::vector<ControlPointRecord> records;
    float base = 0;
    bool changed = false;
    // Called directly because PrepareRun treats this status as a valid disabled state and returns
    // 0, so the status itself cannot be seen through it.
    EXPECT_EQ(object->GatherControlPoints({}, 1.0f, &records, &base, &changed),
              IPMFilterObject::kNegativeControlPointCount);

    // A recorded action may carry any count; the points stop at the cap.
    params.SetInt(Key("ControlPointCount"), 2000000000, false);
    ASSERT_EQ(object->PrepareRun(source.get(), 0), 0);
    EXPECT_EQ(object->GetControlPointCount(), IPMFilterObject::kMaxControlPoints);
    const uint32_t capped = object->GetControlPointGeneration();
    // The capped list has to compare equal to itself on the next run, or the mask would be redone
    // each time.
    ASSERT_EQ(object->PrepareRun(source.get(), 0), 0);
    EXPECT_EQ(object->GetControlPointGeneration(), capped);
}

// The cached path: effect output and mask stay with the buffer and are
// redone only when their generation moved.
class CachedPreviewTest : public FilterObjectTest {
protected:
    // The buffer covers image pixels 16 to 48 at 1:2, so the effect works on buffer pixels 8 to
    // 24. slider1val is bound here so that a test can make the effect run again just by changing
    // it.
    void SetUp() override
    {
        Make(64, 64, IPMRect{0, 0, 64, 64});
        params.SetInt(Key("slider1val"), 1, false);
        params.BindListener(Key("slider1val"), &listener, 1);
        source = Source(IPMRect{0, 0, 64, 64}, 2, 3, 40);
        data.reset(object->CreateFilterData(2));
        // The cast relies on CreatePreviewBuffer making an IPMFilterBuffer, which a later test
        // confirms with dynamic_cast.
        buffer.reset(static_cast<IPMFilterBuffer*>(object->CreatePreviewBuffer(
            IPMRect{16, 16, 32, 32}, 2, 3, IPMRect{0, 0, 64, 64}, source.get(), data.get(), nullptr)));
    }
    // Performs one complete preview run. PrepareRun comes first because it moves the generations
    // that ProcessBuffer compares with its cached results. It must succeed here, so tests with an
    // unreadable source make the calls themselves.
    bool Run()
    {
        EXPECT_EQ(object->PrepareRun(source.get(), 0), 0);
        buffer->BeginProcess();
        return buffer->ProcessBuffer();
    }

    // The buffer is created with raw pointers to the source and the data. Being declared last, it
    // is destroyed before both.
    std::unique_ptr<PatternBuffer> source;
    std::unique_ptr<FilterData> data;
    std::unique_ptr<IPMFilterBuffer> buffer;
};

TEST_F(CachedPreviewTest, RedoesOnlyWhatChanged)
{
    ASSERT_NE(dynamic_cast<IPMFilterData*>(data.get()), nullptr);
    ASSERT_TRUE(Run());
    EXPECT_EQ(effect.processes, 1);
    EXPECT_EQ(effect.mode, kProcessModePreview);
    EXPECT_DOUBLE_EQ(effect.scale, 0.5);
    EXPECT_EQ(effect.rect.x, 8);
    EXPECT_EQ(effect.rect.w, 16);
    EXPECT_EQ(Pixel(buffer.get(), 3, 3, 1), 215u) << "no points, base opacity 1: the whole effect";
    ASSERT_NE(buffer->GetMaskImage(), nullptr);
    ASSERT_NE(buffer->GetEffectImage(), nullptr);

    // The base opacity redoes the mask and the blend, not the effect.
    params.SetInt(Key("SliderBaseEffect"), 50, false);
    ASSERT_TRUE(Run());
    EXPECT_EQ(effect.processes, 1);
    // At 50 % the mask value is 0.5 * 255 = 127.5, cut to 127, which leaves weight 128 for the
    // image: (127 * 215 + 128 * 40) / 255 = 127. The effect's 215 comes from the cache.
    EXPECT_EQ(Pixel(buffer.get(), 3, 3, 1), (127u * 215u + 128u * 40u) / 255u);

    // Nothing changed: only the blend runs.
    ASSERT_TRUE(Run());
    EXPECT_EQ(effect.processes, 1);

    // A bound parameter redoes the effect and keeps the mask.
    effect.invert = false;
    params.SetInt(Key("slider1val"), 2, false);
    ASSERT_TRUE(Run());
    EXPECT_EQ(effect.processes, 2);
    EXPECT_EQ(Pixel(buffer.get(), 3, 3, 1), 40u);
}

TEST_F(CachedPreviewTest, FailedEffectLeavesTheBufferUnprocessedAndIsRetried)
{
    ASSERT_TRUE(Run());
    const uint32_t before = Pixel(buffer.get(), 0, 0, 0);
    // This moves the parameter generation once. The retry below finds no further change, so the
    // buffer must not note the new generation as done when the effect fails.
    params.SetInt(Key("slider1val"), 5, false);
    effect.processStatus = 12;
    EXPECT_FALSE(Run());
    EXPECT_FALSE(buffer->IsProcessed());
    EXPECT_EQ(Pixel(buffer.get(), 0, 0, 0), before) << "no half-made output shown";
    effect.processStatus = 0;
    ASSERT_TRUE(Run());
    // One first run, one failed run and one repeat make three.
    EXPECT_EQ(effect.processes, 3) << "the failed step is redone, not skipped";
    EXPECT_EQ(Pixel(buffer.get(), 0, 0, 0), 215u);
}

TEST_F(CachedPreviewTest, UnreadableSourceLeavesTheBufferUnprocessed)
{
    source->fail = true;
    // The status is ignored because it is an error here; the point is that ProcessBuffer also
    // refuses, without calling the effect.
    object->PrepareRun(source.get(), 0);
    buffer->BeginProcess();
    EXPECT_FALSE(buffer->ProcessBuffer());
    EXPECT_EQ(effect.processes, 0);
}

TEST_F(FilterObjectTest, PreviewMaskUsesTheFullResolutionSize)
{
    // At 1:4 a buffer in the lower right of the image still gets its mask;
    // a size reduced twice would put it outside the mask's working image.
    Make(256, 256, IPMRect{0, 0, 256, 256});
    params.SetInt(Key("ControlPointCount"), 1, false);
    params.SetInt(Key("SliderBaseEffect"), 0, false);
    SetPoint(0, 200, 200, 0.05, 100);
    auto source = Source(IPMRect{0, 0, 256, 256}, 4, 3, 90);
    std::unique_ptr<FilterData> data(object->CreateFilterData(4));
    std::unique_ptr<PreviewBuffer> buffer(object->CreatePreviewBuffer(
        IPMRect{128, 128, 128, 128}, 4, 3, IPMRect{0, 0, 256, 256}, source.get(), data.get(), nullptr));
    ASSERT_EQ(object->PrepareRun(source.get(), 0), 0);
    buffer->BeginProcess();
    ASSERT_TRUE(buffer->ProcessBuffer());
    // Under the point (200, 200) the effect shows; far from it, the image.
    EXPECT_GE(Pixel(buffer.get(), 18, 18, 0), 150u);
    EXPECT_LE(Pixel(buffer.get(), 0, 0, 0), 100u);
}

TEST_F(FilterObjectTest, SixteenBitSamplesComeBackUnchangedAndReachTheEffectRounded)
{
    // Every host sample once, through a tile the effect copies.
    Make(32769, 1, IPMRect{0, 0, 32769, 1}, 11);
    // With a copying effect, effect and image agree at each pixel, so the blend returns the same
    // value whatever the mask holds. PrepareRun can therefore be left out.
    effect.invert = false;
    const int32_t w = 32769;
    // The row length in bytes is rounded up to a multiple of 16: 65538 becomes 65552. The vectors
    // hold 16-bit samples, so planes lie row / 2 elements apart.
    const int32_t row = (w * 2 + 15) / 16 * 16;
    std::vector<uint16_t> in(static_cast<size_t>(row) * 3 / 2 + 8), out(in.size(), 0);
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t x = 0; x < w; ++x)
            in[static_cast<size_t>(k * row / 2 + x)] = static_cast<uint16_t>(x);
    const IPMRect r{0, 0, w, 1};
    ASSERT_EQ(object->RenderTile(1, r, 2, row, row, in.data(), r, 2, row, row, out.data(), nullptr), 0);
    EXPECT_EQ(effect.mode, kProcessModeTile);
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t x = 0; x < w; ++x)
            ASSERT_EQ(out[static_cast<size_t>(k * row / 2 + x)], x) << "plane " << k;
    ASSERT_EQ(effect.seen.size(), static_cast<size_t>(w));
    EXPECT_EQ(effect.seen[0], 0u);
    // The middle value shows the rounding: 16384 * 65535 / 32768 = 32767.5, which goes up to
    // 32768. Cutting it off would give 32767.
    EXPECT_EQ(effect.seen[16384], 32768u);
    EXPECT_EQ(effect.seen[32768], 65535u);
}

// Large tiles go to the host's memory by another route than small ones;
// wherever the host's rows start, every sample is the plain arithmetic's
// and nothing beside the tile is touched, on one thread and with the
// tile's rows copied in and out in bands on three.
TEST_F(FilterObjectTest, LargeTilesReachTheHostAsSmallOnesDo)
{
    const struct {
        const char* what;
        int32_t mode;
        int32_t width;
        int32_t offset;  // bytes from a 16-byte boundary to the host's tile
    } cases[] = {
        {"16-bit, aligned", 11, 203, 0}, {"16-bit, 6 bytes in", 11, 203, 6}, {"16-bit, odd start", 11, 203, 1},
        {"8-bit, aligned", 3, 411, 0},   {"8-bit, 5 bytes in", 3, 411, 5},   {"16-bit, small", 11, 9, 6},
    };
    for (const auto& c : cases)
        for (int threads : {1, 3}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " thread(s)");
            // A local of the loop body, so it outlives both the PrepareRun and the RenderTile of
            // this iteration.
            const fxcommon::ThreadsSetting setting(threads);
            const int32_t bytes = c.mode == 11 ? 2 : 1;
            const int32_t height = 120;
            Make(c.width, height, IPMRect{0, 0, c.width, height}, c.mode);
            auto source = Source(IPMRect{0, 0, c.width, height}, 1, c.mode, 0);
            ASSERT_EQ(object->PrepareRun(source.get(), 0), 0);
            const int32_t max = bytes == 2 ? 32768 : 255;
            // Host rows longer than the tile, with guard bytes between them.
            const int32_t row = (c.width * bytes + 15) / 16 * 16 + 16;
            const int32_t plane = row * height;
            // Static storage keeps these large arrays off the stack, but it also keeps their
            // contents between iterations, so the output is filled with the guard value anew each
            // time.
            alignas(16) static uint8_t in[3 * 256 * 120 * 2 + 32];
            alignas(16) static uint8_t out[3 * 256 * 120 * 2 + 32];
            ASSERT_LE(3 * plane + c.offset, static_cast<int32_t>(sizeof in));
            std::memset(out, 0xA5, sizeof out);
            // A fixed seed gives the same samples on each run, so a failure can be repeated. The
            // remainder by max + 1 lets the top value, 32768 or 255, occur too.
            uint32_t state = 7;
            for (int32_t i = 0; i < 3 * plane / bytes; ++i) {
                state = state * 1103515245u + 12345u;
                const auto v = static_cast<uint16_t>((state >> 8) % (max + 1));
                // Copying one byte of the wider v takes its low byte only on a little-endian
                // machine; the reads in the check below rest on the same order.
                std::memcpy(in + int64_t{i} * bytes, &v, static_cast<size_t>(bytes));
            }
            uint8_t* dst = out + c.offset;
            const IPMRect r{0, 0, c.width, height};
            ASSERT_EQ(object->RenderTile(1, r, bytes, row, plane, in, r, bytes, row, plane, dst, nullptr), 0);
            for (int32_t k = 0; k < 3; ++k)
                for (int32_t y = 0; y < height; ++y) {
                    const int64_t at = int64_t{k} * plane + int64_t{y} * row;
                    for (int32_t x = 0; x < c.width; ++x) {
                        uint32_t v = 0, got = 0;
                        std::memcpy(&v, in + at + int64_t{x} * bytes, static_cast<size_t>(bytes));
                        std::memcpy(&got, dst + at + int64_t{x} * bytes, static_cast<size_t>(bytes));
                        // Inverted in the effects' range and brought back, each step rounded to nearest.
                        const uint32_t expected =
                            bytes == 1 ? 255 - v : ((65535 - (v * 65535 + 16384) / 32768) * 32768 + 32767) / 65535;
                        ASSERT_EQ(got, expected) << k << " " << x << " " << y;
                    }
                    for (int64_t b = int64_t{c.width} * bytes; b < row && at + b < 3 * int64_t{plane}; ++b)
                        ASSERT_EQ(dst[at + b], 0xA5) << "beside the tile: " << k << " " << y;
                }
            // The bytes in front of the tile are guarded too, which catches a route that starts
            // writing at the aligned address below it.
            for (int32_t b = 0; b < c.offset; ++b)
                ASSERT_EQ(out[b], 0xA5);
        }
}

// A tile rendering that fails must leave the destination as it was.
TEST_F(FilterObjectTest, FailedTileLeavesTheDestinationUntouched)
{
    const struct {
        const char* what;
        int32_t mode;
        int32_t processStatus;
        bool maskFails;
    } cases[] = {
        {"8-bit effect", 3, 5, false},
        {"16-bit effect", 11, 5, false},
        {"8-bit mask", 3, 0, true},
        {"16-bit mask", 11, 0, true},
    };
    for (const auto& c : cases) {
        Make(64, 64, IPMRect{0, 0, 32, 32}, c.mode);
        // PrepareRun does not run Process, so it still succeeds with this status and the failure
        // appears in RenderTile.
        effect.processStatus = c.processStatus;
        params.SetInt(Key("ControlPointCount"), c.maskFails ? 1 : 0, false);
        SetPoint(0, 5, 5, 0.5, 100);
        std::vector<ControlPointRecord> records;
        auto source = Source(IPMRect{0, 0, 64, 64}, 1, c.mode, 0);
        ASSERT_EQ(object->PrepareRun(source.get(), 0), 0) << c.what;
        const int32_t bytes = c.mode == 11 ? 2 : 1;
        const int32_t row = 16 * bytes;
        alignas(16) uint8_t in[3 * 16 * 16 * 2];
        alignas(16) uint8_t out[3 * 16 * 16 * 2];
        std::memset(in, 100, sizeof in);
        std::memset(out, 33, sizeof out);
        // A mask over a tile outside the filter rectangle cannot be made.
        const IPMRect r = c.maskFails ? IPMRect{40, 40, 16, 16} : IPMRect{0, 0, 16, 16};
        const int32_t status =
            object->RenderTile(1, r, bytes, row, row * 16, in, r, bytes, row, row * 16, out, nullptr);
        EXPECT_NE(status, 0) << c.what;
        for (uint8_t b : out)
            ASSERT_EQ(b, 33) << c.what;
        effect.processStatus = 0;
    }
}

TEST_F(FilterObjectTest, TileBlendsTheEffectWithTheImageThroughTheMask)
{
    for (int32_t mode : {3, 11}) {
        Make(64, 64, IPMRect{8, 8, 48, 48}, mode);
        params.SetInt(Key("SliderBaseEffect"), 50, false);
        auto source = Source(IPMRect{0, 0, 64, 64}, 8, mode, 0);
        ASSERT_EQ(object->PrepareRun(source.get(), 0), 0);
        const int32_t bytes = mode == 11 ? 2 : 1;
        const uint32_t host = mode == 11 ? 20000 : 100;
        alignas(16) uint16_t in[3 * 16 * 8], out[3 * 16 * 8];
        for (int32_t i = 0; i < 3 * 16 * 8; ++i) {
            // The same 16-bit array serves both modes: 100 * 257 is 0x6464, so each of its bytes
            // reads as the 8-bit sample 100.
            in[i] = static_cast<uint16_t>(bytes == 2 ? host : host * 257);
            out[i] = 0;
        }
        const int32_t row = 16 * bytes;
        const IPMRect r{24, 24, 16, 8};
        ASSERT_EQ(object->RenderTile(1, r, bytes, row, row * 8, in, r, bytes, row, row * 8, out, nullptr), 0);
        // The tile starts at 24 in the image and the filter rectangle at 8, so the effect is given
        // 24 - 8 = 16.
        EXPECT_EQ(effect.rect.x, 16) << "relative to the filter rectangle";
        const uint32_t max = bytes == 2 ? 65535 : 255;
        const uint32_t m = static_cast<uint32_t>(object->GetBaseOpacity() * static_cast<float>(max));
        const uint32_t v = bytes == 2 ? (host * 65535 + 16384) / 32768 : host;
        // In 8 bits, with m = 127, this is (127 * 155 + 128 * 100) / 255 = 127. In 16 bits, 20000
        // becomes v = 39999, the blend gives 32767, and the step back to the host's range makes
        // that 16384.
        uint32_t expected = (m * (max - v) + (max - m) * v) / max;
        if (bytes == 2)
            expected = (expected * 32768 + 32767) / 65535;
        // One sample away from the tile's corner is enough, as the picture is uniform: plane 1,
        // row 4, column 5 in 16 bits, and plane 2, row 0, column 5 in 8 bits.
        const uint32_t got = bytes == 2 ? out[3 * 8 * 8 + 5] : reinterpret_cast<uint8_t*>(out)[2 * 16 * 8 + 5];
        EXPECT_EQ(got, expected) << mode;
    }
}

TEST_F(CachedPreviewTest, IntegralsSeeTheSourceAndTheResult)
{
    ASSERT_TRUE(Run());
    // Called after a completed run, so that there is an output to hand to the effect beside the
    // source.
    ASSERT_EQ(object->ComputeIntegrals(buffer.get()), 0);
    ASSERT_NE(effect.integrals.source, nullptr);
    ASSERT_NE(effect.integrals.output, nullptr);
    EXPECT_DOUBLE_EQ(effect.integrals.scale, 0.5);
    EXPECT_NE(object->ComputeIntegrals(nullptr), 0);
}

TEST_F(FilterObjectTest, TileRefusesInterleavedSamples)
{
    Make(16, 16, IPMRect{0, 0, 16, 16});
    alignas(16) uint8_t in[16 * 16 * 3] = {};
    alignas(16) uint8_t out[16 * 16 * 3] = {};
    const IPMRect r{0, 0, 16, 16};
    // A pixel stride of 3 and a plane stride of 1 describe interleaved colours, while the effect
    // works on separate planes. The refusal must come before the effect is called.
    EXPECT_NE(object->RenderTile(1, r, 3, 48, 1, in, r, 3, 48, 1, out, nullptr), 0);
    EXPECT_EQ(effect.processes, 0);
}

TEST_F(FilterObjectTest, BuffersWithoutCachedDataAreRenderedLikeTiles)
{
    Make(64, 64, IPMRect{0, 0, 64, 64});
    auto source = Source(IPMRect{0, 0, 64, 64}, 2, 3, 40);
    ASSERT_EQ(object->PrepareRun(source.get(), 0), 0);
    // Plain FilterData has no place for cached images, so the effect image stays null. The effect
    // is still told that it renders a preview, not a tile.
    FilterData plain(2);
    std::unique_ptr<PreviewBuffer> buffer(object->CreatePreviewBuffer(
        IPMRect{16, 16, 32, 32}, 2, 3, IPMRect{0, 0, 64, 64}, source.get(), &plain, nullptr));
    buffer->BeginProcess();
    ASSERT_TRUE(buffer->ProcessBuffer());
    EXPECT_EQ(effect.mode, kProcessModePreview);
    EXPECT_EQ(Pixel(buffer.get(), 5, 5, 2), 215u);
    EXPECT_EQ(static_cast<IPMFilterBuffer*>(buffer.get())->GetEffectImage(), nullptr);
}

TEST_F(FilterObjectTest, BuffersAreEffectBuffersWithASecondViewWhenTheModeDiffers)
{
    Make(64, 64, IPMRect{0, 0, 64, 64});
    RecordingConverter converter;
    // Both host modes are worked on in mode 3. Only host mode 1 differs from it and so needs the
    // second view.
    for (int32_t hostMode : {3, 1}) {
        std::unique_ptr<PreviewBuffer> buffer(object->CreatePreviewBuffer(
            IPMRect{0, 0, 32, 32}, 1, hostMode, IPMRect{0, 0, 64, 64}, nullptr, nullptr, &converter));
        EXPECT_NE(dynamic_cast<IPMFilterBuffer*>(buffer.get()), nullptr);
        EXPECT_EQ(buffer->GetLayout(), 5);
        EXPECT_EQ(buffer->HasSecondView(), hostMode != 3) << hostMode;
    }
}

TEST_F(CachedPreviewTest, MaskViewsDrawTheMask)
{
    params.SetInt(Key("SliderBaseEffect"), 40, false);
    ASSERT_TRUE(Run());
    // 40 % is the float nearest 0.4, which the mask turns into 102.
    EXPECT_EQ(object->GetBaseOpacity(), 0.4f);
    const uint32_t m = 102;
    wxImage image(16, 16);
    std::memset(image.GetData(), 200, 16 * 16 * 3);
    buffer->Render(image, IPMRect{16, 16, 32, 32}, 1, 2, IPMFilterBuffer::kDisplayMaskPlane0);
    EXPECT_EQ(image.GetRed(5, 5), m);
    EXPECT_EQ(image.GetBlue(15, 15), m);

    // The mask has one plane: a second plane draws nothing.
    std::memset(image.GetData(), 200, 16 * 16 * 3);
    buffer->Render(image, IPMRect{16, 16, 32, 32}, 1, 2, IPMFilterBuffer::kDisplayMaskPlane0 + 1);
    EXPECT_EQ(image.GetRed(5, 5), 200);

    // The red overlay over what is drawn.
    std::memset(image.GetData(), 200, 16 * 16 * 3);
    buffer->Render(image, IPMRect{16, 16, 32, 32}, 1, 2, IPMFilterBuffer::kDisplayMaskOverPlane0);
    const uint32_t red = Pixel(buffer.get(), 3, 3, 0), green = Pixel(buffer.get(), 3, 3, 1);
    // With mask 102 the blended pixel is (102 * 215 + 153 * 40) / 255 = 110. The overlay dims it
    // to 110 * 153 / 255 = 66 and adds the mask to red alone, which gives red 168 and green 66.
    EXPECT_EQ(image.GetRed(3, 3), red * (255 - m) / 255 + m);
    EXPECT_EQ(image.GetGreen(3, 3), green * (255 - m) / 255);

    // Magnified four times: each mask sample fills a 4 x 4 block.
    wxImage big(16, 16);
    std::memset(big.GetData(), 1, 16 * 16 * 3);
    // The buffer is at 1:2 and shown at 2:1, so each of its pixels covers 2 * 2 = 4 display pixels
    // each way.
    buffer->Render(big, IPMRect{16, 16, 8, 8}, 2, 1, IPMFilterBuffer::kDisplayMaskPlane0);
    EXPECT_EQ(big.GetGreen(15, 15), m);
    // Outside the buffer nothing is drawn.
    std::memset(big.GetData(), 1, 16 * 16 * 3);
    buffer->Render(big, IPMRect{0, 0, 8, 8}, 1, 2, IPMFilterBuffer::kDisplayMaskPlane0);
    EXPECT_EQ(big.GetRed(0, 0), 1);
}

// A buffer whose rectangle does not start on a multiple of its scale spans
// one buffer pixel more than it holds; the mask views stop at the mask.
TEST_F(FilterObjectTest, MaskViewsOfAnUnalignedBufferStayInsideTheMask)
{
    Make(64, 64, IPMRect{0, 0, 64, 64});
    auto source = Source(IPMRect{0, 0, 64, 64}, 2, 3, 40);
    std::unique_ptr<FilterData> data(object->CreateFilterData(2));
    std::unique_ptr<IPMFilterBuffer> buffer(static_cast<IPMFilterBuffer*>(object->CreatePreviewBuffer(
        IPMRect{17, 17, 40, 40}, 2, 3, IPMRect{0, 0, 64, 64}, source.get(), data.get(), nullptr)));
    params.SetInt(Key("SliderBaseEffect"), 40, false);
    ASSERT_EQ(object->PrepareRun(source.get(), 0), 0);
    buffer->BeginProcess();
    ASSERT_TRUE(buffer->ProcessBuffer());
    ASSERT_NE(buffer->GetMaskImage(), nullptr);
    ASSERT_EQ(buffer->GetBufferRect().h, 20);

    for (const int32_t type : {IPMFilterBuffer::kDisplayMaskPlane0, IPMFilterBuffer::kDisplayMaskOverPlane0}) {
        // At the buffer's own scale: 21 columns and rows asked for, 20 held.
        wxImage image(24, 24);
        std::memset(image.GetData(), 1, 24 * 24 * 3);
        buffer->Render(image, IPMRect{17, 17, 40, 40}, 1, 2, type);
        // The value 102 is expected of the plain mask view only; the overlay mixes the mask with
        // the picture already drawn. The limit at pixel 20 holds for both.
        if (type == IPMFilterBuffer::kDisplayMaskPlane0) {
            EXPECT_EQ(image.GetBlue(19, 19), 102);
        }
        EXPECT_EQ(image.GetBlue(20, 20), 1) << "beyond the mask nothing is drawn, type " << type;

        // Magnified: the last cells repeat the mask's last row and column.
        wxImage big(40, 40);
        std::memset(big.GetData(), 1, 40 * 40 * 3);
        buffer->Render(big, IPMRect{41, 41, 16, 16}, 2, 1, type);
        if (type == IPMFilterBuffer::kDisplayMaskPlane0) {
            EXPECT_EQ(big.GetBlue(39, 39), 102);
        }
    }
}

// A filter rectangle starting inside a buffer pixel: a buffer cut at a
// multiple of the scale further in reaches one buffer pixel beyond
// ceil(width / scale). Its last pixels are filtered and masked like the rest.
TEST_F(FilterObjectTest, BuffersReachingTheEndOfAnUnalignedFilterRectangleAreRendered)
{
    // The filter runs from 7 to 17, which touches buffer pixels 0, 1 and 2 at scale 8, although
    // ceil(10 / 8) is 2. The buffer below holds pixels 1 and 2, so its last one is that third
    // pixel.
    Make(17, 17, IPMRect{7, 7, 10, 10});
    auto source = Source(IPMRect{0, 0, 17, 17}, 8, 3, 40);
    params.SetInt(Key("ControlPointCount"), 1, false);
    SetPoint(0, 10, 10, 0.5, 100);
    ASSERT_EQ(object->PrepareRun(source.get(), 0), 0);
    std::unique_ptr<FilterData> cached(object->CreateFilterData(8));
    FilterData plain(8);
    // Runs the same buffer through both routes, with cached images and as a tile, since each has
    // to reach the extra pixel.
    for (FilterData* data : {cached.get(), static_cast<FilterData*>(&plain)}) {
        std::unique_ptr<PreviewBuffer> buffer(
            object->CreatePreviewBuffer(IPMRect{8, 8, 9, 9}, 8, 3, IPMRect{0, 0, 17, 17}, source.get(), data, nullptr));
        ASSERT_EQ(buffer->GetBufferRect().w, 2);
        buffer->BeginProcess();
        ASSERT_TRUE(buffer->ProcessBuffer()) << (data == &plain ? "as a tile" : "cached");
        EXPECT_EQ(Pixel(buffer.get(), 1, 1, 0), 215u) << "full opacity everywhere: the effect";
    }
}

}  // namespace

}  // namespace fxsuite
