// A whole interactive host call whose dialog runs on the headless platform:
// the selector code, FilterProc, a slider and the OK button together.
#include <gtest/gtest.h>

#include <vector>

#include "EffectModule.h"
#include "FrameworkServices.h"
#include "HeadlessDialogFixture.h"
#include "ParameterBlock.h"
#include "PluginEntry.h"
#include "SkinImageButton.h"
#include "SkinSlider.h"
#include "testing/FakeHost.h"

namespace singlefx {
namespace {

using testing::DescriptorItem;
using testing::FakeHost;

// Runs an interactive host call through the module's own services, so a posted click has to travel
// the full path and come out as a recorded key. A test queues its input first; RunInteractive then
// calls the entry lambda, which passes the effect and ModuleServices() to PluginEntry. The dialog
// is filled by BuildSliderDialog, and the slider writes slot 1, which the host records as kPar1.
// The installed platform is shared state, so a test that swaps it has to put the fixture's one
// back.
constexpr DescriptorKeyID kPar1 = FX_FOURCC('p', 'a', 'r', '1');
constexpr int32_t kDefaults[] = {50};

void LeaveTile(PluginGlobals&, ParameterBlock&) {}

// Skin 400 x 300, a slider on slot 1 at (10, 40), OK at (300, 250).
void BuildSliderDialog(PluginGlobals&, ParameterBlock& block)
{
    DialogBinding& binding = *FilterProcBinding();
    block.skinBitmap = EffectDialog::LoadBitmap(binding, "FILTER_MAIN_BITMAP");
    auto* root =
        new SkinWindow({.width = 400, .height = 300, .flags = kSkinActive}, block.dialogWindow, block.skinBitmap);
    // The slider opens at the value of slot 1 and is given the slot's address, so the block has to
    // outlive the control.
    root->AddChild(new SkinSlider(
        {.place = {.x = 10, .y = 40, .width = 215, .height = 30, .flags = kSkinActive | kSkinOwned, .parent = root},
         .count = 100,
         .step = 1,
         .initial = Slot(block, 1),
         .slot = &Slot(block, 1),
         .changedFlag = &block.changedFlag,
         .thumbWidth = 15,
         .face = {.typeface = "Arial", .weight = 400, .caption = "Size"},
         .window = block.dialogWindow,
         .options = SkinSlider::kValueField,
         .unit = " %"}));
    root->AddChild(new SkinImageButton(
        {.place = {.x = 300, .y = 250, .width = 60, .height = 20, .flags = kSkinActive | kSkinOwned, .parent = root},
         .normalBitmap = EffectDialog::LoadBitmap(binding, "OK_UP"),
         .callback = EffectDialog::OnOk,
         .user2 = &binding}));
    block.rootControl = root;
}

EffectModule SliderEffect()
{
    EffectModule e{};
    e.effectName = "Slider Test";
    e.menuName = "Slider Test...";
    e.category = "zel Tintora! 1.0e";
    e.eventCode = FX_FOURCC('t', 'q', '9', '8');
    e.supportedModes = kSingleEffectModes;
    e.effectWords = 9;
    e.keyCount = 1;
    // Key word 0 belongs to slot 1, as Slot counts it, so the slider's value comes out as the
    // first key.
    e.keyWords[0] = 0;
    e.defaults = kDefaults;
    e.defaultCount = 1;
    e.ProcessTile = LeaveTile;
    e.BuildDialog = BuildSliderDialog;
    return e;
}

class PlatformServicesTest : public HeadlessDialogFixture {
protected:
    void SetUp() override
    {
        HeadlessDialogFixture::SetUp();
        AddButtonArt("OK", 60, 20, Rgb(0, 200, 0), Rgb(0, 80, 0));
    }
    FakeHost::Entry Entry()
    {
        // The lambda captures the fixture and reads its effect on each call, so it may not outlive
        // the test.
        return [this](int16_t selector, void* record, intptr_t* data, int16_t* result) {
            PluginEntry(effect, ModuleServices(), selector, record, data, result);
        };
    }
    EffectModule effect = SliderEffect();
};

TEST_F(PlatformServicesTest, SliderClickThenOkRecordsTheNewValue)
{
    // The 15 pixel thumb leaves 215 - 15 = 200 pixels for 100 positions, 2 pixels each. From the
    // left edge 10 plus half a thumb, 7, another 60 pixels make position 30.
    Click(10 + 7 + 60, 40 + 25);  // position 30
    Click(310, 255);
    FakeHost host(64, 32, 3);
    ASSERT_EQ(host.RunInteractive(Entry()), noErr);
    // The default is 50, so 30 can only come from the click.
    EXPECT_EQ(host.DescriptorItems(), (std::vector<DescriptorItem>{{kPar1, typeInteger, 30}}));
    EXPECT_FALSE(platform.RanDry());
    EXPECT_EQ(platform.LiveBitmapCount(), 0u);  // the dialog's bitmaps were freed
}

TEST_F(PlatformServicesTest, EscapeCancelsTheCall)
{
    Escape();
    FakeHost host(64, 32, 3);
    EXPECT_EQ(host.RunInteractive(Entry()), userCanceledErr);
    EXPECT_EQ(platform.LiveBitmapCount(), 0u);
}

TEST_F(PlatformServicesTest, DialogThatCannotBeCreatedIsReported)
{
    HeadlessPlatform bare;  // knows no "MAINDIALOG"
    ModulePlatform::Set(&bare);
    FakeHost host(64, 32, 3);
    EXPECT_EQ(host.RunInteractive(Entry()), userCanceledErr);
    ASSERT_EQ(bare.MessageBoxes().size(), 1u);
    EXPECT_EQ(bare.MessageBoxes()[0].text, kDialogFailureText);
    ModulePlatform::Set(nullptr);
    ::testing::internal::CaptureStderr();
    // With no platform installed the text goes to stderr, caption first.
    ModuleServices().messages->ShowMessage("dialog failure", "zel Kerfline 1.0");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "zel Kerfline 1.0: dialog failure\n");
    // The local platform ends with this body, while TearDown still disposes of the dialog through
    // the installed one.
    ModulePlatform::Set(&platform);
}

}  // namespace
}  // namespace singlefx
