// The host's single entry into the module and its six selector handlers.
// Every request is finished before the entry returns; only the data handle,
// the parameters handle, the scripting descriptor and what Prepare read of
// the recorded action (for the Start after it) outlive a call.
#pragma once

#include "imaging/pixels/IPMRect.h"

#include <wx/string.h>

#include <cstdint>

namespace fxsuite {

class DynamicParameters;

// Language, region, language to use, region to use, unit region.
inline constexpr const char* kHostLanguageTable =
    "en:uk:en:us:en;en:gb:en:us:en;en:en:en:us:en;en:us:en:us:us;de:de:de:de:de;es:es:es:es:es;"
    "fr:fr:fr:fr:fr;ja:jp:ja:jp:jp;ko:kr:ko:kr:kr";

// What the module's exported entry calls. Selectors 0 About, 1 Parameters,
// 2 Prepare, 3 Start, 4 Continue, 5 Finish; others answer -30100. No
// exception leaves it: running out of memory answers -108, anything
// else -30100.
void RunPluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result);

// The call's parameter set over the host's parameters handle, and the data
// block locked: -30100 without a record, parameters handle or data slot,
// -108 when the block cannot be locked.
void CreateParameterSet();
// Unlocks the block and deletes the set, which writes the parameters back
// unless `discard` (or an earlier DetachHandle) says not to.
void ReleaseParameterSet(bool discard);

// Drops "disable_brush" and "dabtool_error"; every control-point count
// becomes 0, bound, with its "SliderBaseEffect" sibling 100.
void ResetControlPointParameters(DynamicParameters& parameters);
// Binds every control-point parameter and moves each stored position from
// the image size it was recorded on to `imageSize`.
void RescaleControlPoints(DynamicParameters& parameters, const IPMSize& imageSize);

// The process-wide localization table for the settings' language, with the
// texts of the files in folder's "loc" (none when folder is empty) over the
// built-in ones.
void LoadHostLocalization(const wxString& folder);

}  // namespace fxsuite
