// The shipped single-effect plug-ins driven as a user drives them: fxhost
// shows the dialog on an X server of the test's own, and clicks, drags and
// keys come through that server from xdotool. What the run leaves behind
// (exit code, output image, recorded settings, saved file, host log) and
// what the windows show tell whether the input was taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "XSession.h"

using namespace fxe2e;

namespace singlefx_realinput_e2e {

using fxtest::ScreenPixels;
using fxtest::XSession;
namespace fs = std::filesystem;

// Where the standard dialog of the general build has its controls, in the
// window's frame.
constexpr std::pair<int, int> kOk{465, 334};
constexpr std::pair<int, int> kSave{35, 340};
constexpr std::pair<int, int> kLoad{85, 340};
constexpr std::pair<int, int> kHelp{136, 340};
constexpr std::pair<int, int> kZoomIn{467, 62};
constexpr std::pair<int, int> kZoomOut{480, 62};
constexpr std::pair<int, int> kActualSize{442, 62};
// The zoom ratio's label.
constexpr int kRatioX = 238, kRatioY = 56, kRatioWidth = 60, kRatioHeight = 12;
// The three sliders' rows (slots 3, 2, 1 from the top); a row's value field
// spans x 110 to 202 on its first 12 lines, the thumb sits below the caption.
constexpr int kBrightnessRow = 215, kMiddleRow = 245;
constexpr int kFieldX = 150;
// The help window's hot spots, in its own frame.
constexpr std::pair<int, int> kHelpPrevious{394, 333};
constexpr std::pair<int, int> kHelpClose{419, 333};
constexpr std::pair<int, int> kHelpNext{437, 333};

std::pair<int, int> FieldOf(int row) { return {kFieldX, row + 6}; }

// A click before the dialog has drawn its controls finds none: waits until
// the window shows more than one colour around the point.
bool AwaitDrawnAround(XSession& session, const std::string& window, std::pair<int, int> at)
{
    return fxtest::WaitUntil([&] {
        const fxtest::ScreenPixels shot = session.Shot(window);
        if (shot.Empty())
            return false;
        const uint32_t first = shot.Pixel(at.first - 8, at.second - 4);
        for (int y = at.second - 4; y <= at.second + 4; ++y)
            for (int x = at.first - 8; x <= at.first + 8; ++x)
                if (shot.Pixel(x, y) != first)
                    return true;
        return false;
    });
}

// The recorded keys of a run ("par1" -> value).
std::map<std::string, int> RecordedSlots(const std::string& path)
{
    std::map<std::string, int> slots;
    std::istringstream in(RecordedItems(path));
    std::string key, type;
    int value = 0;
    while (in >> key >> type >> value)
        slots[key] = value;
    return slots;
}

class SingleEffectRealInputWindow : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (const std::string missing = XSession::Missing(); !missing.empty())
            GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
        session.emplace(dir.Path());
        ASSERT_FALSE(session->Display().empty()) << ReadFile(dir / "xvfb.log");
        // Large enough that the preview opens at 1:4.
        WritePam(dir / "in.pam", TestPattern(900, 600, "RGB", 255, 7));
        session->StartFxhost({"run", "--descriptor-out", dir / "keys.txt", "--log", dir / "log.txt",
                              ModulePath(GetParam()), dir / "in.pam", dir / "out.pam"},
                             {{"GSETTINGS_BACKEND", "memory"}});
        dialog = session->AwaitWindow("MAINDIALOG");
        ASSERT_FALSE(dialog.empty()) << session->Report();
        ASSERT_TRUE(AwaitDrawnAround(*session, dialog, kOk)) << "no OK button drawn; " << session->Report();
    }

    // Ends the dialog with its OK button; the run must then succeed.
    void PressOk()
    {
        session->Click(dialog, kOk.first, kOk.second);
        const std::optional<int> code = session->WaitForExit();
        ASSERT_EQ(code, 0) << session->Report();
        ASSERT_TRUE(FileExists(dir / "out.pam"));
    }

    // Waits until the pixels of the rectangle differ from `before`.
    ScreenPixels AwaitChange(const std::string& window, const ScreenPixels& before, int x, int y, int w, int h)
    {
        return session->AwaitChange(window, before, x, y, w, h);
    }

    // Waits until the dialog's zoom ratio reads differently.
    void AwaitRatioChange(ScreenPixels& shown)
    {
        shown = AwaitChange(dialog, shown, kRatioX, kRatioY, kRatioWidth, kRatioHeight);
        ASSERT_FALSE(shown.Empty()) << "the zoom ratio did not change; " << session->Report();
    }

    TempDir dir;
    std::optional<XSession> session;
    std::string dialog;
};

