// The test variant's scripted input for its real windows: the steps of
// FXSUITE_TEST_INPUT (the grammar of fxcommon/testing/InputScript.h) go to the
// innermost modal window, the filter dialog or a message box over it, as
// the toolkit would deliver them. Names aim at the bar's buttons ("ok",
// "cancel", "brush", "help", "settings", "yes", "no", "notagain"), the
// dialog's "preview" and "navigator", or any window by its toolkit name;
// in the filter dialog also at "effect:NAME" (that effect's browser row),
// "param:NAME" (the control of the selected effect's parameter; on a
// slider its thumb, "param:NAME=VALUE" where the thumb sits at VALUE),
// "image X Y" (that image pixel in the preview), "slot:N" (quick-save slot
// N, 0 the default row), "slot:N:set" (its store button) and "cp:N",
// "cp:N:size", "cp:N:value:K" (the Nth control point's handle and, while
// it is selected, its size and value knobs). A character
// key types into a text field of the window when it has one.
// A script that runs out cancels, so no run waits for a person.
#pragma once

#include <cstdint>
#include <functional>

namespace fxsuite {

// Runs `show` (a modal window's whole run) with the script delivered
// inside it; nested runs share the outer one's delivery.
int32_t RunWithScriptedInput(const std::function<int32_t()>& show);

}  // namespace fxsuite
