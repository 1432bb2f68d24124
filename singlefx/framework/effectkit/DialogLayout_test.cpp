// The shared dialog on the headless window system, run by the platform's
// dialog runner over a real parameter block: placement, the standard
// controls, the effect's column, acceleration and zoom at opening, and
// settings files saved and loaded through the dialog's own buttons.
#include "DialogLayout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EffectDialog.h"
#include "EffectModule.h"
#include "HeadlessPlatform.h"
#include "ModulePlatform.h"
#include "PlatformDialogRunner.h"
#include "PluginCatalogue.h"
#include "RasterCanvas.h"
#include "SkinArtwork.h"
#include "SkinColorSelector.h"
#include "SkinImageButton.h"
#include "SkinLabel.h"
#include "SkinPictureSelector.h"
#include "SkinPreview.h"
#include "SkinSlider.h"
#include "SkinWindow.h"

namespace singlefx {
namespace {

namespace fs = std::filesystem;

// Rows run down the column while their slots run 3, 2, 1, so a mix-up of row number and slot
// number shows. None has a fixed start, so the slots keep their values.
constexpr ControlSpec kContrastControls[] = {
    {.kind = ControlKind::kSlider, .y = 215, .label = "Brightness", .slot = 3, .count = 200, .style = 2, .unit = " %"},
    {.kind = ControlKind::kSlider,
     .y = 245,
     .label = "Filter Strength",
     .slot = 2,
     .count = 200,
     .style = 2,
     .unit = " %"},
    {.kind = ControlKind::kSlider, .y = 275, .label = "Spectrum", .slot = 1, .count = 360, .style = 2, .unit = "°"},
};

// The colour selector spreads over slots 5, 6 and 7; the picture selector holds a 1-based choice
// in slot 2.
constexpr ControlSpec kSelectorControls[] = {
    {.kind = ControlKind::kColourSelector, .y = 155, .label = "Color", .slot = 5, .greenSlot = 6, .blueSlot = 7},
    {.kind = ControlKind::kPictureSelector, .y = 245, .label = "Color Set", .slot = 2, .count = 5},
};

// The null callbacks are replaced in SetUp, on a copy of this module.
constexpr EffectModule kBW = MakeEffectModule(FindPlugin("tonefx49"), nullptr, nullptr);
constexpr SettingsLayout kBWSettings = SettingsLayoutOf(FindPlugin("tonefx49"));

// Build's signature has no room for a table, so a test names its table here before Run. The span
// does not own the rows, so they need static storage. SetUp puts the contrast table back for each
// test.
std::span<const ControlSpec> controlsUnderTest;

void Build(PluginGlobals& globals, ParameterBlock& block)
{
    BuildStandardDialog(globals, block, controlsUnderTest, kBWSettings);
}

// Leaves the tile as it is, so the tests concern the dialog alone.
void NoTile(PluginGlobals&, ParameterBlock&) {}

// Holds a headless platform, a record, globals and a block, and runs the real dialog over them. A
// test posts its input first and then calls Run; the control tree stays readable afterwards, until
// TearDown disposes of it.
class DialogLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, because the dialog code finds its platform through this global.
        ModulePlatform::Set(&platform);
        platform.SetScreenSize({1024, 768});
        platform.DefineTemplate("MAINDIALOG", 500, 430);
        platform.AddBitmap("FILTER_MAIN_BITMAP", RasterImage(500, 430, Rgb(200, 200, 200)));
        for (const char* name :
             {"OK_BUTTON", "CANCEL_BUTTON", "SAVE_BUTTON", "LOAD_BUTTON", "HELP_BUTTON", "ENTE_BUTTON",
              "FAST_ENTE_BUTTON", "FILTER_BUTTONUP_BITMAP1", "FILTER_BUTTONDOWN_BITMAP1"})
            platform.AddBitmap(name, RasterImage(20, 10, Rgb(10, 10, 10)));
        std::memset(&record, 0, sizeof record);
        // Top, left, bottom, right: 1000 rows by 3000 columns, so the width decides the fitted
        // zoom.
        record.filterRect = Rect{0, 0, 1000, 3000};
        record.imageSize = Point{1000, 3000};
        std::memset(&globals, 0, sizeof globals);
        globals.record = &record;
        block = std::make_unique<HeldParameterBlock>();
        block->globals = &globals;
        // Values inside the ranges of the contrast sliders, whose counts are 360, 200 and 200.
        Slot(*block, 1) = 100;
        Slot(*block, 2) = 50;
        Slot(*block, 3) = 100;
        effect = kBW;
        effect.ProcessTile = NoTile;
        effect.BuildDialog = Build;
        controlsUnderTest = kContrastControls;
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("sfx-layout-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // The dialog goes while the platform is still set, so anything its disposal asks of the
        // platform can be answered.
        runner.DisposeDialog(*block);
        ModulePlatform::Set(nullptr);
        fs::remove_all(dir);
    }

