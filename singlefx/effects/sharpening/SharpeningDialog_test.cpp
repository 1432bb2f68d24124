// The sharpening dialogs' control tables on the shared dialog, run on the
// headless window system with the project's artwork: the print size
// sliders keep the image's aspect without telling each other, the eye
// distance widens and narrows both, and shows the second picture set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "HeadlessPlatform.h"
#include "ModulePlatform.h"
#include "PlatformDialogRunner.h"
#include "PluginCatalogue.h"
#include "RasterCanvas.h"
#include "SettingsFile.h"
#include "SharpeningControls.h"
#include "SkinArtwork.h"
#include "SkinPictureSelector.h"
#include "SkinSlider.h"
#include "SkinWindow.h"

namespace singlefx::sharpening {
namespace {

// Runs the sharpening control tables in a real dialog on a headless platform, and the settings
// files through writing and reading. The fixture prepares platform, filter record and parameter
// block; each dialog test then posts its checks as a call and enters Run, so that they execute
// while the dialog and its controls exist. The settings test needs no dialog and works on a file
// in the temporary directory.
constexpr SettingsLayout kInkjetSettings = SettingsLayoutOf(FindPlugin("edgefx1"));
// Carries the table to BuildUnderTest, whose signature has no parameter for it, so it must be set
// before the dialog runs. The span owns nothing; the tables it views have static storage.
std::span<const ControlSpec> controlsUnderTest;

void BuildUnderTest(PluginGlobals& globals, ParameterBlock& block)
{
    BuildStandardDialog(globals, block, controlsUnderTest, kInkjetSettings);
}

void NoTile(PluginGlobals&, ParameterBlock&) {}

class SharpeningDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModulePlatform::Set(&platform);
        SetSkinBuild(SkinBuild::kSharpening);
        platform.SetScreenSize({1024, 768});
        platform.DefineTemplate("MAINDIALOG", 500, 430);
        for (const std::string& name : SkinBitmapNames())
            platform.AddBitmap(name, *FindSkinBitmap(name.c_str()));
        std::memset(&record, 0, sizeof record);
        record.filterRect = Rect{0, 0, 2000, 3000};
        // The aspect is 3000 / 2000 = 1.5, and the expected width and height pairs below rest on
        // it.
        record.imageSize = Point{2000, 3000};  // v, h: 3000 x 2000 pixels
        std::memset(&globals, 0, sizeof globals);
        globals.record = &record;
        globals.sharpening = true;
        block = std::make_unique<HeldParameterBlock>(true);
        block->globals = &globals;
        // The last two values are the print width and height in tenths of an inch: 100 * 2000 /
        // 3000 truncates to 66, so the pair already fits the image.
        const int32_t slots[] = {2, 1, 2, 4, 2, 1, 100, 66};
        std::memcpy(block->effect, slots, sizeof slots);
        effect = MakeEffectModule(FindPlugin("edgefx1"), NoTile, BuildUnderTest);
        controlsUnderTest = ControlsOf("edgefx1");
    }
    // Disposes of the dialog while the platform is still set, then puts back the module-wide
    // platform and skin build for the tests that follow.
    void TearDown() override
    {
        runner.DisposeDialog(*block);
        ModulePlatform::Set(nullptr);
        SetSkinBuild(SkinBuild::kGeneral);
    }

    // Posts Cancel before entering the dialog, so that the run ends without a user. A test has to
    // post its checks before calling this.
    void Run()
    {
        platform.PostCommand(kIdCancel);
        runner.RunMainDialog(globals, *block, effect);
    }

