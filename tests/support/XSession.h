// Window tests with real input from outside: an X server of the test's
// own, a program started on it, and xdotool to find its windows by name,
// click, drag and type, and the server's own pixels to read back what a
// window shows. Input sent this way goes through the X server as a user's
// would, so it also shows where the toolkit or the window's modality keeps
// it from a window.
//
// Everything waits on a condition (a window shown or gone, a file written,
// pixels changed, the program ended) with a bounded timeout, never on a
// fixed pause.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fxtest {

using Clock = std::chrono::steady_clock;

// Changes to the test's environment for a child: a value, or nothing to unset.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A child process whose standard output and error go to files; killed if
// still running when the object goes.
class ChildProcess {
public:
    // Standard error goes to `errorOutput` when given, else with the output.
    // `keepFd` stays open in the child; `inputFd` is its standard input
    // (else /dev/null).
    ChildProcess(std::vector<std::string> args, const EnvChanges& env, const std::filesystem::path& folder,
                 const std::filesystem::path& output, int keepFd = -1, const std::filesystem::path& errorOutput = {},
                 int inputFd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit code once the process has ended (128 + signal when killed).
    std::optional<int> Ended();
    // Ended() after waiting at most `timeout` for it.
    std::optional<int> Wait(Clock::duration timeout);
    // Asks the process to end and waits for it.
    void Stop();

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

// A child run to its end (at most a minute).
struct ProgramResult {
    std::optional<int> exitCode;  // nothing when it did not end in time
    std::string output;           // standard output, and error unless kept apart
    std::string error;
};
ProgramResult RunProgram(std::vector<std::string> args, const EnvChanges& env, const std::filesystem::path& folder,
                         bool errorApart = false);

// Whether a program of this name is on the PATH.
bool HaveProgram(const char* name);

// Polls `done` (every 20 ms at first, up to every 100 ms in a long wait)
// until it holds or `timeout` passed; its last answer.
bool WaitUntil(const std::function<bool()>& done, Clock::duration timeout = std::chrono::seconds(20));

// Has the window toolkit lay out and draw the top-level window of `widget`
// (a GtkWidget, as wxWindow::GetHandle gives it) afresh, and waits until it
// has and the X server holds the result. A window just shown, uncovered or
// changed is laid out and drawn at its frame clock's next paint, which no
// pending event announces, so a picture taken before may show what was
// there before. False when the toolkit is not in the program, the window
// is not realized, or it was never drawn.
bool DrawToolkitWindowNow(void* widget);

// An RGB picture read back from the screen.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Empty() const { return width <= 0 || height <= 0; }
    // 0xRRGGBB; 0 outside the picture.
    uint32_t Pixel(int x, int y) const;
    // Whether the rectangle shows the same pixels in both pictures.
    bool SameIn(const ScreenPixels& other, int x, int y, int w, int h) const;
};

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// What the window `window` (an id as xdotool prints it) shows on the X
// server `display`; empty when it is not shown.
ScreenPixels ReadWindowPixels(const std::string& display, const std::string& window);

// The screen's pixels in the rectangle on the X server `display` (the
// DISPLAY variable's when empty), cut to the part on the screen; empty when
// no part is.
ScreenPixels ReadScreenPixels(const std::string& display, int x, int y, int width, int height);

// What the window toolkit draws for `widget` (a GtkWidget) and everything
// in it, drawn into memory rather than read from the screen, so that other
// programs' windows on the same X server cannot stand in front of it;
// empty when the toolkit is not in the program or the widget has no size.
ScreenPixels DrawToolkitWidget(void* widget);

// The shown windows on the X server `display` whose title or role is
// `name`, or that have any title when none is given; ids as xdotool prints
// them.
std::vector<std::string> ShownWindows(const std::string& display, const std::optional<std::string>& name);

// The window's title as a window manager shows it; "" when it has none.
std::string WindowTitle(const std::string& display, const std::string& window);

// The window a window manager put `window` in (its frame, a child of the
// root), the window itself when none did; "" when it is gone.
std::string WindowFrame(const std::string& display, const std::string& window);

// Whether a window manager runs on the X server `display`.
bool WindowManagerRunning(const std::string& display);

// Waits until no client holds the pointer. A program that grabbed it for a
// drag lets go only once it has handled the release, and a click sent
// before then goes to the dragged control, wherever the pointer is. False
// when `timeout` passes first.
bool AwaitPointerFree(const std::string& display, Clock::duration timeout = std::chrono::seconds(20));

// Waits until no tooltip is shown under the pointer. A program puts a
// tooltip away once it has seen the pointer leave the control it belongs
// to; a click the server delivers before then goes to the tooltip and is
// lost. False when `timeout` passes first.
bool AwaitNoTooltipUnderPointer(const std::string& display, Clock::duration timeout = std::chrono::seconds(20));

// Waits until the window has the property `name` (set by the program that
// owns it), woken by the server's note of each change; false when the
// window is gone or `timeout` passes first.
bool AwaitWindowProperty(const std::string& display, const std::string& window, const std::string& name,
                         Clock::duration timeout = std::chrono::seconds(20));

// An X server of the test's own (Xvfb, 1280 x 1024), with one program on it.
// Keys go to whichever window has the focus, and tests running at the same
// time on a shared display would take it. Files the session writes (the
// server's and the program's output, screenshots) go into `folder`.
class XSession {
public:
    explicit XSession(std::filesystem::path folder);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // The programs a session needs: Xvfb, xdotool. An empty string
    // when all are there, else what is missing (for a skip message).
    static std::string Missing();

