// The test module's dialog: the standard layout of every effect dialog
// (OK, Cancel, Save, Load, Help, acceleration, zoom hot spots, info and
// zoom labels, the preview) with no controls of its own.
#include <string>

#include "ColorCaches.h"
#include "EffectDialog.h"
#include "EffectModule.h"
#include "FilterProc.h"
#include "ModulePlatform.h"
#include "ParameterBlock.h"
#include "SettingsFile.h"
#include "SkinArtwork.h"
#include "SkinDragArea.h"
#include "SkinHotSpot.h"
#include "SkinLabel.h"
#include "SkinPreview.h"
#include "SkinWindow.h"

namespace singlefx {

// Builds a complete effect dialog into the block: it loads the skin, sizes and centres the window
// to it, then hangs each control under one root. The block and the binding are the shared state:
// callbacks receive the binding, while controls that change later, such as the labels and the
// acceleration button, are also kept in the block. Order matters in places: the root must exist
// before its children, the acceleration state before its button's look, and the zoom before the
// label that prints it.
void BuildPassThroughDialog(PluginGlobals& globals, ParameterBlock& block)
{
    // Without a binding there is nowhere to register bitmaps or send commands, so nothing is built
    // and the block's root stays as it was.
    DialogBinding* binding = FilterProcBinding();
    if (binding == nullptr)
        return;
    // Static because the Save and Load buttons hold its address for as long as the dialog is up.
    static const SettingsLayout layout = SettingsLayout::Of(ThisEffect());
    Platform& platform = ModulePlatform::Get();
    const HWindow window = block.dialogWindow;

    block.skinBitmap = EffectDialog::LoadBitmap(*binding, "FILTER_MAIN_BITMAP");
    const PixelSize size = platform.BitmapSize(block.skinBitmap);
    const PixelSize screen = platform.ScreenSize();
    // Half of the spare room goes on each side: a skin 500 wide on a screen 1920 wide starts at
    // 710. A skin larger than the screen gives a negative position.
    const int32_t left = (screen.width - size.width) / 2;
    const int32_t top = (screen.height - size.height) / 2;
    platform.MoveWindow(window, left, top, size.width, size.height, true);

    auto* root = new SkinWindow({.width = size.width, .height = size.height, .flags = kSkinActive | kSkinOwned}, window,
                                block.skinBitmap);
    block.rootControl = root;
    constexpr uint32_t kFlags = kSkinActive | kSkinOwned;
    // Loads both looks by name, so "OK_BUTTON" also needs a "PRESSED_OK_BUTTON" picture. The
    // binding always travels as user2; user1 is free for what a single command needs, here the
    // settings layout.
    const auto button = [&](int32_t x, int32_t y, int32_t w, int32_t h, const std::string& name,
                            SkinButtonCallback command, void* user1) {
        const HBitmap normal = EffectDialog::LoadBitmap(*binding, name.c_str());
        const HBitmap pressed = EffectDialog::LoadBitmap(*binding, ("PRESSED_" + name).c_str());
        auto* control =
            new SkinImageButton({.place = {.x = x, .y = y, .width = w, .height = h, .flags = kFlags, .parent = root},
                                 .normalBitmap = normal,
                                 .pressedBitmap = pressed,
                                 .callback = command,
                                 .user1 = user1,
                                 .user2 = binding});
        root->AddChild(control);
        return control;
    };
    // The cast only fits the callback's untyped pointer; the layout itself is const and must not
    // be written through it.
    void* settings = const_cast<SettingsLayout*>(&layout);
    button(446, 323, 39, 23, "OK_BUTTON", EffectDialog::OnOk, nullptr);
    button(352, 323, 79, 23, "CANCEL_BUTTON", EffectDialog::OnCancel, nullptr);
    button(16, 331, 37, 18, "SAVE_BUTTON", EffectDialog::OnSave, settings);
    button(67, 331, 37, 18, "LOAD_BUTTON", EffectDialog::OnLoad, settings);
    button(118, 331, 37, 18, "HELP_BUTTON", EffectDialog::OnHelp, nullptr);

    // A sharpening plug-in starts accelerated (its exact caches stay exact).
    SetAcceleration(globals, OpeningAcceleration(globals));
    // Both looks are loaded now and kept in the block, so switching later needs no further load.
    block.accelerationOffBitmap = EffectDialog::LoadBitmap(*binding, "ENTE_BUTTON");
    block.accelerationOnBitmap = EffectDialog::LoadBitmap(*binding, "FAST_ENTE_BUTTON");
    // Picked after the opening acceleration has been set above, or the button could show the wrong
    // state. The same picture serves as normal and pressed look.
    const HBitmap look = globals.accelerationFlag != 0 ? block.accelerationOnBitmap : block.accelerationOffBitmap;
    block.accelerationButton =
        new SkinImageButton({.place = {.x = 173, .y = 331, .width = 37, .height = 18, .flags = kFlags, .parent = root},
                             .normalBitmap = look,
                             .pressedBitmap = look,
                             .callback = EffectDialog::OnToggleAcceleration,
                             .user2 = binding});
    root->AddChild(block.accelerationButton);

    // The three zoom spots lie side by side without overlapping: actual size covers x 427 to 457,
    // zoom in 462 to 472, zoom out 475 to 485.
    root->AddChild(new SkinHotSpot({.x = 462, .y = 57, .width = 10, .height = 10, .flags = kFlags, .parent = root},
                                   EffectDialog::OnZoomIn, nullptr, binding));
    root->AddChild(new SkinHotSpot({.x = 475, .y = 57, .width = 10, .height = 10, .flags = kFlags, .parent = root},
                                   EffectDialog::OnZoomOut, nullptr, binding));
    root->AddChild(new SkinHotSpot({.x = 427, .y = 57, .width = 30, .height = 10, .flags = kFlags, .parent = root},
                                   EffectDialog::OnZoomActualSize, nullptr, binding));

    const char* const lines[4] = {"Pass Through", "Leaves every pixel as it is.", "", ""};
    for (int i = 0; i < 4; ++i) {
        // Rows are 13 apart and 12 high, leaving one pixel between them: y is 361, 374, 387 and
        // 400. Empty lines get a label too, so each infoLabels entry set here is a real control.
        auto* label = new SkinLabel(
            {.place = {.x = 20, .y = 361 + 13 * i, .width = 300, .height = 12, .flags = kFlags, .parent = root},
             .face = {.typeface = "Arial", .weight = 400, .caption = lines[i]},
             .window = window,
             .textColour = Rgb(90, 90, 90),
             .backColour = kInfoPanelColour});
        block.infoLabels[i] = label;
        root->AddChild(label);
    }
    // Shares the row at y 400 with the fourth info label, which ends at x 320, before this one
    // begins at 330. The offset 480 is its right edge, 330 + 150, for the right alignment.
    if (!block.sharpening) {
        block.statusLabel =
            new SkinLabel({.place = {.x = 330, .y = 400, .width = 150, .height = 12, .flags = kFlags, .parent = root},
                           .face = {.typeface = "Arial", .weight = 400, .caption = ""},
                           .window = window,
                           .xOffset = 480,
                           .alignment = kAlignRight,
                           .textColour = Rgb(90, 90, 90),
                           .backColour = kInfoPanelColour});
        root->AddChild(block.statusLabel);
    }

    constexpr int32_t kPreviewWidth = 252;
    constexpr int32_t kPreviewHeight = 218;
    // Fitted to the preview's own size, so the opening zoom suits the filtered area. It must be
    // set before the label below reads it.
    block.zoom = SkinPreview::FitZoom(globals.record->filterRect, kPreviewWidth, kPreviewHeight);
    block.zoomLabel =
        new SkinLabel({.place = {.x = 238, .y = 56, .width = 60, .height = 12, .flags = kFlags, .parent = root},
                       .face = {.typeface = "Arial", .weight = 700, .caption = ""},
                       .window = window,
                       .textColour = Rgb(214, 150, 60),
                       .backColour = kZoomStripColour});
    // The label holds text, not a link to the zoom: a zoom of 4 reads "1:4" until SetText is
    // called again.
    block.zoomLabel->SetText("%s%i", {"1:", block.zoom});
    root->AddChild(block.zoomLabel);
    // The preview gets the address of the block's zoom, not a copy, so it can follow later
    // changes.
    root->AddChild(new SkinPreview(
        {.x = 232, .y = 71, .width = kPreviewWidth, .height = kPreviewHeight, .flags = kFlags, .parent = root},
        &block.zoom, &globals, &block));
    // Covers the whole skin and so overlaps the other controls; keep it last in the child order.
    // Its window position and size must match those given to MoveWindow above.
    root->AddChild(new SkinDragArea(
        {.place = {.x = 0, .y = 0, .width = size.width, .height = size.height, .flags = kFlags, .parent = root},
         .windowX = left,
         .windowY = top,
         .windowWidth = size.width,
         .windowHeight = size.height,
         .window = window}));
}

}  // namespace singlefx
