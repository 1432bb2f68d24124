// The folder of the plug-in file, found from the loaded module's own
// address. Files that belong beside the plug-in are looked up only there.
#pragma once

#include <wx/string.h>

namespace fxsuite {

// No trailing separator; empty when the folder cannot be found.
wxString GetPluginFolder();

}  // namespace fxsuite
