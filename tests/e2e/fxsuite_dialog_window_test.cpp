// The filter dialog under fxhost on an X server of the test's own, driven
// from outside: an Escape cancels and leaves the image and an earlier
// recording alone; OK clicked with the pointer renders the chosen effect,
// also with the fresh settings' new layer asked for; keys work after a
// click in the effect list; a slider dragged and a choice made in a list,
// where the test module says they are, change what OK renders; every
// documented key reaches a dialog opened on an earlier run's settings, also
// after a click in the preview and an effect picked; the window manager's
// close cancels; the next dialog opens at the zoom, place and size the last
// one was left at, also when the window manager moved or sized it; two
// dialogs open at once keep each other's new favourite.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "XSession.h"

using namespace fxe2e;

namespace fxsuite_dialog_e2e {

using fxtest::XSession;

constexpr const char* kDialogTitle = "Tintora 3.0";

std::optional<int> StartResult(const std::string& log)
{
    for (const LogLine& line : LogOf(ReadLog(log), "call"))
        if (line.Has("selector", "start"))
            return std::stoi(line.fields.at("result"));
    return std::nullopt;
}

void KeepShot(const fxtest::ScreenPixels& shot, const std::string& name)
{
    KeepFile("screenshots/" + name + ".ppm", "P6\n" + std::to_string(shot.width) + " " + std::to_string(shot.height) +
                                                 "\n255\n" + std::string(shot.rgb.begin(), shot.rgb.end()));
}

// A run's home and configuration folders under the test's folder, and no
// desktop settings service.
fxtest::EnvChanges UserFolders(const TempDir& dir)
{
    return {{"GSETTINGS_BACKEND", "memory"}, {"HOME", dir / "home"}, {"XDG_CONFIG_HOME", dir / "config"}};
}

// Settings under the test's configuration folder that make OK apply in place
// rather than into a new layer.
void ApplyInPlace(const TempDir& dir)
{
    const std::filesystem::path settings = std::filesystem::path(dir / "config") / "Zel Software" / "Tintora 3.0 Omnia";
    std::filesystem::create_directories(settings);
    WriteFile((settings / "Settings.conf").string(), "Layer=0\n");
}

TEST(FxsuiteDialogWindow, EscapeCancelsAndOkClickedFromOutsideRenders)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(60, 40, "RGB", 255, 5));
    ApplyInPlace(dir);
    std::filesystem::create_directories(std::filesystem::path(dir / "session"));
    const fxtest::EnvChanges env = UserFolders(dir);
    // Both runs on one X server, one after the other.
    XSession session(std::filesystem::path(dir / "session"));
    ASSERT_FALSE(session.Display().empty());
    {
        session.StartFxhost(
            {"run", "--log", dir / "cancel.txt", ModulePath("fxsuite"), dir / "in.pam", dir / "cancelled.pam"}, env);
        const std::string window = session.AwaitWindow(kDialogTitle);
        ASSERT_FALSE(window.empty()) << session.Report();
        const fxtest::ScreenPixels shot = session.Shot(window);
        ASSERT_FALSE(shot.Empty()) << session.Report();
        KeepShot(shot, "fxsuite_dialog");
        session.Keys(window, {"Escape"});
        ASSERT_TRUE(session.WaitForExit().has_value()) << session.Report();
        EXPECT_EQ(StartResult(dir / "cancel.txt"), -128) << session.Report();
        EXPECT_FALSE(FileExists(dir / "cancelled.pam"));
        // The next run's dialog must not be mistaken for this one.
        ASSERT_TRUE(fxtest::WaitUntil([&] { return session.Window(kDialogTitle).empty(); })) << session.Report();
    }
    {
        session.StartFxhost({"run", "--log", dir / "ok.txt", ModulePath("fxsuite"), dir / "in.pam", dir / "out.pam"},
                            env);
        const std::string window = session.AwaitWindow(kDialogTitle);
        ASSERT_FALSE(window.empty()) << session.Report();
        const fxtest::WindowGeometry frame = session.Geometry(window);
        // OK is the last button of the bar along the foot, left of the grip.
        session.Click(window, frame.width - 63, frame.height - 23);
        ASSERT_EQ(session.WaitForExit(), 0) << session.Report();
        EXPECT_EQ(StartResult(dir / "ok.txt"), 0) << session.Report();
        ASSERT_TRUE(FileExists(dir / "out.pam"));
        EXPECT_NE(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));
    }
}

