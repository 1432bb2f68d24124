// The dialog walker: every dialog this project ships, opened under fxhost
// on an X server of the test's own and tried as a person tries it, control
// by control, with real input from outside (xdotool). Where the controls
// stand comes from the dialogs' own tables (bin/dialog-controls.tsv, written
// by fxeffects_doc from the plug-ins' control tables and the effects' UI
// descriptions) and from the window's frame. A walk fails on anything a
// person would call broken: a toolkit assertion or warning on standard
// error, a crash or sanitizer report, an exit status other than the one the
// ending asks for, a window left open, or an OK whose output differs from a
// replay of what the dialog recorded or whose replay says a word.
//
// The CI part walks each control kind of each dialog family once and opens
// and closes every plug-in and every effect; FX_WALK_ALL=1 (scripts/walk.sh)
// walks every control of every plug-in and effect, and ends each effect
// with OK, Cancel and Escape. Each walk prints a line
// "[walk] dialog<TAB>controls<TAB>seconds<TAB>result" for the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "PluginCatalogue.h"
#include "XSession.h"
#include "host/effect/ModuleEffectTable.h"

using namespace fxe2e;

namespace dialog_walker_e2e {

using fxtest::XSession;
namespace fs = std::filesystem;

// ---- what the dialogs hold --------------------------------------------------------

struct PluginControl {
    std::string kind;  // slider, picture, colour
    int y = 0;
    int count = 0;
    std::string popup;
};

struct Plugin {
    std::string name;
    std::vector<PluginControl> controls;
};

struct Effect {
    std::string className, name;
    std::vector<std::string> kinds;
    std::vector<std::string> controls;  // each kind's parameter name
};

struct Dialogs {
    std::vector<Effect> effects;
    std::vector<Plugin> plugins;
};

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');)
        fields.push_back(f);
    return fields;
}

const Dialogs& ReadDialogs()
{
    static const Dialogs dialogs = [] {
        Dialogs d;
        std::ifstream in(fs::path(FX_BIN_DIR) / "dialog-controls.tsv");
        for (std::string line; std::getline(in, line);) {
            const std::vector<std::string> f = Fields(line);
            if (f.size() >= 3 && f[0] == "effect")
                d.effects.push_back({f[1], f[2], {}, {}});
            else if (f.size() >= 3 && f[0] == "control" && !d.effects.empty()) {
                d.effects.back().kinds.push_back(f[1]);
                d.effects.back().controls.push_back(f[2]);
            } else if (f.size() >= 2 && f[0] == "plugin")
                d.plugins.push_back({f[1], {}});
            else if (f.size() >= 2 && !d.plugins.empty())
                d.plugins.back().controls.push_back({f[0], std::atoi(f[1].c_str()),
                                                     f.size() > 2 ? std::atoi(f[2].c_str()) : 0,
                                                     f.size() > 3 ? f[3] : ""});
        }
        return d;
    }();
    return dialogs;
}

bool FullWalk()
{
    const char* all = std::getenv("FX_WALK_ALL");
    return all != nullptr && std::string(all) == "1";
}

// ---- what counts as broken ----------------------------------------------------------

// Lines of the program's output that a person would never want to see: the
// toolkit's criticals and warnings, its debug lines and assertions,
// sanitizer reports.
std::string Complaints(const std::string& output)
{
    static const char* const kSigns[] = {"-CRITICAL", "-WARNING",  ": Debug: ",    "assert",
                                         "Assert",    "Sanitizer", "runtime error"};
    std::string found;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        for (const char* sign : kSigns)
            if (line.find(sign) != std::string::npos) {
                found += line + "\n";
                break;
            }
    return found;
}

// The walk's table line.
struct WalkRow {
    std::string dialog;
    int controls = 0;
    fxtest::Clock::time_point start = fxtest::Clock::now();

    ~WalkRow()
    {
        const double seconds = std::chrono::duration<double>(fxtest::Clock::now() - start).count();
        const bool failed = ::testing::Test::HasFailure();
        std::ostringstream line;
        line.setf(std::ios::fixed);
        line.precision(1);
        line << "[walk] " << dialog << "\t" << controls << "\t" << seconds << "\t" << (failed ? "FAIL" : "pass")
             << "\n";
        std::cout << line.str() << std::flush;
    }
};

// A click at (x, y) in the window. The pointer's move is not waited on:
// xdotool's wait for a move to where the pointer already is never ends, and
// the walk clicks the same spot again and again; the server takes the move
// before the look for a tooltip, which is asked of it after. A tooltip left
// from where the pointer rested may cover the point: the press would go to
// it and be lost.
void Click(XSession& session, const std::string& window, int x, int y)
{
    session.Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
    fxtest::AwaitNoTooltipUnderPointer(session.Display());
    session.Xdotool({"click", "1"});
}

// A session on its own X server, optionally under a window manager, with
// the checks every walk ends with.
class Walk {
public:
    explicit Walk(bool managed)
    {
        fs::create_directories(fs::path(dir / "session"));
        session.emplace(fs::path(dir / "session"));
        if (session->Display().empty())
            ADD_FAILURE() << "no X server";
        else if (managed && !session->StartWindowManager())
            ADD_FAILURE() << "the window manager did not start: " << ReadFile(dir / "session/twm.log");
    }

    std::string Output() const
    {
        const fs::path out = fs::path(dir / "session") / "program.out";
        return fs::exists(out) ? ReadFile(out.string()) : std::string();
    }

    // What ended the run: its exit status, no complaint on its output, and
    // none of its windows left.
    void ExpectEnd(std::optional<int> expected, const std::string& how)
    {
        const std::optional<int> code = session->WaitForExit();
        EXPECT_EQ(code, expected) << how << "; " << session->Report();
        EXPECT_EQ(Complaints(Output()), "") << how;
        EXPECT_TRUE(fxtest::WaitUntil([&] { return fxtest::ShownWindows(session->Display(), std::nullopt).empty(); }))
            << how << " left windows open: " << session->Report();
    }

    // A window that is not among `known`, once one is shown; "" on timeout.
    std::string AwaitNewWindow(const std::set<std::string>& known)
    {
        std::string found;
        fxtest::WaitUntil([&] {
            for (const std::string& w : fxtest::ShownWindows(session->Display(), std::nullopt))
                if (!known.count(w))
                    found = w;
            return !found.empty() || session->Ended();
        });
        return found;
    }

    bool AwaitGone(const std::string& window)
    {
        return fxtest::WaitUntil([&] {
            const std::vector<std::string> shown = fxtest::ShownWindows(session->Display(), std::nullopt);
            return std::find(shown.begin(), shown.end(), window) == shown.end();
        });
    }

    std::set<std::string> Shown() const
    {
        const std::vector<std::string> shown = fxtest::ShownWindows(session->Display(), std::nullopt);
        return {shown.begin(), shown.end()};
    }

    // Opens a window with `open`, then closes it with `close` (given the new
    // window); both must happen.
    template <class Open, class Close>
    void OpenAndClose(const std::string& what, Open open, Close close)
    {
        const std::set<std::string> before = Shown();
        open();
        const std::string opened = AwaitNewWindow(before);
        ASSERT_FALSE(opened.empty()) << what << " opened no window; " << session->Report();
        close(opened);
        ASSERT_TRUE(AwaitGone(opened)) << what << " stayed open; " << session->Report();
    }

    TempDir dir;
    std::optional<XSession> session;
};

