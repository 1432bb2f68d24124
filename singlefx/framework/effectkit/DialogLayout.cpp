/*
 * Builds the control tree of a plug-in's dialog in one pass and records it in the parameter block.
 * BuildStandardDialog sizes the window from the skin bitmap, hangs the controls under one root,
 * and lets the control table decide what stands in the effect's column. Controls get the addresses
 * of slots, the change flag and the zoom, so they share the block's state rather than passing
 * values back. The steps depend on their order: the root needs the skin, the links need the
 * finished column, and the zoom label needs the fitted zoom. The block, the globals and the
 * settings layout must therefore outlive the dialog.
 */
#include "DialogLayout.h"

#include <cstdio>
#include <vector>

#include "ColorCaches.h"
#include "DialogBinding.h"
#include "EffectDialog.h"
#include "FilterProc.h"
#include "ModulePlatform.h"
#include "SkinArtwork.h"
#include "SkinColorSelector.h"
#include "SkinDragArea.h"
#include "SkinHotSpot.h"
#include "SkinImageButton.h"
#include "SkinLabel.h"
#include "SkinPictureSelector.h"
#include "SkinPreview.h"
#include "SkinSlider.h"
#include "SkinWindow.h"

namespace singlefx {
namespace {

constexpr uint32_t kFlags = kSkinActive | kSkinOwned;
constexpr const char* kFace = "DejaVu Sans";
constexpr int32_t kWeight = 400;
constexpr int kMaxPictures = 10;
// A picture's stored value is its index plus one, matching the 1-based slot: the third picture,
// index 2, stands for 3.
constexpr int32_t kPictureValues[kMaxPictures] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// The binding the dialog procedure runs with, or one over the block when
// the tree is built outside a running dialog.
struct Binding {
    // Fills its own binding with addresses inside the block, so it sees later changes such as the
    // root being set. The running binding may be null.
    explicit Binding(ParameterBlock& block)
    {
        own.window = &block.dialogWindow;
        own.root = &block.rootControl;
        own.changed = &block.changedFlag;
        own.outcome = &block.dialogOutcome;
        own.bitmaps = &block.bitmapList;
        own.block = &block;
        own.rightButtons = !block.sharpening;
        running = FilterProcBinding();
    }
    // Bitmaps load through the running binding when there is one. The fallback is a member of this
    // local object, so its address must not be stored in a control, which outlives the build. That
    // is why the callbacks get the running pointer, null outside a running dialog.
    DialogBinding& ForBitmaps() { return running != nullptr ? *running : own; }
    DialogBinding own;
    DialogBinding* running;
};

// Returns the control with its own type, so a caller can keep it in a typed field of the block.
// Children stand in the root in the order of these calls.
template <class Control>
Control* Add(SkinWindow& root, Control* control)
{
    root.AddChild(control);
    return control;
}

// Loads both looks by name before the control is made. The callback's first user value is the
// caller's, such as the settings layout for Save and Load; the second is the running binding.
SkinImageButton* Button(SkinWindow& root, Binding& binding, int32_t x, int32_t y, int32_t w, int32_t h,
                        const char* normal, const char* pressed, SkinButtonCallback onClick, void* user1 = nullptr)
{
    DialogBinding& b = binding.ForBitmaps();
    return Add(
        root, new SkinImageButton({.place = {.x = x, .y = y, .width = w, .height = h, .flags = kFlags, .parent = &root},
                                   .normalBitmap = EffectDialog::LoadBitmap(b, normal),
                                   .pressedBitmap = EffectDialog::LoadBitmap(b, pressed),
                                   .callback = onClick,
                                   .user1 = user1,
                                   .user2 = binding.running}));
}

// A clickable area without bitmaps, for keys that are already painted on the skin.
void HotSpot(SkinWindow& root, Binding& binding, int32_t x, int32_t y, int32_t w, int32_t h, SkinButtonCallback onClick)
{
    Add(root, new SkinHotSpot({.x = x, .y = y, .width = w, .height = h, .flags = kFlags, .parent = &root}, onClick,
                              nullptr, binding.running));
}

// Starts with an empty caption to be filled later. The back colour is the info panel's, so a label
// placed elsewhere on the skin would show a patch of the wrong colour.
SkinLabel* Label(SkinWindow& root, int32_t x, int32_t y, int32_t w, int32_t xOffset, uint32_t alignment)
{
    return Add(root,
               new SkinLabel({.place = {.x = x, .y = y, .width = w, .height = 14, .flags = kFlags, .parent = &root},
                              .face = {.typeface = kFace, .weight = kWeight, .caption = ""},
                              .window = root.window,
                              .xOffset = xOffset,
                              .alignment = alignment,
                              .textColour = Rgb(90, 90, 90),
                              .backColour = kInfoPanelColour}));
}

// Makes the control for one table row, wired straight to the block's slots. The links are not set
// here, because a row may name a control further down the table.
SkinControl* AddEffectControl(PluginGlobals& globals, SkinWindow& root, Binding& binding, ParameterBlock& block,
                              const ControlSpec& control)
{
    int32_t& slot = Slot(block, control.slot);
    // Clamped to 0..2, the size of the links array in ControlSpec.
    const int32_t linkCount = control.linkCount < 0 ? 0 : control.linkCount > 2 ? 2 : control.linkCount;
    // The change callbacks (the sharpening print sizes) read the image's
    // size through the globals.
    void* const callbackUser = control.onChange != nullptr ? &globals : nullptr;
    switch (control.kind) {
    case ControlKind::kSlider:
        return Add(
            root, new SkinSlider(
                      {.place = {.x = 10, .y = control.y, .width = 200, .height = 30, .flags = kFlags, .parent = &root},
                       .count = uint32_t(control.count),
                       .step = control.step,
                       .initial = control.start.value_or(slot),
                       .slot = &slot,
                       .changedFlag = &block.changedFlag,
                       .thumbWidth = 15,
                       .face = {.typeface = kFace, .weight = kWeight, .caption = control.label},
                       .window = root.window,
                       .options = control.style,
                       .unit = control.unit,
                       .valueLabels = control.names,
                       .linkCount = linkCount,
                       .changeCallback = control.onChange,
                       .callbackUser = callbackUser}));
    case ControlKind::kPictureSelector: {
        // The clamp keeps the loop below inside the two arrays of ten handles; a negative count
        // gives no pictures.
        const int count = control.count < 0 ? 0 : control.count > kMaxPictures ? kMaxPictures : control.count;
        const char* const set = control.pictureSet == 2 ? "2" : "";
        HBitmap normals[kMaxPictures] = {};
        HBitmap presseds[kMaxPictures] = {};
        for (int i = 0; i < count; ++i) {
            char name[64];
            // Resource names count from 1, so index 0 of the second set loads
            // FILTER_BUTTONUP2_BITMAP1 and FILTER_BUTTONDOWN2_BITMAP1.
            std::snprintf(name, sizeof name, "FILTER_BUTTONUP%s_BITMAP%d", set, i + 1);
            normals[i] = EffectDialog::LoadBitmap(binding.ForBitmaps(), name);
            std::snprintf(name, sizeof name, "FILTER_BUTTONDOWN%s_BITMAP%d", set, i + 1);
            presseds[i] = EffectDialog::LoadBitmap(binding.ForBitmaps(), name);
        }
        // The selector reads its slot as the 0-based picture while it is made.
        slot = int32_t(uint32_t(slot) - 1u);
        auto* selector = new SkinPictureSelector(
            {.place = {.x = 17, .y = control.y, .width = 186, .height = 30, .flags = kFlags, .parent = &root},
             .window = root.window,
             .normals = normals,
             .presseds = presseds,
             .slot = &slot,
             .values = kPictureValues,
             .changedFlag = &block.changedFlag,
             .count = count,
             .face = {.typeface = kFace, .weight = kWeight, .caption = control.label},
             .popupTemplate = control.popup,
             .linkCount = linkCount,
             .changeCallback = control.onChange,
             .callbackUser = callbackUser});
        // Back to the 1-based value the effect uses: a slot of 3 is 2 while the selector is made
        // and 3 again here. Both steps go through unsigned arithmetic, so a slot at the lowest
        // int32 value wraps and returns instead of overflowing a signed integer.
        slot = int32_t(uint32_t(slot) + 1u);
        return Add(root, selector);
    }
    case ControlKind::kColourSelector:
        return Add(
            root, new SkinColorSelector(
                      {.place = {.x = 17, .y = control.y, .width = 186, .height = 30, .flags = kFlags, .parent = &root},
                       .swatchWidth = 60,
                       .swatchHeight = 11,
                       .red = &slot,
                       .green = &Slot(block, control.greenSlot),
                       .blue = &Slot(block, control.blueSlot),
                       .changedFlag = &block.changedFlag,
                       .face = {.typeface = kFace, .weight = kWeight, .caption = control.label},
                       .block = &block}));
    }
    // Reached for a kind outside the enum. The null still takes its place in the list, which keeps
    // list indexes equal to table rows, and the linking step skips it.
    return nullptr;
}

// Sets each control's links to the controls of the rows it names.
void LinkEffectControls(std::span<const ControlSpec> controls, std::span<SkinControl* const> made)
{
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlSpec& control = controls[i];
        // A negative link count runs no pass, and the second test keeps k inside the two-element
        // array.
        for (int32_t k = 0; k < control.linkCount && k < 2; ++k) {
            const int row = control.links[k];
            // Covers the default of -1, rows past the table's end, and rows for which no control
            // was made.
            if (row < 0 || size_t(row) >= made.size() || made[i] == nullptr || made[size_t(row)] == nullptr)
                continue;
            // The kind decides which class AddEffectControl created, so it also makes the static
            // casts valid. A colour selector takes no links of its own but can be the target of
            // one.
            if (control.kind == ControlKind::kSlider)
                static_cast<SkinSlider*>(made[i])->Link(k + 1, made[size_t(row)]);
            else if (control.kind == ControlKind::kPictureSelector)
                static_cast<SkinPictureSelector*>(made[i])->Link(k + 1, made[size_t(row)]);
        }
    }
}

}  // namespace