// A click on an effect's name in the list hides the list, which held the
// focus: the dialog's keys must still reach it.
TEST(FxsuiteDialogWindow, KeysStillWorkAfterAnEffectIsClickedInTheList)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(60, 40, "RGB", 255, 5));
    std::filesystem::create_directories(std::filesystem::path(dir / "session"));
    XSession session(std::filesystem::path(dir / "session"));
    ASSERT_FALSE(session.Display().empty());
    session.StartFxhost({"run", "--log", dir / "log.txt", ModulePath("fxsuite"), dir / "in.pam", dir / "out.pam"},
                        UserFolders(dir));
    const std::string window = session.AwaitWindow(kDialogTitle);
    ASSERT_FALSE(window.empty()) << session.Report();
    // The list's names, below the top bar and right of the category tabs.
    constexpr int kListX = 40, kListY = 60, kListWidth = 150, kListHeight = 300;
    const fxtest::ScreenPixels listed = session.Shot(window);
    ASSERT_FALSE(listed.Empty()) << session.Report();
    // The second name; the first is the effect shown.
    session.Click(window, 80, 82);
    const fxtest::ScreenPixels hidden = session.AwaitChange(window, listed, kListX, kListY, kListWidth, kListHeight);
    ASSERT_FALSE(hidden.Empty()) << "the list did not hide; " << session.Report();

    session.Keys(window, {"alt+2"});
    EXPECT_FALSE(session.AwaitChange(window, hidden, kListX, kListY, kListWidth, kListHeight).Empty())
        << "Alt+2 did not show the list again; " << session.Report();
    session.Keys(window, {"Escape"});
    ASSERT_TRUE(session.WaitForExit().has_value()) << "Escape did not cancel; " << session.Report();
    EXPECT_EQ(StartResult(dir / "log.txt"), -128) << session.Report();
    EXPECT_EQ(ReadFile(std::filesystem::path(dir / "session") / "program.out").find("REALIZED_FOR_EVENT"),
              std::string::npos)
        << session.Report();
}

// Where a window is on the screen, as the test module's "place" step wrote
// it: its rectangle and the point the step aimed at.
struct Placed {
    fxtest::WindowGeometry rect;
    int x = 0, y = 0;
    std::vector<int> rows;  // a combo box's: the height of each row of its list
};

std::optional<Placed> ReadPlace(const std::string& path)
{
    std::istringstream in(ReadFile(path));
    Placed p;
    if (!(in >> p.rect.x >> p.rect.y >> p.rect.width >> p.rect.height >> p.x >> p.y))
        return std::nullopt;
    for (int h = 0; in >> h;)
        p.rows.push_back(h);
    return p;
}

// The test module's real dialog under fxhost, over DIR/in.pam with the
// descriptor DIR/TAG-in.txt (its log, descriptor and image written as
// DIR/TAG-...), once its panel is drawn: the window, where it is, and where
// OK and the control of a parameter are, which the module writes; the
// input is the test's own. Empty, with the failure reported, when the
// dialog or the places did not come.
struct PlacedDialog {
    std::string window;
    fxtest::WindowGeometry frame;
    Placed ok, control;

    // A placed rectangle in the window's coordinates.
    fxtest::WindowGeometry Inside(const Placed& p) const
    {
        return {p.rect.x - frame.x, p.rect.y - frame.y, p.rect.width, p.rect.height};
    }
};

std::optional<PlacedDialog> OpenPlaced(XSession& session, const TempDir& dir, const std::string& tag,
                                       const std::string& param)
{
    const std::string control = dir / (tag + "-control.txt"), ok = dir / (tag + "-ok.txt");
    const fxtest::EnvChanges env = {{"GSETTINGS_BACKEND", "memory"},
                                    {"HOME", dir / "home"},
                                    {"XDG_CONFIG_HOME", dir / "config"},
                                    {"FXSUITE_TEST_DIALOG", "window"},
                                    {"FXSUITE_TEST_INPUT", "idle; drawn; place @ok " + ok + "; place @param:" + param +
                                                               " " + control + "; wait 600000"}};
    session.StartFxhost(
        {"run", "--log", dir / (tag + "-log.txt"), "--descriptor-in", dir / (tag + "-in.txt"), "--descriptor-out",
         dir / (tag + "-out.txt"), ModulePath("fxsuite_test_module"), dir / "in.pam", dir / (tag + "-out.pam")},
        env);
    PlacedDialog d;
    d.window = session.AwaitWindow(kDialogTitle);
    if (d.window.empty() ||
        !fxtest::WaitUntil([&] { return FileExists(control) && FileExists(ok); }, std::chrono::seconds(60))) {
        ADD_FAILURE() << "no dialog with its places; " << session.Report();
        return std::nullopt;
    }
    const std::optional<Placed> placedControl = ReadPlace(control), placedOk = ReadPlace(ok);
    if (!placedControl || !placedOk) {
        ADD_FAILURE() << ReadFile(control) << ReadFile(ok);
        return std::nullopt;
    }
    d.frame = session.Geometry(d.window);
    d.ok = *placedOk;
    d.control = *placedControl;
    return d;
}