// Output of OK against a replay of what the dialog recorded, run the same
// way (same settings folder).
void ExpectSameAsReplay(const TempDir& dir, const std::string& module, const fxtest::EnvChanges& env)
{
    std::vector<std::pair<std::string, std::string>> childEnv;
    for (const auto& [name, value] : env)
        if (value)
            childEnv.emplace_back(name, *value);
    const RunOutput replay = RunFxhostProgram({"run", "--replay", "--descriptor-in", dir / "keys.txt",
                                               ModulePath(module), dir / "in.pam", dir / "replay.pam"},
                                              childEnv);
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    // Every item the dialog recorded is its own: the replay has nothing to say.
    EXPECT_EQ(replay.err, "") << module << ": replaying " << ReadFile(dir / "keys.txt");
    ASSERT_TRUE(FileExists(dir / "out.pam"));
    EXPECT_TRUE(ReadFile(dir / "out.pam") == ReadFile(dir / "replay.pam"))
        << module << ": OK's output differs from a replay of " << ReadFile(dir / "keys.txt");
}

// ---- single-effect plug-ins -----------------------------------------------------------

// The standard dialog's frame (see singlefx/framework/effectkit/DialogLayout.cpp).
constexpr std::pair<int, int> kOk{465, 334};
constexpr std::pair<int, int> kCancel{391, 334};
constexpr std::pair<int, int> kSave{35, 340};
constexpr std::pair<int, int> kLoad{85, 340};
constexpr std::pair<int, int> kHelp{136, 340};
struct Area {
    int x, y, w, h;
};
constexpr std::pair<int, int> kAcceleration{191, 340};
constexpr Area kAccelerationArea{173, 331, 37, 18};
constexpr std::pair<int, int> kZoomIn{467, 62};
constexpr std::pair<int, int> kZoomOut{480, 62};
constexpr std::pair<int, int> kActualSize{442, 62};
// Help window hot spots, in its own frame.
constexpr std::pair<int, int> kHelpNext{437, 333};
constexpr std::pair<int, int> kHelpClose{419, 333};
// A control's parts from the top of its row: a slider's value field and
// the middle of its shaft (where the thumb of a middle value stands), a
// selector's choice button or swatch at the row's right end.
constexpr int kFieldX = 150, kFieldDy = 6;
constexpr int kShaftMiddleX = 110, kShaftDy = 20;
constexpr int kChoiceX = 190, kChoiceDy = 8;
constexpr int kSwatchX = 174, kSwatchDy = 11;
constexpr int kSwatchLeft = 144, kSwatchTop = 6, kSwatchWidth = 60, kSwatchHeight = 11;
// A popup's entries: 15 pixels apart from 7.
constexpr int kEntryX = 40, kEntryTop = 7, kEntryPitch = 15;

class SingleEffectWalk {
public:
    SingleEffectWalk(Walk& walk, const std::string& dialog) : walk_(walk), s_(*walk.session), dialog_(dialog) {}

    void Slider(const PluginControl& c)
    {
        // A typed middle value puts the thumb in the shaft's middle; Return
        // takes it, the drag then moves the thumb from there.
        Click(s_, dialog_, kFieldX, c.y + kFieldDy);
        s_.Type(dialog_, std::to_string(c.count / 2));
        s_.Keys(dialog_, {"Return"});
        s_.Drag(dialog_, {kShaftMiddleX, c.y + kShaftDy}, {kShaftMiddleX + 30, c.y + kShaftDy});
    }

    void Picture(const PluginControl& c)
    {
        const auto open = [&] { Click(s_, dialog_, kChoiceX, c.y + kChoiceDy); };
        // The last picture, chosen with a click in the popup.
        ASSERT_NO_FATAL_FAILURE(walk_.OpenAndClose(c.popup + " (choose)", open, [&](const std::string& popup) {
            Click(s_, popup, kEntryX, kEntryTop + kEntryPitch * (std::max(c.count, 1) - 1));
        }));
        // Closed by a click outside, once it holds the pointer (as it does
        // by the time it is drawn, when a person can first see it), and by
        // Escape.
        ASSERT_NO_FATAL_FAILURE(walk_.OpenAndClose(c.popup + " (click outside)", open, [&](const std::string& popup) {
            ASSERT_TRUE(fxtest::AwaitWindowProperty(s_.Display(), popup, "_FX_HOLDS_POINTER"))
                << c.popup << " never held the pointer; " << s_.Report();
            Click(s_, dialog_, 40, 40);
        }));
        walk_.OpenAndClose(c.popup + " (Escape)", open, [&](const std::string& popup) { s_.Keys(popup, {"Escape"}); });
    }

    // fxhost's colour picker answers at once with the colour the run was
    // started with (--pick-colour): the swatch shows it.
    void Colour(const PluginControl& c)
    {
        const fxtest::ScreenPixels before = s_.Shot(dialog_);
        Click(s_, dialog_, kSwatchX, c.y + kSwatchDy);
        EXPECT_FALSE(
            s_.AwaitChange(dialog_, before, kSwatchLeft, c.y + kSwatchTop, kSwatchWidth, kSwatchHeight).Empty())
            << "the swatch at " << c.y << " did not take the picked colour; " << s_.Report();
    }

    // The buttons and hot spots every plug-in's dialog has, but OK and Cancel.
    int Buttons()
    {
        for (const auto& spot : {kZoomIn, kActualSize, kZoomOut})
            Click(s_, dialog_, spot.first, spot.second);
        // Acceleration, switched from how the dialog opened: its picture
        // changes, and the RGB image OK renders must still be the replay's
        // (only CMYK and Lab conversions take coarser keys).
        const fxtest::ScreenPixels before = s_.Shot(dialog_);
        Click(s_, dialog_, kAcceleration.first, kAcceleration.second);
        EXPECT_FALSE(s_.AwaitChange(dialog_, before, kAccelerationArea.x, kAccelerationArea.y, kAccelerationArea.w,
                                    kAccelerationArea.h)
                         .Empty())
            << "the acceleration button did not change; " << s_.Report();
        walk_.OpenAndClose(
            "Help", [&] { Click(s_, dialog_, kHelp.first, kHelp.second); },
            [&](const std::string& help) {
                Click(s_, help, kHelpNext.first, kHelpNext.second);
                Click(s_, help, kHelpClose.first, kHelpClose.second);
            });
        // A chooser is closed once it has drawn itself, as a person sees
        // it: the toolkit's Save chooser closed while it still fills itself
        // answers the folder it was reading with Gtk-CRITICALs about its
        // disposed file list (about one time in ten).
        for (const auto& [what, spot] : {std::pair{"Save", kSave}, std::pair{"Load", kLoad}})
            walk_.OpenAndClose(
                what, [&, spot = spot] { Click(s_, dialog_, spot.first, spot.second); },
                [&](const std::string& chooser) {
                    s_.Shot(chooser);
                    s_.Keys(chooser, {"Escape"});
                });
        return 4 + 3;
    }

private:
    Walk& walk_;
    XSession& s_;
    std::string dialog_;
};

// How much of a plug-in a walk covers.
enum class Depth { kOpenClose, kEveryControl };