TEST_P(SingleEffectRealInputWindow, ASliderDragAndReturnInAValueFieldAreTakenWhileTabDoesNothing)
{
    // The thumb of the top slider starts at pixel 92 (position 100 of 200);
    // 37 pixels further right is position 139.
    session->Drag(dialog, {110, kBrightnessRow + 20}, {147, kBrightnessRow + 20});
    // Tab leaves the focus where it is; Return takes the typed value, keeps
    // the dialog open and hands the focus to the next field, which takes the
    // next digits; the click on OK ends that editing too.
    const auto middle = FieldOf(kMiddleRow);
    session->Click(dialog, middle.first, middle.second);
    session->Type(dialog, "12");
    session->Keys(dialog, {"Tab"});
    session->Type(dialog, "0");
    session->Keys(dialog, {"Return"});
    session->Type(dialog, "60");
    ASSERT_NO_FATAL_FAILURE(PressOk());
    const std::map<std::string, int> slots = RecordedSlots(dir / "keys.txt");
    EXPECT_EQ(slots, (std::map<std::string, int>{{"par1", 60}, {"par2", 120}, {"par3", 139}}))
        << ReadFile(dir / "keys.txt");
}

TEST_P(SingleEffectRealInputWindow, EscapeWhileAFieldIsEditedOnlyEndsTheEditing)
{
    const auto top = FieldOf(kBrightnessRow);
    session->Click(dialog, top.first, top.second);
    session->Type(dialog, "7");
    session->Keys(dialog, {"Escape"});
    // Nothing has the focus now: these digits go nowhere.
    session->Type(dialog, "5");
    ASSERT_NO_FATAL_FAILURE(PressOk());
    EXPECT_EQ(RecordedSlots(dir / "keys.txt")["par3"], 7) << ReadFile(dir / "keys.txt");
}

TEST_P(SingleEffectRealInputWindow, EscapeWithNothingFocusedCancels)
{
    session->Keys(dialog, {"Escape"});
    EXPECT_EQ(session->WaitForExit(), 4) << session->Report();
    EXPECT_NE(ReadFile(dir / "program.out").find("cancelled"), std::string::npos) << session->Report();
    EXPECT_FALSE(FileExists(dir / "out.pam"));
}

TEST_P(SingleEffectRealInputWindow, ZoomHotSpotsChangeThePreviewScale)
{
    ScreenPixels shown = session->Shot(dialog);
    ASSERT_FALSE(shown.Empty());
    for (const auto& spot : {kZoomIn, kActualSize, kZoomOut}) {
        session->Click(dialog, spot.first, spot.second);
        ASSERT_NO_FATAL_FAILURE(AwaitRatioChange(shown));
    }
    // A quick second click is a click too (the toolkit calls it a double
    // click): two steps out, from 1:2 back to 1:4.
    session->Xdotool({"mousemove", "--sync", "--window", dialog, std::to_string(kZoomOut.first),
                      std::to_string(kZoomOut.second + 1), "click", "--repeat", "2", "--delay", "40", "1"});
    ASSERT_NO_FATAL_FAILURE(AwaitRatioChange(shown));
    // OK comes after both clicks.
    ASSERT_NO_FATAL_FAILURE(PressOk());
    // Once shown at 1:4, the preview fetched its samples at 1:3, 1:1 and 1:2,
    // then at 1:3 and 1:4 for the quick pair.
    std::vector<std::string> rates;
    for (const LogLine& l : LogOf(ReadLog(dir / "log.txt"), "advance"))
        if (const std::string rate = l.fields.count("inRate") ? l.fields.at("inRate") : "";
            !rates.empty() ? rates.back() != rate : rate == "262144")
            rates.push_back(rate);
    EXPECT_EQ(rates, (std::vector<std::string>{"262144", "196608", "65536", "131072", "196608", "262144"}));
}

