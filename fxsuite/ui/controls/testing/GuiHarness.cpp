/*
 * Starts the toolkit once for the test program, gives each test a shown frame, and supplies event
 * pumping, recording and synthetic input. No main loop runs, so WaitUntil and WaitUntilIdle pump
 * the queue through ProcessOnce. That function raises a shared flag, which EventRecorder stores
 * with each event to tell dispatched events from directly sent ones. The Send functions bypass the
 * queue and return after the handlers have run.
 */
#include "GuiHarness.h"

#include "ui/controls/StartupPictures.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>

namespace fxsuite {

namespace {

bool gDispatchingQueue = false;

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // No accessibility bus: its client leaks at exit and no test needs it.
        ::setenv("NO_AT_BRIDGE", "1", 1);
        // Set before wxEntryStart, which would otherwise look for an application class registered
        // by the program.
        wxApp::SetInstance(new wxApp);
        // Static because the toolkit goes on using the arguments after this function returns.
        static int argc = 1;
        static char name[] = "controls_gui_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display";
        ASSERT_TRUE(wxTheApp->CallOnInit());
        // SaveScreenRect relies on this for its PNG handler.
        wxInitAllImageHandlers();
    }
    void TearDown() override
    {
        // A toolkit that never started has nothing to end.
        if (!wxTheApp)
            return;
        // Shared bitmaps go before the toolkit they belong to.
        StartupPictures::Release();
        WaitUntilIdle();
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
};

// Registers the environment during static initialisation, before the tests run. gtest takes
// ownership of it; the pointer exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The toolkit's queue is reached through a loop of our own, as no main
// loop runs in the tests.
bool HasWork()
{
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    return loop.Pending() || (wxTheApp && wxTheApp->HasPendingEvents());
}

void ProcessOnce()
{
    gDispatchingQueue = true;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        // Dispatch blocks on an empty queue, so each call is guarded by Pending.
        while (loop.Pending())
            loop.Dispatch();
    }
    if (wxTheApp) {
        // Events posted to handlers wait in a list of their own, apart from the window system's
        // queue. Objects due for deletion are freed here as well.
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    gDispatchingQueue = false;
}

}  // namespace

void WaitUntilIdle()
{
    // Bounded, in case something keeps posting events.
    for (int round = 0; round < 200; ++round) {
        ProcessOnce();
        if (!HasWork())
            return;
    }
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition comes first: if it already holds, no event is processed. Callers that need the
    // queue empty call WaitUntilIdle afterwards.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ProcessOnce();
        if (!HasWork())
            wxMilliSleep(1);  // the X server has not answered yet
    }
    return true;
}

bool SaveScreenRect(const wxRect& screen, const std::string& file)
{
    const wxImage shot = ReadScreenRect(screen);
    return shot.IsOk() && shot.SaveFile(file, wxBITMAP_TYPE_PNG);
}

void GuiTest::SetUp()
{
    frame_ = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(20, 20), wxSize(480, 360));
    frame_->Show();
    // A failure here is fatal, so gtest skips the test's body.
    ASSERT_TRUE(WaitUntil([this] { return frame_->IsShownOnScreen(); }));
    WaitUntilIdle();
}

void GuiTest::TearDown()
{
    if (frame_)
        frame_->Destroy();
    frame_ = nullptr;
    // Destroy on a frame only schedules its deletion; pumping carries it out before the next test
    // starts.
    WaitUntilIdle();
}

// The handlers hold a pointer to this recorder, and the destructor unbinds them from the window,
// so the window has to outlive it.
EventRecorder::EventRecorder(wxWindow* window, std::initializer_list<wxEventType> types)
    : window_(window), types_(types)
{
    for (wxEventType type : types_)
        window_->Bind(type, &EventRecorder::Record, this);
}

EventRecorder::~EventRecorder()
{
    for (wxEventType type : types_)
        window_->Unbind(type, &EventRecorder::Record, this);
}

size_t EventRecorder::Count(wxEventType type) const
{
    size_t n = 0;
    for (const RecordedEvent& e : events_)
        n += e.type == type;
    return n;
}

void EventRecorder::Record(wxEvent& event)
{
    // Copied, as the event is gone after handling. Fields that only command events have stay zero
    // or empty for others, and client data is kept as a bare pointer.
    RecordedEvent r{event.GetEventType(),   event.GetId(),    0, wxString(), 0, nullptr,
                    event.GetEventObject(), gDispatchingQueue};
    if (auto* command = dynamic_cast<wxCommandEvent*>(&event)) {
        r.integer = command->GetInt();
        r.string = command->GetString();
        r.extraLong = command->GetExtraLong();
        r.clientData = command->GetClientData();
    }
    events_.push_back(r);
    event.Skip();
}

void SendMouse(wxWindow* window, wxEventType type, const wxPoint& position, bool leftDown)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.SetPosition(position);
    event.SetLeftDown(leftDown);
    window->GetEventHandler()->ProcessEvent(event);
}

void Press(wxWindow* window, const wxPoint& position) { SendMouse(window, wxEVT_LEFT_DOWN, position, true); }

void Release(wxWindow* window, const wxPoint& position) { SendMouse(window, wxEVT_LEFT_UP, position, false); }

void Click(wxWindow* window, const wxPoint& position)
{
    Press(window, position);
    Release(window, position);
}

void SendCaptureLost(wxWindow* window)
{
    // The system takes the capture away, then tells the window.
    if (window->HasCapture())
        window->ReleaseMouse();
    wxMouseCaptureLostEvent event(window->GetId());
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

void SendKey(wxWindow* window, wxEventType type, int keyCode, int modifiers)
{
    wxKeyEvent event(type);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.m_keyCode = keyCode;
    // Codes below WXK_START are characters and stand for themselves, so '7' gives 55. Special keys
    // such as WXK_RIGHT lie above it and carry no character.
    event.m_uniChar = keyCode < WXK_START ? static_cast<wxChar>(keyCode) : 0;
    event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
    event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
    event.m_altDown = (modifiers & wxMOD_ALT) != 0;
    window->GetEventHandler()->ProcessEvent(event);
}

}  // namespace fxsuite
