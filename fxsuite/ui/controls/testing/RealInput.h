// Real pointer and key input from outside the process (xdotool through the
// X server's test extension), for window tests of the main click paths.
// The input goes to whatever window lies under the pointer, so such a test
// program runs on an X server of its own: a PrivateXServer made by a static
// object points DISPLAY at it before the toolkit starts.
#pragma once

#include <wx/window.h>

#include <string>
#include <sys/types.h>
#include <vector>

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

// Runs xdotool with the arguments; true when it succeeded.
bool Xdotool(const std::vector<std::string>& args);

// Moves the real pointer to a point of the screen, and returns once it is there.
bool RealMoveTo(const wxPoint& screen);
// Moves the real pointer over a point of the window's client area.
bool RealMove(wxWindow* window, const wxPoint& point);
// The left button going down or up where the pointer is.
bool RealLeftButton(bool down);
// A left click at the point with the modifiers (wxMOD_CONTROL, wxMOD_SHIFT)
// held down around it.
bool RealClick(wxWindow* window, const wxPoint& point, int modifiers = wxMOD_NONE);