    // Runs the dialog over the posted steps, then cancels it.
    void Run()
    {
        // Queued last, so the steps a test posted earlier are handled while the dialog is still
        // open.
        platform.PostCommand(kIdCancel);
        runner.RunMainDialog(globals, *block, effect);
    }

    // Returns matches in child order, which is the order of building. The dynamic cast also
    // accepts derived classes, so asking for image buttons finds the hot spots too.
    template <class Control>
    std::vector<Control*> All() const
    {
        std::vector<Control*> found;
        for (const SkinChildNode& node : block->rootControl->Children())
            if (auto* c = dynamic_cast<Control*>(node.child))
                found.push_back(c);
        return found;
    }

    // Window coordinates. The clicks are queued and take effect during Run.
    void Click(int32_t x, int32_t y)
    {
        platform.PostMouse(kMsgLeftButtonDown, x, y);
        platform.PostMouse(kMsgLeftButtonUp, x, y);
    }

    // Members are destroyed in reverse order, so the runner and the block go before the platform
    // declared here.
    HeadlessPlatform platform;
    FilterRecord record;
    PluginGlobals globals;
    std::unique_ptr<HeldParameterBlock> block;
    EffectModule effect;
    PlatformDialogRunner runner;
    fs::path dir;
};

TEST_F(DialogLayoutTest, CentredSkinWithTheStandardControlsAndTheEffectsColumn)
{
    PixelRect placed{};
    // Asked from inside the run, while the window exists; the handle is read when the call
    // executes, not when it is posted.
    platform.PostCall([&] { platform.GetWindowRect(block->dialogWindow, placed); });
    Run();
    ASSERT_NE(block->rootControl, nullptr);
    EXPECT_EQ(placed.left, 262);
    EXPECT_EQ(placed.top, 169);
    EXPECT_EQ(block->rootControl->width, 500);

    struct Expected {
        int32_t x, y, w, h;
        const char* normal;
    };
    std::vector<Expected> buttons;
    for (SkinImageButton* b : All<SkinImageButton>())
        buttons.push_back({b->x, b->y, b->width, b->height, ""});
    // In build order, with the three hot spots among the buttons. The names tell the reader which
    // control a row is; the loop compares the four numbers.
    const Expected want[] = {{446, 323, 39, 23, "OK_BUTTON"},
                             {352, 323, 79, 23, "CANCEL_BUTTON"},
                             {16, 331, 37, 18, "SAVE_BUTTON"},
                             {67, 331, 37, 18, "LOAD_BUTTON"},
                             {173, 331, 37, 18, "ENTE_BUTTON"},
                             {462, 57, 10, 10, ""},
                             {475, 57, 10, 10, ""},
                             {118, 331, 37, 18, "HELP_BUTTON"},
                             {427, 57, 30, 10, ""}};
    // Must stop the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(buttons.size(), std::size(want));
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].x, want[i].x) << i;
        EXPECT_EQ(buttons[i].y, want[i].y) << i;
        EXPECT_EQ(buttons[i].w, want[i].w) << i;
        EXPECT_EQ(buttons[i].h, want[i].h) << i;
    }

    const std::vector<SkinSlider*> sliders = All<SkinSlider>();
    ASSERT_EQ(sliders.size(), 3u);
    const int32_t slotOf[] = {3, 2, 1};
    const int32_t yOf[] = {215, 245, 275};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sliders[i]->x, 10);
        EXPECT_EQ(sliders[i]->y, yOf[i]);
        EXPECT_EQ(sliders[i]->width, 200);
        // Compares addresses, not values: the slider has to write into the block itself.
        EXPECT_EQ(sliders[i]->slot, &Slot(*block, slotOf[i]));
    }
    EXPECT_EQ(Slot(*block, 1), 100) << "a slider writes its slot's own value";

    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(block->infoLabels[i], nullptr);
        EXPECT_EQ(block->infoLabels[i]->y, 361 + 13 * i);
    }
    ASSERT_NE(block->statusLabel, nullptr);
    // From the skin's width of 500: 500 - 300 = 200, and the offset is 500 - 20 = 480.
    EXPECT_EQ(block->statusLabel->x, 200);
    EXPECT_EQ(block->statusLabel->xOffset, 480);
    const std::vector<SkinPreview*> previews = All<SkinPreview>();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0]->x, 232);
    EXPECT_EQ(previews[0]->y, 71);
    EXPECT_EQ(previews[0]->zoomReference, &block->zoom);
}

