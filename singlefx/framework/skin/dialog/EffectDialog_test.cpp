// Save, Load and Help of the effect dialog, run through the dialog
// procedure on the headless window system with a real parameter block.
#include "EffectDialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessDialogFixture.h"
#include "ParameterBlock.h"
#include "SettingsFile.h"
#include "SkinHotSpot.h"
#include "SkinLabel.h"
#include "SkinSlider.h"

namespace singlefx {
namespace {

namespace fs = std::filesystem;

// Repeats the filter text of EffectDialog.cpp, where it is local to that file; a change there must
// be made here too.
constexpr const char* kFilter = "zel filterfiles {*.zel}|*.zel|All files {*.*}|*.*";

// A file that cannot be opened gives an empty vector, so a size check on the result fails instead
// of throwing.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A dialog with two sliders, a save spot and a load spot over a real parameter block. Tests queue
// file box answers and clicks first; the queued steps take effect when RunDialog runs the script.
class EffectDialogSettingsTest : public HeadlessDialogFixture {
protected:
    void SetUp() override
    {
        HeadlessDialogFixture::SetUp();
        // The process id and the test's name keep runs at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("sfx-dialog-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        UseBlock(false);
        // Reads the block only when the dialog is built, so a test may still swap it through
        // UseBlock before RunDialog.
        build = [this](SkinWindow& r) {
            for (int k = 0; k < 2; ++k) {
                // Slider k edits slot k + 1: the first starts at 30 from slot 1, the second at 70
                // from slot 2. The slider keeps the slot's address, so the block must outlive it.
                int32_t& slot = Slot(*block, k + 1);
                sliders[k] = new SkinSlider({.place = {.x = 10,
                                                       .y = 10 + 40 * k,
                                                       .width = 200,
                                                       .height = 30,
                                                       .flags = kSkinActive | kSkinOwned,
                                                       .parent = &r},
                                             .count = 100,
                                             .step = 1,
                                             .initial = slot,
                                             .slot = &slot,
                                             .changedFlag = &changed,
                                             .thumbWidth = 15,
                                             .face = {.typeface = "Arial", .weight = 400, .caption = "Value"},
                                             .window = r.window,
                                             .options = SkinSlider::kValueField,
                                             .unit = ""});
                r.AddChild(sliders[k]);
            }
            // Covers x 300 to 340 and y 10 to 30, where Save clicks at 310, 15. The load spot lies
            // 30 lower, and Load clicks at 310, 45.
            r.AddChild(new SkinHotSpot(
                {.x = 300, .y = 10, .width = 40, .height = 20, .flags = kSkinActive | kSkinOwned, .parent = &r},
                EffectDialog::OnSave, &layout, &binding));
            r.AddChild(new SkinHotSpot(
                {.x = 300, .y = 40, .width = 40, .height = 20, .flags = kSkinActive | kSkinOwned, .parent = &r},
                EffectDialog::OnLoad, &layout, &binding));
            // As the standard layout: a sharpening block has no status label.
            if (!block->sharpening) {
                block->statusLabel = new SkinLabel({.place = {.x = 10,
                                                              .y = 280,
                                                              .width = 200,
                                                              .height = 12,
                                                              .flags = kSkinActive | kSkinOwned,
                                                              .parent = &r},
                                                    .face = {.typeface = "Arial", .weight = 400, .caption = ""},
                                                    .window = r.window});
                r.AddChild(block->statusLabel);
            }
        };
    }
    void TearDown() override
    {
        HeadlessDialogFixture::TearDown();
        fs::remove_all(dir);
    }

    // Replaces the block and points the binding at the new one. Call it before the dialog is
    // built: the sliders and the commands would otherwise keep using a destroyed block.
    void UseBlock(bool sharpening)
    {
        block = std::make_unique<HeldParameterBlock>(sharpening);
        binding.block = block.get();
        Slot(*block, 1) = 30;
        Slot(*block, 2) = 70;
    }
    void Save() { Click(310, 15); }
    void Load() { Click(310, 45); }
    // The user moves both sliders away from what a file holds.
    void Scramble()
    {
        // Posted as a step of the script because the sliders do not exist until the dialog has
        // been built.
        platform.PostCall([this] {
            sliders[0]->SetPosition(1, 0);
            sliders[1]->SetPosition(2, 0);
        });
    }
    std::string Status() const { return block->statusLabel != nullptr ? block->statusLabel->Text() : ""; }
    // Writes from a block of its own, so the dialog's slots are untouched. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    void WriteFile(const fs::path& path, const SettingsLayout& from, int32_t a, int32_t b)
    {
        HeldParameterBlock other;
        Slot(other, 1) = a;
        Slot(other, 2) = b;
        ASSERT_EQ(SettingsFile(path.string(), other, from).Write(), 1);
    }

