#include "RealInput.h"

#include "GuiHarness.h"

#include <wx/utils.h>

namespace {

std::string Number(int value) { return std::to_string(value); }

}  // namespace

bool RealMoveOnScreen(const wxPoint& screen)
{
    // Not "--sync": it waits for ever when the pointer is already there.
    if (!RunXdotool({"mousemove", Number(screen.x), Number(screen.y)}))
        return false;
    WaitUntilIdle();
    return true;
}

bool HaveRealInput()
{
    wxArrayString output;
    return wxExecute("xdotool version", output, wxEXEC_SYNC | wxEXEC_NODISABLE | wxEXEC_NOEVENTS) == 0;
}

bool RunXdotool(const std::vector<std::string>& args)
{
    std::vector<const char*> argv{"xdotool"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return wxExecute(const_cast<char**>(argv.data()), wxEXEC_SYNC | wxEXEC_NODISABLE | wxEXEC_NOEVENTS) == 0;
}

bool RealMoveTo(wxWindow* window, const wxPoint& point) { return RealMoveOnScreen(window->ClientToScreen(point)); }

bool RealClick(wxWindow* window, const wxPoint& point, int button)
{
    return RealMoveTo(window, point) && RunXdotool({"click", Number(button)});
}

bool RealDrag(wxWindow* window, const wxPoint& from, const wxPoint& to, int steps)
{
    // Fixed on screen from the start: the window may move while dragged.
    const wxPoint start = window->ClientToScreen(from), end = window->ClientToScreen(to);
    if (!RealMoveOnScreen(start) || !RunXdotool({"mousedown", "1"}))
        return false;
    WaitUntilIdle();
    for (int i = 1; i <= steps; ++i) {
        if (!RealMoveOnScreen(start + (end - start) * i / steps))
            return false;
    }
    const bool released = RunXdotool({"mouseup", "1"});
    WaitUntilIdle();
    return released;
}

bool RealType(const std::string& text) { return RunXdotool({"type", "--delay", "20", text}); }

bool RealKey(const std::string& keys) { return RunXdotool({"key", keys}); }