// 3000 / 252 = 11.9 opens at 1:12; zoom out then does nothing.
TEST_F(DialogLayoutTest, OpensAtTheFittedZoomAndWithAccelerationOff)
{
    // Set on beforehand, so the 0 checked below proves that opening the dialog switched it off.
    globals.accelerationFlag = 1;
    // Inside the zoom-out spot, which spans x 475 to 485 and y 57 to 67.
    Click(480, 62);  // zoom out
    Run();
    EXPECT_EQ(block->zoom, 12);
    EXPECT_STREQ(block->zoomLabel->Text(), "1:12");
    EXPECT_EQ(globals.accelerationFlag, 0);
    ASSERT_NE(block->accelerationButton, nullptr);
    EXPECT_EQ(platform.NameOf(block->accelerationButton->normalBitmap), "ENTE_BUTTON");
    EXPECT_EQ(platform.NameOf(block->accelerationOnBitmap), "FAST_ENTE_BUTTON");
}

TEST_F(DialogLayoutTest, SaveAndLoadButtonsRoundTripTheSlots)
{
    const std::string path = (dir / "mine.zel").string();
    platform.AnswerFileDialog(path);
    Click(20, 335);  // Save
    // Runs between the two clicks, so the 50 found at the end can come only from the file, not
    // from a slot that was left alone.
    platform.PostCall([this] { Slot(*block, 2) = 7; });
    platform.AnswerFileDialog(path);
    Click(70, 335);  // Load
    Run();
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // After the first 84 bytes come 12 more, room for three 4-byte slots. Slot 2 starts at 84 + 4
    // = 88, and its low byte holds the saved 50.
    ASSERT_EQ(bytes.size(), 84u + 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 3), "B/W Conversion");
    EXPECT_EQ(bytes[84 + 4], 50);
    EXPECT_EQ(Slot(*block, 2), 50);
    // The label shows the bare file name, without its folder.
    EXPECT_EQ(std::string(block->statusLabel->Text()), "File: mine.zel");
}