TEST_P(SingleEffectRealInputWindow, HelpWindowAnswersItsHotSpotsAndDragsBesideTheDialog)
{
    session->Click(dialog, kHelp.first, kHelp.second);
    const std::string help = session->AwaitWindow("HELPDIALOG");
    ASSERT_FALSE(help.empty()) << session->Report();
    // Titled for the user by the plug-in's name.
    const std::map<std::string, std::string> names = {{"tonefx29", "Contrast Filter: Green"},
                                                      {"tonefx49", "B/W Conversion"}};
    EXPECT_EQ(fxtest::WindowTitle(session->Display(), dialog), names.at(GetParam()));
    EXPECT_EQ(fxtest::WindowTitle(session->Display(), help), names.at(GetParam()) + " Help");
    const fxtest::WindowGeometry at = session->Geometry(help);
    // Its page drawn, not the bare window just mapped.
    ASSERT_TRUE(AwaitDrawnAround(*session, help, kHelpNext)) << "no page drawn; " << session->Report();
    const ScreenPixels first = session->Shot(help);
    ASSERT_FALSE(first.Empty());

    // Next shows another page; previous brings the first one back.
    session->Click(help, kHelpNext.first, kHelpNext.second);
    const ScreenPixels second = AwaitChange(help, first, 0, 0, at.width, at.height);
    ASSERT_FALSE(second.Empty()) << "the next page was not shown; " << session->Report();
    // The wait is for the first page itself: a look at the next page may
    // have caught it half drawn, and the rest of that paint is a change too.
    session->Click(help, kHelpPrevious.first, kHelpPrevious.second);
    EXPECT_TRUE(fxtest::WaitUntil([&] {
        const ScreenPixels now = session->Shot(help);
        return !now.Empty() && now.SameIn(first, 0, 0, at.width, at.height);
    })) << "the previous page was not shown; "
        << session->Report();

    // A drag on the bare page moves the window by as much, here off the
    // dialog's zoom strip.
    EXPECT_TRUE(session->DragWindow(help, {100, 100}, {140, 230}));
    fxtest::WindowGeometry moved;
    EXPECT_TRUE(fxtest::WaitUntil([&] {
        moved = session->Geometry(help);
        return moved.x == at.x + 40 && moved.y == at.y + 130;
    })) << "from "
        << at.x << "," << at.y << " to " << moved.x << "," << moved.y;

    // The dialog takes clicks while the help window is open.
    ScreenPixels shown = session->Shot(dialog);
    session->Click(dialog, kZoomIn.first, kZoomIn.second);
    ASSERT_NO_FATAL_FAILURE(AwaitRatioChange(shown));

    session->Click(help, kHelpClose.first, kHelpClose.second);
    EXPECT_EQ(session->AwaitWindow("HELPDIALOG", false), "gone") << session->Report();
    // The help window also counts as gone once the run has ended: closing
    // it must leave the dialog running.
    ASSERT_FALSE(session->Ended().has_value()) << "the dialog ended with the help window; " << session->Report();
    ASSERT_NO_FATAL_FAILURE(PressOk());
}

// The help window closes on Escape and on the window manager's close, as on
// its own close mark, and the dialog goes on. The run starts from the
// handles an earlier run left.
TEST(SingleEffectHelpWindow, EscapeAndTheWindowManagersCloseCloseItAndLeaveTheDialogOpen)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(120, 90, "RGB", 255, 7));
    const RunOutput earlier = RunFxhost({"run", "--replay", "--params-out", dir / "params.bin", "--data-out",
                                         dir / "data.bin", ModulePath("tonefx29"), dir / "in.pam", dir / "first.pam"});
    ASSERT_EQ(earlier.exitCode, 0) << earlier.err;
    XSession session(dir.Path());
    ASSERT_FALSE(session.Display().empty()) << ReadFile(dir / "xvfb.log");
    ASSERT_TRUE(session.StartWindowManager()) << ReadFile(dir / "twm.log");
    session.StartFxhost({"run", "--params-in", dir / "params.bin", "--data-in", dir / "data.bin",
                         ModulePath("tonefx29"), dir / "in.pam", dir / "out.pam"},
                        {{"GSETTINGS_BACKEND", "memory"}});
    const std::string dialog = session.AwaitWindow("MAINDIALOG");
    ASSERT_FALSE(dialog.empty()) << session.Report();
    ASSERT_TRUE(AwaitDrawnAround(session, dialog, kHelp)) << "no Help button drawn; " << session.Report();
    int aside = 0;
    for (const char* key : {"Escape", "F10"}) {
        // A synced move to where the pointer already is waits for a motion
        // that never comes: the second click lands further along the button.
        session.Click(dialog, kHelp.first + aside, kHelp.second);
        aside += 12;
        const std::string help = session.AwaitWindow("HELPDIALOG");
        ASSERT_FALSE(help.empty()) << key << "; " << session.Report();
        // The press that opened it is over once its page is drawn.
        ASSERT_TRUE(AwaitDrawnAround(session, help, kHelpNext)) << "no page drawn; " << session.Report();
        session.Keys(help, {key});
        EXPECT_EQ(session.AwaitWindow("HELPDIALOG", false, std::chrono::seconds(20)), "gone")
            << key << "; " << session.Report();
        ASSERT_FALSE(session.Ended().has_value()) << "the dialog ended with the help window; " << session.Report();
    }
    session.Keys(dialog, {"Escape"});
    EXPECT_EQ(session.WaitForExit(), 4) << session.Report();
}

