// The test variant's scripted input for its real windows: the steps of
// FXSUITE_TEST_INPUT (the grammar of fxcommon/InputScript.h) go to the
// innermost modal window, the filter dialog or a message box over it, as
// the toolkit would deliver them. Names aim at the bar's buttons ("ok",
// "cancel", "brush", "help", "settings", "yes", "no", "notagain"), the
// dialog's "preview" and "navigator", or any window by its toolkit name.
// A script that runs out cancels, so no run waits for a person.
#pragma once

#include <cstdint>
#include <functional>

namespace fxsuite {

// Runs `show` (a modal window's whole run) with the script delivered
// inside it; nested runs share the outer one's delivery.
int32_t RunWithScriptedInput(const std::function<int32_t()>& show);

}  // namespace fxsuite
