// The dialog every single-effect plug-in shares: the skin window centred on
// the screen, OK, Cancel, Save, Load, acceleration, help and zoom controls,
// the info and status labels, the preview, and the effect's own controls
// from a table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ParameterBlock.h"
#include "PluginGlobals.h"
#include "SettingsFile.h"

namespace singlefx {

enum class ControlKind : uint8_t { kSlider, kPictureSelector, kColourSelector };

class SkinControl;
// Told after the user changes a linked control: the control and its links,
// and the plug-in's globals.
using ControlChangeCallback = int32_t (*)(SkinControl** links, void* globals);

// One control of an effect's column, as the effect lists it.
struct ControlSpec {
    ControlKind kind;
    int32_t y;
    const char* label;
    int32_t slot;       // 1-based; a colour selector's red slot
    int32_t count = 0;  // slider positions N; pictures of a selector
    int32_t step = 1;
    uint32_t style = 0;  // slider display style bits
    const char* unit = "";
    const char* const* names = nullptr;  // style 4: one name per position / step
    const char* popup = "POPUP1";        // picture selector's pop-up resource
    int32_t greenSlot = 0;               // colour selector
    int32_t blueSlot = 0;
    std::optional<int32_t> start = std::nullopt;  // a slider's fixed starting value; else the slot's
    // Links 1.. are the controls of these table rows (the sharpening print sizes),
    // set once every control stands; the callback hears the user's changes.
    int32_t linkCount = 0;
    int8_t links[2] = {-1, -1};
    ControlChangeCallback onChange = nullptr;
    // A selector's pictures: FILTER_BUTTONUP_BITMAPn (1) or the second
    // set FILTER_BUTTONUP2_BITMAPn (2), with their pressed twins.
    int32_t pictureSet = 1;
};

// Sliders and selectors stand in a column from y = 275 upward.
inline constexpr int32_t kControlColumnBottom = 275;
inline constexpr int32_t kControlPitch = 30;
constexpr int32_t ControlRowY(int row) { return kControlColumnBottom - kControlPitch * row; }

inline constexpr int32_t kPreviewX = 232;
inline constexpr int32_t kPreviewY = 71;
inline constexpr int32_t kPreviewWidth = 252;
inline constexpr int32_t kPreviewHeight = 218;

// Builds the whole dialog for the block's window; the settings layout is
// what Save and Load use.
void BuildStandardDialog(PluginGlobals& globals, ParameterBlock& block, std::span<const ControlSpec> controls,
                         const SettingsLayout& settings);

// The window's top-left corner: the screen's centre less half the skin.
struct WindowPlace {
    int32_t x;
    int32_t y;
};
constexpr WindowPlace CentredWindow(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height)
{
    return {screenWidth / 2 - width / 2, screenHeight / 2 - height / 2};
}

}  // namespace singlefx