void WalkPlugin(const Plugin& plugin, Depth depth, bool managed)
{
    WalkRow row{plugin.name + (managed ? " (twm)" : "")};
    // Each run's own home and settings: what a file chooser or the plug-in
    // remembers stays with the run. The clock stands still, so that grain,
    // which each run seeds from it, is the same in OK and in the replay.
    const auto envOf = [](const Walk& walk) {
        return fxtest::EnvChanges{{"GSETTINGS_BACKEND", "memory"},
                                  {"HOME", walk.dir / "home"},
                                  {"XDG_CONFIG_HOME", walk.dir / "config"},
                                  {"LD_PRELOAD", fxtest::RuntimePath("FX_FIXED_CLOCK")}};
    };
    const auto start = [&](Walk& walk, const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"run"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {ModulePath(plugin.name), walk.dir / "in.pam", walk.dir / "out.pam"});
        WritePam(walk.dir / "in.pam", TestPattern(120, 90, "RGB", 255, 3));
        walk.session->StartFxhost(args, envOf(walk));
        return walk.session->AwaitWindow("MAINDIALOG");
    };
    if (depth == Depth::kEveryControl) {
        Walk walk(managed);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const std::string dialog =
            start(walk, {"--descriptor-out", walk.dir / "keys.txt", "--pick-colour", "40,160,220"});
        ASSERT_FALSE(dialog.empty()) << walk.session->Report();
        SingleEffectWalk controls(walk, dialog);
        for (const PluginControl& c : plugin.controls) {
            if (c.kind == "slider")
                controls.Slider(c);
            else if (c.kind == "picture")
                ASSERT_NO_FATAL_FAILURE(controls.Picture(c));
            else if (c.kind == "colour")
                ASSERT_NO_FATAL_FAILURE(controls.Colour(c));
            ++row.controls;
            ASSERT_FALSE(walk.session->Ended())
                << "after " << c.kind << " at " << c.y << ": " << walk.session->Report();
        }
        row.controls += controls.Buttons();
        Click(*walk.session, dialog, kOk.first, kOk.second);
        ++row.controls;
        walk.ExpectEnd(0, "OK");
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsReplay(walk.dir, plugin.name, envOf(walk)));

        Walk cancel(managed);
        const std::string again = start(cancel, {});
        ASSERT_FALSE(again.empty()) << cancel.session->Report();
        Click(*cancel.session, again, kCancel.first, kCancel.second);
        ++row.controls;
        cancel.ExpectEnd(4, "Cancel");
        EXPECT_FALSE(FileExists(cancel.dir / "out.pam"));
    }
    Walk escape(managed);
    const std::string dialog = start(escape, {});
    ASSERT_FALSE(dialog.empty()) << escape.session->Report();
    escape.session->Keys(dialog, {"Escape"});
    ++row.controls;
    escape.ExpectEnd(4, "Escape");
    EXPECT_FALSE(FileExists(escape.dir / "out.pam"));
}

const Plugin* FindPlugin(const std::string& name)
{
    for (const Plugin& p : ReadDialogs().plugins)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Every plug-in: opened and closed in CI, walked control by control in the
// full walk.
class DialogWalkPluginWindow : public ::testing::TestWithParam<std::string> {};

TEST_P(DialogWalkPluginWindow, EveryControlAnswersAndEveryEndingEndsCleanly)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    const Plugin* plugin = FindPlugin(GetParam());
    ASSERT_NE(plugin, nullptr) << GetParam() << " is not in dialog-controls.tsv";
    WalkPlugin(*plugin, FullWalk() ? Depth::kEveryControl : Depth::kOpenClose, false);
}

std::vector<std::string> PluginNames()
{
    std::vector<std::string> names;
    for (const Plugin& p : ReadDialogs().plugins)
        names.push_back(p.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Shipped, DialogWalkPluginWindow, ::testing::ValuesIn(PluginNames()),
                         [](const auto& info) { return info.param; });

// In CI, each control kind walked in full once: sliders only (a plug-in
// with grain, so the replay is compared under the stopped clock), a
// picture selector (both popup templates, the sharpening build with its
// recorded print size among them), a colour selector; one of them under a
// window manager.
struct KindWalk {
    const char* plugin;
    bool managed;
};

void PrintTo(const KindWalk& walk, std::ostream* out) { *out << walk.plugin << (walk.managed ? " under twm" : ""); }

class DialogWalkKindsWindow : public ::testing::TestWithParam<KindWalk> {};

TEST_P(DialogWalkKindsWindow, EveryControlOfThePluginAnswers)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    if (GetParam().managed && !fxtest::HaveProgram("twm"))
        GTEST_SKIP() << "needs twm (scripts/deps.sh)";
    if (FullWalk())
        GTEST_SKIP() << "the full walk walks every plug-in";
    const Plugin* plugin = FindPlugin(GetParam().plugin);
    ASSERT_NE(plugin, nullptr) << GetParam().plugin << " is not in dialog-controls.tsv";
    WalkPlugin(*plugin, Depth::kEveryControl, GetParam().managed);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DialogWalkKindsWindow,
                         ::testing::Values(KindWalk{"tonefx08", false}, KindWalk{"tonefx18", false},
                                           KindWalk{"edgefx1", false}, KindWalk{"tonefx30", false},
                                           KindWalk{"tonefx18", true}),
                         [](const auto& info) {
                             return std::string(info.param.plugin) + (info.param.managed ? "_twm" : "");
                         });

// ---- the fxsuite filter dialog ----------------------------------------------------------

constexpr const char* kSuiteTitle = "Tintora 3.0";

// Where its controls stand, from the frame's corners: the bar above the
// preview, the category tabs and the effect list on the left, the name
// panel, effect panel and fold panels in the right column, the buttons
// along the foot.
struct SuiteFrame {
    int width, height;
    std::pair<int, int> Next() const { return {width - 12, 70}; }
    std::pair<int, int> SplitView() const { return {160, 41}; }
    std::pair<int, int> SingleView() const { return {133, 41}; }
    std::pair<int, int> PreviewBox() const { return {267, 41}; }
    std::pair<int, int> ModeCombo() const { return {443, 41}; }
    std::pair<int, int> TraditionalTab() const { return {16, 155}; }
    std::pair<int, int> AllTab() const { return {16, 88}; }
    std::pair<int, int> QuickSaveFold() const { return {width - 166, 364}; }
    // The first effect's combo box and, below it, its first slider's thumb.
    std::pair<int, int> EffectCombo() const { return {width - 184, 116}; }
    std::pair<int, int> ComboSliderThumb() const { return {width - 183, 162}; }
    std::pair<int, int> Help() const { return {36, height - 24}; }
    std::pair<int, int> Settings() const { return {108, height - 24}; }
    std::pair<int, int> Cancel() const { return {width - 138, height - 24}; }
    std::pair<int, int> Ok() const { return {width - 63, height - 23}; }
};
// Areas that show a control's answer.
constexpr Area kList{40, 60, 150, 300};
constexpr Area kPreviewArea{220, 80, 400, 400};
constexpr Area kBar{90, 30, 300, 25};
// The settings window's hot spots, in its frame: its second tab and first
// combo box from the top left corner, its buttons from the bottom right.
constexpr std::pair<int, int> kSettingsSecondTab{130, 87};
constexpr std::pair<int, int> kSettingsFirstCombo{290, 114};
std::pair<int, int> SettingsCancel(const fxtest::WindowGeometry& at) { return {at.width - 117, at.height - 24}; }
std::pair<int, int> SettingsOk(const fxtest::WindowGeometry& at) { return {at.width - 44, at.height - 24}; }

class SuiteWalk {
public:
    SuiteWalk(Walk& walk, const std::string& window)
        : walk_(walk),
          s_(*walk.session),
          window_(window),
          frame_{walk.session->Geometry(window).width, walk.session->Geometry(window).height}
    {
    }

    const SuiteFrame& Frame() const { return frame_; }

    // Clicks and waits until the area shows something else. The preview
    // keeps repainting while it renders, so the window is looked at as it
    // is rather than once it has settled.
    void ClickAndAwait(const std::string& what, std::pair<int, int> at, Area area)
    {
        const fxtest::ScreenPixels before = fxtest::ReadWindowPixels(s_.Display(), window_);
        Click(s_, window_, at.first, at.second);
        ASSERT_TRUE(fxtest::WaitUntil([&] {
            const fxtest::ScreenPixels now = fxtest::ReadWindowPixels(s_.Display(), window_);
            return !now.Empty() && !now.SameIn(before, area.x, area.y, area.w, area.h);
        })) << what
            << " showed no change; " << s_.Report();
    }

