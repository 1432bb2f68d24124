// The windowed back end in real windows (under Xvfb in the test run).
#include "ScriptedWxPlatform.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "DialogBinding.h"
#include "EffectDialog.h"
#include "FilterProc.h"
#include "ModulePlatform.h"
#include "ParameterBlock.h"
#include "PluginCatalogue.h"
#include "SkinArtwork.h"
#include "SkinImageButton.h"
#include "SkinWindow.h"
#include "WxPlatformProbe.h"

namespace singlefx {
namespace {

// Used by all tests and by RecordingProc; set before the first test runs and null again after the
// last.
ScriptedWxPlatform* platform = nullptr;

// Gives the whole run one platform, so that the toolkit is started and ended once and not for each
// test.
class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        platform = new ScriptedWxPlatform;
        // A failure here leaves SetUp at once, and the platform is then not installed for the
        // module.
        ASSERT_TRUE(platform->EnsureGui());
        ModulePlatform::Set(platform);
    }
    void TearDown() override
    {
        // Taken out of the module before it is deleted, so that the module holds no pointer to a
        // platform that is gone.
        ModulePlatform::Set(nullptr);
        delete platform;
        platform = nullptr;
    }
};

// Initialising this global registers the environment before main runs the tests. The test library
// takes ownership and deletes it.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

struct Received {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};
// Shared by the tests, so one that checks messages clears it first or it would find those of an
// earlier dialog.
std::vector<Received> received;

// Records what it is sent; OK ends with 7, Escape with 2.
intptr_t RecordingProc(HWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Recorded before anything else, so that a message is kept even when handling it ends the
    // dialog.
    received.push_back({message, wParam, lParam});
    if (message == kMsgPaint) {
        Canvas* canvas = platform->BeginPaint(window);
        canvas->FillRect({0, 0, 20, 20}, Rgb(10, 200, 30));
        platform->EndPaint(window);
    }
    if (message == kMsgCommand && wParam == kIdOk)
        platform->EndDialog(window, 7);
    if (message == kMsgCommand && wParam == kIdCancel)
        platform->EndDialog(window, 2);
    return 1;
}

// Looks for an exact match of all three values, whatever its place or number; a test that cares
// about order looks at received itself.
bool Got(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    for (const Received& r : received)
        if (r.message == message && r.wParam == wParam && r.lParam == lParam)
            return true;
    return false;
}

TEST(WxPlatform, ScriptedInputReachesTheDialogAsMessages)
{
    received.clear();
    platform->SetScript(*ParseInputScript(
        "click 10 20; move 30 40; rdown 7 8; rup 7 8; key 5; key a; key ,; key .; key -; key backspace;"
        "key tab; key return"));
    // The 7 can only come from RecordingProc's answer to kIdOk, so it shows that the return key at
    // the end of the script arrived as the OK command.
    EXPECT_EQ(platform->DialogBoxParam("MAINDIALOG", nullptr, RecordingProc, nullptr), 7);
    // No step may be left over: the dialog ended on the last one, not earlier.
    EXPECT_EQ(platform->PendingSteps(), 0u);
    EXPECT_TRUE(Got(kMsgInitDialog, 0, 0));
    EXPECT_TRUE(Got(kMsgPaint, 0, 0));
    EXPECT_TRUE(Got(kMsgLeftButtonDown, 0, PackPoint(10, 20)));
    EXPECT_TRUE(Got(kMsgLeftButtonUp, 0, PackPoint(10, 20)));
    EXPECT_TRUE(Got(kMsgMouseMove, 0, PackPoint(30, 40)));
    // A digit keeps its character code, 0x35 for 5, while the small letter a arrives as the
    // capital's 0x41.
    EXPECT_TRUE(Got(kMsgKeyDown, 0x35, 0));
    EXPECT_TRUE(Got(kMsgKeyDown, 0x41, 0));
    EXPECT_TRUE(Got(kMsgRightButtonDown, 0, PackPoint(7, 8)));
    EXPECT_TRUE(Got(kMsgRightButtonUp, 0, PackPoint(7, 8)));
    // Punctuation and backspace as the window system's virtual keys.
    for (const uintptr_t key : {0xBCu, 0xBEu, 0xBDu, 0x08u})
        EXPECT_TRUE(Got(kMsgKeyDown, key, 0)) << key;
    // Tab arrives as a message of its own and not as kMsgKeyDown.
    EXPECT_TRUE(Got(kMsgNextDialogControl, 0, 0));
    EXPECT_TRUE(Got(kMsgCommand, kIdOk, 0));
    // DialogBoxParam sends the destroy message after the loop has ended, so it has to be the last
    // one recorded.
    EXPECT_EQ(received.back().message, static_cast<uint32_t>(kMsgDestroy));
}