    // Finds the slider by the address of the slot it is bound to, not by label or place. It walks
    // the root control's children, so the dialog must be built; null means that no slider has that
    // slot.
    SkinSlider* SliderOn(int slot) const
    {
        for (const SkinChildNode& node : block->rootControl->Children())
            if (auto* s = dynamic_cast<SkinSlider*>(node.child); s != nullptr && s->slot == &Slot(*block, slot))
                return s;
        return nullptr;
    }
    SkinPictureSelector* SelectorOn(int slot) const
    {
        for (const SkinChildNode& node : block->rootControl->Children())
            if (auto* s = dynamic_cast<SkinPictureSelector*>(node.child);
                s != nullptr && s->slot == &Slot(*block, slot))
                return s;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the platform outlives the runner and the block.
    HeadlessPlatform platform;
    FilterRecord record;
    PluginGlobals globals;
    std::unique_ptr<HeldParameterBlock> block;
    EffectModule effect;
    PlatformDialogRunner runner;
};

TEST_F(SharpeningDialogTest, PrintSizeKeepsTheAspectAndEyeDistanceSetsTheRange)
{
    std::vector<std::string> failures;
    platform.PostCall([&] {
        SkinSlider* width = SliderOn(kPrintWidthSlot);
        SkinSlider* height = SliderOn(kPrintHeightSlot);
        SkinPictureSelector* distance = SelectorOn(2);
        // A failed ASSERT leaves only this lambda; the posted Cancel still closes the dialog.
        ASSERT_TRUE(width != nullptr && height != nullptr && distance != nullptr);
        EXPECT_EQ(width->y, 125);
        EXPECT_EQ(height->y, 155);
        // Positions 0 to 157: the opening's 15.7 inches stay.
        EXPECT_EQ(width->count, 158u);
        EXPECT_EQ(Slot(*block, kPrintWidthSlot), 100);

        // The linked height follows as 50 / 1.5, truncated to 33.
        width->SetPosition(50, 1);
        EXPECT_EQ(Slot(*block, kPrintHeightSlot), 33);
        // Away and back: 33 x 1.5 gives 49, not the 50 the width came from.
        height->SetPosition(40, 1);
        height->SetPosition(33, 1);
        EXPECT_EQ(Slot(*block, kPrintWidthSlot), 49);

        // Distance 5 raises the last position to 1575, and the height follows the width at 1575 /
        // 1.5 = 1050.
        distance->SelectValue(5, 1);
        EXPECT_EQ(width->count, 1576u);
        EXPECT_EQ(height->count, 1576u);
        width->SetPosition(1575, 1);
        EXPECT_EQ(Slot(*block, kPrintWidthSlot), 1575);
        EXPECT_EQ(Slot(*block, kPrintHeightSlot), 1050);
        distance->SelectValue(3, 1);
        EXPECT_EQ(width->count, 316u);
        // Both sizes lie above the new end of 157, so both stop there and the aspect is not kept.
        distance->SelectValue(1, 1);
        EXPECT_EQ(Slot(*block, kPrintWidthSlot), 157);
        EXPECT_EQ(Slot(*block, kPrintHeightSlot), 157);
        EXPECT_EQ(Slot(*block, 2), 1);
    });
    Run();
}

// The choice button shows the second set's picture of the slot's value,
// right-aligned above the selector's line.
TEST_F(SharpeningDialogTest, EyeDistanceShowsTheSecondPictureSet)
{
    // Set before Run, so that the dialog is first drawn with this value.
    Slot(*block, 2) = 4;
    const RasterImage* second = FindSkinBitmap("FILTER_BUTTONUP2_BITMAP4");
    const RasterImage* first = FindSkinBitmap("FILTER_BUTTONUP_BITMAP2");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, nullptr);
    // No mismatch count can be -1, so the checks after Run also fail if the posted call did not
    // get as far as counting.
    int32_t secondMismatches = -1;
    int32_t profileMismatches = -1;
    platform.PostCall([&] {
        const RasterImage& shown = platform.CanvasOf(block->dialogWindow)->Image();
        const auto mismatches = [&](const RasterImage& picture, int32_t y) {
            // The picture's last column falls on x = 17 + 186 = 203, whatever its width: one 20
            // pixels wide starts at 184. Its last row falls on y + 16.
            const int32_t left = 17 + 186 - picture.Width() + 1;
            const int32_t top = y + 17 - picture.Height();
            int32_t n = 0;
            for (int32_t py = 0; py < picture.Height(); ++py)
                for (int32_t px = 0; px < picture.Width(); ++px)
                    n += shown.Pixel(left + px, top + py) != picture.Pixel(px, py);
            return n;
        };
        secondMismatches = mismatches(*second, 245);
        profileMismatches = mismatches(*first, 275);
    });
    Run();
    EXPECT_EQ(secondMismatches, 0);
    EXPECT_EQ(profileMismatches, 0) << "Personal Profile keeps the first set";
    EXPECT_EQ(Slot(*block, 2), 4);
}

// A settings file carries the plug-in's slots under its own name and
// never the print size; another sharpening plug-in's file is refused.
TEST(SharpeningSettings, FilesRoundTripTheSlotsWithoutThePrintSize)
{
    const std::string path = ::testing::TempDir() + "sharpening-settings.zel";
    struct Case {
        const char* plugin;
        size_t bytes;
    };
    // The expected size is 84 bytes plus 4 for each stored slot: four, six and one slots here.
    for (const Case c : {Case{"edgefx1", 84 + 16}, Case{"edgefx2", 84 + 24}, Case{"edgefx5", 84 + 4}}) {
        const SettingsLayout layout = SettingsLayoutOf(FindPlugin(c.plugin));
        auto block = std::make_unique<HeldParameterBlock>(true);
        const int32_t saved[] = {3, 5, 0, 350, 4, 9, 120, 80};
        std::memcpy(block->effect, saved, sizeof saved);
        SettingsFile out(path, *block, layout);
        ASSERT_EQ(out.Write(), 1) << c.plugin;
        EXPECT_EQ(out.FileSize(), c.bytes) << c.plugin;

        // Different values in the block show which words Read restores: slots beyond the layout's
        // count must stay 1, and the print size must stay 30 by 20.
        const int32_t changed[] = {1, 1, 1, 1, 1, 1, 30, 20};
        std::memcpy(block->effect, changed, sizeof changed);
        SettingsFile in(path, *block, layout);
        ASSERT_EQ(in.Read(), 1) << c.plugin;
        for (int32_t k = 0; k < 6; ++k)
            EXPECT_EQ(block->effect[k], k < layout.slotCount ? saved[k] : 1) << c.plugin << " slot " << k + 1;
        EXPECT_EQ(block->effect[kPrintWidthWord], 30) << c.plugin;
        EXPECT_EQ(block->effect[kPrintHeightWord], 20) << c.plugin;
    }
    // The loop's last pass left the file written for edgefx5, so the layout of edgefx3 must refuse
    // it with a message naming the filter that wrote it.
    auto block = std::make_unique<HeldParameterBlock>(true);
    SettingsFile foreign(path, *block, SettingsLayoutOf(FindPlugin("edgefx3")));
    EXPECT_EQ(foreign.Read(), 0);
    EXPECT_EQ(foreign.ErrorText(), "This file was created by the\n Kerfline1.0 Internet (Autoscan) filter!");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace singlefx::sharpening