TEST_P(SingleEffectRealInputWindow, SaveAsksForTheFileThroughTheFileChooser)
{
    session->Click(dialog, kSave.first, kSave.second);
    const std::string chooser = session->AwaitWindow("Save As");
    ASSERT_FALSE(chooser.empty()) << session->Report();
    // The proposed name is replaced as a whole. The chooser opens in the
    // run's current folder; a bare name leaves the chooser nothing to
    // complete, where a typed path raced its completion of the folders in
    // the temporary folder (other tests' folders share its prefix).
    session->Keys(chooser, {"ctrl+a"});
    session->Type(chooser, "chosen.zel");
    session->Keys(chooser, {"Return"});
    ASSERT_TRUE(fxtest::WaitUntil([&] { return FileExists(dir / "chosen.zel"); })) << session->Report();
    EXPECT_EQ(session->AwaitWindow("Save As", false), "gone") << session->Report();
    // Header and three slots.
    EXPECT_EQ(ReadFile(dir / "chosen.zel").size(), 84u + 3u * 4u);
    ASSERT_NO_FATAL_FAILURE(PressOk());
}

// A picture selector of a shipped plug-in, in the dialog's frame: a point on
// its choice button, and where its popup opens (5 pixels right of and below
// the button's top-left corner). The popups' entries are 15 pixels apart.
struct PictureSelector {
    const char* module;
    const char* popup;  // the popup's template
    const char* popupTitle;
    std::pair<int, int> button;
    std::pair<int, int> popupAt;
    const char* key;  // the recorded key of its slot, which starts at 1
    // A slider row of the same dialog, a value typed into its field and
    // what that value records.
    int fieldRow = 0;
    const char* typed = "";
    std::map<std::string, int> typedKeys;
};

// Closes the picture selector's popup by `action`; true once it is gone and
// the dialog has drawn itself where the popup lay: its own loop runs again,
// so the next click is the dialog's.
bool ClosePopupBy(XSession& session, const std::string& dialog, const char* popup, std::pair<int, int> popupAt,
                  const std::function<void()>& action)
{
    const ScreenPixels covered = session.Shot(dialog);
    action();
    if (session.AwaitWindow(popup, false) != "gone")
        return false;
    return !session.AwaitChange(dialog, covered, popupAt.first + 4, popupAt.second + 4, 24, 24).Empty();
}

void PrintTo(const PictureSelector& c, std::ostream* out) { *out << c.module << "'s " << c.popupTitle; }

class PictureSelectorRealInputWindow : public ::testing::TestWithParam<PictureSelector> {};

