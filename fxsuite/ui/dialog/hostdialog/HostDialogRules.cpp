/*
 * Turns plain values into the filter dialog's decisions, so that they can be checked without a
 * window. All but the last part are functions without state: the same arguments give the same
 * answer. PendingResult alone remembers something, namely a waiting code and whether the dialog
 * has ended; Choose must come before TakeAtCompletion for a completion to yield a code.
 */
#include "HostDialogRules.h"

#include <algorithm>
#include <cstdio>

#include "host/call/PluginDataBlock.h"

namespace fxsuite {

int32_t OkResultCode(int32_t layerSetting, bool disableBrush, bool smartObject)
{
    if (disableBrush || smartObject)
        return kResultApply;
    return layerSetting != 0 ? kResultNewLayer : kResultApply;
}

std::string FormatImageInfo(const std::string& iso, const std::string& model, int32_t width, int32_t height,
                            const std::string& mpixLabel, const std::string& isoLabel)
{
    char number[64];
    if (iso.empty() && model.empty()) {
        std::snprintf(number, sizeof number, "(%d x %d)", width, height);
        return number;
    }
    // The sides are multiplied as doubles, so large images cannot overflow 32 bits: 4000 by 3000
    // gives 12.0.
    std::snprintf(number, sizeof number, "(%.1f", double(width) * double(height) * 1e-6);
    std::string line = number + mpixLabel;
    if (!iso.empty())
        line += ", " + isoLabel + " " + iso;
    if (!model.empty())
        line += ", " + model;
    return line + ")";
}

int32_t ColourClassOfMode(int32_t imageMode)
{
    switch (imageMode) {
    case 1:
    case 10: return 2;
    case 4:
    case 13: return 1;
    case 9:
    case 12: return 3;
    default: return 0;
    }
}

// Clamped while still a long and narrowed afterwards, so a huge stored number becomes 100 and does
// not wrap.
int32_t ClampQuickSaveSlotCount(long stored) { return int32_t(std::clamp(stored, 1L, 100L)); }

HookKey ClassifyHookKey(int32_t keyCode, int32_t modifiers)
{
    switch (keyCode) {
    case kKeyBackspace:
    case kKeyDelete: return HookKey::kDelete;
    case kKeyEscape: return HookKey::kEscape;
    default: break;
    }
    // Shift is masked out before the comparison: Ctrl+Shift is 2 | 4 = 6 and leaves 2, while
    // Ctrl+Alt stays 3 and fails.
    const bool ctrlOnly = (modifiers & ~kHookShift) == kHookCtrl;
    if (!ctrlOnly)
        return HookKey::kSkip;
    switch (keyCode) {
    case '+':
    case '=':
    case kKeyPadAdd:
    case kKeyNumpadAdd: return HookKey::kZoomIn;
    case '-':
    case kKeyPadSubtract:
    case kKeyNumpadSubtract: return HookKey::kZoomOut;
    default: return HookKey::kSkip;
    }
}

EscapeStep ResolveEscape(bool focusIsComboBox, bool comboHandled, bool pickMode)
{
    if (focusIsComboBox && comboHandled)
        return EscapeStep::kHandledByFocus;
    return pickMode ? EscapeStep::kEndPicking : EscapeStep::kCancel;
}

DeleteStep ResolveDelete(bool otherWindowFocused, bool focusHandled)
{
    return otherWindowFocused && focusHandled ? DeleteStep::kHandledByFocus : DeleteStep::kDeletePoints;
}

SizeDecision HoldToMinimum(int32_t width, int32_t height, bool allowMinusOne, int32_t minWidth, int32_t minHeight)
{
    SizeDecision d;
    if (width == -1 && height == -1) {
        d.skip = allowMinusOne;
        return d;
    }
    // A single -1 counts as too small: -1 by 900 with a minimum of 640 by 480 becomes 640 by 900.
    d.width = std::max(width, minWidth);
    d.height = std::max(height, minHeight);
    return d;
}

PendingResult::Choice PendingResult::Choose(int32_t code, bool workerBusy)
{
    if (pending_ != 0 || ended_)
        return Choice::kIgnored;
    if (workerBusy) {
        pending_ = code;
        return Choice::kWait;
    }
    ended_ = true;
    return Choice::kEndNow;
}

int32_t PendingResult::TakeAtCompletion()
{
    // A code is handed out once; ended_ makes later completions return 0 although pending_ keeps
    // the code.
    if (pending_ == 0 || ended_)
        return 0;
    ended_ = true;
    return pending_;
}

}  // namespace fxsuite
