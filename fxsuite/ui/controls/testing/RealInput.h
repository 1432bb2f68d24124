// Real X input from outside the process: xdotool moves the pointer, clicks,
// drags and types on the display the tests run on, so windows get their
// events through the X server and the toolkit as a user's would. Each call
// returns once xdotool is done; wait for the effect with WaitUntil.
#pragma once

#include <wx/window.h>

#include <string>
#include <vector>

// False (with the reason in the test's output) when xdotool is missing.
bool HaveRealInput();

bool RunXdotool(const std::vector<std::string>& args);
bool RealMoveOnScreen(const wxPoint& screen);
// Positions are in the window's client coordinates.
bool RealMoveTo(wxWindow* window, const wxPoint& point);
bool RealClick(wxWindow* window, const wxPoint& point, int button = 1);
// Press at from, move in steps to to, release there.
bool RealDrag(wxWindow* window, const wxPoint& from, const wxPoint& to, int steps = 5);
bool RealType(const std::string& text);
// Key names as xdotool knows them: "Return", "Tab", "ctrl+v".
bool RealKey(const std::string& keys);