TEST_P(PictureSelectorRealInputWindow, PopupOpensBesideItsButtonChoosesClosesAndLeavesOkWorking)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    const PictureSelector& c = GetParam();
    TempDir dir;
    XSession session(dir.Path());
    ASSERT_FALSE(session.Display().empty()) << ReadFile(dir / "xvfb.log");
    WritePam(dir / "in.pam", TestPattern(120, 90, "RGB", 255, 3));
    session.StartFxhost(
        {"run", "--descriptor-out", dir / "keys.txt", ModulePath(c.module), dir / "in.pam", dir / "out.pam"},
        {{"GSETTINGS_BACKEND", "memory"}});
    const std::string dialog = session.AwaitWindow("MAINDIALOG");
    ASSERT_FALSE(dialog.empty()) << session.Report();
    const fxtest::WindowGeometry frame = session.Geometry(dialog);
    ASSERT_TRUE(AwaitDrawnAround(session, dialog, c.button)) << "no choice button drawn; " << session.Report();

    // Opens the popup with a click on the choice button; it stays open and
    // holds the pointer once it is drawn.
    const auto open = [&] {
        session.Click(dialog, c.button.first, c.button.second);
        const std::string popup = session.AwaitWindow(c.popup);
        if (!popup.empty()) {
            EXPECT_FALSE(session.Shot(popup).Empty());
            EXPECT_EQ(fxtest::WindowTitle(session.Display(), popup), c.popupTitle);
        }
        return popup;
    };
    const auto closedBy = [&](const std::function<void()>& action) {
        return ClosePopupBy(session, dialog, c.popup, c.popupAt, action);
    };

    const std::string popup = open();
    ASSERT_FALSE(popup.empty()) << session.Report();
    const fxtest::WindowGeometry at = session.Geometry(popup);
    EXPECT_EQ(std::make_pair(at.x - frame.x, at.y - frame.y), c.popupAt);
    // The fourth entry.
    ASSERT_TRUE(closedBy([&] { session.Click(popup, 40, 52); }))
        << "choosing an entry left the popup open; " << session.Report();
    // The dialog takes keys again: a value typed into a field, with Return.
    const auto field = FieldOf(c.fieldRow);
    session.Click(dialog, field.first, field.second);
    session.Type(dialog, c.typed);
    session.Keys(dialog, {"Return"});

    // Each opening click comes from elsewhere: xdotool's move to where the
    // pointer already is waits for a motion that never comes.
    const std::string second = open();
    ASSERT_FALSE(second.empty()) << session.Report();
    // A click outside reaches the popup once it holds the pointer.
    ASSERT_TRUE(fxtest::AwaitWindowProperty(session.Display(), second, "_FX_HOLDS_POINTER")) << session.Report();
    ASSERT_TRUE(closedBy([&] { session.Click(dialog, 40, 40); }))
        << "a click outside left the popup open; " << session.Report();

    ASSERT_FALSE(open().empty()) << session.Report();
    ASSERT_TRUE(closedBy([&] { session.Keys(session.Window(c.popup), {"Escape"}); }))
        << "Escape left the popup open; " << session.Report();

    session.Click(dialog, kOk.first, kOk.second);
    ASSERT_EQ(session.WaitForExit(), 0) << session.Report();
    EXPECT_TRUE(FileExists(dir / "out.pam"));
    std::map<std::string, int> recorded = RecordedSlots(dir / "keys.txt");
    EXPECT_EQ(recorded[c.key], 4) << ReadFile(dir / "keys.txt");
    for (const auto& [key, value] : c.typedKeys)
        EXPECT_EQ(recorded[key], value) << key << " in " << ReadFile(dir / "keys.txt");
    const std::string said = ReadFile(dir / "program.out");
    EXPECT_EQ(said.find("assert"), std::string::npos) << said;
    EXPECT_EQ(said.find("capture"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    ShippedModules, PictureSelectorRealInputWindow,
    // The sharpener's Image Width (tenths of an inch) takes its Image Height along.
    ::testing::Values(
        PictureSelector{"edgefx1",
                        "POPUP2",
                        "Eye Distance",
                        {190, 253},
                        {145, 251},
                        "par2",
                        125,
                        "3",
                        {{"par7", 30}, {"par8", 22}}},
        PictureSelector{"tonefx18", "POPUP1", "Color Set", {190, 253}, {145, 251}, "par2", 275, "37", {{"par1", 37}}}),
    [](const auto& info) { return std::string(info.param.module); });

INSTANTIATE_TEST_SUITE_P(ShippedModules, SingleEffectRealInputWindow, ::testing::Values("tonefx29", "tonefx49"),
                         [](const auto& info) { return std::string(info.param); });

// The colour box of a plug-in with one colour (tonefx30), in the window's
// frame, and the first swatch of the window system's colour chooser (a
// light blue, 153,193,241) in the chooser's frame.
constexpr std::pair<int, int> kColourBox{172, 284};
constexpr std::pair<int, int> kFirstSwatch{35, 28};
constexpr const char* kChooserTitle = "Choose a colour";

// A run cancelled with Escape keeps an earlier recording; in the next, the
// colour box opens the chooser: Escape there changes nothing, a swatch and
// Return give the effect its colour, and OK records it.
TEST(SingleEffectColourChooserWindow, CancelKeepsTheRecordingAndThePickedColourReachesTheEffect)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    XSession session(dir.Path());
    ASSERT_FALSE(session.Display().empty()) << ReadFile(dir / "xvfb.log");
    WritePam(dir / "in.pam", TestPattern(120, 90, "RGB", 255, 4));
    const std::string earlier = "par1 long 1\npar2 long 2\npar3 long 3\n";
    WriteFile(dir / "keys.txt", earlier);
    const std::vector<std::string> args = {"run",           "--descriptor-out",     dir / "keys.txt", "--log",
                                           dir / "log.txt", ModulePath("tonefx30"), dir / "in.pam",   dir / "out.pam"};
    const fxtest::EnvChanges env = {{"GSETTINGS_BACKEND", "memory"}};

    session.StartFxhost(args, env);
    std::string dialog = session.AwaitWindow("MAINDIALOG");
    ASSERT_FALSE(dialog.empty()) << session.Report();
    session.Keys(dialog, {"Escape"});
    ASSERT_EQ(session.WaitForExit(), 4) << session.Report();
    EXPECT_EQ(ReadFile(dir / "keys.txt"), earlier);
    EXPECT_NE(session.Report().find("nothing recorded"), std::string::npos) << session.Report();
    ASSERT_EQ(session.AwaitWindow("MAINDIALOG", false), "gone") << session.Report();

    session.StartFxhost(args, env);
    dialog = session.AwaitWindow("MAINDIALOG");
    ASSERT_FALSE(dialog.empty()) << session.Report();
    session.Click(dialog, kColourBox.first, kColourBox.second);
    std::string chooser = session.AwaitWindow(kChooserTitle);
    ASSERT_FALSE(chooser.empty()) << session.Report();
    session.Keys(chooser, {"Escape"});
    ASSERT_EQ(session.AwaitWindow(kChooserTitle, false), "gone") << session.Report();
    session.Click(dialog, kColourBox.first, kColourBox.second);
    chooser = session.AwaitWindow(kChooserTitle);
    ASSERT_FALSE(chooser.empty()) << session.Report();
    session.Click(chooser, kFirstSwatch.first, kFirstSwatch.second);
    session.Keys(chooser, {"Return"});
    ASSERT_EQ(session.AwaitWindow(kChooserTitle, false), "gone") << session.Report();
    session.Click(dialog, kOk.first, kOk.second);
    ASSERT_EQ(session.WaitForExit(), 0) << session.Report();

    std::vector<std::string> picks;
    for (const LogLine& line : LogOf(ReadLog(dir / "log.txt"), "colour"))
        if (line.fields.count("choose"))
            picks.push_back(line.fields.at("result") + " " + line.fields.at("out"));
    EXPECT_EQ(picks, (std::vector<std::string>{"-128 120,135,140,0", "0 153,193,241,0"}));
    // Blue, green, red.
    EXPECT_EQ(RecordedItems(dir / "keys.txt"), "par1 long 241\npar2 long 193\npar3 long 153\n");
    const RunOutput replay = RunFxhost({"run", "--replay", "--descriptor-in", dir / "keys.txt", ModulePath("tonefx30"),
                                        dir / "in.pam", dir / "re.pam"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(ReadFile(dir / "re.pam"), ReadFile(dir / "out.pam"));
}

// A window a dialog opens over itself, opened and closed as a user does it:
// the dialog takes keys afterwards as before. The popup of a picture
// selector runs modally with its owner disabled, which the toolkit may leave
// without the keyboard focus.
struct ChildWindow {
    const char* what;
    const char* module;
    int fieldRow;  // a slider row of the same dialog
    std::function<void(XSession&, const std::string& dialog, const fs::path& folder)> openAndClose;
};

// Opens the popup of the picture selector on `row` and picks its second
// picture.
std::function<void(XSession&, const std::string&, const fs::path&)> PickSecondPicture(int row, const char* popup)
{
    return [row, popup](XSession& s, const std::string& dialog, const fs::path&) {
        s.Click(dialog, 190, row + 8);
        const std::string window = s.AwaitWindow(popup);
        ASSERT_FALSE(window.empty()) << s.Report();
        const fxtest::WindowGeometry frame = s.Geometry(dialog), at = s.Geometry(window);
        ASSERT_TRUE(ClosePopupBy(s, dialog, popup, {at.x - frame.x, at.y - frame.y}, [&] { s.Click(window, 40, 22); }))
            << "choosing a picture left the popup open; " << s.Report();
    };
}

void ChooseAColour(XSession& s, const std::string& dialog, const fs::path&)
{
    // The colour box of the row at 155.
    s.Click(dialog, 174, 166);
    const std::string chooser = s.AwaitWindow(kChooserTitle);
    ASSERT_FALSE(chooser.empty()) << s.Report();
    s.Click(chooser, kFirstSwatch.first, kFirstSwatch.second);
    s.Keys(chooser, {"Return"});
    ASSERT_EQ(s.AwaitWindow(kChooserTitle, false), "gone") << s.Report();
}

// Loads a file that holds no settings: the file chooser closes, and the
// message box that says so is closed with Return. (Save's chooser is the
// same window.)
void LoadAForeignFile(XSession& s, const std::string& dialog, const fs::path& folder)
{
    WriteFile(folder / "other.zel", "no settings here\n");
    s.Click(dialog, kLoad.first, kLoad.second);
    const std::string chooser = s.AwaitWindow("Open");
    ASSERT_FALSE(chooser.empty()) << s.Report();
    s.Shot(chooser);
    // A bare name, in the run's folder where the chooser opens.
    s.Keys(chooser, {"ctrl+l"});
    s.Type(chooser, "other.zel");
    s.Keys(chooser, {"Return"});
    const std::string box = s.AwaitWindow("Error");
    ASSERT_FALSE(box.empty()) << s.Report();
    s.Keys(box, {"Return"});
    ASSERT_EQ(s.AwaitWindow("Error", false), "gone") << s.Report();
    ASSERT_EQ(s.AwaitWindow("Open", false), "gone") << s.Report();
}

// After the child window closes, a value typed into a field with Return,
// then Escape twice (the first ends the editing the Return handed on):
// the run ends as cancelled. (The sharpeners' popups are tried with typed
// values and OK above.)
TEST(SingleEffectChildWindow, TheDialogTakesKeysAgainOnceItsChildWindowCloses)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    const ChildWindow cases[] = {
        {"Sunshine's picture selector", "tonefx01", 95, PickSecondPicture(155, "POPUP1")},
        {"the colour chooser", "tonefx25", 185, ChooseAColour},
        {"the Load chooser and its message box", "tonefx01", 95, LoadAForeignFile},
    };
    TempDir dir;
    XSession session(dir.Path());
    ASSERT_FALSE(session.Display().empty()) << ReadFile(dir / "xvfb.log");
    WritePam(dir / "in.pam", TestPattern(120, 90, "RGB", 255, 3));
    for (const ChildWindow& c : cases) {
        SCOPED_TRACE(c.what);
        session.StartFxhost({"run", ModulePath(c.module), dir / "in.pam", dir / "out.pam"},
                            {{"GSETTINGS_BACKEND", "memory"}});
        const std::string dialog = session.AwaitWindow("MAINDIALOG");
        ASSERT_FALSE(dialog.empty()) << session.Report();
        ASSERT_TRUE(AwaitDrawnAround(session, dialog, kOk)) << "no OK button drawn; " << session.Report();
        ASSERT_NO_FATAL_FAILURE(c.openAndClose(session, dialog, dir.Path()));
        const auto field = FieldOf(c.fieldRow);
        session.Click(dialog, field.first, field.second);
        session.Type(dialog, "12");
        session.Keys(dialog, {"Return"});
        session.Keys(dialog, {"Escape", "Escape"});
        ASSERT_EQ(session.WaitForExit(), 4) << "the dialog took no keys; " << session.Report();
        EXPECT_NE(ReadFile(dir / "program.out").find("cancelled"), std::string::npos) << session.Report();
        ASSERT_EQ(session.AwaitWindow("MAINDIALOG", false), "gone") << session.Report();
    }
    EXPECT_FALSE(FileExists(dir / "out.pam"));
}

}  // namespace singlefx_realinput_e2e
