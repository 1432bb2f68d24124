// The Sunshine dialogs on the headless window system: the column of each
// plug-in, the Prefilter slider bringing a slot no name stands for back
// into its names, and Sunshine (quick) writing its fixed slots again.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "HeadlessPlatform.h"
#include "ModulePlatform.h"
#include "PlatformDialogRunner.h"
#include "PluginCatalogue.h"
#include "SkinPictureSelector.h"
#include "SkinSlider.h"
#include "SkinWindow.h"
#include "SunshineControls.h"

namespace singlefx::sunshine {
namespace {

// Runs the dialogs of both plug-ins on a headless platform and checks the controls and slot values
// they leave behind. A test hands Run a column and seven starting values; Run stores them, queues
// a cancel and starts the dialog, whose controls come from Build. The root control stays on the
// block afterwards, so the tests can read positions and slot pointers from it until TearDown
// disposes the dialog.
constexpr SettingsLayout kSettings = SettingsLayoutOf(FindPlugin("tonefx01"));
// Build receives only the globals and the block, so the column and the flag below reach it through
// these variables, which Run sets before the dialog starts. The span owns nothing; it views the
// constant arrays of SunshineControls.h.
std::span<const ControlSpec> column;
bool quick = false;

void Build(PluginGlobals& globals, ParameterBlock& block)
{
    // The fixed values go in before the controls are built, the order the quick module's own
    // BuildDialog keeps.
    if (quick)
        WriteQuickFixedSlots(block);
    BuildStandardDialog(globals, block, column, kSettings);
}

void NoTile(PluginGlobals&, ParameterBlock&) {}

class SunshineDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModulePlatform::Set(&platform);
        platform.SetScreenSize({1024, 768});
        platform.DefineTemplate("MAINDIALOG", 500, 430);
        platform.AddBitmap("FILTER_MAIN_BITMAP", RasterImage(500, 430, Rgb(200, 200, 200)));
        for (int i = 1; i <= 4; ++i) {
            platform.AddBitmap("FILTER_BUTTONUP_BITMAP" + std::to_string(i), RasterImage(20, 10, Rgb(10, 10, 10)));
            platform.AddBitmap("FILTER_BUTTONDOWN_BITMAP" + std::to_string(i), RasterImage(20, 10, Rgb(9, 9, 9)));
        }
        std::memset(&record, 0, sizeof record);
        record.filterRect = Rect{0, 0, 100, 100};
        record.imageSize = Point{100, 100};
        std::memset(&globals, 0, sizeof globals);
        globals.record = &record;
        block = std::make_unique<HeldParameterBlock>();
        block->globals = &globals;
        effect = MakeEffectModule(FindPlugin("tonefx01"), NoTile, Build);
    }
    void TearDown() override
    {
        // Disposal comes first, while the headless platform is still installed and the block still
        // exists.
        runner.DisposeDialog(*block);
        ModulePlatform::Set(nullptr);
    }
    void Run(std::span<const ControlSpec> controls, bool isQuick, const std::vector<int32_t>& slots)
    {
        column = controls;
        quick = isQuick;
        // Slots count from 1: slots[0] goes to slot 1.
        for (size_t i = 0; i < slots.size(); ++i)
            Slot(*block, int(i) + 1) = slots[i];
        // The cancel must already be queued, as no later line here could send it while the dialog
        // runs.
        platform.PostCommand(kIdCancel);
        runner.RunMainDialog(globals, *block, effect);
    }
    // Picks the root's direct children of one type by dynamic_cast, in child order. The pointers
    // are borrowed and end with the dialog.
    template <class Control>
    std::vector<Control*> All() const
    {
        std::vector<Control*> found;
        for (const SkinChildNode& node : block->rootControl->Children())
            if (auto* c = dynamic_cast<Control*>(node.child))
                found.push_back(c);
        return found;
    }

    HeadlessPlatform platform;
    FilterRecord record;
    PluginGlobals globals;
    std::unique_ptr<HeldParameterBlock> block;
    EffectModule effect;
    PlatformDialogRunner runner;
};

TEST_F(SunshineDialogTest, SunshineColumnAndAPrefilterBeyondTheNames)
{
    // 99 lies past the eight prefilter names, numbered 0 to 7, so slot 1 must come back as 7.
    Run(kSunshineControls, false, {99, 50, 12, 75, 3, 30, 40});
    ASSERT_NE(block->rootControl, nullptr);
    const std::vector<SkinPictureSelector*> selectors = All<SkinPictureSelector>();
    ASSERT_EQ(selectors.size(), 1u);
    EXPECT_EQ(selectors[0]->y, 155);
    EXPECT_EQ(selectors[0]->slot, &Slot(*block, 5));
    EXPECT_EQ(Slot(*block, 5), 3) << "the selector keeps the algorithm";
    const std::vector<SkinSlider*> sliders = All<SkinSlider>();
    // The order is that of kSunshineControls without its selector: slot 7 at 95 first, slot 2 at
    // 275 last.
    const int32_t slotOf[] = {7, 6, 4, 3, 1, 2};
    const int32_t yOf[] = {95, 125, 185, 215, 245, 275};
    ASSERT_EQ(sliders.size(), std::size(slotOf));
    for (size_t i = 0; i < sliders.size(); ++i) {
        EXPECT_EQ(sliders[i]->y, yOf[i]) << i;
        EXPECT_EQ(sliders[i]->slot, &Slot(*block, slotOf[i])) << i;
    }
    EXPECT_EQ(Slot(*block, 1), kPrefilterCount - 1) << "the slider brings the slot back to its last name";
    EXPECT_EQ(Slot(*block, 4), 75);
}

TEST_F(SunshineDialogTest, QuickWritesItsFixedSlotsAndShowsTwoSliders)
{
    // Each 9 sits in a slot the quick plug-in must overwrite; 90 and 20 sit in its recorded slots
    // 3 and 5 and must survive.
    Run(kQuickControls, true, {9, 9, 90, 9, 20, 9, 9});
    const std::vector<SkinSlider*> sliders = All<SkinSlider>();
    ASSERT_EQ(sliders.size(), 2u);
    EXPECT_EQ(sliders[0]->slot, &Slot(*block, 3));
    EXPECT_EQ(sliders[1]->slot, &Slot(*block, 5));
    EXPECT_TRUE(All<SkinPictureSelector>().empty());
    const int32_t expected[] = {2, 15, 90, 0, 20, 50, 40};
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(Slot(*block, k), expected[k - 1]) << "slot " << k;
}

}  // namespace
}  // namespace singlefx::sunshine
