/*
 * Tests the headless window platform by scripting input and answers in advance, then comparing
 * results and logs. The fixture defines one template, BOX, and points a global at its record,
 * through which the window procedure logs each message it gets. Scripts must be queued before the
 * modal call, which returns only once the dialog has ended.
 */
#include "HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <vector>

namespace singlefx {
namespace {

struct Seen {
    std::vector<uint32_t> messages;
    HeadlessPlatform* platform = nullptr;
    intptr_t endWith = 0;
};
// Recorder is a plain function without a context argument of its own, so it reaches the current
// test's record through this pointer. It must be set before a window is created.
Seen* seen = nullptr;

intptr_t Recorder(HWindow window, uint32_t message, uintptr_t wParam, intptr_t)
{
    seen->messages.push_back(message);
    // BeginPaint clears the pending update area, as the invalidation test shows.
    if (message == kMsgPaint)
        seen->platform->BeginPaint(window);
    // The command's wParam becomes the dialog result, which lets a test choose what DialogBoxParam
    // returns.
    if (message == kMsgCommand)
        seen->platform->EndDialog(window, static_cast<intptr_t>(wParam));
    return 1;
}

class HeadlessPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        record.platform = &platform;
        seen = &record;
        platform.DefineTemplate("BOX", 50, 40);
    }
    void TearDown() override { seen = nullptr; }
    HeadlessPlatform platform;
    Seen record;
};

TEST_F(HeadlessPlatformTest, ModalDialogInitialisesPaintsRunsTheScriptAndEnds)
{
    platform.PostMouse(kMsgMouseMove, 3, 4);
    // The 7 travels as wParam to Recorder, from there to EndDialog, and comes back as the result
    // of DialogBoxParam.
    platform.PostCommand(7);
    EXPECT_EQ(platform.DialogBoxParam("BOX", nullptr, Recorder, nullptr), 7);
    const std::vector<uint32_t> expected = {kMsgInitDialog, kMsgPaint, kMsgMouseMove, kMsgCommand, kMsgDestroy};
    EXPECT_EQ(record.messages, expected);
    EXPECT_FALSE(platform.RanDry());
}

TEST_F(HeadlessPlatformTest, UnknownTemplateFailsAndEmptyScriptEndsTheDialog)
{
    // An unknown template yields 0 before the procedure sees a single message, while a known one
    // with no script ends with the ran-dry result.
    EXPECT_EQ(platform.DialogBoxParam("NONE", nullptr, Recorder, nullptr), 0);
    EXPECT_TRUE(record.messages.empty());
    EXPECT_EQ(platform.DialogBoxParam("BOX", nullptr, Recorder, nullptr), HeadlessPlatform::kRanDryResult);
    EXPECT_TRUE(platform.RanDry());
}

TEST_F(HeadlessPlatformTest, InvalidationCollectsOneUpdateRectangle)
{
    const HWindow w = platform.CreateDialogParam("BOX", nullptr, Recorder, nullptr);
    PixelRect update{};
    ASSERT_TRUE(platform.GetUpdateRect(w, update));  // a new window is all invalid
    // Without this the window would still be wholly invalid, and the union below could not show
    // the two small rectangles.
    platform.BeginPaint(w);
    EXPECT_FALSE(platform.GetUpdateRect(w, update));
    const PixelRect a{5, 5, 10, 10};
    const PixelRect b{20, 2, 30, 8};
    platform.InvalidateRect(w, &a, false);
    platform.InvalidateRect(w, &b, false);
    // The update area is the bounding box of both: left min(5, 20), top min(5, 2), right max(10,
    // 30), bottom max(10, 8).
    ASSERT_TRUE(platform.GetUpdateRect(w, update));
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.top, 2);
    EXPECT_EQ(update.right, 30);
    EXPECT_EQ(update.bottom, 10);
    platform.DestroyWindow(w);
    EXPECT_TRUE(platform.IsDestroyed(w));
    EXPECT_EQ(platform.GetDC(w), nullptr);
}

TEST_F(HeadlessPlatformTest, MoveWindowResizesItsCanvas)
{
    const HWindow w = platform.CreateDialogParam("BOX", nullptr, Recorder, nullptr);
    EXPECT_TRUE(platform.MoveWindow(w, 100, 50, 80, 20, false));
    PixelRect rect{};
    platform.GetWindowRect(w, rect);
    EXPECT_EQ(rect.left, 100);
    // Arguments are position then size, so bottom is 50 + 20 = 70, and the canvas takes the new
    // width 80 in place of the template's 50.
    EXPECT_EQ(rect.bottom, 70);
    EXPECT_EQ(platform.CanvasOf(w)->Image().Width(), 80);
}

TEST_F(HeadlessPlatformTest, BitmapsAreNewOnEveryLoadAndCounted)
{
    platform.AddBitmap("PIC", RasterImage(4, 3, kBlack));
    EXPECT_TRUE(platform.HasBitmap("PIC"));
    EXPECT_EQ(platform.LoadBitmap("MISSING"), nullptr);
    const HBitmap a = platform.LoadBitmap("PIC");
    const HBitmap b = platform.LoadBitmap("PIC");
    // Two loads of one name give separate handles, and each needs its own DeleteBitmap before the
    // live count returns to 0.
    EXPECT_NE(a, b);
    EXPECT_EQ(platform.BitmapSize(a).width, 4);
    EXPECT_EQ(platform.BitmapSize(a).height, 3);
    EXPECT_EQ(platform.NameOf(b), "PIC");
    EXPECT_EQ(platform.LiveBitmapCount(), 2u);
    platform.DeleteBitmap(a);
    platform.DeleteBitmap(b);
    EXPECT_EQ(platform.LiveBitmapCount(), 0u);
}

TEST_F(HeadlessPlatformTest, BoxesAndChoosersAnswerFromTheScript)
{
    platform.AnswerMessageBox(2);
    EXPECT_EQ(platform.MessageBox(nullptr, "text", "caption"), 2);
    // With the scripted answers used up the box returns 1, and the call is still logged.
    EXPECT_EQ(platform.MessageBox(nullptr, "again", "c"), 1);
    ASSERT_EQ(platform.MessageBoxes().size(), 2u);
    EXPECT_EQ(platform.MessageBoxes()[0].text, "text");
    EXPECT_EQ(platform.MessageBoxes()[0].caption, "caption");
    std::string path = "proposed.zel";
    platform.AnswerFileDialog(std::string("/tmp/x.zel"));
    // Answers are used in order, and nullopt plays a cancelled dialog.
    platform.AnswerFileDialog(std::nullopt);
    EXPECT_TRUE(platform.ChooseFile(nullptr, FileDialogMode::kSave, "*.zel", path));
    EXPECT_EQ(path, "/tmp/x.zel");
    EXPECT_FALSE(platform.ChooseFile(nullptr, FileDialogMode::kOpen, "*.zel", path));
    // The log keeps the path as it was passed in, although the call then overwrote the caller's
    // string.
    EXPECT_EQ(platform.FileDialogs()[0].proposed, "proposed.zel");
    Colour colour = 0;
    EXPECT_FALSE(platform.ChooseColour(nullptr, colour));
    EXPECT_EQ(platform.MapVirtualKeyToChar(0x41), unsigned{'A'});
    EXPECT_EQ(platform.MapVirtualKeyToChar(0xBC), unsigned{','});
    EXPECT_EQ(platform.MapVirtualKeyToChar(0x60), 0u);
}

}  // namespace
}  // namespace singlefx
