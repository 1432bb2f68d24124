// Real pointer and key input from outside the process (xdotool through the
// X server's test extension), for window tests of the main paths. Windows
// get their events through the X server and the toolkit as a user's would.
// The input goes to whatever window lies under the pointer, so such a test
// program runs on an X server of its own: a PrivateXServer made by a static
// object points DISPLAY at it before the toolkit starts. Each call returns
// once xdotool is done; wait for the effect with WaitUntil.
#pragma once

#include <wx/window.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace fxsuite {

class PrivateXServer {
public:
    // Starts Xvfb unless the program was only asked to list its tests.
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool Started() const { return pid_ > 0; }
    // Why it did not start, for the skip message.
    const std::string& Problem() const { return problem_; }

private:
    pid_t pid_ = -1;
    std::string problem_;
};

// The program's own server, started at the first call. Call it from a
// static object of the test file, so it starts before the toolkit does.
const PrivateXServer& OwnXServer();

// False when xdotool is missing.
bool HaveRealInput();

// Runs xdotool with the arguments; true when it succeeded.
bool Xdotool(const std::vector<std::string>& args);

// Moves the real pointer to a point of the screen, and returns once it is there.
bool RealMoveTo(const wxPoint& screen);
// Moves the real pointer over a point of the window's client area, and
// returns once the window has seen it arrive.
bool RealMove(wxWindow* window, const wxPoint& point);
// The left button going down or up where the pointer is.
bool RealLeftButton(bool down);
// A click of the button (1 left, 3 right) at the point of the client area,
// with the modifiers (wxMOD_CONTROL, wxMOD_SHIFT) held down around it.
bool RealClick(wxWindow* window, const wxPoint& point, int modifiers = wxMOD_NONE, int button = 1);
// Press at from, move in steps to to, release there (client coordinates);
// returns once the program has handled the release.
bool RealDrag(wxWindow* window, const wxPoint& from, const wxPoint& to, int steps = 5);
bool RealType(const std::string& text);
// Key names as xdotool knows them: "Return", "Tab", "ctrl+v".
bool RealKey(const std::string& keys);

}  // namespace fxsuite