void BuildStandardDialog(PluginGlobals& globals, ParameterBlock& block, std::span<const ControlSpec> controls,
                         const SettingsLayout& settings)
{
    Platform& platform = ModulePlatform::Get();
    Binding binding(block);
    const HWindow window = block.dialogWindow;

    // 1. The window takes the skin's size, centred on the screen.
    const HBitmap skin = EffectDialog::LoadBitmap(binding.ForBitmaps(), "FILTER_MAIN_BITMAP");
    // Without a skin the size is 0 by 0: the window shrinks to nothing at the screen's centre, and
    // the build still goes on.
    const PixelSize size = skin != nullptr ? platform.BitmapSize(skin) : PixelSize{0, 0};
    const int32_t width = size.width;
    const int32_t height = size.height;
    const PixelSize screen = platform.ScreenSize();
    // A 500 by 430 skin on a 1024 by 768 screen gives 512 - 250 = 262 and 384 - 215 = 169.
    const WindowPlace place = CentredWindow(screen.width, screen.height, width, height);
    platform.MoveWindow(window, place.x, place.y, width, height, true);

    // 2. The root paints the skin.
    auto* root = new SkinWindow({.width = width, .height = height, .flags = kFlags}, window, skin);
    block.rootControl = root;
    block.skinBitmap = skin;

    // 3. Standard buttons and hot spots.
    Button(*root, binding, 446, 323, 39, 23, "OK_BUTTON", "PRESSED_OK_BUTTON", EffectDialog::OnOk);
    Button(*root, binding, 352, 323, 79, 23, "CANCEL_BUTTON", "PRESSED_CANCEL_BUTTON", EffectDialog::OnCancel);
    // The button's user value is a plain void pointer, so the const has to be cast away. The
    // buttons keep this address, so the layout must live as long as they can be clicked.
    void* layout = const_cast<SettingsLayout*>(&settings);
    Button(*root, binding, 16, 331, 37, 18, "SAVE_BUTTON", "PRESSED_SAVE_BUTTON", EffectDialog::OnSave, layout);
    Button(*root, binding, 67, 331, 37, 18, "LOAD_BUTTON", "PRESSED_LOAD_BUTTON", EffectDialog::OnLoad, layout);

    // Every opening starts with acceleration off and exact colour caches
    // (on for a sharpening plug-in, whose exact caches the flag does not steer).
    SetAcceleration(globals, OpeningAcceleration(globals));
    block.accelerationOffBitmap = EffectDialog::LoadBitmap(binding.ForBitmaps(), "ENTE_BUTTON");
    block.accelerationOnBitmap = EffectDialog::LoadBitmap(binding.ForBitmaps(), "FAST_ENTE_BUTTON");
    // Read after SetAcceleration, so the button shows the state the dialog opens with. Both
    // bitmaps stay in the block, which leaves the other look at hand for the toggle.
    const HBitmap accelerationLook =
        globals.accelerationFlag == 1 ? block.accelerationOnBitmap : block.accelerationOffBitmap;
    // Made without the Button helper, because normal and pressed share one handle that is already
    // loaded.
    block.accelerationButton = Add(
        *root,
        new SkinImageButton({.place = {.x = 173, .y = 331, .width = 37, .height = 18, .flags = kFlags, .parent = root},
                             .normalBitmap = accelerationLook,
                             .pressedBitmap = accelerationLook,
                             .callback = EffectDialog::OnToggleAcceleration,
                             .user2 = binding.running}));
    HotSpot(*root, binding, 462, 57, 10, 10, EffectDialog::OnZoomIn);
    HotSpot(*root, binding, 475, 57, 10, 10, EffectDialog::OnZoomOut);
    Button(*root, binding, 118, 331, 37, 18, "HELP_BUTTON", "PRESSED_HELP_BUTTON", EffectDialog::OnHelp);

    // 4. The effect's own controls.
    std::vector<SkinControl*> made;
    for (const ControlSpec& control : controls)
        made.push_back(AddEffectControl(globals, *root, binding, block, control));
    // Every row has its control by now, so links may point up or down the table.
    LinkEffectControls(controls, made);

    // 5. Labels, preview, zoom and the drag area.
    for (int i = 0; i < 4; ++i)
        block.infoLabels[i] = Label(*root, 28, 361 + 13 * i, 100, 0, kAlignLeft);
    // A sharpening plug-in's block has no place for a status label.
    if (!block.sharpening)
        block.statusLabel = Label(*root, width - 300, 400, 100, width - 20, kAlignRight);
    block.zoom = 2;
    // The preview holds the address of the zoom, so the fitted value assigned next reaches it
    // without another call.
    Add(*root, new SkinPreview({.x = kPreviewX,
                                .y = kPreviewY,
                                .width = kPreviewWidth,
                                .height = kPreviewHeight,
                                .flags = kFlags,
                                .parent = root},
                               &block.zoom, &globals, &block));
    // Needs a valid filter record in the globals. The side that needs more shrinking decides: 3000
    // columns over 252 is 11.9 and 1000 rows over 218 is 4.6, so the zoom is 12.
    block.zoom = SkinPreview::FitZoom(globals.record->filterRect, kPreviewWidth, kPreviewHeight);
    HotSpot(*root, binding, 427, 57, 30, 10, EffectDialog::OnZoomActualSize);
    // The ratio sits at the strip's left end, clear of the zoom keys.
    block.zoomLabel = Add(
        *root, new SkinLabel({.place = {.x = 238, .y = 56, .width = 60, .height = 12, .flags = kFlags, .parent = root},
                              .face = {.typeface = kFace, .weight = 700, .caption = "1:1"},
                              .window = window,
                              .textColour = Rgb(214, 150, 60),
                              .backColour = kZoomStripColour}));
    // Replaces the placeholder caption, and must follow the fit, or the label would show the
    // earlier zoom of 2.
    block.zoomLabel->SetText("%s%i", {"1:", block.zoom});
    // Covers the whole window and is added last, behind the controls in the child order. It is
    // given the window's position and size as set in step 1.
    Add(*root,
        new SkinDragArea({.place = {.x = 0, .y = 0, .width = width, .height = height, .flags = kFlags, .parent = root},
                          .windowX = place.x,
                          .windowY = place.y,
                          .windowWidth = width,
                          .windowHeight = height,
                          .window = window}));
}

}  // namespace singlefx