// What OK gives for the descriptor DIR/TAG-in.txt, replayed by the shipped
// module into DIR/TAG-plain.pam, for comparison.
void ReplayPlain(const TempDir& dir, const std::string& tag)
{
    const RunOutput plain = RunFxhost({"run", "--replay", "--descriptor-in", dir / (tag + "-in.txt"),
                                       ModulePath("fxsuite"), dir / "in.pam", dir / (tag + "-plain.pam")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
}

TEST(FxsuiteDialogWindow, SliderDraggedFromOutsideChangesWhatOkRenders)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(60, 40, "RGB", 255, 5));
    ApplyInPlace(dir);
    WriteFile(dir / "drag-in.txt", "p000 TEXT str:SelectedFilter=qvr3::SkylightFilter\n");
    ReplayPlain(dir, "drag");
    ASSERT_FALSE(HasFatalFailure());

    std::filesystem::create_directories(std::filesystem::path(dir / "drag"));
    XSession session(std::filesystem::path(dir / "drag"));
    ASSERT_FALSE(session.Display().empty());
    const std::optional<PlacedDialog> dialog = OpenPlaced(session, dir, "drag", "slider1val");
    ASSERT_TRUE(dialog.has_value());
    const std::string& window = dialog->window;
    const Placed& thumb = dialog->control;
    // The slider's rectangle in the window, where the thumb shows it moved.
    const fxtest::WindowGeometry area = dialog->Inside(thumb);
    const fxtest::ScreenPixels before = session.Shot(window);
    ASSERT_FALSE(before.Empty()) << session.Report();
    // Pressed on the thumb, then moved step by step, each step once the
    // last has been drawn: motions sent with the press in one burst reach
    // the program before its pointer grab and are lost.
    const std::string y = std::to_string(thumb.y);
    session.Xdotool({"mousemove", "--sync", std::to_string(thumb.x), y, "mousedown", "1"});
    fxtest::ScreenPixels shown = before;
    for (int step = 1; step <= 4; ++step) {
        session.Xdotool({"mousemove", "--sync", std::to_string(thumb.x + area.width / 10 * step), y});
        const fxtest::ScreenPixels drawn =
            session.AwaitChange(window, shown, area.x, area.y, area.width, area.height, std::chrono::seconds(5));
        if (!drawn.Empty())
            shown = drawn;
    }
    session.Xdotool({"mouseup", "1"});
    const fxtest::ScreenPixels moved = session.AwaitChange(window, before, area.x, area.y, area.width, area.height);
    ASSERT_FALSE(moved.Empty()) << "the thumb did not follow the pointer; " << session.Report();
    KeepShot(moved, "fxsuite_dialog_slider_dragged");
    session.Click(window, dialog->ok.x - dialog->frame.x, dialog->ok.y - dialog->frame.y);
    ASSERT_EQ(session.WaitForExit(), 0) << session.Report();
    EXPECT_EQ(StartResult(dir / "drag-log.txt"), 0) << session.Report();
    const std::string recorded = ReadFile(dir / "drag-out.txt");
    EXPECT_NE(recorded.find("int:qvr3::SkylightFilter.slider1val="), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("int:qvr3::SkylightFilter.slider1val=25\n"), std::string::npos) << recorded;
    EXPECT_TRUE(ReadFile(dir / "drag-out.pam") != ReadFile(dir / "drag-plain.pam"))
        << "OK rendered the recorded strength";
}

