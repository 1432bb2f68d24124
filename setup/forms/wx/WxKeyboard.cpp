#include "WxKeyboard.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/utils.h>

namespace setup {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kYieldInterval = std::chrono::milliseconds(15);
Clock::time_point gLastYield{};

}  // namespace

WxKeyboard::WxKeyboard() { wxEvtHandler::AddFilter(this); }

WxKeyboard::~WxKeyboard() { wxEvtHandler::RemoveFilter(this); }

void WxKeyboard::YieldToWindows()
{
    const Clock::time_point now = Clock::now();
    if (now - gLastYield < kYieldInterval)
        return;
    gLastYield = now;
    wxYieldIfNeeded();
}

void WxKeyboard::YieldAtNextLook() { gLastYield = Clock::time_point{}; }

bool WxKeyboard::EscapePressed()
{
    polling_ = true;
    YieldToWindows();
    polling_ = false;
    const bool pressed = pressed_;
    pressed_ = false;
    return pressed;
}

int WxKeyboard::FilterEvent(wxEvent& event)
{
    // Only presses that arrive while a loop polls: an Escape pressed in the
    // main window long before a scan must not stop it.
    if (polling_ && event.GetEventType() == wxEVT_CHAR_HOOK &&
        static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE) {
        pressed_ = true;
        return Event_Processed;
    }
    return Event_Skip;
}

}  // namespace setup