    Area NamePanel() const { return {frame_.width - 215, 42, 190, 40}; }
    Area QuickSaveArea() const { return {frame_.width - 220, 355, 215, 120}; }

    // Every effect of the list, one after the other with the name panel's
    // step button; the list wraps, so the walk ends where it began.
    int EveryEffect(size_t count)
    {
        int walked = 0;
        for (size_t i = 0; i < count; ++i) {
            ClickAndAwait("step " + std::to_string(i + 1) + " to the next effect", frame_.Next(), NamePanel());
            if (::testing::Test::HasFatalFailure())
                return walked;
            ++walked;
        }
        return walked;
    }

    // The bar above the preview, the tabs and the fold panel.
    int Chrome()
    {
        ClickAndAwait("the split view", frame_.SplitView(), kPreviewArea);
        ClickAndAwait("the single view", frame_.SingleView(), kPreviewArea);
        ClickAndAwait("the Preview box", frame_.PreviewBox(), kBar);
        ClickAndAwait("the Preview box again", frame_.PreviewBox(), kBar);
        walk_.OpenAndClose(
            "the Mode combo box", [&] { Click(s_, window_, frame_.ModeCombo().first, frame_.ModeCombo().second); },
            [&](const std::string& popup) { s_.Keys(popup, {"Escape"}); });
        ClickAndAwait("the Traditional tab", frame_.TraditionalTab(), kList);
        ClickAndAwait("the All tab", frame_.AllTab(), kList);
        ClickAndAwait("the quick-save fold panel", frame_.QuickSaveFold(), QuickSaveArea());
        return 8;
    }

    // The first effect's own controls where its description starts with a
    // combo box and a slider.
    int FirstEffect(const Effect& effect)
    {
        if (effect.kinds.size() < 2 || effect.kinds[0] != "combobox" || effect.kinds[1] != "slider")
            return 0;
        walk_.OpenAndClose(
            effect.name + "'s combo box",
            [&] { Click(s_, window_, frame_.EffectCombo().first, frame_.EffectCombo().second); },
            [&](const std::string& popup) { s_.Keys(popup, {"Escape"}); });
        const int x = frame_.ComboSliderThumb().first, y = frame_.ComboSliderThumb().second;
        const fxtest::ScreenPixels before = fxtest::ReadWindowPixels(s_.Display(), window_);
        // Each step once the last one has been drawn: motions sent with the
        // press in one burst reach the program before its pointer grab.
        const fxtest::WindowGeometry at = s_.Geometry(window_);
        s_.Xdotool({"mousemove", std::to_string(at.x + x), std::to_string(at.y + y), "mousedown", "1"});
        fxtest::ScreenPixels shown = before;
        for (int step = 1; step <= 4; ++step) {
            s_.Xdotool({"mousemove", std::to_string(at.x + x + 10 * step), std::to_string(at.y + y)});
            fxtest::WaitUntil(
                [&] {
                    const fxtest::ScreenPixels now = fxtest::ReadWindowPixels(s_.Display(), window_);
                    const bool drawn = !now.SameIn(shown, x - 20, y - 30, 200, 40);
                    if (drawn)
                        shown = now;
                    return drawn;
                },
                std::chrono::seconds(5));
        }
        s_.Xdotool({"mouseup", "1"});
        EXPECT_TRUE(fxtest::AwaitPointerFree(s_.Display())) << "the slider never let the pointer go; " << s_.Report();
        EXPECT_FALSE(shown.SameIn(before, x - 20, y - 30, 200, 40))
            << effect.name << "'s first slider did not move; " << s_.Report();
        return 2;
    }

    // Help hands the page to the desktop's opener; Settings opens a window
    // of its own.
    int HelpAndSettings(const std::string& opened)
    {
        Click(s_, window_, frame_.Help().first, frame_.Help().second);
        EXPECT_TRUE(fxtest::WaitUntil([&] { return FileExists(opened); })) << "Help opened nothing; " << s_.Report();
        const auto settings = [&] { Click(s_, window_, frame_.Settings().first, frame_.Settings().second); };
        // Its combo box's list closes on Escape and leaves the window open;
        // the window closes on Cancel, on Escape and on OK.
        walk_.OpenAndClose("Settings (Cancel)", settings, [&](const std::string& box) {
            // Clicks count once the window is drawn.
            s_.Shot(box);
            walk_.OpenAndClose(
                "the settings' combo box",
                [&] { Click(s_, box, kSettingsFirstCombo.first, kSettingsFirstCombo.second); },
                [&](const std::string& popup) { s_.Keys(popup, {"Escape"}); });
            Click(s_, box, kSettingsSecondTab.first, kSettingsSecondTab.second);
            const auto cancel = SettingsCancel(s_.Geometry(box));
            Click(s_, box, cancel.first, cancel.second);
        });
        walk_.OpenAndClose("Settings (Escape)", settings, [&](const std::string& box) {
            s_.Shot(box);
            s_.Keys(box, {"Escape"});
        });
        walk_.OpenAndClose("Settings (OK)", settings, [&](const std::string& box) {
            s_.Shot(box);
            const auto ok = SettingsOk(s_.Geometry(box));
            Click(s_, box, ok.first, ok.second);
        });
        return 2 + 3 + 1;
    }

private:
    Walk& walk_;
    XSession& s_;
    std::string window_;
    SuiteFrame frame_;
};

// Runs that apply in place (the settings folder says so), a help opener
// that notes what it was given, the image and the recorded settings.
fxtest::EnvChanges PrepareSuiteRun(Walk& walk)
{
    const fs::path settings = fs::path(walk.dir / "config") / "Zel Software" / "Tintora 3.0 Omnia";
    fs::create_directories(settings);
    WriteFile((settings / "Settings.conf").string(), "Layer=0\n");
    fs::create_directories(fs::path(walk.dir / "bin"));
    WriteFile(walk.dir / "bin/xdg-open", "#!/bin/sh\necho \"$@\" > \"" + walk.dir / "help.txt" + "\"\n");
    fs::permissions(fs::path(walk.dir / "bin/xdg-open"), fs::perms::owner_all);
    WritePam(walk.dir / "in.pam", TestPattern(60, 40, "RGB", 255, 5));
    return fxtest::EnvChanges{{"GSETTINGS_BACKEND", "memory"},
                              {"HOME", walk.dir / "home"},
                              {"XDG_CONFIG_HOME", walk.dir / "config"},
                              {"PATH", walk.dir / "bin" + ":" + std::getenv("PATH")}};
}

