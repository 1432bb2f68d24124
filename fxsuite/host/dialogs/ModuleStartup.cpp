/*
 * Ties logging, assertion handling and wxWidgets itself to the life of the module. StartModule
 * installs the log target and the assertion handler; StartGui brings up the toolkit on demand and
 * remembers the outcome in gGuiState; StopModule undoes both. The state has no lock of its own, so
 * the calls must not overlap.
 */
#include "ModuleStartup.h"

#include "fxcommon/ToolkitDiagnostics.h"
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

void LogToStandardError() { fxcommon::LogToStandardError("fxsuite"); }

void ReportAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& message)
{
    fxcommon::PrintAssertion("fxsuite", file, line, func, cond, message);
}

// The handler before the module's, given back at unload: the module's code
// goes with it.
wxAssertHandler_t gHostAssertHandler = nullptr;
bool gAssertHandlerSet = false;

}  // namespace

void StartModule(void* instance)
{
    SetModuleInstance(instance);
    LogToStandardError();
    // A second load call must not install the handler again: wxSetAssertHandler would return
    // ReportAssertion as the previous one, and StopModule would then put the module's own function
    // back.
    if (!gAssertHandlerSet) {
        gHostAssertHandler = wxSetAssertHandler(ReportAssertion);
        gAssertHandlerSet = true;
    }
}

void StopModule()
{
    if (gGuiState == GuiState::kStarted) {
        LogToStandardError();
        // OnExit has to come first, because wxEntryCleanup destroys the application object.
        if (wxTheApp)
            wxTheApp->OnExit();
        wxEntryCleanup();
        gGuiState = GuiState::kNotTried;
    }
    // No target or handler of the module's outlives it.
    delete wxLog::SetActiveTarget(nullptr);
    if (gAssertHandlerSet) {
        wxSetAssertHandler(gHostAssertHandler);
        gAssertHandlerSet = false;
    }
}

bool StartGui()
{
    if (gGuiState == GuiState::kStarted)
        return true;
    if (gGuiState == GuiState::kFailed)
        return false;
    // Checked before the toolkit is touched; a variable that is set but empty counts as no
    // display.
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
    // The toolkit is already up here, so a failed OnInit needs wxEntryCleanup, unlike a failed
    // wxEntryStart, which cleans up after itself.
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
