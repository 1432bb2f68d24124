// Window tests of the control library: wxWidgets started once per test
// program, a shown parent frame per test, an event recorder and senders for
// mouse and key events. Waits process events until the toolkit is idle.
#pragma once

#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <functional>
#include <string>
#include <initializer_list>
#include <vector>

namespace fxsuite {

// Processes pending toolkit and application events until none are left.
void WaitUntilIdle();
// Processes events until the condition holds; false after the timeout.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// What the X server shows inside the screen rectangle, cut to the screen;
// an empty image when it could not be read. Read from the server itself: the
// toolkit's screen device context returns stale contents under Xvfb.
wxImage ReadScreenRect(const wxRect& screen);
// Writes what the X server shows inside the screen rectangle to a PNG file.
bool SaveScreenRect(const wxRect& screen, const std::string& file);

// A fixture with a shown frame to parent the windows under test.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    wxFrame* Frame() const { return frame_; }

private:
    wxFrame* frame_ = nullptr;
};

struct RecordedEvent {
    wxEventType type;
    int id;
    int integer;
    wxString string;
    long extraLong;
    void* clientData;
    wxObject* object;
    bool queued;  // processed from the pending queue rather than at once
};

// Notes every event of the given types that reaches the window's handler
// and lets it travel on.
class EventRecorder {
public:
    EventRecorder(wxWindow* window, std::initializer_list<wxEventType> types);
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    const std::vector<RecordedEvent>& Events() const { return events_; }
    size_t Count(wxEventType type) const;
    void Clear() { events_.clear(); }

private:
    void Record(wxEvent& event);

    wxWindow* window_;
    std::vector<wxEventType> types_;
    std::vector<RecordedEvent> events_;
};

// Mouse and key events sent straight to a window's handler, as the toolkit
// would deliver them; positions are in the window's client coordinates.
void SendMouse(wxWindow* window, wxEventType type, const wxPoint& position, bool leftDown = false);
void Press(wxWindow* window, const wxPoint& position);
void Release(wxWindow* window, const wxPoint& position);
void Click(wxWindow* window, const wxPoint& position);
void SendCaptureLost(wxWindow* window);
void SendKey(wxWindow* window, wxEventType type, int keyCode, int modifiers = wxMOD_NONE);

}  // namespace fxsuite
