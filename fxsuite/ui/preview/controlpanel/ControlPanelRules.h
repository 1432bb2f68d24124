// The preview control bar's rules without a toolkit: the display-type lists
// of each colour model, which view mode each view-bar choice and the
// "Preview" box give, the tools' cursor modes, the appearance cycle, and
// the settings the bar starts from and writes back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fxsuite {

// Colour models of the image, as the dialog numbers them.
enum : int32_t { kPanelRGB = 0, kPanelCMYK = 1, kPanelGrey = 2, kPanelLab = 3 };

// One entry of the display-type list: an empty key is a separator.
struct DisplayTypeEntry {
    std::string key;
    int32_t displayType = 0;
};

// The mask list replaces the colour model's list; an unknown model is RGB.
std::vector<DisplayTypeEntry> DisplayTypeList(int32_t colourModel, bool maskList);

// The entries that inking switches on and off: the first and how many.
struct InkingEntries {
    int32_t first = 0;
    int32_t count = 0;
};
InkingEntries InkingEntriesOf(int32_t colourModel, bool maskList);

// The two view sets of the view bar: single, split, two views, or single,
// vertical split, horizontal split.
int32_t ViewModeForBar(int32_t selection, bool fullViewSet, bool effectShown);
// The bar's button for a view mode.
int32_t BarSelectionForMode(int32_t viewMode, bool fullViewSet);
// Modes 0 (source) and 1 (filtered) show one view; the "Preview" box is
// only usable there.
bool IsSingleView(int32_t viewMode);
// The single view follows the "Preview" box; other modes stay.
int32_t ViewModeForPreviewBox(int32_t viewMode, bool ticked);

enum : int32_t { kToolArrow = 0, kToolLoupe = 1, kToolHand = 2 };
// The preview's cursor mode for a tool.
int32_t CursorModeForTool(int32_t tool);
// 1 and 2 stay, anything else is the arrow.
int32_t ToolFromStored(int32_t stored);

int32_t NextAppearance(int32_t appearance);

// What the bar keeps between runs.
struct ControlPanelSettings {
    bool zoomFit = true;
    int32_t numerator = 1;
    int32_t denominator = 1;
    int32_t viewMode = 1;
    int32_t appearance = 1;
    int32_t tool = kToolArrow;
    int32_t showFilterbrowser = 1;
};

// An integer of the settings store by key, its default when missing.
using SettingsIntReader = std::function<int32_t(const char* key, int32_t fallback)>;
using SettingsIntWriter = std::function<void(const char* key, int32_t value)>;

// The browser choice is read only with a filter-browser bar.
ControlPanelSettings ReadControlPanelSettings(const SettingsIntReader& read, bool fullViewSet, bool browserBar);
void WriteControlPanelSettings(const SettingsIntWriter& write, const ControlPanelSettings& settings, bool browserBar);

}  // namespace fxsuite