TEST(DialogWalkSuiteWindow, EveryEffectOpensItsControlsAnswerAndEveryEndingEndsCleanly)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    const Dialogs& dialogs = ReadDialogs();
    ASSERT_FALSE(dialogs.effects.empty());
    WalkRow row{"fxsuite"};
    const auto start = [&](Walk& walk, const fxtest::EnvChanges& env, const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"run"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {ModulePath("fxsuite"), walk.dir / "in.pam", walk.dir / "out.pam"});
        walk.session->StartFxhost(args, env);
        return walk.session->AwaitWindow(kSuiteTitle);
    };
    {
        Walk walk(false);
        const fxtest::EnvChanges env = PrepareSuiteRun(walk);
        const std::string window = start(walk, env, {"--descriptor-out", walk.dir / "keys.txt"});
        ASSERT_FALSE(window.empty()) << walk.session->Report();
        SuiteWalk suite(walk, window);
        // The panels are drawn once the preview has been shown.
        ASSERT_TRUE(fxtest::WaitUntil([&] {
            const fxtest::ScreenPixels shown = fxtest::ReadWindowPixels(walk.session->Display(), window);
            const Area name = suite.NamePanel();
            return !shown.Empty() && !shown.SameIn(fxtest::ScreenPixels{}, name.x, name.y, name.w, name.h);
        })) << walk.session->Report();
        row.controls += suite.EveryEffect(dialogs.effects.size());
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        row.controls += suite.Chrome();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // The list shows the effects by name: the walk is back on the first.
        std::vector<Effect> byName = dialogs.effects;
        std::sort(byName.begin(), byName.end(), [](const Effect& a, const Effect& b) { return a.name < b.name; });
        row.controls += suite.FirstEffect(byName.front());
        row.controls += suite.HelpAndSettings(walk.dir / "help.txt");
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        Click(*walk.session, window, suite.Frame().Ok().first, suite.Frame().Ok().second);
        ++row.controls;
        walk.ExpectEnd(0, "OK");
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsReplay(walk.dir, "fxsuite", env));
    }
    {
        Walk walk(false);
        const std::string window = start(walk, PrepareSuiteRun(walk), {});
        ASSERT_FALSE(window.empty()) << walk.session->Report();
        SuiteWalk suite(walk, window);
        Click(*walk.session, window, suite.Frame().Cancel().first, suite.Frame().Cancel().second);
        ++row.controls;
        walk.ExpectEnd(4, "Cancel");
        EXPECT_FALSE(FileExists(walk.dir / "out.pam"));
    }
    {
        Walk walk(false);
        const std::string window = start(walk, PrepareSuiteRun(walk), {});
        ASSERT_FALSE(window.empty()) << walk.session->Report();
        walk.session->Keys(window, {"Escape"});
        ++row.controls;
        walk.ExpectEnd(4, "Escape");
        EXPECT_FALSE(FileExists(walk.dir / "out.pam"));
    }
}

// ---- each effect's own controls ---------------------------------------------------------

// Where the test variant of the module says a control is (its "place"
// step): the window's rectangle on the screen, the point aimed at (a
// slider's thumb or value box) and, for a combo box, its rows' heights.
struct ControlPlace {
    fxtest::WindowGeometry rect;
    int x = 0, y = 0;
    std::vector<int> rows;
};

std::optional<ControlPlace> ReadControlPlace(const std::string& path)
{
    if (!FileExists(path))
        return std::nullopt;
    std::istringstream in(ReadFile(path));
    ControlPlace p;
    if (!(in >> p.rect.x >> p.rect.y >> p.rect.width >> p.rect.height >> p.x >> p.y))
        return std::nullopt;
    for (int h = 0; in >> h;)
        p.rows.push_back(h);
    return p;
}

// What the test variant's "place" step aims at for a control: the control
// bound to the parameter, an eyedropper's button beside it, or a curve
// editor (whose keys, "curves.luminance.curvePoint[1]", are one window
// named by their first part) by its window's name.
std::string PlaceTarget(const std::string& kind, const std::string& name)
{
    if (kind == "curve")
        return name.substr(0, name.find('.'));
    return "param:" + name + (kind == "eyedropper" ? ".eyedropper" : "");
}

// The controls of an effect a walk tries: indexes into its description,
// each editor once.
std::vector<size_t> DistinctControls(const Effect& effect)
{
    std::vector<size_t> out;
    std::set<std::string> seen;
    for (size_t i = 0; i < effect.kinds.size(); ++i)
        if (seen.insert(PlaceTarget(effect.kinds[i], effect.controls[i])).second)
            out.push_back(i);
    return out;
}

// In CI each kind once: effects taken in order while they bring a kind not
// yet walked, with only those controls.
std::vector<std::pair<const Effect*, std::vector<size_t>>> KindWalks(const std::vector<Effect>& effects)
{
    std::vector<std::pair<const Effect*, std::vector<size_t>>> walks;
    std::set<std::string> walked;
    for (const Effect& effect : effects) {
        std::vector<size_t> fresh;
        for (size_t i : DistinctControls(effect))
            if (walked.insert(effect.kinds[i]).second)
                fresh.push_back(i);
        if (!fresh.empty())
            walks.emplace_back(&effect, fresh);
    }
    return walks;
}

// One effect in the test variant's real filter dialog, shown by its
// recorded selection; the variant reports where each control stands, the
// input is real. Ends with OK, whose output must equal a replay.
class EffectWalk {
public:
    EffectWalk(Walk& walk, const std::string& window) : walk_(walk), s_(*walk.session), window_(window) {}

    // Presses at (x, y) on the screen and moves by (dx, dy) in three steps,
    // each once the last one has been drawn (motions sent in one burst with
    // the press reach the program before its pointer grab); true when the
    // control's rectangle shows the move.
    bool Drag(const ControlPlace& p, int x, int y, int dx, int dy)
    {
        const fxtest::WindowGeometry at = s_.Geometry(window_);
        const fxtest::WindowGeometry area{p.rect.x - at.x, p.rect.y - at.y, p.rect.width, p.rect.height};
        const fxtest::ScreenPixels before = s_.Shot(window_);
        s_.Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "mousedown", "1"});
        fxtest::ScreenPixels shown = before;
        for (int step = 1; step <= 3; ++step) {
            s_.Xdotool({"mousemove", "--sync", std::to_string(x + dx * step / 3), std::to_string(y + dy * step / 3)});
            const fxtest::ScreenPixels drawn =
                s_.AwaitChange(window_, shown, area.x, area.y, area.width, area.height, std::chrono::seconds(5));
            if (!drawn.Empty())
                shown = drawn;
        }
        s_.Xdotool({"mouseup", "1"});
        // The control holds the pointer until it has handled the release:
        // the next input must not reach it.
        EXPECT_TRUE(fxtest::AwaitPointerFree(s_.Display())) << "the drag never let the pointer go; " << s_.Report();
        return !shown.SameIn(before, area.x, area.y, area.width, area.height);
    }

    // The thumb dragged, then a value typed over what the box holds.
    void Slider(const std::string& name, const ControlPlace& thumb, const std::optional<ControlPlace>& box)
    {
        // Towards the shaft's other end when the thumb stands at one end.
        EXPECT_TRUE(Drag(thumb, thumb.x, thumb.y, thumb.rect.width / 4, 0) ||
                    Drag(thumb, thumb.x, thumb.y, -thumb.rect.width / 4, 0))
            << name << " did not follow the pointer; " << s_.Report();
        if (!box)
            return;
        // The value typed over what the box holds, taken with Return.
        s_.Xdotool({"mousemove", std::to_string(box->x), std::to_string(box->y), "click", "--repeat", "3", "1"});
        s_.Type(window_, "5");
        s_.Keys(window_, {"Return"});
    }

    // The list opened with a click and an entry chosen in it (the first
    // when it has one only).
    void Combo(const std::string& name, const ControlPlace& p, size_t wanted)
    {
        walk_.OpenAndClose(
            name,
            [&] {
                s_.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
            },
            [&](const std::string& popup) {
                const size_t entry = p.rows.size() > 1 ? std::min(wanted, p.rows.size() - 1) : 0;
                int y = 0;
                for (size_t i = 0; i < entry; ++i)
                    y += p.rows[i];
                Click(s_, popup, 30, y + (p.rows.empty() ? 8 : p.rows[entry] / 2));
            });
    }

    // A click that must change what the control shows: a check box's mark,
    // a swatch taking the picked colour, a tab strip's page.
    void Answering(const std::string& name, const ControlPlace& p)
    {
        const fxtest::WindowGeometry at = s_.Geometry(window_);
        const fxtest::ScreenPixels before = s_.Shot(window_);
        s_.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
        EXPECT_FALSE(
            s_.AwaitChange(window_, before, p.rect.x - at.x, p.rect.y - at.y, p.rect.width, p.rect.height).Empty())
            << name << " did not answer a click; " << s_.Report();
    }

    // A curve pulled up from its middle.
    void Curve(const std::string& name, const ControlPlace& p)
    {
        EXPECT_TRUE(Drag(p, p.rect.x + p.rect.width / 2, p.rect.y + p.rect.height / 2, 0, -p.rect.height / 5))
            << name << " did not follow the pointer; " << s_.Report();
    }

    // The eyedropper taken up, then a pick in the middle of the preview.
    void Eyedropper(const ControlPlace& p, const ControlPlace& preview)
    {
        Click(s_, window_, p.x - s_.Geometry(window_).x, p.y - s_.Geometry(window_).y);
        s_.Xdotool({"mousemove", std::to_string(preview.x), std::to_string(preview.y), "click", "1"});
    }

    // The control of that kind at p walked; true when it was a list, whose
    // choice may lay the panel out anew.
    bool Control(const std::string& kind, const std::string& name, const ControlPlace& p,
                 const std::optional<ControlPlace>& box, const std::optional<ControlPlace>& preview, size_t entry = 1)
    {
        // A list stands in for some tab strips: the place says so.
        const bool list = kind == "combobox" || !p.rows.empty();
        if (kind == "slider")
            Slider(name, p, box);
        else if (list)
            Combo(name, p, entry);
        else if (kind == "curve")
            Curve(name, p);
        else if (kind == "eyedropper" && preview)
            Eyedropper(p, *preview);
        else
            Answering(name, p);
        return list;
    }

