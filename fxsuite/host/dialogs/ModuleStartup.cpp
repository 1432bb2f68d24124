#include "ModuleStartup.h"

#include "host/effect/EffectBase.h"

#include <wx/app.h>
#include <wx/init.h>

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

}  // namespace

void StartModule(void* instance) { SetModuleInstance(instance); }

void StopModule()
{
    if (gGuiState != GuiState::kStarted)
        return;
    if (wxTheApp)
        wxTheApp->OnExit();
    wxEntryCleanup();
    gGuiState = GuiState::kNotTried;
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
    if (!wxEntryStart(argc, argv)) {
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