    // Starts a small window manager (twm) on the display and waits until it
    // manages windows; false when it is missing or did not start. F9 on a
    // window is the manager's own resize to the whole screen (an
    // interactive resize draws its outline with the server grabbed, which
    // keeps out the input xdotool would send to end it). F10 is its delete,
    // which asks the program to close the window as the close button does.
    bool StartWindowManager();

    // The display's name, "" when the server did not start.
    const std::string& Display() const { return display_; }

    // Starts the program on the display, in `folder` (the session's folder
    // when empty), and waits until a window is shown or the program ended.
    // The server never resets, so the program's connection is not refused
    // when the test's own short connections end.
    void Start(const std::vector<std::string>& args, const EnvChanges& env = {},
               const std::filesystem::path& folder = {});
    // fxhost with these arguments (after the program's name).
    void StartFxhost(const std::vector<std::string>& args, const EnvChanges& env = {});
    // The program's exit code once it has ended.
    std::optional<int> Ended();
    // Waits at most `timeout` for the program to end.
    std::optional<int> WaitForExit(Clock::duration timeout = std::chrono::seconds(30));
    // What the program wrote and the windows shown, for failure messages.
    std::string Report();

    // Runs xdotool with the arguments; its output, "" when it failed.
    std::string Xdotool(std::vector<std::string> args);
    // The shown window whose title or role is exactly `name`, "" when there
    // is none.
    std::string Window(const std::string& name);
    // Waits for the window (or for it to go when `shown` is false); "" on
    // timeout or when the program ended first, "gone" for a window gone.
    std::string AwaitWindow(const std::string& name, bool shown = true,
                            Clock::duration timeout = std::chrono::seconds(90));
    WindowGeometry Geometry(const std::string& window);

    // Asks for the window's size as another client would, then for a move
    // by (9, 7): a window manager carries requests out in order, so once the
    // window has moved the resize has been done, whatever the program made
    // of it since. False when the window did not move.
    bool RequestSize(const std::string& window, int width, int height);

    // Left click at (x, y) in the window.
    void Click(const std::string& window, int x, int y);
    // Presses the left button at `from`, moves to `to` through the given
    // number of steps and releases there; points are in the window's frame
    // as it was when the drag began.
    void Drag(const std::string& window, std::pair<int, int> from, std::pair<int, int> to, int steps = 4);
    // Drags a window by a point of its own: after each step it waits until
    // the window has followed the pointer, so a busy program cannot lose a
    // step. False when the window did not follow.
    bool DragWindow(const std::string& window, std::pair<int, int> from, std::pair<int, int> to, int steps = 4);
    // Focuses the window and presses the keys (xdotool key names).
    void Keys(const std::string& window, const std::vector<std::string>& keys);
    // Types the text into the focused window.
    void Type(const std::string& window, const std::string& text);

    // What the window shows once it has stopped changing; empty when it
    // could not be read.
    ScreenPixels Shot(const std::string& window);
    // Waits until the window shows something other than `before` in the
    // rectangle; the new picture, empty on timeout.
    ScreenPixels AwaitChange(const std::string& window, const ScreenPixels& before, int x, int y, int w, int h,
                             Clock::duration timeout = std::chrono::seconds(20));

private:
    std::filesystem::path folder_;
    std::optional<ChildProcess> server_;
    std::optional<ChildProcess> windowManager_;
    std::optional<ChildProcess> program_;
    std::string display_;
};

}  // namespace fxtest