private:
    Walk& walk_;
    XSession& s_;
    std::string window_;
};

// A run of the test variant whose script says where things stand, step by
// step: each step waits for its go file (the first for none), lets the
// preview settle and places its targets, then the OK button last, which
// tells the walk the step's places are written.
class PlacedSuiteRun {
public:
    PlacedSuiteRun(Walk& walk, fxtest::EnvChanges env, const std::vector<std::vector<std::string>>& steps,
                   const std::vector<std::string>& options)
        : walk_(walk)
    {
        std::string script = "idle; drawn; ";
        for (size_t n = 0; n < steps.size(); ++n) {
            if (n > 0)
                script += "until " + File("go", n) + "; idle; drawn; ";
            for (const std::string& target : steps[n])
                script += "place @" + target + " " + File(target, n) + "; ";
            script += "place @ok " + File("ok", n) + "; ";
        }
        script += "wait 600000";
        env.emplace_back("FXSUITE_TEST_DIALOG", "window");
        env.emplace_back("FXSUITE_TEST_INPUT", script);
        std::vector<std::string> args = {"run"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"--descriptor-in", walk.dir / "in.txt", "--descriptor-out", walk.dir / "keys.txt",
                                 ModulePath("fxsuite_test_module"), walk.dir / "in.pam", walk.dir / "out.pam"});
        walk.session->StartFxhost(args, env);
        window = walk.session->AwaitWindow(kSuiteTitle);
    }

    // Lets step n run; false when it did not place its OK button.
    bool Step(size_t n)
    {
        if (n > 0)
            WriteFile(File("go", n), "");
        const std::string ok = File("ok", n);
        return fxtest::WaitUntil([&] { return FileExists(ok) || walk_.session->Ended(); }, std::chrono::seconds(60)) &&
               FileExists(ok);
    }

    std::optional<ControlPlace> Place(const std::string& target, size_t n) const
    {
        return ReadControlPlace(File(target, n));
    }

    void Click(const ControlPlace& p) const
    {
        walk_.session->Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
    }

    std::string window;

private:
    std::string File(std::string target, size_t n) const
    {
        std::replace(target.begin(), target.end(), ':', '-');
        return walk_.dir / (target + "." + std::to_string(n) + ".txt");
    }

    Walk& walk_;
};

enum class Ending { kCancel, kEscape };

// The effect's dialog ended without OK once the first control shown has
// changed: the cancelled status, nothing written.
void EndWithoutOk(const Effect& effect, Ending how)
{
    const std::string what = how == Ending::kCancel ? "Cancel" : "Escape";
    WalkRow row{effect.className + " (" + what + ")"};
    Walk walk(false);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const fxtest::EnvChanges env = PrepareSuiteRun(walk);
    WriteFile(walk.dir / "in.txt", "p000 TEXT str:SelectedFilter=" + effect.className + "\n");
    const std::vector<size_t> which = DistinctControls(effect);
    std::vector<std::string> targets = {"preview", "cancel"};
    for (size_t i : which) {
        targets.push_back(PlaceTarget(effect.kinds[i], effect.controls[i]));
        targets.push_back(targets.back() + "#box");
    }
    PlacedSuiteRun run(walk, env, {targets}, {"--pick-colour", "40,160,220"});
    ASSERT_FALSE(run.window.empty()) << walk.session->Report();
    ASSERT_TRUE(run.Step(0)) << walk.session->Report();
    EffectWalk controls(walk, run.window);
    const auto changed = std::find_if(which.begin(), which.end(), [&](size_t i) {
        return run.Place(PlaceTarget(effect.kinds[i], effect.controls[i]), 0).has_value();
    });
    ASSERT_NE(changed, which.end()) << effect.name << " shows no control";
    const std::string target = PlaceTarget(effect.kinds[*changed], effect.controls[*changed]);
    controls.Control(effect.kinds[*changed], effect.name + "'s " + effect.controls[*changed], *run.Place(target, 0),
                     run.Place(target + "#box", 0), run.Place("preview", 0));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ++row.controls;
    if (how == Ending::kCancel) {
        const std::optional<ControlPlace> cancel = run.Place("cancel", 0);
        ASSERT_TRUE(cancel.has_value());
        run.Click(*cancel);
    } else {
        walk.session->Keys(run.window, {"Escape"});
    }
    ++row.controls;
    walk.ExpectEnd(4, effect.name + ": " + what);
    EXPECT_FALSE(FileExists(walk.dir / "out.pam")) << effect.name << ": " << what << " wrote an image";
}

