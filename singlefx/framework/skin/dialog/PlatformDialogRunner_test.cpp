// The selector code's seams served by the platform: the effect dialog over
// a real parameter block, and message boxes.
#include "PlatformDialogRunner.h"

#include <gtest/gtest.h>

#include <cstring>

#include "EffectModule.h"
#include "HelpWindow.h"
#include "HeadlessDialogFixture.h"
#include "ParameterBlock.h"
#include "PlatformMessageBoxSink.h"
#include "SkinImageButton.h"

namespace singlefx {
namespace {

// A minimal effect builder. It receives no binding, so it takes the running dialog's from
// FilterProcBinding. It loads two bitmaps, the background and the button's normal picture, which
// is the count the first test expects.
void BuildOkOnly(PluginGlobals&, ParameterBlock& block)
{
    DialogBinding& binding = *FilterProcBinding();
    block.skinBitmap = EffectDialog::LoadBitmap(binding, "FILTER_MAIN_BITMAP");
    auto* root =
        new SkinWindow({.width = 400, .height = 300, .flags = kSkinActive}, block.dialogWindow, block.skinBitmap);
    root->AddChild(new SkinImageButton(
        {.place = {.x = 300, .y = 250, .width = 60, .height = 20, .flags = kSkinActive | kSkinOwned, .parent = root},
         .normalBitmap = EffectDialog::LoadBitmap(binding, "OK_UP"),
         .callback = EffectDialog::OnOk,
         .user2 = &binding}));
    // Storing the root in the block hands it to DisposeDialog, which deletes it.
    block.rootControl = root;
}

class PlatformDialogRunnerTest : public HeadlessDialogFixture {
protected:
    void SetUp() override
    {
        HeadlessDialogFixture::SetUp();
        AddButtonArt("OK", 60, 20, Rgb(0, 200, 0), Rgb(0, 80, 0));
        // Starts both structures from zero, so a test sets only the members it needs; BuildDialog
        // is the one every test here shares.
        std::memset(&globals, 0, sizeof globals);
        std::memset(&effect, 0, sizeof effect);
        effect.BuildDialog = BuildOkOnly;
    }
    HeldParameterBlock block;
    PluginGlobals globals;
    EffectModule effect;
    PlatformDialogRunner runner;
};

TEST_F(PlatformDialogRunnerTest, OkEndsTheDialogAndDisposeFreesTreeAndBitmaps)
{
    // Preset to the opposite of the expected result, so the check below proves that the dialog
    // wrote it.
    block.dialogOutcome = DialogOutcome::Cancelled;
    // Input is queued before the run, since RunMainDialog blocks until the dialog ends. (310, 255)
    // lies inside the button at (300, 250), which is 60 by 20.
    Click(310, 255);
    EXPECT_EQ(runner.RunMainDialog(globals, block, effect), 1);
    EXPECT_EQ(block.dialogOutcome, DialogOutcome::Ok);
    EXPECT_NE(block.dialogWindow, nullptr);
    // Tree and bitmaps are still there after the run; only DisposeDialog releases them.
    ASSERT_NE(block.rootControl, nullptr);
    EXPECT_EQ(platform.LiveBitmapCount(), 2u);
    runner.DisposeDialog(block);
    EXPECT_EQ(block.rootControl, nullptr);
    EXPECT_EQ(block.bitmapList, nullptr);
    EXPECT_EQ(platform.LiveBitmapCount(), 0u);
}

// Three results are told apart by the return value: 1 for OK, 2 for cancel and 0 when the dialog
// could not be created.
TEST_F(PlatformDialogRunnerTest, EscapeCancelsAndAMissingTemplateFails)
{
    block.dialogOutcome = DialogOutcome::Ok;
    platform.PostCommand(kIdCancel);
    EXPECT_EQ(runner.RunMainDialog(globals, block, effect), 2);
    EXPECT_EQ(block.dialogOutcome, DialogOutcome::Cancelled);
    runner.DisposeDialog(block);
    // A platform with no templates. The run fails before any builder is called, so the root stays
    // null.
    HeadlessPlatform bare;
    ModulePlatform::Set(&bare);
    EXPECT_EQ(runner.RunMainDialog(globals, block, effect), 0);
    EXPECT_EQ(block.rootControl, nullptr);
    // The bare platform is a local, so the fixture's one is put back before it goes out of scope.
    ModulePlatform::Set(&platform);
}

// The windows carry titles a user reads: the effect's name, and the help
// window's says whose help it is.
TEST_F(PlatformDialogRunnerTest, TheDialogAndItsHelpWindowAreTitledByTheEffect)
{
    effect.effectName = "Contrast Filter: Green";
    platform.DefineTemplate("HELPDIALOG", 330, 195);
    platform.AddBitmap("FILTER_HELP_BITMAP1", RasterImage(460, 350, kSkinColour));
    // The call is queued ahead of the cancel command, so it runs while the dialog is open and its
    // window has a title to read. The help title is built from that title plus " Help".
    platform.PostCall([this] {
        EXPECT_EQ(platform.GetWindowText(block.dialogWindow), "Contrast Filter: Green");
        HelpWindow::Show(block);
        ASSERT_NE(block.helpWindow, nullptr);
        EXPECT_EQ(platform.GetWindowText(block.helpWindow), "Contrast Filter: Green Help");
    });
    platform.PostCommand(kIdCancel);
    EXPECT_EQ(runner.RunMainDialog(globals, block, effect), 2);
    // The help window was left open by the call above; disposal closes it before the block goes
    // away.
    runner.DisposeDialog(block);
}

// Uses its own platform and no dialog fixture, since a message box needs neither template nor
// block.
TEST(PlatformMessageBoxSinkTest, ShowsABoxWithoutOwner)
{
    HeadlessPlatform platform;
    ModulePlatform::Set(&platform);
    PlatformMessageBoxSink sink;
    sink.ShowMessage("dialog failure", "zel Kerfline 1.0");
    // Unset before the checks, which read the local platform directly; the last call below then
    // runs with no platform at all.
    ModulePlatform::Set(nullptr);
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].owner, nullptr);
    EXPECT_EQ(platform.MessageBoxes()[0].text, "dialog failure");
    EXPECT_EQ(platform.MessageBoxes()[0].caption, "zel Kerfline 1.0");
    sink.ShowMessage("nobody listens", "x");  // no platform: nothing happens
}

}  // namespace
}  // namespace singlefx
