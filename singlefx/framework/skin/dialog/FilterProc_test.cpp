// A dialog built from a root window with image buttons, hot spots, a drag
// area, value fields and probes, run from scripted window messages.
#include "FilterProc.h"

#include <gtest/gtest.h>

#include <vector>

#include "HeadlessDialogFixture.h"
#include "SkinDragArea.h"
#include "SkinDragTracker.h"
#include "SkinHotSpot.h"
#include "SkinImageButton.h"
#include "SkinPressButton.h"
#include "SkinValueField.h"

namespace singlefx {
namespace {

// Every button state has a colour of its own, so one pixel tells which bitmap is showing.
constexpr Colour kOkUp = Rgb(0, 200, 0);
constexpr Colour kOkDown = Rgb(0, 80, 0);
constexpr uint32_t kFlags = kSkinActive | kSkinOwned;
// In this dialog only the value fields are focusable, so Enter steps through them and nothing
// else.
constexpr uint32_t kFieldFlags = kSkinActive | kSkinOwned | kSkinFocusable;

struct Fired {
    int32_t count = 0;
    int32_t lastCode = -1;
    int32_t lastX = 0;
    int32_t lastY = 0;
};

// Stands in for a button command: user1 is the record to fill, and a later call overwrites the
// code and position of the one before.
int32_t CountFire(void* user1, int32_t x, int32_t y, void*, int32_t code, void*)
{
    auto* fired = static_cast<Fired*>(user1);
    ++fired->count;
    fired->lastCode = code;
    fired->lastX = x;
    fired->lastY = y;
    return 0;
}

// Keeps the values in the order reported, so tests can check the intermediate ones while digits
// are typed.
int32_t RecordValue(void* user, int32_t value)
{
    static_cast<std::vector<int32_t>*>(user)->push_back(value);
    return 0;
}

// One list for each mouse button, so a drag credited to the wrong button shows up.
struct Drags {
    std::vector<PixelPoint> left;
    std::vector<PixelPoint> right;
};

int32_t LeftDrag(void* user, int32_t dx, int32_t dy, void*, int32_t)
{
    static_cast<Drags*>(user)->left.push_back({dx, dy});
    return 0;
}
int32_t RightDrag(void* user, int32_t dx, int32_t dy, void*, int32_t)
{
    static_cast<Drags*>(user)->right.push_back({dx, dy});
    return 0;
}

// Builds one dialog with a control of each kind at fixed places; the coordinates in the tests are
// chosen to hit them. Tests queue messages and checks, then RunDialog plays them.
class FilterProcTest : public HeadlessDialogFixture {
protected:
    void SetUp() override
    {
        HeadlessDialogFixture::SetUp();
        // Supplies the bitmaps that the build step loads as "OK_UP" and "OK_DOWN", so it must come
        // before the dialog runs.
        AddButtonArt("OK", 60, 20, kOkUp, kOkDown);
        AddButtonArt("CANCEL", 60, 20, Rgb(200, 0, 0), Rgb(80, 0, 0));
        AddButtonArt("TRACK", 40, 40, Rgb(0, 0, 200), Rgb(0, 0, 80));
        build = [this](SkinWindow& r) {
            // Loading through the binding puts the bitmap on the dialog's list, from which it is
            // freed after the run.
            const HBitmap okUp = EffectDialog::LoadBitmap(binding, "OK_UP");
            const HBitmap okDown = EffectDialog::LoadBitmap(binding, "OK_DOWN");
            // Covers x 300 to 360 and y 250 to 270; the tests press it at 310, 255.
            ok = new SkinImageButton(
                {.place = {.x = 300, .y = 250, .width = 60, .height = 20, .flags = kFlags, .parent = &r},
                 .normalBitmap = okUp,
                 .pressedBitmap = okDown,
                 .callback = EffectDialog::OnOk,
                 .user2 = &binding});
            r.AddChild(ok);
            r.AddChild(new SkinImageButton(
                {.place = {.x = 230, .y = 250, .width = 60, .height = 20, .flags = kFlags, .parent = &r},
                 .normalBitmap = EffectDialog::LoadBitmap(binding, "CANCEL_UP"),
                 .pressedBitmap = EffectDialog::LoadBitmap(binding, "CANCEL_DOWN"),
                 .callback = EffectDialog::OnCancel,
                 .user2 = &binding}));
            // Covers x 10 to 30 and y 250 to 270, the edges that the hot spot test probes.
            r.AddChild(new SkinHotSpot({.x = 10, .y = 250, .width = 20, .height = 20, .flags = kFlags, .parent = &r},
                                       CountFire, &hotFired, nullptr));
            r.AddChild(new SkinPressButton(
                {.place = {.x = 150, .y = 250, .width = 20, .height = 20, .flags = kFlags, .parent = &r},
                 .normalBitmap = EffectDialog::LoadBitmap(binding, "OK_UP"),
                 .callback = CountFire,
                 .user1 = &pressFired}));
            for (int i = 0; i < 3; ++i) {
                // The fields lie at y 20, 40 and 60. Only the middle one has a scale, 10, so its
                // value of 99 reads as 9.9.
                fields[i] = new SkinValueField(
                    {.place =
                         {.x = 300, .y = 20 + 20 * i, .width = 80, .height = 12, .flags = kFieldFlags, .parent = &r},
                     .value = 5,
                     .minimum = 0,
                     .maximum = 100,
                     .callback = RecordValue,
                     .user = &typed[i],
                     .face = {.typeface = "Arial", .weight = 400},
                     .unit = " %",
                     .scale = i == 1 ? 10 : 0});
                r.AddChild(fields[i]);
            }
            probe = new ProbeControl(100, 100, 50, 50, kFlags, &r);
            // Imitates a value control: a left press raises the changed flag, but only in a test
            // that asks for it.
            probe->onEvent = [this](int32_t code) {
                if (code == kSkinLeftDown && setsChanged)
                    changed = 1;
            };
            r.AddChild(probe);
            tracker =
                new SkinDragTracker({.x = 200, .y = 100, .width = 40, .height = 40, .flags = kFlags, .parent = &r},
                                    EffectDialog::LoadBitmap(binding, "TRACK_UP"), LeftDrag, RightDrag, &drags);
            r.AddChild(tracker);
            // Over the whole window and last, so every other control wins the hit.
            dragArea = new SkinDragArea({.place = {.width = 400, .height = 300, .flags = kFlags, .parent = &r},
                                         .windowWidth = 400,
                                         .windowHeight = 300,
                                         .window = r.window});
            r.AddChild(dragArea);
        };
    }