// `placed`: every control walked must be shown (the CI part's picks); the
// full walk passes over controls on pages or folds not shown.
void WalkEffectControls(const Effect& effect, const std::vector<size_t>& which, bool placed)
{
    WalkRow row{effect.className};
    Walk walk(false);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    fxtest::EnvChanges env = PrepareSuiteRun(walk);
    WriteFile(walk.dir / "in.txt", "p000 TEXT str:SelectedFilter=" + effect.className + "\n");
    // The dialog says where things stand once it has drawn, then holds its
    // script until the walk, whose input is its own, says it may go on:
    // view by view of the effect's panel, first the closed folds, which the
    // walk may open, then where each control shown in full stands.
    constexpr int kMaxFolds = 6, kViews = 24;
    const auto file = [&](const std::string& what, size_t n) { return walk.dir / (what + std::to_string(n) + ".txt"); };
    std::string script;
    for (size_t view = 0; view < kViews; ++view) {
        // Scrolling leaves the preview rendering on: drawn, not idle, says the
        // panel is laid out.
        script += "until " + file("go", view) + (view == 0 ? "; idle" : "") + "; drawn; ";
        for (size_t n = 0; n < kMaxFolds; ++n)
            script +=
                "place @closed-fold:" + std::to_string(n) + " " + file("fold" + std::to_string(view) + "-", n) + "; ";
        script += "place @ok " + file("folds", view) + "; until " + file("open", view) + "; drawn; place @preview " +
                  file("preview", view) + "; ";
        for (size_t i : which) {
            const std::string target = PlaceTarget(effect.kinds[i], effect.controls[i]);
            script += "place @" + target + " " + file("view" + std::to_string(view) + "-", i) + "; ";
            if (effect.kinds[i] == "slider")
                script += "place @" + target + "#box " + file("view" + std::to_string(view) + "-box", i) + "; ";
        }
        script += "place @ok " + file("placed", view) + "; ";
    }
    script += "wait 600000";
    env.emplace_back("FXSUITE_TEST_DIALOG", "window");
    env.emplace_back("FXSUITE_TEST_INPUT", script);
    walk.session->StartFxhost(
        {"run", "--descriptor-in", walk.dir / "in.txt", "--descriptor-out", walk.dir / "keys.txt", "--pick-colour",
         "40,160,220", ModulePath("fxsuite_test_module"), walk.dir / "in.pam", walk.dir / "out.pam"},
        env);
    const std::string window = walk.session->AwaitWindow(kSuiteTitle);
    ASSERT_FALSE(window.empty()) << walk.session->Report();
    const auto await = [&](const std::string& path) {
        return fxtest::WaitUntil([&] { return FileExists(path) || walk.session->Ended(); }, std::chrono::seconds(60)) &&
               FileExists(path);
    };
    EffectWalk controls(walk, window);
    const auto wheel = [&](const ControlPlace& at, int button, int clicks) {
        walk.session->Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "--repeat",
                               std::to_string(clicks), std::to_string(button)});
    };
    // A view is placed afresh after a choice in a list, which may lay the
    // panel out anew, and else after the panel scrolled down by the wheel.
    // The folds stay closed while views show controls not yet walked (a
    // fold's closed page may hold controls of its own, such as compact
    // protection sliders); then each is opened and the panel goes back to
    // its top. A tab set's list shows each page in turn, last in a view so
    // that the page shown is walked first.
    std::set<size_t> walked;
    std::map<size_t, size_t> pageShown;
    std::optional<ControlPlace> wheelAt;
    bool chose = false, opened = false, found = true;
    for (size_t view = 0; view < kViews && walked.size() < which.size(); ++view) {
        if (view > 0 && wheelAt && !chose)
            wheel(*wheelAt, 5, 6);
        WriteFile(file("go", view), "");
        ASSERT_TRUE(await(file("folds", view)))
            << "the dialog did not say where its folds are; " << walk.session->Report();
        if (opened || (view > 0 && !found)) {
            // Each fold opened from the last up, so that the ones above stay put.
            for (size_t n = kMaxFolds; n-- > 0;)
                if (const std::optional<ControlPlace> fold =
                        ReadControlPlace(file("fold" + std::to_string(view) + "-", n))) {
                    controls.Answering(effect.name + "'s fold " + std::to_string(n), *fold);
                    if (!opened)
                        wheel(*fold, 4, 40);
                    wheelAt = fold;
                    ++row.controls;
                }
            opened = true;
        }
        chose = found = false;
        WriteFile(file("open", view), "");
        ASSERT_TRUE(await(file("placed", view)))
            << "the dialog did not say where its controls are; " << walk.session->Report();
        const std::optional<ControlPlace> preview = ReadControlPlace(file("preview", view));
        // Other controls first, then lists, then a tab set's list (a header
        // of no kind of its own), which names its pages.
        for (int pass = 0; pass < 3 && !chose; ++pass)
            for (size_t i : which) {
                const std::string& kind = effect.kinds[i];
                const std::string name = effect.name + "'s " + effect.controls[i];
                const std::optional<ControlPlace> p = ReadControlPlace(file("view" + std::to_string(view) + "-", i));
                if (walked.count(i) || !p)
                    continue;
                const bool pages = kind.empty() && p->rows.size() > 1;
                if ((pages ? 2 : kind == "combobox" || !p->rows.empty() ? 1 : 0) != pass)
                    continue;
                const size_t entry = pages ? ++pageShown[i] : 1;
                chose = controls.Control(
                    kind, name, *p, ReadControlPlace(file("view" + std::to_string(view) + "-box", i)), preview, entry);
                if (::testing::Test::HasFatalFailure())
                    return;
                if (!pages || entry + 1 >= p->rows.size())
                    walked.insert(i);
                found = true;
                wheelAt = p;
                ++row.controls;
                if (chose)
                    break;
            }
    }
    // Controls on a tab page not shown have no place.
    for (size_t i : which)
        if (!walked.count(i)) {
            EXPECT_FALSE(placed) << effect.name << "'s " << effect.controls[i] << " is not shown";
            std::cout << "[walk] " << effect.className << ": " << effect.controls[i] << " not shown\n";
        }
    std::optional<ControlPlace> okPlace;
    for (size_t view = kViews; view-- > 0 && !okPlace;)
        okPlace = ReadControlPlace(file("placed", view));
    ASSERT_TRUE(okPlace.has_value());
    walk.session->Xdotool({"mousemove", std::to_string(okPlace->x), std::to_string(okPlace->y), "click", "1"});
    ++row.controls;
    walk.ExpectEnd(0, effect.name + ": OK");
    ExpectSameAsReplay(walk.dir, "fxsuite", env);
}

// The effect of that class in the dialogs' table, or null.
const Effect* EffectOfClass(const std::string& className)
{
    const std::vector<Effect>& effects = ReadDialogs().effects;
    const auto effect =
        std::find_if(effects.begin(), effects.end(), [&](const Effect& e) { return e.className == className; });
    return effect != effects.end() ? &*effect : nullptr;
}

class DialogWalkEffectWindow : public ::testing::TestWithParam<std::string> {};

TEST_P(DialogWalkEffectWindow, ItsControlsAnswerRealInputAndOkRendersWhatWasRecorded)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    const Effect* effect = EffectOfClass(GetParam());
    ASSERT_NE(effect, nullptr);
    if (FullWalk()) {
        WalkEffectControls(*effect, DistinctControls(*effect), false);
        EndWithoutOk(*effect, Ending::kCancel);
        EndWithoutOk(*effect, Ending::kEscape);
        return;
    }
    // In CI the first effect walked also ends with Cancel, the second with
    // Escape (the dialog-wide endings are walked above).
    const auto walks = KindWalks(ReadDialogs().effects);
    for (size_t n = 0; n < walks.size(); ++n)
        if (walks[n].first == effect) {
            WalkEffectControls(*effect, walks[n].second, true);
            if (n < 2)
                EndWithoutOk(*effect, n == 0 ? Ending::kCancel : Ending::kEscape);
            return;
        }
    GTEST_SKIP() << "the CI part walks its kinds in other effects; the full walk walks it";
}

std::vector<std::string> EffectClasses()
{
    std::vector<std::string> names;
    for (const Effect& e : ReadDialogs().effects)
        names.push_back(e.className);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Shipped, DialogWalkEffectWindow, ::testing::ValuesIn(EffectClasses()),
                         [](const auto& info) { return info.param.substr(info.param.rfind(':') + 1); });

// A film type chosen in its list writes values the panel need not show;
// OK must render what a replay of its recording renders.
class DialogWalkFilmTypeWindow : public ::testing::TestWithParam<std::string> {};

TEST_P(DialogWalkFilmTypeWindow, AChosenFilmTypeReplaysToTheSameImage)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    const Effect* effect = EffectOfClass(GetParam());
    ASSERT_NE(effect, nullptr);
    const auto list = std::find(effect->controls.begin(), effect->controls.end(), "filmtypecombobox");
    ASSERT_NE(list, effect->controls.end());
    WalkEffectControls(*effect, {size_t(list - effect->controls.begin())}, true);
}

