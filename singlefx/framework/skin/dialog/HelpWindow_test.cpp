/*
 * Drives the help window through a headless platform: messages are posted to the window, pumped,
 * and the results read from the parameter block, the window's canvas and the count of live
 * bitmaps. The fixture supplies two solid-coloured pages, so one pixel tells which page is
 * showing. Most tests open the window through the dialog's help callback and not through
 * HelpWindow::Show directly.
 */
#include "HelpWindow.h"

#include <gtest/gtest.h>

#include <memory>

#include "DialogBinding.h"
#include "EffectDialog.h"
#include "HeadlessPlatform.h"
#include "ModulePlatform.h"
#include "ParameterBlock.h"
#include "SkinWindow.h"

namespace singlefx {
namespace {

// Indexed by page number; entry 0 only fills the place before page 1.
constexpr Colour kPage[3] = {0, Rgb(10, 200, 10), Rgb(200, 10, 10)};

// The platform is declared first and so destroyed last, after the block that holds handles and
// bitmaps from it.
class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModulePlatform::Set(&platform);
        platform.DefineTemplate("HELPDIALOG", 330, 195);
        platform.SetScreenSize({1280, 1024});
        for (int page = 1; page <= 2; ++page)
            platform.AddBitmap("FILTER_HELP_BITMAP" + std::to_string(page), RasterImage(460, 350, kPage[page]));
        block = std::make_unique<HeldParameterBlock>();
        binding.block = block.get();
    }
    void TearDown() override
    {
        // Must come before the platform is unset, because closing goes through ModulePlatform. It
        // does nothing when the test has already closed the window.
        HelpWindow::Close(*block);
        ModulePlatform::Set(nullptr);
    }

    void OpenHelp() { EffectDialog::OnHelp(nullptr, 0, 0, nullptr, 6, &binding); }
    // Posts press and release to the window open at the time of the call, then pumps until both
    // are handled; a click may therefore leave block->helpWindow null.
    void Click(int32_t x, int32_t y)
    {
        const HWindow help = block->helpWindow;
        platform.Post(kMsgLeftButtonDown, 0, PackPoint(x, y), help);
        platform.Post(kMsgLeftButtonUp, 0, PackPoint(x, y), help);
        platform.Pump();
    }
    // (437, 333) falls in the hot spot that starts at (427, 323) and is 20 by 20; (394, 333) falls
    // in the one starting at (384, 323).
    void Next() { Click(437, 333); }
    void Previous() { Click(394, 333); }
    Colour Shown() { return platform.CanvasOf(block->helpWindow)->Image().Pixel(5, 5); }

    HeadlessPlatform platform;
    std::unique_ptr<HeldParameterBlock> block;
    DialogBinding binding;
};

TEST_F(HelpWindowTest, OpensBesideTheScreenCentreOnPageOne)
{
    OpenHelp();
    platform.Pump();
    ASSERT_NE(block->helpWindow, nullptr);
    PixelRect r{};
    ASSERT_TRUE(platform.GetWindowRect(block->helpWindow, r));
    EXPECT_EQ(r.left, 1280 / 2 - 460 / 2 + 80);
    EXPECT_EQ(r.top, 1024 / 2 - 350 / 2 - 80);
    EXPECT_EQ(r.right - r.left, 460);
    EXPECT_EQ(r.bottom - r.top, 350);
    EXPECT_TRUE(platform.IsVisible(block->helpWindow));
    EXPECT_EQ(*platform.TemplateOf(block->helpWindow), "HELPDIALOG");
    EXPECT_EQ(block->helpPage, 1);
    EXPECT_EQ(Shown(), kPage[1]);
    // Both pages are loaded on opening, not when first shown.
    EXPECT_EQ(platform.LiveBitmapCount(), 2u);
}

TEST_F(HelpWindowTest, PagesStopAtBothEnds)
{
    OpenHelp();
    platform.Pump();
    Previous();
    EXPECT_EQ(block->helpPage, 1);
    Next();
    EXPECT_EQ(block->helpPage, 2);
    EXPECT_EQ(Shown(), kPage[2]);
    // Page 3 was never added, so its slot is null and the number stays at 2.
    Next();
    EXPECT_EQ(block->helpPage, 2);
    Previous();
    EXPECT_EQ(block->helpPage, 1);
    EXPECT_EQ(Shown(), kPage[1]);
}

