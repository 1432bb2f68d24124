// What the settings dialog shows for a stored value and writes back for a
// chosen entry, and the set of keys its OK writes. -1 means the preview
// keeps the last used setting.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fxsuite {

int ZoomEntryForValue(long value);
long ZoomValueForEntry(int entry);
int PreviewModeEntryForValue(long value);
long PreviewModeValueForEntry(int entry);
int AppearanceEntryForValue(long value);
long AppearanceValueForEntry(int entry);
// A layer choice that is not enabled always shows the current layer.
int LayerEntryForValue(long value, bool enabled);

// The entries of the first page.
struct SettingsChoices {
    int zoom = 0;
    int preview = 0;
    int appearance = 0;
    int layer = 0;
    bool operator==(const SettingsChoices&) const = default;
};

// The stored values as the dialog reads them ("Layer" defaults to 1, the
// others to -1).
struct StoredSettings {
    long zoom = -1, preview = -1, appearance = -1, layer = 1;
};
SettingsChoices SettingsChoicesFor(const StoredSettings& stored, bool layerEnabled);
// The reset button: last used for the preview, a separate layer.
SettingsChoices ResetSettingsChoices();

// The integer keys OK writes, in order: the three defaults, "Layer" when its
// choice is enabled, the two warning keys after a reset.
std::vector<std::pair<std::string, long>> SettingsValuesToWrite(const SettingsChoices& choices, bool layerEnabled,
                                                                bool resetWarnings);

}  // namespace fxsuite