TEST_F(DialogLayoutTest, SelectorsTakeTheirSlots)
{
    controlsUnderTest = kSelectorControls;
    // The lowest 1-based choice: it becomes 0 while the selector is made and must be 1 again
    // afterwards.
    Slot(*block, 2) = 1;
    Slot(*block, 5) = 240;
    Run();
    EXPECT_EQ(Slot(*block, 2), 1) << "the picture slot is lowered only while the selector is made";
    const std::vector<SkinPictureSelector*> pictures = All<SkinPictureSelector>();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->x, 17);
    EXPECT_EQ(pictures[0]->y, 245);
    EXPECT_EQ(pictures[0]->slot, &Slot(*block, 2));
    const std::vector<SkinColorSelector*> colours = All<SkinColorSelector>();
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0]->x, 17);
    EXPECT_EQ(colours[0]->y, 155);
    EXPECT_EQ(colours[0]->width, 186);
}

// Opening the dialog moves such a slider, and its slot, to the fixed value
// whatever the slot held; the others keep their slots.
TEST_F(DialogLayoutTest, ASliderWithAFixedStartResetsItsSlot)
{
    // Static, because the global span still points at these rows after the test body has returned.
    static constexpr ControlSpec kFixedStart[] = {
        {.kind = ControlKind::kSlider, .y = 245, .label = "Blur", .slot = 2, .count = 100, .style = 2, .start = 50},
        {.kind = ControlKind::kSlider, .y = 275, .label = "Color", .slot = 1, .count = 255, .style = 2},
    };
    controlsUnderTest = kFixedStart;
    Slot(*block, 1) = 7;
    // 99 lies within the slider's count of 100, so the 50 expected below comes from the fixed
    // start and not from clamping.
    Slot(*block, 2) = 99;
    Run();
    EXPECT_EQ(Slot(*block, 2), 50);
    EXPECT_EQ(Slot(*block, 1), 7);
}

// On the project's own artwork: what the controls draw must sit on it.
class DialogOnArtworkTest : public DialogLayoutTest {
protected:
    // The base class registers a plain grey skin, and the artwork then takes over the same name. A
    // failed assertion here keeps the test body from running.
    void SetUp() override
    {
        DialogLayoutTest::SetUp();
        skin = FindSkinBitmap("FILTER_MAIN_BITMAP");
        ASSERT_NE(skin, nullptr);
        platform.AddBitmap("FILTER_MAIN_BITMAP", *skin);
    }
    // Used from posted calls, while the dialog's window and its canvas exist.
    RasterCanvas& Canvas() { return *platform.CanvasOf(block->dialogWindow); }

    const RasterImage* skin = nullptr;
};

// A click moves the Brightness thumb from position 100 to the left; the
// old thumb is erased the way the slider erases, and must leave no trace.
TEST_F(DialogOnArtworkTest, AMovedThumbLeavesNoTraceOnThePanel)
{
    int32_t oldLeft = 0;
    int32_t newLeft = 0;
    std::vector<std::string> traces;
    // ThumbX counts from the slider's left edge, so the slider's x of 10 is added to get window
    // coordinates.
    platform.PostCall([&] { oldLeft = 10 + All<SkinSlider>()[0]->ThumbX(); });
    // 50 pixels into a track 200 wide, left of the middle where position 100 stands, and 18 pixels
    // below the slider's top.
    Click(60, 233);
    platform.PostCall([&] {
        newLeft = 10 + All<SkinSlider>()[0]->ThumbX();
        const RasterImage& shown = Canvas().Image();
        // The rows under the track where thumbs stand, away from the new one.
        for (int32_t y = 215 + 17; y < 215 + 26; ++y)
            for (int32_t x = 10; x < 210; ++x)
                if ((x < newLeft || x > newLeft + 15) && shown.Pixel(x, y) != skin->Pixel(x, y))
                    traces.push_back(std::to_string(x) + "," + std::to_string(y));
    });
    Run();
    ASSERT_NE(oldLeft, newLeft) << "the click must move the thumb";
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(traces.empty()) << traces.size() << " pixels differ from the skin, first at " << traces.front();
}

