/*
 * Shows a labelled colour swatch and lets the user change the colour by clicking it. The colour
 * lives in three integers owned by the caller, read again at each paint and written back after a
 * pick. The constructor builds a label and a hot spot over the swatch; the hot spot calls
 * PickColor, which tries the host's picker first and the window system's chooser second, then
 * stores the result and repaints.
 */
#include "SkinColorSelector.h"

#include <algorithm>

#include "DeviceContext.h"
#include "ParameterBlock.h"

namespace singlefx {
namespace {

// The handler table holds plain functions, so this one casts the control back. It may only be
// registered on a SkinColorSelector, as the constructor does.
int32_t InitHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code)
{
    return static_cast<SkinColorSelector*>(c)->OnInit(x, y, d, code);
}

int32_t SlotValue(const int32_t* slot) { return slot != nullptr ? *slot : 0; }

// Asks the host's picker; false when the host has none or the user
// cancelled. Components the host answers outside 0..255 are clamped.
bool PickThroughHost(const PluginGlobals* globals, int32_t rgb[3])
{
    if (globals == nullptr || globals->record == nullptr || globals->record->colorServices == nullptr)
        return false;
    ColorServicesInfo info{};
    info.infoSize = static_cast<int32_t>(sizeof info);
    info.selector = plugIncolorServicesChooseColor;
    // Source and result use the same space, so the components come back in the form they were
    // sent.
    const auto space = static_cast<int16_t>(globals->colourSpaceOfMode[plugInModeRGBColor]);
    info.sourceSpace = space;
    info.resultSpace = space;
    // The limit of 3 keeps both loops inside rgb. With fewer channels the remaining entries keep
    // their old numbers.
    const int32_t n = std::clamp(globals->channelsOfMode[plugInModeRGBColor], 0, 3);
    // Slots loaded from a file may hold anything; the picker gets a colour.
    for (int32_t i = 0; i < n; ++i)
        info.colorComponents[i] = static_cast<int16_t>(std::clamp(rgb[i], 0, 255));
    // An answer other than noErr returns true with rgb untouched, so PickColor opens no second
    // chooser and finds no change.
    if (globals->record->colorServices(&info) != noErr)
        return true;
    for (int32_t i = 0; i < n; ++i)
        rgb[i] = std::clamp<int32_t>(info.colorComponents[i], 0, 255);
    return true;
}

}  // namespace

SkinColorSelector::SkinColorSelector(const SkinColorSelectorSetup& setup)
    : SkinPanel(setup.place),
      swatchWidth(setup.swatchWidth),
      swatchHeight(setup.swatchHeight),
      red(setup.red),
      green(setup.green),
      blue(setup.blue),
      changed(setup.changedFlag),
      links(static_cast<size_t>(setup.linkCount > 0 ? setup.linkCount : 0) + 1, nullptr),
      block(setup.block)
{
    // Entry 0 is the selector itself, which is why links has one entry more than the link count,
    // and one even for a negative count.
    links[0] = this;
    AddChild(new SkinLabel({.place = {.flags = kSkinActive | kSkinOwned, .parent = this},
                            .face = setup.face,
                            .window = parent != nullptr ? parent->GetWindow() : nullptr}));
    // The position is relative to the panel: with width 100 and a 30 x 10 swatch the hot spot
    // starts at (71, 7). PickColor receives this selector as user1 and the block as user2.
    swatch = new SkinHotSpot({.x = WrapAdd(WrapSub(width, swatchWidth), 1),
                              .y = WrapSub(17, swatchHeight),
                              .width = swatchWidth,
                              .height = swatchHeight,
                              .flags = kSkinActive | kSkinOwned,
                              .parent = this},
                             PickColor, this, block);
    AddChild(swatch);
    handlers[kSkinInit] = InitHandler;
}

void SkinColorSelector::Reset()
{
    links.clear();
    // A second pointer to a child of the panel, dropped before the base class resets.
    swatch = nullptr;
    SkinPanel::Reset();
}

int32_t SkinColorSelector::OnPaint(int32_t ex, int32_t ey, void* data, int32_t code)
{
    {
        // The inner scope releases the drawing context before the base class paints the children.
        DeviceContext dc(GetWindow());
        if (dc) {
            const int32_t a = AbsoluteX();
            const int32_t t = AbsoluteY();
            const int32_t right = WrapAdd(a, width);
            const int32_t base = WrapAdd(t, 16);
            // With the panel at (0, 0), width 100 and a 30 x 10 swatch, right is 100, base 16,
            // frameLeft 68 and frameTop 4. The colour then fills from (70, 6) to (99, 15), inside
            // the frame.
            const int32_t frameLeft = WrapSub(right, WrapAdd(swatchWidth, 2));
            const int32_t frameTop = WrapSub(base, WrapAdd(swatchHeight, 2));
            dc->SetPen(kBlack);
            DrawLine(*dc, a, base, right, base);
            DrawLine(*dc, a, base, a, WrapAdd(t, 10));
            DrawLine(*dc, frameLeft, base, frameLeft, frameTop);
            DrawLine(*dc, right, base, right, frameTop);
            DrawLine(*dc, frameLeft, frameTop, right, frameTop);
            const Colour colour = Rgb(static_cast<uint32_t>(SlotValue(red)), static_cast<uint32_t>(SlotValue(green)),
                                      static_cast<uint32_t>(SlotValue(blue)));
            dc->FillRect({WrapSub(right, swatchWidth), WrapSub(base, swatchHeight), WrapSub(right, 1), WrapAdd(t, 15)},
                         colour);
        }
    }
    return SkinPanel::OnPaint(ex, ey, data, code);
}

int32_t SkinColorSelector::OnInit(int32_t, int32_t, void*, int32_t)
{
    RepaintNow();
    return 0;
}

int32_t SkinColorSelector::PickColor(void* user1, int32_t, int32_t, void*, int32_t, void* user2)
{
    auto* selector = static_cast<SkinColorSelector*>(user1);
    if (selector == nullptr)
        return 0;
    const auto* block = static_cast<const ParameterBlock*>(user2);
    // Kept to tell afterwards whether the pick changed anything; a null slot counts as 0.
    const int32_t before[3] = {SlotValue(selector->red), SlotValue(selector->green), SlotValue(selector->blue)};
    int32_t rgb[3] = {before[0], before[1], before[2]};
    if (!PickThroughHost(block != nullptr ? block->globals : nullptr, rgb)) {
        // Without the host's picker the window system's chooser stands in.
        Colour colour =
            Rgb(static_cast<uint32_t>(rgb[0]), static_cast<uint32_t>(rgb[1]), static_cast<uint32_t>(rgb[2]));
        if (ModulePlatform::Get().ChooseColour(selector->GetWindow(), colour)) {
            // Red is the low byte: 0x102030 gives red 48, green 32 and blue 16.
            rgb[0] = static_cast<int32_t>(colour & 0xFFu);
            rgb[1] = static_cast<int32_t>((colour >> 8) & 0xFFu);
            rgb[2] = static_cast<int32_t>((colour >> 16) & 0xFFu);
        }
    }
    int32_t* slots[3] = {selector->red, selector->green, selector->blue};
    for (int i = 0; i < 3; ++i)
        if (slots[i] != nullptr)
            *slots[i] = rgb[i];
    // The flag is only ever set here, so an earlier change stays marked when this pick alters
    // nothing.
    if ((rgb[0] != before[0] || rgb[1] != before[1] || rgb[2] != before[2]) && selector->changed != nullptr)
        *selector->changed = 1;
    return selector->RepaintNow();
}

}  // namespace singlefx
