// Escape stops the installer's long walks: this is how they hear it under
// wxWidgets.
#pragma once

#include "KeyboardInterface.h"

#include <wx/eventfilter.h>

#include <chrono>

namespace setup {

// Escape for the installer's long loops on wxWidgets. Each poll first lets
// the window system deliver pending input (at most every few milliseconds,
// so a long walk stays fast); an Escape key press delivered to any of the
// program's windows since the previous poll counts. Unlike the Windows key
// state this sees only presses that reach the program's own windows, and
// only while a loop is polling.
class WxKeyboard : public KeyboardInterface, public wxEventFilter {
public:
    WxKeyboard();
    ~WxKeyboard() override;
    WxKeyboard(const WxKeyboard&) = delete;
    WxKeyboard& operator=(const WxKeyboard&) = delete;

    bool EscapePressed() override;
    int FilterEvent(wxEvent& event) override;

    // Lets pending window input through now, and from then on at most once
    // per interval.
    static void YieldToWindows();
    // Makes the next YieldToWindows let input through whatever the time, so
    // a loop that has just opened its window sees input at its first look.
    static void YieldAtNextLook();

private:
    bool polling_ = false;
    bool pressed_ = false;
};

}  // namespace setup