TEST(WxPlatform, ADialogWhoseScriptRanOutIsCancelled)
{
    received.clear();
    // With an empty script the dialog waits for this timeout to end it, so it is kept short. The
    // platform is shared, and the last line of the test sets a long one for the tests after it.
    platform->SetIdleTimeout(200);
    platform->SetScript({});
    // Only the cancel branch of RecordingProc ends with 2.
    EXPECT_EQ(platform->DialogBoxParam("MAINDIALOG", nullptr, RecordingProc, nullptr), 2);
    EXPECT_TRUE(Got(kMsgCommand, kIdCancel, 0));
    platform->SetIdleTimeout(10000);
}

TEST(WxPlatform, ScriptedRunsAnswerFileDialogsFromTheScript)
{
    // One file answer, then a step of another kind, so that the second request finds no answer
    // waiting.
    platform->SetScript(*ParseInputScript("file /tmp/chosen.zel; click 1 1"));
    std::string path = "proposal.zel";
    EXPECT_TRUE(platform->ChooseFile(nullptr, FileDialogMode::kSave, "x {*.x}|*.x", path));
    EXPECT_EQ(path, "/tmp/chosen.zel");
    // The next step is no file answer: the dialog counts as cancelled.
    EXPECT_FALSE(platform->ChooseFile(nullptr, FileDialogMode::kOpen, "x {*.x}|*.x", path));
    // The click was looked at but not used up, so one step is still pending.
    EXPECT_EQ(platform->PendingSteps(), 1u);
    Colour colour = kBlack;
    EXPECT_FALSE(platform->ChooseColour(nullptr, colour));
    EXPECT_EQ(platform->MessageBox(nullptr, "text", "caption"), 1);
    // Drops the click, which would otherwise be played into the next dialog.
    platform->SetScript({});
}

TEST(WxPlatform, UnknownTemplatesAndProcsMakeNoWindow)
{
    // The two refusals are tried apart: an unknown template with a valid procedure, then a known
    // template with none.
    EXPECT_EQ(platform->DialogBoxParam("NOSUCHDIALOG", nullptr, RecordingProc, nullptr), 0);
    EXPECT_EQ(platform->CreateDialogParam("MAINDIALOG", nullptr, nullptr, nullptr), nullptr);
}

TEST(WxPlatform, DrawingGoesToTheBackBufferWithTextInk)
{
    received.clear();
    // The window is never shown. Drawing goes to the back buffer at once, so it can be read
    // without waiting for a paint.
    const HWindow window = platform->CreateDialogParam("HELPDIALOG", nullptr, RecordingProc, nullptr);
    ASSERT_NE(window, nullptr);
    Canvas* canvas = platform->GetDC(window);
    ASSERT_NE(canvas, nullptr);
    canvas->FillRect({0, 0, 200, 40}, kWhite);
    canvas->SetTextColour(kBlack);
    canvas->SetBackgroundOpaque(false);
    canvas->SetFont("Arial", 700, 12);
    canvas->TextOut(5, 5, "Weird 123", 9);
    canvas->SetTextAlign(kAlignRight);
    canvas->TextOut(195, 20, "right", 5);
    platform->ReleaseDC(window, canvas);
    const RasterImage* image = WxPlatformProbe(*platform).BackBuffer(window);
    ASSERT_NE(image, nullptr);
    // Counts the pixels that are no longer white, with right and bottom left out of the range.
    // Only text can make them so, as the area was filled white before.
    const auto inked = [&](int32_t left, int32_t right, int32_t top, int32_t bottom) {
        int count = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                count += image->Pixel(x, y) != kWhite;
        return count;
    };
    // The limits are low on purpose: they show that there is ink, not what shape it has.
    EXPECT_GT(inked(5, 100, 5, 20), 20);
    EXPECT_GT(inked(150, 195, 20, 36), 10);  // right-aligned text ends at x 195
    // Column 195 is in neither range, because an anti-aliased edge may reach just past the
    // measured end of the text.
    EXPECT_EQ(inked(196, 200, 20, 36), 0);
    EXPECT_TRUE(platform->DestroyWindow(window));
    EXPECT_TRUE(Got(kMsgDestroy, 0, 0));
    EXPECT_EQ(WxPlatformProbe(*platform).BackBuffer(window), nullptr);
}

