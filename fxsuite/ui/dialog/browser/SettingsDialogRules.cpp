/*
 * Translates between the numbers in the settings store and the entry positions of the dialog's
 * combo boxes, without state or windows. The positions match the lists built in
 * SettingsDialog::MakeSettingsPage, blanks included, so both must change together. Numbers without
 * a case of their own fall to a default.
 */
#include "SettingsDialogRules.h"

namespace fxsuite {

int ZoomEntryForValue(long value)
{
    if (value == -1)
        return 3;
    return value == 1 ? 1 : 0;
}

long ZoomValueForEntry(int entry)
{
    if (entry == 1)
        return 1;
    return entry == 3 ? -1 : 0;
}

int PreviewModeEntryForValue(long value)
{
    switch (value) {
    case -1: return 5;
    // Two stored numbers can share an entry, so saving settles on one of them: 7 shows entry 2,
    // which is written as 8.
    case 4:
    case 6: return 3;
    case 7:
    case 8: return 2;
    default: return 0;
    }
}

long PreviewModeValueForEntry(int entry)
{
    switch (entry) {
    case 2: return 8;
    case 3: return 4;
    case 5: return -1;
    default: return 1;
    }
}

int AppearanceEntryForValue(long value)
{
    switch (value) {
    case -1: return 4;
    case 1: return 1;
    case 2: return 2;
    default: return 0;
    }
}

long AppearanceValueForEntry(int entry)
{
    switch (entry) {
    case 1: return 1;
    case 2: return 2;
    case 4: return -1;
    default: return 0;
    }
}

int LayerEntryForValue(long value, bool enabled) { return enabled && value != 0 ? 1 : 0; }

SettingsChoices SettingsChoicesFor(const StoredSettings& stored, bool layerEnabled)
{
    return {ZoomEntryForValue(stored.zoom), PreviewModeEntryForValue(stored.preview),
            AppearanceEntryForValue(stored.appearance), LayerEntryForValue(stored.layer, layerEnabled)};
}

// In the order zoom, preview, appearance, layer; the first three are the entries written as -1.
SettingsChoices ResetSettingsChoices() { return {3, 5, 4, 1}; }

std::vector<std::pair<std::string, long>> SettingsValuesToWrite(const SettingsChoices& choices, bool layerEnabled,
                                                                bool resetWarnings)
{
    std::vector<std::pair<std::string, long>> out = {
        {"ZoomDefault", ZoomValueForEntry(choices.zoom)},
        {"PreviewModeDefault", PreviewModeValueForEntry(choices.preview)},
        {"AppearanceDefault", AppearanceValueForEntry(choices.appearance)},
    };
    // When disabled, the key is left out instead of written as 0, so the stored preference
    // survives.
    if (layerEnabled)
        out.push_back({"Layer", choices.layer == 1 ? 1 : 0});
    if (resetWarnings) {
        out.push_back({"ShowWarningDelCP", 1});
        out.push_back({"ShowWarningResetCP", 1});
    }
    return out;
}

}  // namespace fxsuite
