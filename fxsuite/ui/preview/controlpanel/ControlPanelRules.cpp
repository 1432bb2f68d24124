/*
 * Keeps the control bar's decisions as functions of their arguments, with settings passing through
 * callbacks from the caller. DisplayTypeList builds the menu entries and InkingEntriesOf gives
 * positions in that same list, so the two must change together. A view-bar choice becomes a view
 * mode and is mapped back to a button by the reverse function. Settings are brought into range on
 * reading, and most are again on writing.
 */
#include "ControlPanelRules.h"

namespace fxsuite {

namespace {

// Display types of the preview.
enum : int32_t {
    kShowAll = 0,
    kShowRed = 1,
    kShowGreen = 2,
    kShowBlue = 3,
    kShowCyan = 4,
    kShowMagenta = 5,
    kShowYellow = 6,
    kShowBlack = 7,
    kShowLabL = 8,
    kShowLabA = 9,
    kShowLabB = 10,
    kShowLuminance = 11,
    kShowChrominance = 14,
    kShowInkingContrast = 15,
    kShowInkingColour = 16,
    kShowEffectOverlay = 18,
};

// Its display type is 0, the same as kShowAll, so a separator can be told by its empty key but not
// by its type.
const DisplayTypeEntry kSeparator{};

// Adds the six entries that end the RGB, CMYK and Lab lists. The inking pair comes last, at head
// size + 4: for RGB, 5 + 4 = 9.
std::vector<DisplayTypeEntry> WithTail(std::vector<DisplayTypeEntry> head)
{
    head.push_back(kSeparator);
    head.push_back({"@CommonCtrl.Colour.Luminance", kShowLuminance});
    head.push_back({"@CommonCtrl.Colour.Chrominance", kShowChrominance});
    head.push_back(kSeparator);
    head.push_back({"@CommonCtrl.Colour.InkingContrast", kShowInkingContrast});
    head.push_back({"@CommonCtrl.Colour.InkingColour", kShowInkingColour});
    return head;
}

}  // namespace

std::vector<DisplayTypeEntry> DisplayTypeList(int32_t colourModel, bool maskList)
{
    // The effect mask reuses the inking contrast display type under another key.
    if (maskList)
        return {{"@CommonCtrl.Colour.Original", kShowAll},
                kSeparator,
                {"@CommonCtrl.Colour.EffectOverlay", kShowEffectOverlay},
                {"@CommonCtrl.Colour.EffectMask", kShowInkingContrast}};
    switch (colourModel) {
    case kPanelGrey:
        return {{"@CommonCtrl.Colour.Gray", kShowAll},
                kSeparator,
                {"@CommonCtrl.Colour.Luminance", kShowLuminance},
                kSeparator,
                {"@CommonCtrl.Colour.InkingContrast", kShowInkingContrast}};
    case kPanelCMYK:
        return WithTail({{"@CommonCtrl.Colour.CMYK", kShowAll},
                         kSeparator,
                         {"@CommonCtrl.Colour.Cyan", kShowCyan},
                         {"@CommonCtrl.Colour.Magenta", kShowMagenta},
                         {"@CommonCtrl.Colour.Yellow", kShowYellow},
                         {"@CommonCtrl.Colour.Black", kShowBlack}});
    case kPanelLab:
        return WithTail({{"@CommonCtrl.Colour.Lab", kShowAll},
                         kSeparator,
                         {"@CommonCtrl.Colour.LabL", kShowLabL},
                         {"@CommonCtrl.Colour.Laba", kShowLabA},
                         {"@CommonCtrl.Colour.Labb", kShowLabB}});
    default:
        return WithTail({{"@CommonCtrl.Colour.RGB", kShowAll},
                         kSeparator,
                         {"@CommonCtrl.Colour.Red", kShowRed},
                         {"@CommonCtrl.Colour.Green", kShowGreen},
                         {"@CommonCtrl.Colour.Blue", kShowBlue}});
    }
}

// Positions count separators too and must follow DisplayTypeList. Grey has one inking entry, at 4;
// CMYK has one colour more than RGB and so starts at 10.
InkingEntries InkingEntriesOf(int32_t colourModel, bool maskList)
{
    // The inking place of the mask list holds the overlay and the mask.
    if (maskList)
        return {2, 2};
    switch (colourModel) {
    case kPanelGrey: return {4, 1};
    case kPanelCMYK: return {10, 2};
    // RGB, Lab and unknown models share this, as their heads are equally long.
    default: return {9, 2};
    }
}

// The effect flag matters for the single view alone; the view set matters for the other two
// buttons.
int32_t ViewModeForBar(int32_t selection, bool fullViewSet, bool effectShown)
{
    if (selection == 1)
        return fullViewSet ? 8 : 7;
    if (selection == 2)
        return fullViewSet ? 4 : 6;
    return effectShown ? 1 : 0;
}

int32_t BarSelectionForMode(int32_t viewMode, bool fullViewSet)
{
    if (IsSingleView(viewMode))
        return 0;
    // Modes from the other set still get a button: with the full set, 6 falls to the split button,
    // and without it, 8 does.
    if (fullViewSet)
        return viewMode >= 2 && viewMode <= 4 ? 2 : 1;
    return viewMode == 6 ? 2 : 1;
}

bool IsSingleView(int32_t viewMode) { return viewMode == 0 || viewMode == 1; }

int32_t ViewModeForPreviewBox(int32_t viewMode, bool ticked)
{
    if (IsSingleView(viewMode))
        return ticked ? 1 : 0;
    return viewMode;
}

int32_t CursorModeForTool(int32_t tool)
{
    switch (tool) {
    case kToolLoupe: return 3;
    case kToolHand: return 1;
    default: return 2;
    }
}

int32_t ToolFromStored(int32_t stored) { return stored == kToolLoupe || stored == kToolHand ? stored : kToolArrow; }

// The + 4 steps on by one and keeps the sum positive, since the remainder is at least -2: 2 gives
// 6 % 3 = 0, and -1 gives 3 % 3 = 0.
int32_t NextAppearance(int32_t appearance) { return ((appearance % 3) + 4) % 3; }

ControlPanelSettings ReadControlPanelSettings(const SettingsIntReader& read, bool fullViewSet, bool browserBar)
{
    ControlPanelSettings s;
    // -1 means no default is stored. A stored default wins, and the saved scale is then not read,
    // so it stays 1:1.
    int32_t zoom = read("ZoomDefault", -1);
    if (zoom == -1) {
        zoom = read("Zoom", 1);
        s.numerator = read("ScaleNum", 1);
        s.denominator = read("ScaleDenom", 1);
    }
    s.zoomFit = zoom != 0;

    int32_t mode = read("PreviewModeDefault", -1);
    if (mode == -1)
        mode = read("PreviewMode", 1);
    const bool split = mode >= 6 && mode <= 8;
    const bool twoViews = mode >= 2 && mode <= 4;
    // Splits 6 to 8 are kept with either set, 2 to 4 with the full set alone. The rest, such as 0
    // and 5, start as the filtered single view.
    s.viewMode = split || (fullViewSet && twoViews) ? mode : 1;

    int32_t appearance = read("AppearanceDefault", -1);
    if (appearance == -1)
        appearance = read("Appearance", 1);
    // A missing value gives 1, but one out of range gives 0.
    s.appearance = appearance == 1 || appearance == 2 ? appearance : 0;

    if (browserBar)
        s.showFilterbrowser = read("ShowFilterbrowser", 1);
    s.tool = ToolFromStored(read("Tool", kToolArrow));
    return s;
}

// Leaves the keys ending in Default untouched, so a stored default still wins at the next read.
void WriteControlPanelSettings(const SettingsIntWriter& write, const ControlPanelSettings& s, bool browserBar)
{
    write("Zoom", s.zoomFit ? 1 : 0);
    write("ScaleNum", s.numerator);
    write("ScaleDenom", s.denominator);
    // The unfiltered single view is saved as 1, the mode that reading would give for 0 anyway.
    write("PreviewMode", s.viewMode == 0 ? 1 : s.viewMode);
    write("Appearance", s.appearance == 1 || s.appearance == 2 ? s.appearance : 0);
    write("Tool", ToolFromStored(s.tool));
    // Without the bar the stored choice stays as it was.
    if (browserBar)
        write("ShowFilterbrowser", s.showFilterbrowser);
}

}  // namespace fxsuite