// A film stock, a cross-processing method and a Photo Stylizer style, each
// chosen from its list with the pointer: OK renders the choice.
TEST(FxsuiteDialogWindow, AChoiceMadeFromOutsideInAListChangesWhatOkRenders)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    struct Case {
        const char* effect;
        const char* key;
    };
    const Case cases[] = {
        {"qvr3::FilmEffectsFT", "filmtypecombobox"},
        {"qvr3::CrossProcessingFT", "filmtypecombobox"},
        {"qvr3::PhotoStylizer", "QVRTab"},
    };
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(60, 40, "RGB", 255, 5));
    ApplyInPlace(dir);
    std::filesystem::create_directories(std::filesystem::path(dir / "session"));
    // All runs on one X server, one after the other.
    XSession session(std::filesystem::path(dir / "session"));
    ASSERT_FALSE(session.Display().empty());
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        const std::string tag = std::to_string(run++);
        WriteFile(dir / (tag + "-in.txt"), std::string("p000 TEXT str:SelectedFilter=") + c.effect + "\n");
        ReplayPlain(dir, tag);
        ASSERT_FALSE(HasFatalFailure());
        const std::optional<PlacedDialog> dialog = OpenPlaced(session, dir, tag, c.key);
        ASSERT_TRUE(dialog.has_value());
        const std::string& window = dialog->window;
        const Placed& combo = dialog->control;
        const fxtest::WindowGeometry area = dialog->Inside(combo);
        const fxtest::ScreenPixels before = session.Shot(window);
        ASSERT_FALSE(before.Empty()) << session.Report();
        // A click opens the list below the box (inside a one-pixel border);
        // a click on its fourth row takes that entry, which the box then shows.
        ASSERT_GE(combo.rows.size(), 4u);
        session.Click(window, combo.x - dialog->frame.x, combo.y - dialog->frame.y);
        ASSERT_FALSE(session.AwaitChange(window, before, area.x, area.y + area.height, area.width, 40).Empty())
            << "the list did not open; " << session.Report();
        const int row = area.y + area.height + 1 + combo.rows[0] + combo.rows[1] + combo.rows[2] + combo.rows[3] / 2;
        session.Click(window, area.x + area.width / 3, row);
        ASSERT_FALSE(session.AwaitChange(window, before, area.x, area.y, area.width, area.height).Empty())
            << "the box shows no other entry; " << session.Report();
        session.Click(window, dialog->ok.x - dialog->frame.x, dialog->ok.y - dialog->frame.y);
        ASSERT_EQ(session.WaitForExit(), 0) << session.Report();
        EXPECT_EQ(StartResult(dir / (tag + "-log.txt")), 0) << session.Report();
        const std::string recorded = ReadFile(dir / (tag + "-out.txt"));
        EXPECT_NE(recorded.find(std::string(c.effect) + "." + c.key + "="), std::string::npos) << recorded;
        EXPECT_TRUE(ReadFile(dir / (tag + "-out.pam")) != ReadFile(dir / (tag + "-plain.pam")))
            << "OK rendered the recorded choice; recorded:\n"
            << recorded;
        ASSERT_TRUE(fxtest::WaitUntil([&] { return session.Window(kDialogTitle).empty(); })) << session.Report();
    }
}

// A user's first run: fresh settings (a new layer asked for), Colorize, OK.
// fxhost has no layers, so OK applies and records an apply that replays to
// the same image; a later run cancelled with Escape leaves that recording.
TEST(FxsuiteDialogWindow, OkOnFreshSettingsAppliesAndACancelKeepsTheRecording)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(60, 40, "RGB", 255, 8));
    WriteFile(dir / "colorize.txt", "p000 TEXT str:SelectedFilter=qvr3::Colorize\n");
    const fxtest::EnvChanges env = UserFolders(dir);
    std::filesystem::create_directories(std::filesystem::path(dir / "session"));
    XSession session(std::filesystem::path(dir / "session"));
    ASSERT_FALSE(session.Display().empty());
    const std::vector<std::string> run = {
        "run",           "--descriptor-in",     dir / "colorize.txt", "--descriptor-out",
        dir / "rec.txt", ModulePath("fxsuite"), dir / "in.pam"};
    {
        std::vector<std::string> args = run;
        args.push_back(dir / "out.pam");
        session.StartFxhost(args, env);
        const std::string window = session.AwaitWindow(kDialogTitle);
        ASSERT_FALSE(window.empty()) << session.Report();
        const fxtest::WindowGeometry frame = session.Geometry(window);
        session.Click(window, frame.width - 63, frame.height - 23);
        ASSERT_EQ(session.WaitForExit(), 0) << session.Report();
        ASSERT_TRUE(FileExists(dir / "out.pam"));
        EXPECT_NE(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));
        const std::string recorded = ReadFile(dir / "rec.txt");
        EXPECT_NE(recorded.find("dRes long 5104\n"), std::string::npos) << recorded;
        const RunOutput replay = RunFxhost({"run", "--replay", "--descriptor-in", dir / "rec.txt",
                                            ModulePath("fxsuite"), dir / "in.pam", dir / "re.pam"});
        ASSERT_EQ(replay.exitCode, 0) << replay.err;
        EXPECT_EQ(ReadFile(dir / "re.pam"), ReadFile(dir / "out.pam"));
        ASSERT_TRUE(fxtest::WaitUntil([&] { return session.Window(kDialogTitle).empty(); })) << session.Report();
    }
    const std::string recorded = ReadFile(dir / "rec.txt");
    {
        std::vector<std::string> args = run;
        args.push_back(dir / "cancelled.pam");
        session.StartFxhost(args, env);
        const std::string window = session.AwaitWindow(kDialogTitle);
        ASSERT_FALSE(window.empty()) << session.Report();
        session.Keys(window, {"Escape"});
        ASSERT_EQ(session.WaitForExit(), 4) << session.Report();
        EXPECT_FALSE(FileExists(dir / "cancelled.pam"));
        EXPECT_EQ(ReadFile(dir / "rec.txt"), recorded);
        EXPECT_NE(session.Report().find("nothing recorded, the run did not complete; the file is left as it was"),
                  std::string::npos)
            << session.Report();
    }
}