// Every picture selector's label, in the installed face that stands in for
// the skin's, ends before the selector's picture: selectors are 186 wide,
// their picture at the right end, and a label's background reaches 2
// pixels past its text.
TEST(WxPlatform, PictureSelectorLabelsStandClearOfTheirPictures)
{
    constexpr int32_t kSelectorWidth = 186, kTextMargin = 2;
    wxBitmap probe(1, 1);
    wxMemoryDC dc(probe);
    // Built as the canvas builds its font for regular text of height 12, so the widths are those
    // the dialogs get.
    dc.SetFont(wxFontInfo(wxSize(0, 12)).FaceName("DejaVu Sans"));
    int selectors = 0;
    for (const PluginInfo& plugin : kPluginCatalogue)
        for (const Key& k : plugin.keys.All()) {
            if (k.show != KeyShow::kPictures)
                continue;
            ++selectors;
            // Text and margin must fit in front of the picture. Were the picture 50 wide, the
            // limit would be 186 - 50 + 1 = 137, which leaves 135 for the text.
            EXPECT_LE(dc.GetTextExtent(k.label).GetWidth() + kTextMargin, kSelectorWidth - kPictureWidth + 1)
                << plugin.deliverable << ": " << k.label;
        }
    // Without this the test would pass on a catalogue in which no key uses pictures, having
    // compared nothing.
    EXPECT_GT(selectors, 0);
}

// A value field's text ends at the field's right edge; the toolkit's
// anti-aliased glyphs may reach a pixel past the measured extent, and that
// pixel must be drawn as the toolkit draws it, not cut off.
TEST(WxPlatform, TextInkMatchesTheToolkitsOwnDrawingAtBothAlignments)
{
    const HWindow window = platform->CreateDialogParam("HELPDIALOG", nullptr, RecordingProc, nullptr);
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* text;
        int32_t weight;
        uint32_t align;
    };
    // Covers both alignments and both weights, with the weights on either side of the limit of 600
    // at which text turns bold.
    const Case cases[] = {{"46 %", 400, kAlignRight},
                          {"100c", 400, kAlignRight},
                          {"1:12", 700, kAlignLeft},
                          {"Brightness", 400, kAlignLeft}};
    for (const Case& c : cases) {
        // Whatever face the skin names, its texts are drawn in the installed DejaVu Sans.
        const wxFont font(wxFontInfo(wxSize(0, 12)).FaceName("DejaVu Sans").Bold(c.weight >= 600));
        wxBitmap reference(200, 16);
        int32_t extent = 0;
        {
            // The context has to be gone before the bitmap is converted, hence the inner block.
            wxMemoryDC dc(reference);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetFont(font);
            dc.SetTextForeground(*wxBLACK);
            // Starting at x 50 leaves white space on both sides, where ink beyond the measured
            // width would show.
            dc.DrawText(c.text, 50, 0);
            extent = dc.GetTextExtent(c.text).GetWidth();
        }
        const wxImage expected = reference.ConvertToImage();

        Canvas* canvas = platform->GetDC(window);
        ASSERT_NE(canvas, nullptr);
        canvas->FillRect({0, 0, 200, 16}, kWhite);
        canvas->SetFont("Arial", c.weight, 12);
        // The background is opaque but white on white, so the box itself makes no difference and
        // shows only if it cuts into a glyph.
        canvas->SetBackgroundOpaque(true);
        canvas->SetBackColour(kWhite);
        canvas->SetTextColour(kBlack);
        canvas->SetTextAlign(c.align);
        // Either way the text starts at x 50, so one reference image serves both. With an extent
        // of 30, right alignment gets x 80, and TextOut moves back 30 to 50.
        canvas->TextOut(c.align == kAlignRight ? 50 + extent : 50, 0, c.text, std::strlen(c.text));
        platform->ReleaseDC(window, canvas);
        const RasterImage* image = WxPlatformProbe(*platform).BackBuffer(window);
        ASSERT_NE(image, nullptr);
        int differing = 0;
        // The compared columns run from 10 before the text to 20 past its measured end, so ink
        // that is missing or left over at the edges counts as well.
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 40; x < 70 + extent; ++x)
                differing +=
                    image->Pixel(x, y) != Rgb(expected.GetRed(x, y), expected.GetGreen(x, y), expected.GetBlue(x, y));
        EXPECT_EQ(differing, 0) << c.text;
    }
    EXPECT_TRUE(platform->DestroyWindow(window));
}