    fs::path dir;
    std::unique_ptr<HeldParameterBlock> block;
    SkinSlider* sliders[2] = {};
    SettingsLayout layout{"Graduated: User Defined", 2, {0, 1}};
};

// Follows the values round: 30 and 70 are saved, the sliders are moved to 1 and 2, and the load
// must bring 30 and 70 back to both slots and controls.
TEST_F(EffectDialogSettingsTest, SaveThenLoadRestoresSlotsAndControls)
{
    platform.AnswerFileDialog((dir / "warm").string());  // no extension typed
    Save();
    Scramble();
    // Answers are used in the order given: the first goes to the save box, this one to the load
    // box. It names the extension that the save had to add by itself.
    platform.AnswerFileDialog((dir / "warm.zel").string());
    Load();
    Escape();
    RunDialog();

    // Fatal on failure, since the lines below index the list.
    ASSERT_EQ(platform.FileDialogs().size(), 2u);
    const auto& save = platform.FileDialogs()[0];
    EXPECT_EQ(save.mode, FileDialogMode::kSave);
    EXPECT_EQ(save.owner, window);
    EXPECT_EQ(save.filter, kFilter);
    // The effect name's colon is replaced by an underscore in the proposed file name.
    EXPECT_EQ(save.proposed, "Graduated_ User Defined.zel");
    EXPECT_EQ(platform.FileDialogs()[1].mode, FileDialogMode::kOpen);
    EXPECT_EQ(platform.FileDialogs()[1].proposed, "");

    EXPECT_EQ(ReadBytes(dir / "warm.zel").size(), 92u);
    EXPECT_EQ(Slot(*block, 1), 30);
    EXPECT_EQ(Slot(*block, 2), 70);
    EXPECT_EQ(sliders[0]->position, 30);
    EXPECT_EQ(sliders[1]->position, 70);
    EXPECT_EQ(Status(), "File: warm.zel");
    EXPECT_TRUE(platform.MessageBoxes().empty());
}

TEST_F(EffectDialogSettingsTest, SharpeningDialogProposesNoNameAndShowsNoStatus)
{
    // Comes before RunDialog, because the build step leaves out the status label according to this
    // block.
    UseBlock(true);
    platform.AnswerFileDialog((dir / "sharp.zel").string());
    Save();
    Scramble();
    platform.AnswerFileDialog((dir / "sharp.zel").string());
    Load();
    Escape();
    RunDialog();

    ASSERT_EQ(platform.FileDialogs().size(), 2u);
    EXPECT_EQ(platform.FileDialogs()[0].proposed, "");
    EXPECT_EQ(sliders[0]->position, 30);
    EXPECT_EQ(sliders[1]->position, 70);
    EXPECT_EQ(block->statusLabel, nullptr);
    EXPECT_TRUE(platform.MessageBoxes().empty());
}

TEST_F(EffectDialogSettingsTest, SaveAndLoadRepaintTheWholeDialog)
{
    int32_t paints = 0;
    // Counted inside the script, once the first paint is over and the window exists.
    platform.PostCall([&] { paints = platform.PaintCount(window); });
    platform.AnswerFileDialog(std::nullopt);
    Save();  // cancelled, yet the dialog repaints
    platform.PostCall([&] {
        EXPECT_EQ(platform.PaintCount(window), paints + 1);
        // Takes the count after the save as the new base for the load check below.
        paints = platform.PaintCount(window);
    });
    platform.AnswerFileDialog(std::nullopt);
    Load();  // cancelled: nothing at all
    platform.PostCall([&] { EXPECT_EQ(platform.PaintCount(window), paints); });
    Escape();
    RunDialog();
    // Neither cancelled box may leave a file behind.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(EffectDialogSettingsTest, RefusedLoadsShowWhyAndChangeNothing)
{
    // Differs from the dialog's layout in the effect name alone, so the refusal can only come from
    // the name.
    const SettingsLayout foreign{"Graduated: Violet", 2, {0, 1}};
    WriteFile(dir / "violet.zel", foreign, 5, 6);
    WriteFile(dir / "short.zel", layout, 5, 6);
    // A file of this layout has 92 bytes, as the save test checks, so this cuts off the last two.
    fs::resize_file(dir / "short.zel", 90);
    struct Case {
        fs::path path;
        std::string text;
    };
    const Case cases[] = {
        {dir / "violet.zel", "This file was created by the\n Graduated: Violet filter!"},
        {dir / "short.zel",
         "The file\n " + (dir / "short.zel").string() + "\nis too short for the settings of this filter."},
        {dir / "missing.zel", "The file\n " + (dir / "missing.zel").string() + "\ncould not be opened."},
    };
    for (const Case& c : cases) {
        platform.AnswerFileDialog(c.path.string());
        // The sliders are at 1 and 2 before each load, values found neither in the files (5 and 6)
        // nor in the fresh block (30 and 70).
        Scramble();
        Load();
    }
    Escape();
    RunDialog();

    ASSERT_EQ(platform.MessageBoxes().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(platform.MessageBoxes()[i].text, cases[i].text);
        EXPECT_EQ(platform.MessageBoxes()[i].caption, "Error");
        EXPECT_EQ(platform.MessageBoxes()[i].owner, window);
    }
    // Still the scrambled values: a refused file has written nothing, not even the first slot.
    EXPECT_EQ(Slot(*block, 1), 1);
    EXPECT_EQ(Slot(*block, 2), 2);
    EXPECT_EQ(Status(), "");
}

TEST_F(EffectDialogSettingsTest, SaveThatCannotWriteReportsIt)
{
    // The folder "no" does not exist. The name already has its extension, so the message repeats
    // the path unchanged.
    const fs::path target = dir / "no" / "folder.zel";
    platform.AnswerFileDialog(target.string());
    Save();
    Escape();
    RunDialog();
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].text, "The file\n " + target.string() + "\ncould not be opened.");
    EXPECT_EQ(platform.MessageBoxes()[0].caption, "Error");
    // The failed save must not have created the folder either.
    EXPECT_FALSE(fs::exists(dir / "no"));
}

}  // namespace
}  // namespace singlefx