// Opening a dialog and cancelling it tells the user only the outcome: no
// toolkit debug line or GTK complaint on the terminal.
TEST(FxsuiteDialogWindow, OpeningAndCancellingPrintsOnlyTheOutcome)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(60, 40, "RGB", 255, 5));
    const fxtest::EnvChanges env = UserFolders(dir);
    const struct {
        const char* module;
        const char* title;
    } dialogs[] = {{"fxsuite", kDialogTitle}, {"tonefx29", "MAINDIALOG"}};
    for (const auto& d : dialogs) {
        const std::filesystem::path folder = std::filesystem::path(dir / "session") / d.module;
        std::filesystem::create_directories(folder);
        XSession session(folder);
        ASSERT_FALSE(session.Display().empty());
        session.StartFxhost({"run", ModulePath(d.module), dir / "in.pam", dir / "out.pam"}, env);
        const std::string window = session.AwaitWindow(d.title);
        ASSERT_FALSE(window.empty()) << session.Report();
        ASSERT_FALSE(session.AwaitChange(window, fxtest::ScreenPixels{}, 0, 0, 40, 40).Empty()) << session.Report();
        session.Keys(window, {"Escape"});
        ASSERT_TRUE(session.WaitForExit().has_value()) << session.Report();
        std::istringstream out(ReadFile(folder / "program.out"));
        for (std::string line; std::getline(out, line);)
            for (const char* noise : {"Debug: ", "Gtk-", "GLib-", "Gdk-", "assert"})
                EXPECT_EQ(line.find(noise), std::string::npos) << d.module << " printed: " << line;
    }
}

// Where a user left things in an earlier run: the list hidden (as a click
// on an effect's name leaves it) or shown, a favourite, a window size and
// place and a zoom that is not the fit.
void WriteEarlierRunSettings(const TempDir& dir, bool listShown)
{
    const std::filesystem::path folder = std::filesystem::path(dir / "config") / "Zel Software" / "Tintora 3.0 Omnia";
    std::filesystem::create_directories(folder);
    WriteFile((folder / "Settings.conf").string(),
              "DialogX=40\nDialogY=30\nDialogWidth=880\nDialogHeight=640\nDisplayWidth=1280\nDisplayHeight=1024\n"
              "Zoom=0\nScaleNum=2\nScaleDenom=1\nShowQSS=1\nShowFilterbrowser=" +
                  std::string(listShown ? "1" : "0") + "\n");
    WriteFile((folder / "Favorites.conf").string(), "FavoriteFilters=qvr3::Colorize,\n");
}

// What the program printed that a toolkit or its libraries complain with.
std::vector<std::string> ToolkitComplaints(const std::filesystem::path& output)
{
    std::vector<std::string> found;
    std::istringstream out(ReadFile(output));
    for (std::string line; std::getline(out, line);)
        for (const char* noise : {"Gtk-", "GLib-", "Gdk-", "GLib-GObject-"})
            if (line.find(noise) != std::string::npos) {
                found.push_back(line);
                break;
            }
    return found;
}

