// Bringing the module up when the host loads it and down when it unloads.
// wxWidgets' GUI starts only when a window is about to be shown, so every
// call that shows none runs without a display.
#pragma once

namespace fxsuite {

// Load hook: keeps the module's instance for the effects' pictures.
void StartModule(void* instance);
// Unload hook: ends the application and wxWidgets when they were started.
void StopModule();

// Starts wxWidgets with the module's application object on first use. False,
// with a line on standard error the first time, when there is no display or
// the start fails; later calls then answer false at once.
bool StartGui();
bool IsGuiStarted();

}  // namespace fxsuite
