// The settings store: wxWidgets' process-wide configuration object, here a
// file per user ("Zel Software/Tintora 3.0 Omnia/Settings.conf" under the
// user's configuration folder) over a machine-wide file of the same name
// under /etc/xdg, which supplies values the user's file lacks. It exists
// only inside the selectors that need it.
#pragma once

#include <wx/string.h>

namespace fxsuite {

inline constexpr const char* kSettingsAppName = "Tintora 3.0 Omnia";
inline constexpr const char* kSettingsVendorName = "Zel Software";

// The user's file; empty when neither XDG_CONFIG_HOME nor HOME is set.
wxString SettingsUserFile();
wxString SettingsMachineFile();

// Makes a new store the current configuration object, deleting any other.
void InstallSettingsConfig();
// Takes the store out of the current slot and deletes it, writing changes.
void RemoveSettingsConfig();

}  // namespace fxsuite