// The shipped dialog opened on settings an earlier run left, after what a
// user may do first: every documented key reaches the dialog, and none
// makes the toolkit complain.
TEST(FxsuiteDialogWindow, KeysReachTheDialogOpenedOnAnEarlierRunsSettings)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    // In the window's coordinates: the list's button in the bar above the
    // preview, a point of the preview away from the image and right of the
    // list, the list's second name (the first is the effect shown).
    constexpr std::pair<int, int> kListButton{62, 41}, kPreviewPoint{450, 450}, kSecondName{80, 82};
    struct Area {
        int x, y, w, h;
    };
    // The list is looked at below its second name: the tooltip of its
    // button, up while the pointer rests there, and the name lit under the
    // pointer before the click on it lands both change the pixels above,
    // whether or not the list came or went.
    constexpr Area kList{10, 110, 180, 250}, kTools{0, 30, 620, 24}, kPreview{0, 60, 620, 500};
    struct Case {
        const char* name;
        bool listShown;  // by the earlier run
        // Clicks before the keys: the preview, then the list shown with its
        // button where it is hidden, and an effect picked from it, which
        // hides it again.
        bool previewThenEffect;
    };
    const Case cases[] = {
        {"opened with the list hidden", false, false},
        {"preview clicked, list shown, effect picked", false, true},
        {"list left shown, preview clicked, effect picked", true, true},
    };
    struct Step {
        const char* key;
        Area changes;
    };
    const Step steps[] = {
        {"ctrl+0", kPreview}, {"alt+2", kList}, {"h", kTools}, {"z", kTools}, {"a", kTools}, {"alt+1", kList},
    };
    int run = 0;
    // A case stops at its first fault; the next one still runs.
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WritePam(dir / "in.pam", TestPattern(60, 40, "RGB", 255, 5));
        WriteEarlierRunSettings(dir, c.listShown);
        const std::filesystem::path folder = std::filesystem::path(dir / "session") / std::to_string(run++);
        std::filesystem::create_directories(folder);
        XSession session(folder);
        ASSERT_FALSE(session.Display().empty());
        session.StartFxhost({"run", "--log", dir / "log.txt", ModulePath("fxsuite"), dir / "in.pam", dir / "out.pam"},
                            UserFolders(dir));
        const std::string window = session.AwaitWindow(kDialogTitle);
        ASSERT_FALSE(window.empty()) << session.Report();
        ASSERT_FALSE(session.AwaitChange(window, fxtest::ScreenPixels{}, 0, 0, 40, 40).Empty()) << session.Report();
        fxtest::ScreenPixels shown = session.Shot(window);
        ASSERT_FALSE(shown.Empty()) << session.Report();
        if (c.previewThenEffect) {
            session.Click(window, kPreviewPoint.first, kPreviewPoint.second);
            if (!c.listShown) {
                session.Click(window, kListButton.first, kListButton.second);
                shown = session.AwaitChange(window, shown, kList.x, kList.y, kList.w, kList.h);
                ASSERT_FALSE(shown.Empty()) << "the list's button did not show the list; " << session.Report();
            }
            session.Click(window, kSecondName.first, kSecondName.second);
            shown = session.AwaitChange(window, shown, kList.x, kList.y, kList.w, kList.h);
            ASSERT_FALSE(shown.Empty()) << "picking an effect did not hide the list; " << session.Report();
        }
        for (const Step& step : steps) {
            session.Keys(window, {step.key});
            const fxtest::ScreenPixels after =
                session.AwaitChange(window, shown, step.changes.x, step.changes.y, step.changes.w, step.changes.h);
            ASSERT_FALSE(after.Empty()) << step.key << " did nothing; " << session.Report();
            shown = after;
        }
        session.Keys(window, {"Escape"});
        ASSERT_EQ(session.WaitForExit(), 4) << "Escape did not cancel; " << session.Report();
        EXPECT_EQ(StartResult(dir / "log.txt"), -128) << session.Report();
        for (const std::string& line : ToolkitComplaints(folder / "program.out"))
            ADD_FAILURE() << "printed: " << line;
    };
    for (const Case& c : cases)
        check(c);
}