TEST_F(HelpWindowTest, CloseFreesPagesAndTreeAndReopenStartsAfresh)
{
    OpenHelp();
    platform.Pump();
    Next();
    // Kept because closing clears the handle in the block.
    const HWindow first = block->helpWindow;
    Click(419, 333);  // the close mark
    EXPECT_TRUE(platform.IsDestroyed(first));
    EXPECT_EQ(block->helpWindow, nullptr);
    EXPECT_EQ(block->helpRoot, nullptr);
    // The tree deletes itself from under its own click here: the close mark is one of its
    // controls.
    EXPECT_EQ(platform.LiveBitmapCount(), 0u);

    OpenHelp();
    platform.Pump();
    EXPECT_NE(block->helpWindow, first);
    EXPECT_EQ(block->helpPage, 1);
    EXPECT_EQ(Shown(), kPage[1]);
    EXPECT_EQ(platform.LiveBitmapCount(), 2u);
}

// Escape and the window manager's close both arrive as the cancel command;
// Enter leaves the window open.
TEST_F(HelpWindowTest, CancelCommandClosesTheWindowAndEnterDoesNot)
{
    OpenHelp();
    platform.Pump();
    const HWindow help = block->helpWindow;
    // The Enter command reaches the same handler but has another id, so it is left unhandled.
    platform.Post(kMsgCommand, kIdOk, 0, help);
    platform.Pump();
    EXPECT_EQ(block->helpWindow, help);
    platform.Post(kMsgCommand, kIdCancel, 0, help);
    platform.Pump();
    EXPECT_TRUE(platform.IsDestroyed(help));
    EXPECT_EQ(block->helpWindow, nullptr);
    EXPECT_EQ(block->helpRoot, nullptr);
    EXPECT_EQ(platform.LiveBitmapCount(), 0u);
}

TEST_F(HelpWindowTest, SecondHelpClickWhileOpenDoesNothing)
{
    OpenHelp();
    const HWindow help = block->helpWindow;
    OpenHelp();
    EXPECT_EQ(block->helpWindow, help);
    // One window and two live bitmaps show that the second click neither created a window nor
    // loaded the pages again.
    EXPECT_EQ(platform.Windows().size(), 1u);
    EXPECT_EQ(platform.LiveBitmapCount(), 2u);
}

TEST_F(HelpWindowTest, DraggingThePageMovesTheWindow)
{
    OpenHelp();
    platform.Pump();
    const HWindow help = block->helpWindow;
    // The press at (100, 100) misses the hot spots. The pointer then moves by +10 and -5, so the
    // window goes from (490, 257) to (500, 252).
    platform.Post(kMsgLeftButtonDown, 0, PackPoint(100, 100), help);
    platform.Post(kMsgMouseMove, 0, PackPoint(110, 95), help);
    platform.Post(kMsgLeftButtonUp, 0, PackPoint(110, 95), help);
    platform.Pump();
    PixelRect r{};
    ASSERT_TRUE(platform.GetWindowRect(help, r));
    EXPECT_EQ(r.left, 490 + 10);
    EXPECT_EQ(r.top, 257 - 5);
    EXPECT_EQ(block->helpPage, 1);
    // The release must give up the capture taken on the press.
    EXPECT_EQ(platform.Capture(), nullptr);
}

TEST_F(HelpWindowTest, EndingDialogClosesTheWindow)
{
    OpenHelp();
    const HWindow help = block->helpWindow;
    // Called directly, as the dialog's disposal does, with no messages pumped: the cleanup must be
    // complete when Close returns.
    HelpWindow::Close(*block);
    EXPECT_TRUE(platform.IsDestroyed(help));
    EXPECT_EQ(block->helpWindow, nullptr);
    EXPECT_EQ(block->helpRoot, nullptr);
    EXPECT_EQ(platform.LiveBitmapCount(), 0u);
}

// The template is present, so the missing first page alone must keep the window from being
// created.
TEST_F(HelpWindowTest, PlugInWithoutHelpPagesOpensNothing)
{
    HeadlessPlatform bare;
    bare.DefineTemplate("HELPDIALOG", 330, 195);
    ModulePlatform::Set(&bare);
    OpenHelp();
    EXPECT_EQ(block->helpWindow, nullptr);
    EXPECT_TRUE(bare.Windows().empty());
    // The local platform dies at the end of this test, so the fixture's one has to be current
    // again for TearDown.
    ModulePlatform::Set(&platform);
}

}  // namespace
}  // namespace singlefx