// The Color Set selector on the artwork's entry pictures: its choice
// button shows the picture of the slot's entry, right-aligned above the
// selector's line.
TEST_F(DialogOnArtworkTest, APictureSelectorShowsTheArtworksPictureOfItsEntry)
{
    // Replaces the fixture's plain tiles with the artwork and adds the pictures the fixture does
    // not define.
    for (const std::string& name : SkinBitmapNames())
        platform.AddBitmap(name, *FindSkinBitmap(name.c_str()));
    controlsUnderTest = kSelectorControls;
    // The choice 3 is index 2 while the selector is made, and index 2 was loaded from the bitmap
    // numbered 3.
    Slot(*block, 2) = 3;
    const RasterImage* picture = FindSkinBitmap("FILTER_BUTTONUP_BITMAP3");
    ASSERT_NE(picture, nullptr);
    // Keeps the picture's last column at x 203 and its last row at y 261 whatever its size; a
    // picture 20 wide starts at 184.
    const int32_t left = 17 + 186 - picture->Width() + 1;
    const int32_t top = 245 + 17 - picture->Height();
    int32_t mismatches = 0;
    std::set<Colour> colours;
    platform.PostCall([&] {
        const RasterImage& shown = Canvas().Image();
        for (int32_t y = 0; y < picture->Height(); ++y)
            for (int32_t x = 0; x < picture->Width(); ++x) {
                // The comparison adds 1 for each differing pixel.
                mismatches += shown.Pixel(left + x, top + y) != picture->Pixel(x, y);
                colours.insert(shown.Pixel(left + x, top + y));
            }
    });
    Run();
    EXPECT_EQ(mismatches, 0);
    // Matching pixels alone would also pass if the picture were one flat colour, so a variety of
    // colours is asked for as well.
    EXPECT_GT(colours.size(), 8u) << "the choice button shows a blank tile";
}

// Text boxes the canvas recorded, in window coordinates.
struct TextBox {
    std::string text;
    PixelRect box;
    Colour back;
};

TEST_F(DialogOnArtworkTest, LabelsSitOnTheirPanelsAndTheZoomRatioClearOfTheZoomKeys)
{
    std::vector<TextBox> drawn;
    platform.PostCall([&] {
        for (const RasterCanvas::Text& t : Canvas().Texts())
            drawn.push_back(
                {t.text, {t.left, t.top, t.left + RasterCanvas::TextWidth(t.text.size()), t.top + 12}, t.backColour});
    });
    Run();
    // Right and bottom edges are exclusive, so a box that ends at x 427 does not cover a key that
    // starts there.
    const auto overlaps = [](const PixelRect& a, const PixelRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    // The three zoom hot spots as left, top, right, bottom: 427 + 30 = 457 for the actual-size
    // key.
    const PixelRect zoomKeys[] = {{427, 57, 457, 67}, {462, 57, 472, 67}, {475, 57, 485, 67}};
    bool sawRatio = false;
    for (const TextBox& t : drawn) {
        // Labels start with an empty caption. Such a box has no width, so its last column would
        // fall left of its first.
        if (t.text.empty())
            continue;
        // The box under the text has the artwork's colour at both ends.
        EXPECT_EQ(t.back, skin->Pixel(t.box.left, t.box.top)) << t.text;
        // The right edge is exclusive, so the last column under the text is one less. A label
        // reaching over its panel's border fails here even when its left end fits.
        EXPECT_EQ(t.back, skin->Pixel(t.box.right - 1, t.box.top)) << t.text;
        if (t.text.rfind("1:", 0) != 0)
            continue;
        sawRatio = true;
        for (const PixelRect& key : zoomKeys)
            EXPECT_FALSE(overlaps(t.box, key)) << t.text << " at " << t.box.left << " covers a zoom key";
    }
    // Without this the test would pass with no ratio drawn, because the overlap checks would never
    // run.
    EXPECT_TRUE(sawRatio);
}

}  // namespace
}  // namespace singlefx