// The value of a key in a settings file's text, "" when it has none.
std::string StoredValue(const std::string& settings, const std::string& key)
{
    std::istringstream in(settings);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

// Two openings under a window manager, the first on the settings an
// earlier run left (a place, a size, the fit): the zoom set with the keys
// and the place and size the manager gave the window's frame are where the
// next dialog opens after OK; and the next opening, left where it opened,
// writes back the same place, so the window does not creep by the
// manager's decoration from one opening to the next.
TEST(FxsuiteDialogWindow, TheNextDialogOpensAtTheZoomPlaceAndSizeTheLastWasLeftAt)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(60, 40, "RGB", 255, 5));
    const std::filesystem::path folder = std::filesystem::path(dir / "config") / "Zel Software" / "Tintora 3.0 Omnia";
    std::filesystem::create_directories(folder);
    const std::string stored = (folder / "Settings.conf").string();
    WriteFile(stored,
              "DialogX=40\nDialogY=30\nDialogWidth=880\nDialogHeight=640\nDisplayWidth=1280\n"
              "DisplayHeight=1024\nZoom=1\n");
    XSession session(dir.Path());
    ASSERT_FALSE(session.Display().empty());
    if (!session.StartWindowManager())
        GTEST_SKIP() << "needs twm to move the window as a user does; " << ReadFile(dir / "twm.log");
    const auto open = [&] {
        session.StartFxhost({"run", ModulePath("fxsuite"), dir / "in.pam", dir / "out.pam"}, UserFolders(dir));
        const std::string window = session.AwaitWindow(kDialogTitle);
        if (!window.empty() && session.AwaitChange(window, fxtest::ScreenPixels{}, 0, 0, 40, 40).Empty())
            return std::string();
        return window;
    };
    const auto same = [](const fxtest::WindowGeometry& a, const fxtest::WindowGeometry& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };

    std::string window = open();
    ASSERT_FALSE(window.empty()) << session.Report();
    // 1:1, then a step in: 3:1.
    session.Keys(window, {"ctrl+alt+0", "ctrl+plus"});
    const fxtest::WindowGeometry opened = session.Geometry(window);
    const std::string frame = fxtest::WindowFrame(session.Display(), window);
    ASSERT_NE(frame, window) << "the manager put the window in no frame";
    session.Xdotool({"windowmove", frame, "150", "110"});
    ASSERT_TRUE(fxtest::WaitUntil([&] { return session.Geometry(window).x != opened.x; }))
        << "the manager did not move the window; " << session.Report();
    // A few pixels larger: OK, at the foot, then lies under the point
    // clicked whether or not the dialog has laid itself out again.
    constexpr int kGrowX = 8, kGrowY = 4;
    session.Xdotool(
        {"windowsize", window, std::to_string(opened.width + kGrowX), std::to_string(opened.height + kGrowY)});
    fxtest::WindowGeometry left;
    ASSERT_TRUE(fxtest::WaitUntil([&] {
        left = session.Geometry(window);
        return left.width == opened.width + kGrowX && left.height == opened.height + kGrowY;
    })) << "the manager did not resize the window; "
        << session.Report();
    session.Click(window, left.width - 63 - kGrowX / 2, left.height - 23 - kGrowY / 2);
    ASSERT_EQ(session.WaitForExit(), 0) << session.Report();
    const std::string settings = ReadFile(stored);
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"Zoom", "0"},
                                                          {"ScaleNum", "3"},
                                                          {"ScaleDenom", "1"},
                                                          {"DialogWidth", std::to_string(left.width)},
                                                          {"DialogHeight", std::to_string(left.height)}})
        EXPECT_EQ(StoredValue(settings, key), value) << key << " in:\n" << settings;
    ASSERT_TRUE(fxtest::WaitUntil([&] { return session.Window(kDialogTitle).empty(); })) << session.Report();

    window = open();
    ASSERT_FALSE(window.empty()) << session.Report();
    fxtest::WindowGeometry now;
    EXPECT_TRUE(fxtest::WaitUntil([&] { return same(now = session.Geometry(window), left); }))
        << "opened at " << now.x << "," << now.y << " " << now.width << "x" << now.height << ", left at " << left.x
        << "," << left.y << " " << left.width << "x" << left.height;
    // From 3:1 a step out gives 1:1; from the fit it would stay at the fit.
    session.Keys(window, {"ctrl+minus"});
    session.Click(window, now.width - 63, now.height - 23);
    ASSERT_EQ(session.WaitForExit(), 0) << session.Report();
    const std::string again = ReadFile(stored);
    EXPECT_EQ(StoredValue(again, "Zoom"), "0") << again;
    EXPECT_EQ(StoredValue(again, "ScaleNum"), "1") << again;
    for (const char* key : {"DialogX", "DialogY", "DialogWidth", "DialogHeight"})
        EXPECT_EQ(StoredValue(again, key), StoredValue(settings, key)) << key;
}

// The window manager's close button (here twm's delete, which asks the
// program to close the window) cancels as Escape does, and so writes the
// window's size and place for the next opening.
TEST(FxsuiteDialogWindow, TheWindowManagersCloseCancelsAndKeepsTheWindowsPlace)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(60, 40, "RGB", 255, 5));
    XSession session(dir.Path());
    ASSERT_FALSE(session.Display().empty());
    if (!session.StartWindowManager())
        GTEST_SKIP() << "needs twm to close the window as a user does; " << ReadFile(dir / "twm.log");
    session.StartFxhost({"run", "--log", dir / "log.txt", ModulePath("fxsuite"), dir / "in.pam", dir / "out.pam"},
                        UserFolders(dir));
    const std::string window = session.AwaitWindow(kDialogTitle);
    ASSERT_FALSE(window.empty()) << session.Report();
    ASSERT_FALSE(session.AwaitChange(window, fxtest::ScreenPixels{}, 0, 0, 40, 40).Empty()) << session.Report();
    const fxtest::WindowGeometry frame = session.Geometry(window);
    session.Keys(window, {"F10"});
    ASSERT_EQ(session.WaitForExit(), 4) << "the close did not cancel; " << session.Report();
    EXPECT_EQ(StartResult(dir / "log.txt"), -128) << session.Report();
    EXPECT_FALSE(FileExists(dir / "out.pam"));
    const std::string stored =
        (std::filesystem::path(dir / "config") / "Zel Software" / "Tintora 3.0 Omnia" / "Settings.conf").string();
    ASSERT_TRUE(FileExists(stored)) << "nothing was written";
    const std::string settings = ReadFile(stored);
    for (const std::string& line :
         {"DialogWidth=" + std::to_string(frame.width), "DialogHeight=" + std::to_string(frame.height),
          std::string("DialogX="), std::string("DialogY=")})
        EXPECT_NE(settings.find(line), std::string::npos) << line << " not in:\n" << settings;
    // A cancel keeps what only OK writes.
    EXPECT_EQ(settings.find("ShowLoupe="), std::string::npos) << settings;
}