TEST(WxPlatform, BitmapsComeFromTheArtwork)
{
    EXPECT_TRUE(platform->HasBitmap("FILTER_MAIN_BITMAP"));
    EXPECT_FALSE(platform->HasBitmap("NO_SUCH_BITMAP"));
    const HBitmap ok = platform->LoadBitmap("OK_BUTTON");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(platform->BitmapSize(ok).width, 39);
    platform->DeleteBitmap(ok);
    // The handle is no longer known after deletion, and its size reads as 0.
    EXPECT_EQ(platform->BitmapSize(ok).width, 0);
    EXPECT_EQ(platform->LoadBitmap("NO_SUCH_BITMAP"), nullptr);
}

// The effect dialog's procedure in a real window: the skin and an OK
// button drawn from the artwork; a click on OK ends it.
TEST(WxPlatform, EffectDialogRunsAndIsPhotographed)
{
    // The binding holds pointers to these locals, so they have to outlive the dialog and the
    // clean-up at the end.
    HWindow window = nullptr;
    SkinWindow* root = nullptr;
    int32_t changed = 0;
    DialogOutcome outcome = DialogOutcome::Cancelled;
    BitmapListNode* bitmaps = nullptr;
    DialogBinding binding;
    binding.window = &window;
    binding.root = &root;
    binding.changed = &changed;
    binding.outcome = &outcome;
    binding.bitmaps = &bitmaps;
    binding.user = &binding;
    // Has no captures and reaches the window, the root and the bitmaps through the binding it is
    // given.
    binding.buildDialog = [](DialogBinding& b) {
        const HBitmap skin = EffectDialog::LoadBitmap(b, "FILTER_MAIN_BITMAP");
        *b.root = new SkinWindow({.width = 500, .height = 420, .flags = kSkinActive}, *b.window, skin);
        (*b.root)->AddChild(new SkinImageButton(
            {.place =
                 {.x = 446, .y = 323, .width = 39, .height = 23, .flags = kSkinActive | kSkinOwned, .parent = *b.root},
             .normalBitmap = EffectDialog::LoadBitmap(b, "OK_BUTTON"),
             .pressedBitmap = EffectDialog::LoadBitmap(b, "PRESSED_OK_BUTTON"),
             .callback = EffectDialog::OnOk,
             .user2 = &b}));
    };
    // A name of this process's own: copies of this program may run side by side.
    const std::string shot =
        (std::filesystem::temp_directory_path() / ("singlefx_wx_dialog_test-" + std::to_string(::getpid()) + ".png"))
            .string();
    // A picture left by an earlier process with the same number would satisfy the check for the
    // file below.
    std::filesystem::remove(shot);
    // The click falls on the OK button, which covers x 446 to 484 and y 323 to 345.
    platform->SetScript(*ParseInputScript("drawn; shot " + shot + "; click 460 330"));
    EXPECT_EQ(platform->DialogBoxParam("MAINDIALOG", nullptr, FilterProc, &binding), 1);
    EXPECT_EQ(outcome, DialogOutcome::Ok);
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove(shot);
    // The skin windows go before the bitmaps, as they were built with those handles.
    delete root;
    EffectDialog::FreeBitmaps(binding);
}

}  // namespace
}  // namespace singlefx