    SkinImageButton* ok = nullptr;
    SkinValueField* fields[3] = {};
    ProbeControl* probe = nullptr;
    SkinDragTracker* tracker = nullptr;
    SkinDragArea* dragArea = nullptr;
    Fired hotFired;
    Fired pressFired;
    std::vector<int32_t> typed[3];
    Drags drags;
    // Read when the event arrives, so a test may set it at any time before the press.
    bool setsChanged = false;
};

// Checks the state after the init message and the first paint, from a step inside the running
// dialog, since the window is gone once RunDialog returns.
TEST_F(FilterProcTest, InitialisationBuildsThePaintsEverythingAndBroadcastsInit)
{
    platform.PostCall([this] {
        EXPECT_TRUE(platform.IsStyleCleared(window));
        EXPECT_EQ(probe->Count(kSkinInit), 1);
        // The first paint covers the window: skin, then every child.
        EXPECT_EQ(PixelAt(5, 5), kSkinColour);
        EXPECT_EQ(PixelAt(310, 255), kOkUp);
        EXPECT_EQ(PixelAt(210, 110), Rgb(0, 0, 200));
    });
    Escape();
    EXPECT_EQ(RunDialog(), 2);
    EXPECT_NE(window, nullptr);
    EXPECT_FALSE(platform.RanDry());
}

// The number returned separates Escape (2) from the buttons (1), and the outcome separates OK from
// Cancel, so each case needs both checks.
TEST_F(FilterProcTest, EndCodesOfOkCancelAndEscape)
{
    struct Case {
        const char* name;
        std::function<void()> script;
        intptr_t result;
        DialogOutcome outcome;
    };
    const Case cases[] = {
        {"ok button", [this] { Click(310, 255); }, 1, DialogOutcome::Ok},
        {"cancel button", [this] { Click(240, 255); }, 1, DialogOutcome::Cancelled},
        {"escape", [this] { Escape(); }, 2, DialogOutcome::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only queues the messages; RunDialog on the next line plays them.
        c.script();
        EXPECT_EQ(RunDialog(), c.result);
        EXPECT_EQ(outcome, c.outcome);
        // Nothing left over: the dialog ended on the last message of the script, not earlier.
        EXPECT_EQ(platform.PendingSteps(), 0u);
        // Takes the dialog down, so that the next case builds a new one.
        DisposeDialog();
    }
    // After three runs no bitmap may be left, which shows that each run's list was freed.
    EXPECT_EQ(platform.LiveBitmapCount(), 0u);
}

// The press is followed by a move and a release at 100, 20, outside the button. The button must
// still hear of them to come up again, without running its command.
TEST_F(FilterProcTest, ButtonReleasedOutsideDoesNotFireAndLooksNormalAgain)
{
    platform.PostMouse(kMsgLeftButtonDown, 310, 255);
    platform.PostCall([this] { EXPECT_EQ(PixelAt(310, 255), kOkDown); });
    platform.PostMouse(kMsgMouseMove, 100, 20);
    platform.PostMouse(kMsgLeftButtonUp, 100, 20);
    platform.PostCall([this] {
        EXPECT_EQ(PixelAt(310, 255), kOkUp);
        EXPECT_EQ(ok->pressed, 0);
    });
    Escape();
    EXPECT_EQ(RunDialog(), 2);  // OK never fired
}

// The first click ends at 30, 270, on the far corner, and counts. The second starts inside but
// ends at x 31, and does not, so the hot spot's total stays 1.
TEST_F(FilterProcTest, HotSpotEdgesAreInsideAndPressButtonFiresOnPress)
{
    platform.PostMouse(kMsgLeftButtonDown, 30, 270);  // right and bottom edges
    platform.PostMouse(kMsgLeftButtonUp, 30, 270);
    platform.PostMouse(kMsgLeftButtonDown, 20, 260);
    platform.PostMouse(kMsgLeftButtonUp, 31, 260);  // one past the edge
    platform.PostMouse(kMsgLeftButtonDown, 160, 260);
    // Checked while the button is still down: the press button has fired already, whereas the hot
    // spot waits for the release.
    platform.PostCall([this] {
        EXPECT_EQ(pressFired.count, 1);
        EXPECT_EQ(pressFired.lastCode, kSkinLeftDown);
    });
    platform.PostMouse(kMsgLeftButtonUp, 160, 260);
    Escape();
    RunDialog();
    EXPECT_EQ(hotFired.count, 1);
    EXPECT_EQ(hotFired.lastCode, kSkinLeftUp);
    EXPECT_EQ(hotFired.lastX, 30);
    EXPECT_EQ(pressFired.count, 1);
}

// The button goes down and comes up as with the left one, yet OK does not run: the dialog goes on
// until Escape ends it with 2.
TEST_F(FilterProcTest, RightButtonPressesWithoutFiring)
{
    platform.PostMouse(kMsgRightButtonDown, 310, 255);
    platform.PostCall([this] {
        EXPECT_EQ(PixelAt(310, 255), kOkDown);
        // Called directly, because a posted message gives no return value to check.
        EXPECT_EQ(FilterProc(window, kMsgRightButtonUp, 0, PackPoint(310, 255)), 1);
        EXPECT_EQ(PixelAt(310, 255), kOkUp);
        // A double click is not among the messages handled and falls to the default answer.
        EXPECT_EQ(FilterProc(window, kMsgLeftButtonDoubleClick, 0, PackPoint(310, 255)), 0);
    });
    Escape();
    EXPECT_EQ(RunDialog(), 2);
}

// A sharpening plug-in's dialog passes on no right-button message: the
// button stays up and a right drag moves nothing.
TEST_F(FilterProcTest, SharpeningDialogIgnoresTheRightButton)
{
    // Set before RunDialog, so it holds from the first message on.
    binding.rightButtons = false;
    platform.PostMouse(kMsgRightButtonDown, 310, 255);
    platform.PostCall([this] {
        EXPECT_EQ(PixelAt(310, 255), kOkUp);
        EXPECT_EQ(FilterProc(window, kMsgRightButtonUp, 0, PackPoint(310, 255)), 0);
    });
    // Starts on the drag tracker, where an accepted right drag would be recorded in drags.right.
    platform.PostMouse(kMsgRightButtonDown, 210, 110);
    platform.PostMouse(kMsgMouseMove, 230, 120);
    platform.PostMouse(kMsgRightButtonUp, 230, 120);
    Escape();
    EXPECT_EQ(RunDialog(), 2);
    EXPECT_TRUE(drags.right.empty());
}

// The probe is pressed at 110, 110 and keeps the pointer while it leaves the window. The move to x
// -20 arrives as -20, but the release at the same place arrives as 0.
TEST_F(FilterProcTest, CapturedControlGetsUnclampedMovesAndClampedReleases)
{
    platform.PostMouse(kMsgLeftButtonDown, 110, 110);
    platform.PostCall([this] { EXPECT_EQ(platform.Capture(), window); });
    platform.PostMouse(kMsgMouseMove, -20, 5);
    platform.PostMouse(kMsgLeftButtonUp, -20, 5);
    Escape();
    RunDialog();
    ASSERT_EQ(probe->Count(kSkinMouseMove), 1);
    const auto& events = probe->events;
    // Leaves out the other events the probe gets, such as init and paint, so that the move comes
    // first and the release second.
    std::vector<ProbeControl::Event> pointer;
    for (const auto& e : events)
        if (e.code == kSkinMouseMove || e.code == kSkinLeftUp)
            pointer.push_back(e);
    ASSERT_EQ(pointer.size(), 2u);
    EXPECT_EQ(pointer[0].x, -20);
    EXPECT_EQ(pointer[0].y, 5);
    EXPECT_EQ(pointer[1].x, 0);
    EXPECT_EQ(pointer[1].y, 5);
    // The release also gave the capture back.
    EXPECT_EQ(platform.Capture(), nullptr);
}

// The press raises the flag, and the refresh that follows lowers it again. The later move and
// release find it at 0, so the count stays 1 to the end.
TEST_F(FilterProcTest, ChangedFlagGivesExactlyOneRefresh)
{
    setsChanged = true;
    platform.PostMouse(kMsgLeftButtonDown, 110, 110);
    platform.PostCall([this] {
        EXPECT_EQ(probe->Count(kSkinRefresh), 1);
        EXPECT_EQ(changed, 0);
    });
    platform.PostMouse(kMsgMouseMove, 120, 120);
    platform.PostMouse(kMsgLeftButtonUp, 120, 120);
    Escape();
    RunDialog();
    EXPECT_EQ(probe->Count(kSkinRefresh), 1);
}

TEST_F(FilterProcTest, UpdateRectangleInsideOneButtonRepaintsOnlyThatButton)
{
    platform.PostCall([this] {
        RasterCanvas& canvas = *platform.CanvasOf(window);
        // Forgets the first paint, so that only the coming one is counted.
        canvas.ClearLog();
        const PixelRect inside{305, 255, 310, 260};
        platform.InvalidateRect(window, &inside, false);
    });
    platform.PostCall([this] {
        RasterCanvas& canvas = *platform.CanvasOf(window);
        // Fatal on failure, because the next line reads the first entry.
        ASSERT_EQ(canvas.Blits().size(), 1u);
        EXPECT_EQ(platform.NameOf(canvas.Blits()[0].bitmap), "OK_UP");
        EXPECT_TRUE(canvas.Texts().empty());
        canvas.ClearLog();
        // Across the skin and the button: everything is drawn again.
        const PixelRect across{280, 240, 310, 260};
        platform.InvalidateRect(window, &across, false);
    });
    platform.PostCall([this] {
        RasterCanvas& canvas = *platform.CanvasOf(window);
        ASSERT_FALSE(canvas.Blits().empty());
        EXPECT_EQ(platform.NameOf(canvas.Blits()[0].bitmap), "FILTER_MAIN_BITMAP");
        // The skin, OK, Cancel, the press button and the drag tracker each have a bitmap, which
        // makes five.
        EXPECT_GE(canvas.Blits().size(), 5u);
        EXPECT_EQ(canvas.Texts().size(), 6u);  // three fields, old and new text each
    });
    Escape();
    RunDialog();
}

// Presses bare skin, where only the drag area is hit. From 50, 150 to 60, 145 the pointer goes 10
// right and 5 up, so the window moves to 10, -5 and keeps its width.
TEST_F(FilterProcTest, DragAreaMovesTheWindowByThePointerDistance)
{
    platform.PostMouse(kMsgLeftButtonDown, 50, 150);
    platform.PostMouse(kMsgMouseMove, 60, 145);
    platform.PostCall([this] {
        PixelRect rect{};
        ASSERT_TRUE(platform.GetWindowRect(window, rect));
        EXPECT_EQ(rect.left, 10);
        EXPECT_EQ(rect.top, -5);
        EXPECT_EQ(rect.right - rect.left, 400);
    });
    // A second press during the drag keeps the grab point.
    platform.PostMouse(kMsgRightButtonDown, 80, 160);
    platform.PostCall([this] {
        EXPECT_EQ(dragArea->grabX, 50);
        EXPECT_EQ(dragArea->grabY, 150);
    });
    platform.PostMouse(kMsgLeftButtonUp, 60, 145);
    platform.PostMouse(kMsgMouseMove, 90, 100);
    platform.PostCall([this] {
        PixelRect rect{};
        platform.GetWindowRect(window, rect);
        EXPECT_EQ(rect.left, 10);  // released: no further move
    });
    Escape();
    RunDialog();
}

// The left press at 210, 110 starts the drag, and the right press at 215, 115 is ignored. The move
// to 220, 130 is therefore reported as 10, 20, measured from the first press. After the left
// release a further move gives nothing.
TEST_F(FilterProcTest, DragTrackerReportsOnlyTheFirstButtonsDrag)
{
    platform.PostMouse(kMsgLeftButtonDown, 210, 110);
    platform.PostMouse(kMsgRightButtonDown, 215, 115);
    platform.PostMouse(kMsgMouseMove, 220, 130);
    platform.PostMouse(kMsgLeftButtonUp, 220, 130);
    platform.PostMouse(kMsgMouseMove, 230, 130);
    Escape();
    RunDialog();
    ASSERT_EQ(drags.left.size(), 1u);
    EXPECT_EQ(drags.left[0].x, 10);
    EXPECT_EQ(drags.left[0].y, 20);
    EXPECT_TRUE(drags.right.empty());
}

// The first Enter, with nothing focused, goes to the first field. The fourth leaves the last field
// and must land on the first again within the same message.
TEST_F(FilterProcTest, EnterCyclesTheFocusThroughTheFieldsAndWraps)
{
    const int expected[] = {0, 1, 2, 0, 1};
    for (int step : expected) {
        platform.PostCommand(kIdOk);
        // The step is captured by value, because the check runs long after this loop has ended.
        platform.PostCall([this, step] { EXPECT_EQ(root->focused, fields[step]); });
    }
    Escape();  // first Escape only leaves the field
    platform.PostCall([this] { EXPECT_EQ(root->focused, nullptr); });
    Escape();
    EXPECT_EQ(RunDialog(), 2);
    EXPECT_EQ(outcome, DialogOutcome::Cancelled);
}

// Follows two fields through focus, typing and commit. The first takes whole numbers up to 100;
// the second has one decimal and stores tenths.
TEST_F(FilterProcTest, ClickFocusesAFieldAndTypedDigitsReachItsCallback)
{
    Click(330, 25);
    platform.PostCall([this] {
        EXPECT_EQ(root->focused, fields[0]);
        // Focused: white on black.
        EXPECT_EQ(fields[0]->label->backColour, kBlack);
        EXPECT_EQ(fields[0]->label->textColour, kWhite);
    });
    // The entry grows from 1 to 12 to 123; the last is above the maximum of 100, so it is not
    // reported and the text stays at 12.
    for (uint32_t key : {0x31u, 0x32u, 0x33u})
        platform.PostKey(key);
    platform.PostCall([this] {
        EXPECT_EQ(typed[0], (std::vector<int32_t>{1, 12}));  // 123 is out of range
        EXPECT_STREQ(fields[0]->label->Text(), "12 %");
    });
    // A click on the bare skin takes the focus away and commits.
    Click(50, 150);
    platform.PostCall([this] {
        EXPECT_EQ(root->focused, nullptr);
        EXPECT_EQ(fields[0]->label->backColour, kWhite);
        EXPECT_EQ(fields[0]->label->textColour, kBlack);
    });
    // Numeric pad digit, comma as full stop on the one-decimal field.
    Click(330, 45);
    // These are 9 on the number pad, a comma, 9 and 5. "9" reports 90 and "9.9" reports 99; the 5
    // would add a second decimal and is not taken.
    for (uint32_t key : {0x69u, 0xBCu, 0x39u, 0x35u})
        platform.PostKey(key);
    Escape();
    platform.PostCall([this] { EXPECT_EQ(root->focused, nullptr); });
    Escape();
    EXPECT_EQ(RunDialog(), 2);
    // The first field's list has not grown since its commit, so typing in the second did not reach
    // it.
    EXPECT_EQ(typed[0], (std::vector<int32_t>{1, 12}));
    EXPECT_EQ(typed[1], (std::vector<int32_t>{90, 99}));
    EXPECT_STREQ(fields[1]->label->Text(), "9.9 %");
}

// The field starts at 5. A typed 0 leaves the entry empty and reports nothing, so the single 5 in
// the list comes from the commit that Enter brings.
TEST_F(FilterProcTest, EmptyEntryFallsBackToTheLastAcceptedValueOnCommit)
{
    Click(330, 25);
    platform.PostKey(0x30);  // "0": the empty entry
    platform.PostCommand(kIdOk);
    Escape();
    // The second Escape ends the dialog; the first only takes the focus from the field that Enter
    // moved on to.
    Escape();
    RunDialog();
    // Nothing accepted while typing; the commit reports the old value again.
    EXPECT_EQ(typed[0], (std::vector<int32_t>{5}));
    EXPECT_STREQ(fields[0]->label->Text(), "5 %");
}

// Such a key is answered with 1, as handled, but goes no further than the procedure, so the
// focused field keeps its state and reports no value.
TEST_F(FilterProcTest, KeysWithoutCharacterAreIgnored)
{
    Click(330, 25);
    platform.PostKey(0x70);  // a function key maps to no character
    platform.PostCall([this] {
        EXPECT_EQ(FilterProc(window, kMsgKeyDown, 0x70, 0), 1);
        EXPECT_EQ(fields[0]->entry, 1);  // no key reached the field
    });
    Escape();
    Escape();
    RunDialog();
    EXPECT_TRUE(typed[0].empty());
}

// No Escape is queued here. The run must come back with a result of its own, so that a test which
// forgets to close its dialog fails instead of hanging.
TEST_F(FilterProcTest, ScriptThatRunsOutEndsTheDialogVisibly)
{
    EXPECT_EQ(RunDialog(), HeadlessPlatform::kRanDryResult);
    EXPECT_TRUE(platform.RanDry());
}

}  // namespace
}  // namespace singlefx