// The names a favourites file holds, in order.
std::vector<std::string> StoredFavourites(const std::string& file)
{
    std::vector<std::string> names;
    std::istringstream in(StoredValue(ReadFile(file), "FavoriteFilters"));
    for (std::string name; std::getline(in, name, ',');)
        names.push_back(name);
    return names;
}

// Whether the window shows a star around the point: the plain grey one,
// or the favourite's red one.
bool StarAt(const XSession& session, const std::string& window, std::pair<int, int> at, bool favourite)
{
    const fxtest::ScreenPixels shown = fxtest::ReadWindowPixels(session.Display(), window);
    for (int y = at.second - 5; y <= at.second + 5; ++y)
        for (int x = at.first - 5; x <= at.first + 5; ++x) {
            const uint32_t p = shown.Pixel(x, y);
            const bool red = (p >> 16) > 0x90 && ((p >> 8) & 0xff) < 0x70 && (p & 0xff) < 0x70;
            if (favourite ? red : p == 0x585858)
                return true;
        }
    return false;
}

// Two dialogs open at once, in two runs over one settings folder: a
// favourite starred and OK in the one, then another starred and OK in the
// other, which opened before the first was saved. The file keeps both.
TEST(FxsuiteDialogWindow, TwoDialogsOpenAtOnceKeepEachOthersNewFavourite)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(60, 40, "RGB", 255, 5));
    const fxtest::EnvChanges env = UserFolders(dir);
    const std::string favourites =
        (std::filesystem::path(dir / "config") / "Zel Software" / "Tintora 3.0 Omnia" / "Favorites.conf").string();
    // In the window's coordinates: the stars in front of the list's second
    // and third names, one for each dialog.
    constexpr std::pair<int, int> kStars[] = {{44, 81}, {44, 97}};
    // A server each, so that keys and pointer go to one dialog only.
    std::optional<XSession> sessions[2];
    std::string windows[2];
    for (int i = 0; i < 2; ++i) {
        const std::filesystem::path folder = std::filesystem::path(dir / "session") / std::to_string(i);
        std::filesystem::create_directories(folder);
        XSession& session = sessions[i].emplace(folder);
        ASSERT_FALSE(session.Display().empty());
        const std::string tag = std::to_string(i);
        session.StartFxhost(
            {"run", "--log", dir / ("log" + tag), ModulePath("fxsuite"), dir / "in.pam", dir / ("out" + tag + ".pam")},
            env);
        windows[i] = session.AwaitWindow(kDialogTitle);
        ASSERT_FALSE(windows[i].empty()) << session.Report();
        ASSERT_TRUE(fxtest::WaitUntil([&] { return StarAt(session, windows[i], kStars[i], false); }))
            << "no star drawn to click; " << session.Report();
    }
    std::vector<std::string> saved[2];
    for (int i = 0; i < 2; ++i) {
        XSession& session = *sessions[i];
        session.Click(windows[i], kStars[i].first, kStars[i].second);
        ASSERT_TRUE(fxtest::WaitUntil([&] { return StarAt(session, windows[i], kStars[i], true); }))
            << "the star did not turn red; " << session.Report();
        const fxtest::WindowGeometry frame = session.Geometry(windows[i]);
        session.Click(windows[i], frame.width - 63, frame.height - 23);
        ASSERT_EQ(session.WaitForExit(), 0) << session.Report();
        saved[i] = StoredFavourites(favourites);
    }
    ASSERT_EQ(saved[0].size(), 1u) << ReadFile(favourites);
    ASSERT_EQ(saved[1].size(), 2u) << "the first dialog's favourite was lost: " << ReadFile(favourites);
    EXPECT_EQ(saved[1][0], saved[0][0]);
    EXPECT_NE(saved[1][1], saved[0][0]);
}

}  // namespace fxsuite_dialog_e2e
