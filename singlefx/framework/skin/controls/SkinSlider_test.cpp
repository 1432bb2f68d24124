/*
 * Tests the slider at two levels: on its own without a parent or window, where its methods are
 * called directly, and inside a headless dialog driven by scripted input. A dialog test first
 * queues its clicks, keys and checks; RunDialog then plays them in order, so a queued check sees
 * the state left by the step before it. The slot, the changed flag and a probe's count of
 * kSkinRefresh events show what a step did. Each script ends with Escape, which closes the dialog
 * once no number field has the focus.
 */
#include "SkinSlider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessDialogFixture.h"

namespace singlefx {
namespace {

// kSkinFocusable is left out on purpose: a slider with a number field adds it itself.
constexpr uint32_t kSliderFlags = kSkinActive | kSkinOwned;

// The thumb is 15 wide, so at the default width of 200 it has 185 pixels to travel, and position p
// stands at trunc(185 / last position * p). With count 100 the last position is 100, so 50 gives
// trunc(92.5) = 92; with count 8 the last position is 7.
SkinSlider* MakeSlider(SkinControl* parent, HWindow window, uint32_t count, int32_t step, int32_t initial,
                       int32_t* slot, int32_t* changed, uint32_t options, int32_t width = 200,
                       const char* const* labels = nullptr, int32_t x = 10, int32_t y = 40)
{
    return new SkinSlider(
        {.place = {.x = x, .y = y, .width = width, .height = 30, .flags = kSliderFlags, .parent = parent},
         .count = count,
         .step = step,
         .initial = initial,
         .slot = slot,
         .changedFlag = changed,
         .thumbWidth = 15,
         .face = {.typeface = "Arial", .weight = 400, .caption = "Size"},
         .window = window,
         .options = options,
         .unit = " %",
         .valueLabels = labels});
}

// SetPosition clamps but does not snap: with step 3, 400 falls to 300 while 61 stays 61. Counts 0
// and 1 both leave position 0 alone, where the last position is 0 and cannot serve as a divisor,
// so the thumb must stay at pixel 0.
TEST(SkinSliderPositions, ClampingAndThumbPixels)
{
    struct Case {
        const char* name;
        uint32_t count;
        int32_t step;
        int32_t p;
        int32_t position;
        int32_t thumbX;
    };
    const Case cases[] = {
        {"middle of 0..100", 100, 1, 50, 50, 92},
        {"beyond the end of 0..100", 100, 1, 150, 100, 185},
        {"negative", 100, 1, -5, 0, 0},
        {"count 8 has positions 0..7", 8, 1, 9, 7, 185},
        {"step 3 clamps to a multiple", 300, 3, 400, 300, 185},
        {"step 3 inside", 300, 3, 61, 61, 37},
        {"a single position", 1, 1, 5, 0, 0},
        {"no positions", 0, 1, 5, 0, 0},
        {"step 0 acts as 1", 10, 0, 15, 9, 185},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t slot = 0;
        int32_t changed = 0;
        SkinSlider* slider = MakeSlider(nullptr, nullptr, c.count, c.step, 0, &slot, &changed, 2);
        slider->SetPosition(c.p, 1);
        EXPECT_EQ(slider->position, c.position);
        EXPECT_EQ(slot, c.position);
        EXPECT_EQ(slider->ThumbX(), c.thumbX);
        EXPECT_EQ(changed, 0);  // setting a position alone raises nothing
        delete slider;
    }
}

TEST(SkinSliderPositions, PositionOnTheSamePixelStillReachesSlotDisplayAndCallback)
{
    int32_t slot = 0;
    int32_t changed = 0;
    SkinSlider* slider = MakeSlider(nullptr, nullptr, 300, 1, 0, &slot, &changed, 2);
    struct Told {
        SkinSlider* slider;
        int calls = 0;
    } told{slider};
    // Set after construction, so the position the constructor writes is not among the counted
    // calls.
    slider->callbackUser = &told;
    slider->changeCallback = [](SkinControl** links, void* user) -> int32_t {
        auto* t = static_cast<Told*>(user);
        EXPECT_EQ(links[0], t->slider);  // a slider made without links still leads its own
        ++t->calls;
        return 0;
    };
    // 185 pixels for 301 positions: 0 and 1 share pixel 0.
    EXPECT_EQ(slider->SetPosition(1, 1), 1);
    EXPECT_EQ(slider->ThumbX(), 0);
    EXPECT_EQ(slot, 1);
    EXPECT_STREQ(slider->field->label->Text(), "1 %");
    EXPECT_EQ(told.calls, 1);
    EXPECT_EQ(slider->SetPosition(1, 1), 0);  // nothing changed: no signal
    EXPECT_EQ(told.calls, 1);
    delete slider;
}

// A replayed or loaded slot can hold any 32-bit value when the dialog opens.
TEST(SkinSliderPositions, AnyStartingSlotValueEndsClampedAfterInit)
{
    struct Case {
        uint32_t count;
        int32_t initial;
        int32_t position;
    };
    const Case cases[] = {{100, 2000000000, 100}, {100, -2000000000, 0}, {8, INT32_MAX, 7},
                          {8, INT32_MIN, 0},      {300, 1 << 30, 300},   {100, 40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        int32_t slot = 0;
        int32_t changed = 0;
        SkinSlider* slider = MakeSlider(nullptr, nullptr, c.count, 1, c.initial, &slot, &changed, 2);
        // Read before OnInit, so the constructor itself must keep the thumb within the 200 pixel
        // width, even for a starting value near the 32-bit limits.
        EXPECT_GE(slider->ThumbX(), 0);
        EXPECT_LE(slider->ThumbX(), 200);
        slider->OnInit(0, 0, nullptr, 0);
        EXPECT_EQ(slider->position, c.position);
        EXPECT_EQ(slot, c.position);
        // slider->count is the number of positions, 101 for a setup count of 100, so count - 1 is
        // the last position: 185.0 / 100 * 40 puts the thumb at 74.
        EXPECT_EQ(slider->ThumbX(), static_cast<int32_t>(185.0 / (slider->count - 1) * c.position));
        delete slider;
    }
}

TEST(SkinSliderPositions, SetCountMovesAPositionBeyondIt)
{
    int32_t slot = 0;
    SkinSlider* slider = MakeSlider(nullptr, nullptr, 8, 1, 7, &slot, nullptr, 2);
    // Five positions are 0..4, so the old position 7 has to come down to 4.
    EXPECT_EQ(slider->SetCount(5), 5u);
    EXPECT_EQ(slider->position, 4);
    delete slider;
}

TEST(SkinSliderConstruction, PartsAndRanges)
{
    int32_t slot = -1;
    SkinSlider* slider = MakeSlider(nullptr, nullptr, 300, 3, 60, &slot, nullptr, 2 | 8);
    // The slot started at -1, so 60 proves that the constructor already writes the initial
    // position.
    EXPECT_EQ(slot, 60);
    EXPECT_EQ(slider->count, 301u);
    EXPECT_NE(slider->flags & kSkinFocusable, 0u);
    ASSERT_NE(slider->field, nullptr);
    EXPECT_EQ(slider->field->Numeric()->scale, 10);
    // The field counts in steps, not positions: 300 / 3 = 100.
    EXPECT_EQ(slider->field->Numeric()->maximum, 100);
    EXPECT_EQ(slider->field->x, 100);
    EXPECT_EQ(slider->field->width, 92);
    // Thumb first, track last: the thumb wins over the track.
    EXPECT_EQ(slider->Children().front().child, slider->thumb);
    EXPECT_EQ(slider->Children().back().child, slider->track);
    EXPECT_EQ(slider->ThumbX(), 37);  // trunc(185 / 299 * 60)
    delete slider;
    const char* labels[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
    // Options 5 is kTickMarks with kValueLabels: no number field is made, so the slider stays
    // unfocusable. Position 2 shows the third label.
    SkinSlider* labelled = MakeSlider(nullptr, nullptr, 8, 1, 2, &slot, nullptr, 5, 200, labels);
    EXPECT_EQ(labelled->flags & kSkinFocusable, 0u);
    EXPECT_EQ(labelled->field, nullptr);
    ASSERT_NE(labelled->valueLabel, nullptr);
    EXPECT_STREQ(labelled->valueLabel->Text(), "3");
    EXPECT_EQ(labelled->valueLabels.size(), 8u);
    delete labelled;
}

class SkinSliderDialog : public HeadlessDialogFixture {
protected:
    void SetUp() override
    {
        HeadlessDialogFixture::SetUp();
        // The lambda reads count, step, options, width and labels when the dialog is built, not
        // here, so a test can still change them before RunDialog.
        build = [this](SkinWindow& r) {
            slider = MakeSlider(&r, r.window, count, step, 0, &slot, &changed, options, width, labels);
            r.AddChild(slider);
            // The probe sits far from the slider, so scripted clicks miss it and it merely counts
            // refreshes.
            probe = new ProbeControl(390, 290, 5, 5, kSliderFlags, &r);
            r.AddChild(probe);
        };
    }
    int32_t Refreshes() const { return probe->Count(kSkinRefresh); }
    // The refreshes after each scripted step, in order.
    void Checkpoint()
    {
        // The count is taken when the queue reaches this call; reading it directly would give the
        // value before the script ran.
        platform.PostCall([this] { refreshLog.push_back(Refreshes()); });
    }

    uint32_t count = 100;
    int32_t step = 1;
    uint32_t options = 2;
    int32_t width = 215;  // 2 pixels per position for count 100
    const char* const* labels = nullptr;
    int32_t slot = 0;
    SkinSlider* slider = nullptr;
    ProbeControl* probe = nullptr;
    std::vector<int32_t> refreshLog;
};

TEST_F(SkinSliderDialog, TrackClicksRoundHalfUpAndRefreshOnce)
{
    struct Case {
        int32_t x;  // in the slider's frame
        int32_t position;
    };
    // Ordered so that no click lands on the thumb where the previous one left it.
    const Case cases[] = {{214, 100}, {27, 10}, {3, 0}, {28, 11}};
    for (const Case& c : cases) {
        // The click centres the thumb: position = (x - 7) / 2, where 7 is half the thumb. 27 gives
        // 10, 28 gives 10.5 and so 11, 3 gives -2 and clamps to 0, and 214 gives 103.5 and clamps
        // to 100.
        Click(10 + c.x, 40 + 25);
        platform.PostCall([this, c] {
            EXPECT_EQ(slot, c.position) << c.x;
            // The click raised the flag, but the refresh that answered it has already lowered it.
            EXPECT_EQ(changed, 0);
        });
        Checkpoint();
    }
    Escape();
    RunDialog();
    EXPECT_EQ(refreshLog, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(SkinSliderDialog, StepSnapsClicksDownAndTypedValuesScaleUp)
{
    count = 300;
    step = 3;
    width = 200;
    Click(10 + 38, 40 + 25);  // exact position 50.3
    // 50.3 rounds to 50, then snaps down to 48, the multiple of 3 below it. The field shows 48 / 3
    // = 16.
    platform.PostCall([this] {
        EXPECT_EQ(slot, 48);
        EXPECT_STREQ(slider->field->label->Text(), "16 %");
    });
    Click(10 + 150, 40 + 5);  // the number field
    // Digit 2, then digit 0 below: the field reads 2 and then 20, and the slot gets 2 * 3 = 6 and
    // then 20 * 3 = 60.
    platform.PostKey(0x32);
    platform.PostCall([this] { EXPECT_EQ(slot, 6); });
    Checkpoint();
    platform.PostKey(0x30);
    platform.PostCall([this] { EXPECT_EQ(slot, 60); });
    Checkpoint();
    Escape();
    // The first Escape only leaves the field; this one closes the dialog.
    Escape();
    RunDialog();
    // The press on the field and its release refresh too (the release always does).
    ASSERT_EQ(refreshLog.size(), 2u);
    // Comparing the two checkpoints leaves out the refreshes of the clicks, so just the second
    // digit is counted.
    EXPECT_EQ(refreshLog[1] - refreshLog[0], 1);
}

// The slot and the thumb follow every move, but no refresh comes until the button is up. At 2
// pixels per position, a move of 40 gives position 20.
TEST_F(SkinSliderDialog, LeftDragRaisesTheFlagOnlyAtTheRelease)
{
    // Thumb at 0: grab it at x 5 (slider frame), drag right.
    platform.PostMouse(kMsgLeftButtonDown, 10 + 5, 40 + 10);
    Checkpoint();
    platform.PostMouse(kMsgMouseMove, 10 + 5 + 40, 40 + 10);
    platform.PostCall([this] {
        EXPECT_EQ(slot, 20);
        EXPECT_EQ(slider->ThumbX(), 40);
    });
    Checkpoint();
    platform.PostMouse(kMsgMouseMove, 10 + 5 + 61, 40 + 10);
    platform.PostCall([this] { EXPECT_EQ(slot, 31); });  // 30.5 rounds up
    Checkpoint();
    platform.PostMouse(kMsgLeftButtonUp, 10 + 5 + 61, 40 + 10);
    Checkpoint();
    // A drag that ends where it started still refreshes at the release.
    platform.PostMouse(kMsgLeftButtonDown, 10 + 70, 40 + 10);
    // The first drag left the thumb at 31 * 2 = 62, covering 62..76, so the press at 70 grabs it
    // and does not count as a track click.
    platform.PostMouse(kMsgLeftButtonUp, 10 + 70, 40 + 10);
    Checkpoint();
    Escape();
    RunDialog();
    EXPECT_EQ(refreshLog, (std::vector<int32_t>{0, 0, 0, 1, 2}));
    EXPECT_EQ(slot, 31);
}

TEST_F(SkinSliderDialog, RightDragRefreshesAfterEveryMoveThatChanges)
{
    platform.PostMouse(kMsgRightButtonDown, 10 + 5, 40 + 10);
    platform.PostMouse(kMsgMouseMove, 10 + 25, 40 + 10);
    Checkpoint();
    platform.PostMouse(kMsgMouseMove, 10 + 25, 40 + 12);  // same position
    Checkpoint();
    platform.PostMouse(kMsgMouseMove, 10 + 45, 40 + 10);
    Checkpoint();
    platform.PostMouse(kMsgRightButtonUp, 10 + 45, 40 + 10);
    Checkpoint();
    Escape();
    RunDialog();
    EXPECT_EQ(slot, 20);
    // The moves to 10 and to 20 refresh once each, the purely vertical move does not, and the
    // release adds the last one.
    EXPECT_EQ(refreshLog, (std::vector<int32_t>{1, 1, 2, 3}));
}

TEST_F(SkinSliderDialog, InitClampsTheLoadedSlotAndWritesItBack)
{
    struct Case {
        int32_t loaded;
        int32_t shown;
        int32_t raised;  // the changed flag after kSkinInit
    };
    // The flag goes up when either the position or the slot changes: 42 is in range but moves the
    // slider from 0, while a loaded 0 changes neither.
    const Case cases[] = {{150, 100, 1}, {-5, 0, 1}, {42, 42, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        build = [this, c](SkinWindow& r) {
            slider = MakeSlider(&r, r.window, 100, 1, 0, &slot, &changed, 2, 200);
            r.AddChild(slider);
            // Must follow MakeSlider, because the constructor writes its initial 0 to the slot and
            // would overwrite the loaded value.
            slot = c.loaded;  // as a settings file would leave it before kSkinInit
        };
        platform.PostCall([this, c] { EXPECT_EQ(changed, c.raised) << c.loaded; });
        Escape();
        RunDialog();
        // The controls outlive RunDialog and can still be read here, until DisposeDialog.
        EXPECT_EQ(slider->position, c.shown) << c.loaded;
        EXPECT_EQ(slot, c.shown);
        EXPECT_EQ(std::string(slider->field->label->Text()), std::to_string(c.shown) + " %");
        DisposeDialog();
    }
}

TEST_F(SkinSliderDialog, ValueLabelsNameThePosition)
{
    static const char* names[] = {"one", "two", "three", "four", "five", "six", "seven", "eight"};
    count = 8;
    options = 5;
    width = 200;
    labels = names;
    // (199 - 7) / 26.43 = 7.26, which rounds to the last position, 7.
    Click(10 + 199, 40 + 25);  // far right
    Escape();
    RunDialog();
    EXPECT_EQ(slot, 7);
    EXPECT_STREQ(slider->valueLabel->Text(), "eight");
}

TEST_F(SkinSliderDialog, PaintDrawsTrackTicksAndThumbAndMovesTheThumb)
{
    count = 8;
    options = 1 | 4;
    width = 200;
    static const char* names[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
    labels = names;
    // Slider at (10, 40), thumb 15: track y 56 from x 17 to 201 (end excluded).
    platform.PostCall([this] {
        EXPECT_EQ(PixelAt(17, 56), kBlack);
        EXPECT_EQ(PixelAt(201, 56), kBlack);
        EXPECT_EQ(PixelAt(203, 56), kSkinColour);
        // The last tick is at x = 10 + 185 + 7 = 202, just past the end of the track line.
        EXPECT_EQ(PixelAt(202, 53), kBlack);  // end tick 56 -> 52
        // Tick marks 55 -> 51 at every position: trunc(i * 26.43) + 7 + 10.
        EXPECT_EQ(PixelAt(43, 52), kBlack);
        // The end point of a line is not drawn, so a tick from 55 to 51 stops at 52.
        EXPECT_EQ(PixelAt(43, 51), kSkinColour);
        EXPECT_EQ(PixelAt(44, 52), kSkinColour);
        // Thumb at 0: apex (17, 57), light line 59..61, base y 64 from 10 to 25.
        EXPECT_EQ(PixelAt(17, 57), kBlack);
        EXPECT_EQ(PixelAt(17, 60), SkinSlider::kLightPen);
        EXPECT_EQ(PixelAt(17, 62), kBlack);
        EXPECT_EQ(PixelAt(12, 63), kBlack);
        EXPECT_EQ(PixelAt(12, 59), kSkinColour);
    });
    // (60 - 7) / 26.43 is just over 2; the thumb then stands at trunc(52.86) = 52.
    Click(10 + 7 + 53, 40 + 25);  // position 2: thumb x 52
    platform.PostCall([this] {
        EXPECT_EQ(slider->ThumbX(), 52);
        EXPECT_EQ(PixelAt(17, 60), kWhite);  // the old thumb was wiped
        EXPECT_EQ(PixelAt(17, 56), kBlack);  // the track was drawn again
        EXPECT_EQ(PixelAt(10 + 52 + 7, 57), kBlack);
        EXPECT_EQ(PixelAt(10 + 52 + 7, 60), SkinSlider::kLightPen);
    });
    Escape();
    RunDialog();
}

}  // namespace
}  // namespace singlefx

namespace singlefx {
namespace {

class ThreeSliders : public HeadlessDialogFixture {
protected:
    void SetUp() override
    {
        HeadlessDialogFixture::SetUp();
        build = [this](SkinWindow& r) {
            for (int i = 0; i < 3; ++i) {
                // Each slider has its own slot, starting at 10, 20 and 30, but all three share one
                // changed flag.
                sliders[i] = MakeSlider(&r, r.window, 100, 1, 10 * (i + 1), &slots[i], &changed, 2, 200, nullptr, 10,
                                        10 + 40 * i);
                r.AddChild(sliders[i]);
            }
        };
    }
    // Focus is nested: the dialog holds the focused slider, and the slider its focused field. The
    // cast holds because this dialog has sliders as its only children.
    SkinValueField* FocusedField() const
    {
        auto* slider = static_cast<SkinSlider*>(root->focused);
        if (slider == nullptr)
            return nullptr;
        return slider->focused == slider->field ? slider->field : nullptr;
    }
    SkinSlider* sliders[3] = {};
    int32_t slots[3] = {};
};

TEST_F(ThreeSliders, EnterCyclesThroughTheSlidersFieldsAndTypedValuesCommit)
{
    const int order[] = {0, 1, 2, 0};
    // Each Enter moves on one field, and the fourth wraps from the last slider back to the first.
    for (int i : order) {
        platform.PostCommand(kIdOk);
        platform.PostCall([this, i] { EXPECT_EQ(FocusedField(), sliders[i]->field) << i; });
    }
    // The first digit after gaining focus starts a new number, so 10 becomes 7, not 107.
    platform.PostKey(0x37);  // slider 1 now holds 7
    platform.PostCall([this] {
        EXPECT_EQ(slots[0], 7);
        EXPECT_EQ(changed, 0);  // refreshed after the key
    });
    Escape();  // leaves the field, the dialog stays
    platform.PostCall([this] {
        EXPECT_EQ(root->focused, nullptr);
        EXPECT_EQ(sliders[0]->field->label->backColour, kWhite);
    });
    Escape();
    // With no field focused, the second Escape cancels the dialog. The typed 7 stays in its slot,
    // and the fields merely passed through keep 20 and 30.
    EXPECT_EQ(RunDialog(), 2);
    EXPECT_EQ(outcome, DialogOutcome::Cancelled);
    EXPECT_EQ(slots[0], 7);
    EXPECT_EQ(slots[1], 20);
    EXPECT_EQ(slots[2], 30);
}

}  // namespace
}  // namespace singlefx
