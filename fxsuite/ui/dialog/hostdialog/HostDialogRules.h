// The filter dialog's decisions that need no window: the code OK ends
// with, the image information line, what the character hook does with a
// key, the quick-save slot count, the colour class of an image mode, the
// minimum size a resize is held to, and the latch that keeps an end chosen
// while the worker filters a buffer until that buffer is done.
#pragma once

#include <cstdint>
#include <string>

namespace fxsuite {

// OK: plain apply when the brush is disabled or the layer is a smart
// object, else a new layer when "Layer" is non-zero.
int32_t OkResultCode(int32_t layerSetting, bool disableBrush, bool smartObject);

// "(%.1f<MPix>[, <ISO> iso][, model])" when ISO or model is known, else
// "(width x height)". The two labels come translated.
std::string FormatImageInfo(const std::string& iso, const std::string& model, int32_t width, int32_t height,
                            const std::string& mpixLabel, const std::string& isoLabel);

// 2 grey, 1 CMYK, 3 Lab, 0 every other mode (RGB).
int32_t ColourClassOfMode(int32_t imageMode);

inline constexpr int32_t kQuickSaveSlotsDefault = 4;
int32_t ClampQuickSaveSlotCount(long stored);

// Modifier bits of the character hook (the toolkit's own values).
enum : int32_t { kHookAlt = 1, kHookCtrl = 2, kHookShift = 4, kHookMeta = 8 };
// Key codes the hook compares against (the toolkit's key symbols).
enum : int32_t {
    kKeyBackspace = 8,
    kKeyEscape = 27,
    kKeyDelete = 127,
    kKeyPadAdd = 335,
    kKeyPadSubtract = 337,
    kKeyNumpadAdd = 388,
    kKeyNumpadSubtract = 390,
};

enum class HookKey { kSkip, kDelete, kEscape, kZoomIn, kZoomOut };
// Zoom keys act only with Ctrl alone (Shift aside): '+' needs Shift on
// many layouts, so Shift may be held or not.
HookKey ClassifyHookKey(int32_t keyCode, int32_t modifiers);

enum class EscapeStep { kHandledByFocus, kEndPicking, kCancel };
// A focused combo box that took the key ends the chain; else a picking
// mode ends; else the dialog cancels.
EscapeStep ResolveEscape(bool focusIsComboBox, bool comboHandled, bool pickMode);

enum class DeleteStep { kHandledByFocus, kDeletePoints };
DeleteStep ResolveDelete(bool otherWindowFocused, bool focusHandled);

// The size a request is held to: at least the minimum in each direction.
// `skip` when both sides are -1 and the flags allow that (nothing to do).
struct SizeDecision {
    bool skip = false;
    int32_t width = -1;
    int32_t height = -1;
};
SizeDecision HoldToMinimum(int32_t width, int32_t height, bool allowMinusOne, int32_t minWidth, int32_t minHeight);

// An end chosen while a buffer is in flight waits for its completion; once
// one is waiting, later choices change nothing.
class PendingResult {
public:
    enum class Choice { kIgnored, kEndNow, kWait };
    Choice Choose(int32_t code, bool workerBusy);
    // At a completion: the code to end with, or 0 to stay open.
    int32_t TakeAtCompletion();
    bool IsPending() const { return pending_ != 0; }
    int32_t Get() const { return pending_; }

private:
    int32_t pending_ = 0;
    bool ended_ = false;
};

}  // namespace fxsuite
