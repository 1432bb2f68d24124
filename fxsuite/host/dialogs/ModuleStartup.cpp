#include "ModuleStartup.h"

#include "host/effect/EffectBase.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>

namespace fxsuite {

namespace {

enum class GuiState { kNotTried, kStarted, kFailed };
GuiState gGuiState = GuiState::kNotTried;

bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && x11[0]) || (wayland && wayland[0]);
}

// The toolkit's messages go to standard error as they come: the toolkit's
// own target would keep them for a message box shown when the toolkit next
// flushes, which may be while it is being stopped at unload. Its debugging
// chatter is left out.
class StandardErrorLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Info)
            std::fprintf(stderr, "fxsuite: %s\n", message.utf8_string().c_str());
    }
};

void LogToStandardError()
{
    wxLog* previous = wxLog::SetActiveTarget(new StandardErrorLog);
    if (previous != nullptr) {
        previous->Flush();
        delete previous;
    }
}

}  // namespace

void StartModule(void* instance)
{
    SetModuleInstance(instance);
    LogToStandardError();
}

void StopModule()
{
    if (gGuiState == GuiState::kStarted) {
        LogToStandardError();
        if (wxTheApp)
            wxTheApp->OnExit();
        wxEntryCleanup();
        gGuiState = GuiState::kNotTried;
    }
    // No target of the module's outlives it.
    delete wxLog::SetActiveTarget(nullptr);
}

bool StartGui()
{
    if (gGuiState == GuiState::kStarted)
        return true;
    if (gGuiState == GuiState::kFailed)
        return false;
    if (!HasDisplay()) {
        gGuiState = GuiState::kFailed;
        std::fprintf(stderr, "fxsuite: no display, so no window can be shown\n");
        return false;
    }
    int argc = 0;
    wxChar* argv[] = {nullptr};
    const bool started = wxEntryStart(argc, argv);
    // Starting the toolkit may have made its own target.
    LogToStandardError();
    if (!started) {
        gGuiState = GuiState::kFailed;
        std::fprintf(stderr, "fxsuite: the window system could not be started\n");
        return false;
    }
    if (!wxTheApp || !wxTheApp->CallOnInit()) {
        if (wxTheApp)
            wxTheApp->OnExit();
        wxEntryCleanup();
        gGuiState = GuiState::kFailed;
        std::fprintf(stderr, "fxsuite: the application could not be initialised\n");
        return false;
    }
    gGuiState = GuiState::kStarted;
    return true;
}

bool IsGuiStarted() { return gGuiState == GuiState::kStarted; }

}  // namespace fxsuite