INSTANTIATE_TEST_SUITE_P(FilmTypes, DialogWalkFilmTypeWindow,
                         ::testing::Values("qvr3::FilmEffectsFT", "qvr3::CrossBalanceFT", "qvr3::CrossProcessingFT"),
                         [](const auto& info) { return info.param.substr(info.param.rfind(':') + 1); });

// ---- control points and the brush --------------------------------------------------

// A control point added with the effect's button and a click in the
// preview, dragged, its size and value knobs dragged; a second one added
// and deleted. OK renders what a replay of the recording renders, with the
// kept point where it was dragged.
void WalkControlPoints()
{
    WalkRow row{"fxsuite control points"};
    Walk walk(false);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const fxtest::EnvChanges env = PrepareSuiteRun(walk);
    WritePam(walk.dir / "in.pam", TestPattern(240, 160, "RGB", 255, 5));
    WriteFile(walk.dir / "in.txt", "p000 TEXT str:SelectedFilter=qvr3::SkylightFilter\n");
    const std::string add = "param:BtnAddSelectionCP100Small";
    // A step of its own follows each click on the add button: the button
    // holds the pointer from press to release, and a click sent before the
    // dialog let go would land on the button, not in the preview.
    PlacedSuiteRun run(
        walk, env,
        {{add, "preview"}, {}, {"cp:0"}, {"cp:0:size"}, {"cp:0:value:0"}, {add, "cp:1"}, {}, {"cp:0", "cp:1"}}, {});
    ASSERT_FALSE(run.window.empty()) << walk.session->Report();
    EffectWalk controls(walk, run.window);
    const auto placed = [&](const std::string& target, size_t n) {
        std::optional<ControlPlace> p = run.Place(target, n);
        if (!p)
            ADD_FAILURE() << target << " has no place in step " << n << "; " << walk.session->Report();
        return p;
    };

    ASSERT_TRUE(run.Step(0)) << walk.session->Report();
    const std::optional<ControlPlace> button = placed(add, 0), preview = placed("preview", 0);
    ASSERT_TRUE(button && preview);
    run.Click(*button);
    ASSERT_TRUE(run.Step(1)) << walk.session->Report();
    run.Click(*preview);
    ++row.controls;
    ASSERT_TRUE(run.Step(2)) << walk.session->Report();
    const std::optional<ControlPlace> handle = placed("cp:0", 2);
    ASSERT_TRUE(handle) << "the click in the preview added no control point";
    EXPECT_TRUE(controls.Drag(*handle, handle->x, handle->y, 30, 15))
        << "the control point did not follow the pointer; " << walk.session->Report();
    ++row.controls;
    // Each knob towards its track's other end when it stands at one end.
    for (const auto& [n, knob] : {std::pair<size_t, const char*>{3, "cp:0:size"}, {4, "cp:0:value:0"}}) {
        ASSERT_TRUE(run.Step(n)) << walk.session->Report();
        const std::optional<ControlPlace> p = placed(knob, n);
        ASSERT_TRUE(p);
        EXPECT_TRUE(controls.Drag(*p, p->x, p->y, 12, 0) || controls.Drag(*p, p->x, p->y, -12, 0))
            << knob << " did not follow the pointer; " << walk.session->Report();
        ++row.controls;
    }
    // A second point, in the preview's upper left, deleted with Delete
    // while it is selected.
    ASSERT_TRUE(run.Step(5)) << walk.session->Report();
    ASSERT_FALSE(run.Place("cp:1", 5).has_value());
    const std::optional<ControlPlace> again = placed(add, 5);
    ASSERT_TRUE(again);
    run.Click(*again);
    ASSERT_TRUE(run.Step(6)) << walk.session->Report();
    walk.session->Xdotool(
        {"mousemove", std::to_string(preview->x - 60), std::to_string(preview->y - 40), "click", "1"});
    walk.session->Keys(run.window, {"Delete"});
    ++row.controls;
    ASSERT_TRUE(run.Step(7)) << walk.session->Report();
    EXPECT_TRUE(run.Place("cp:0", 7).has_value()) << "the first control point is gone";
    EXPECT_FALSE(run.Place("cp:1", 7).has_value()) << "Delete left the second control point";
    const std::optional<ControlPlace> ok = placed("ok", 7);
    ASSERT_TRUE(ok);
    run.Click(*ok);
    ++row.controls;
    walk.ExpectEnd(0, "control points: OK");
    const std::string recorded = FileExists(walk.dir / "keys.txt") ? ReadFile(walk.dir / "keys.txt") : "";
    EXPECT_NE(recorded.find("ControlPoint[0].pos"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("ControlPoint[1]"), std::string::npos) << recorded;
    ExpectSameAsReplay(walk.dir, "fxsuite", env);
}

// The Brush, shown where the host keeps layers: the dialog ends with the
// brush's result recorded and the image left for the host's brush.
void WalkBrush()
{
    WalkRow row{"fxsuite brush"};
    Walk walk(false);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const fxtest::EnvChanges env = PrepareSuiteRun(walk);
    WriteFile(walk.dir / "in.txt", "p000 TEXT str:SelectedFilter=qvr3::SkylightFilter\n");
    PlacedSuiteRun run(walk, env, {{"brush"}}, {"--host-sig", "8BIM"});
    ASSERT_FALSE(run.window.empty()) << walk.session->Report();
    ASSERT_TRUE(run.Step(0)) << walk.session->Report();
    const std::optional<ControlPlace> brush = run.Place("brush", 0);
    ASSERT_TRUE(brush) << "no Brush shown for a host with layers; " << walk.session->Report();
    run.Click(*brush);
    ++row.controls;
    walk.ExpectEnd(0, "Brush");
    const std::string recorded = FileExists(walk.dir / "keys.txt") ? ReadFile(walk.dir / "keys.txt") : "";
    EXPECT_NE(recorded.find("dRes long 5102\n"), std::string::npos) << recorded;
    ASSERT_TRUE(FileExists(walk.dir / "out.pam"));
    EXPECT_TRUE(ReadFile(walk.dir / "out.pam") == ReadFile(walk.dir / "in.pam")) << "the Brush rendered the effect";
}

TEST(DialogWalkSuiteWindow, ControlPointsAddedMovedAndDeletedReplayToWhatOkRendered)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    WalkControlPoints();
}

TEST(DialogWalkSuiteWindow, TheBrushEndsTheDialogLeavingTheImageToTheHost)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    WalkBrush();
}

// The table the walk reads holds every effect of the module's table and
// every plug-in of the catalogue, and every picture-selector and
// colour-selector plug-in has what the kinds above walk: the table must
// keep offering them.
TEST(DialogWalkTables, ListEveryEffectAndPluginWithTheKindsTheWalkCovers)
{
    const Dialogs& d = ReadDialogs();
    std::multiset<std::string> effects, tableEffects;
    for (const Effect& e : d.effects)
        effects.insert(e.className);
    for (const fxsuite::ModuleEffect& e : fxsuite::kModuleEffects)
        tableEffects.insert(e.className);
    EXPECT_EQ(effects, tableEffects);
    std::multiset<std::string> plugins, cataloguePlugins;
    for (const Plugin& p : d.plugins)
        plugins.insert(p.name);
    for (const singlefx::PluginInfo& p : singlefx::kPluginCatalogue)
        cataloguePlugins.insert(p.deliverable);
    EXPECT_EQ(plugins, cataloguePlugins);
    std::set<std::string> kinds;
    for (const std::string name : {"tonefx08", "tonefx18", "edgefx1", "tonefx30"})
        if (const Plugin* p = FindPlugin(name))
            for (const PluginControl& c : p->controls)
                kinds.insert(c.kind);
    EXPECT_EQ(kinds, (std::set<std::string>{"slider", "picture", "colour"}));
}

}  // namespace dialog_walker_e2e
