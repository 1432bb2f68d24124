#include "SkinPictureSelector.h"

#include <cstdlib>

#include "DeviceContext.h"
#include "PluginEntry.h"

namespace singlefx {
namespace {

// The selector whose popup is open; one popup at a time per module.
SkinPictureSelector* openSelector = nullptr;
// Whether the button went down while the popup was open: until then the
// press that opened it is still held.
bool pressedInPopup = false;
// Where the opening press went down, in the popup's coordinates, and whether
// the pointer has since left it. The popup opens under the pointer, its
// first entry where the press went down: a slow click's release reaches
// the popup there, and only a release after the pointer moved chooses.
int32_t openedAtX = 0;
int32_t openedAtY = 0;
bool movedSinceOpening = false;
// How far the pointer may stray during a click.
constexpr int32_t kClickSlack = 3;

bool AwayFromOpening(int32_t px, int32_t py)
{
    return std::abs(px - openedAtX) > kClickSlack || std::abs(py - openedAtY) > kClickSlack;
}

// Ends the popup as a release at (px, py) does: over an entry it chooses
// that entry, anywhere else it keeps the value.
void ClosePopup(HWindow popup, SkinPictureSelector* selector, int32_t px, int32_t py)
{
    Platform& platform = ModulePlatform::Get();
    platform.ReleaseCapture();
    Dispatch(selector != nullptr ? selector->popupList : nullptr, px, py, nullptr, kSkinLeftUp);
    Dispatch(selector, px, py, nullptr, kSkinLeftUp);
    platform.EndDialog(popup, 1);
    if (selector != nullptr)
        selector->RepaintChoiceButton();
}

int32_t PictureSelectorInitHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code)
{
    return static_cast<SkinPictureSelector*>(c)->OnInit(x, y, d, code);
}

}  // namespace

SkinPictureSelector::SkinPictureSelector(const SkinPictureSelectorSetup& setup)
    : SkinPanel(setup.place),
      window(setup.window),
      popupTemplate(setup.popupTemplate != nullptr ? std::string(setup.popupTemplate).substr(0, 255) : std::string()),
      caption(setup.face.caption != nullptr ? setup.face.caption : ""),
      slot(setup.slot),
      links(static_cast<size_t>(setup.linkCount > 0 ? setup.linkCount : 0) + 1, nullptr),
      changeCallback(setup.changeCallback),
      callbackUser(setup.callbackUser)
{
    links[0] = this;
    AddChild(new SkinLabel(
        {.place = {.flags = kSkinActive | kSkinOwned, .parent = this}, .face = setup.face, .window = window}));
    popupList = new SkinPopupList({.column = {.spacing = -1,
                                              .flags = kSkinOwned,
                                              .parent = this,
                                              .normals = setup.normals,
                                              .presseds = setup.presseds,
                                              .slot = slot,
                                              .values = setup.values,
                                              .changedFlag = setup.changedFlag,
                                              .count = setup.count},
                                   .window = window});
    AddChild(popupList);
    BuildChoiceButton(slot != nullptr ? popupList->FindByValue(*slot) : nullptr);
    handlers[kSkinInit] = PictureSelectorInitHandler;
}

void SkinPictureSelector::Reset()
{
    links.clear();
    popupList = nullptr;
    choiceButton = nullptr;
    SkinPanel::Reset();
}

void SkinPictureSelector::BuildChoiceButton(const SkinImageButton* entry)
{
    if (entry == nullptr)
        return;
    choiceButton = new SkinPressButton({.place = {.x = width - entry->width + 1,
                                                  .y = 17 - entry->height,
                                                  .width = entry->width,
                                                  .height = entry->height,
                                                  .flags = kSkinActive | kSkinOwned,
                                                  .parent = this},
                                        .normalBitmap = entry->normalBitmap,
                                        .pressedBitmap = entry->pressedBitmap,
                                        .callback = OpenPopup,
                                        .user1 = this});
    AddChild(choiceButton);
}

void SkinPictureSelector::RemoveChoiceButton()
{
    if (choiceButton == nullptr)
        return;
    SkinPressButton* old = choiceButton;
    choiceButton = nullptr;
    RemoveChild(old);
}

void SkinPictureSelector::RepaintChoiceButton()
{
    if (choiceButton != nullptr)
        choiceButton->OnPaint(AbsoluteX(), AbsoluteY(), window, kSkinPaint);
}

int32_t SkinPictureSelector::Link(int32_t index, SkinControl* control)
{
    if (index >= 0 && static_cast<size_t>(index) < links.size())
        links[static_cast<size_t>(index)] = control;
    return index;
}

void SkinPictureSelector::SelectValue(int32_t value, int32_t notify)
{
    RemoveChoiceButton();
    const SkinImageButton* entry = popupList != nullptr ? popupList->FindByValue(value) : nullptr;
    if (entry == nullptr)
        return;
    BuildChoiceButton(entry);
    if (slot != nullptr)
        *slot = value;
    if ((notify & 1) != 0 && changeCallback != nullptr)
        changeCallback(links.data(), callbackUser);
    RepaintChoiceButton();
}

int32_t SkinPictureSelector::OnInit(int32_t, int32_t, void*, int32_t)
{
    if (slot != nullptr)
        SelectValue(*slot, 1);
    return 0;
}

int32_t SkinPictureSelector::OpenPopup(void* user1, int32_t x, int32_t y, void*, int32_t, void*)
{
    auto* selector = static_cast<SkinPictureSelector*>(user1);
    if (selector->popupList == nullptr)
        return 0;
    selector->pressX = x;
    selector->pressY = y;
    selector->popupList->flags |= kSkinActive;
    selector->captured = selector->popupList;
    const intptr_t answer =
        ModulePlatform::Get().DialogBoxParam(selector->popupTemplate.c_str(), selector->window, PopupProc, selector);
    if (answer == 0)
        ModulePlatform::Get().MessageBox(nullptr, kDialogFailureText, kDialogFailureCaption);
    return 0;
}

int32_t SkinPictureSelector::OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code)
{
    if (popupList != nullptr && captured == popupList) {
        RemoveChoiceButton();
        // The button shows the value the slot holds, chosen now or kept, and
        // never stays drawn pressed.
        BuildChoiceButton(slot != nullptr ? popupList->FindByValue(*slot) : nullptr);
        RepaintChoiceButton();
        if (changeCallback != nullptr)
            changeCallback(links.data(), callbackUser);
    }
    return SkinPanel::OnButtonUp(ex, ey, data, code);
}

int32_t SkinPictureSelector::OnPaint(int32_t ex, int32_t ey, void* data, int32_t code)
{
    {
        DeviceContext dc(window);
        if (dc) {
            const int32_t left = AbsoluteX();
            const int32_t top = AbsoluteY();
            dc->SetPen(kBlack);
            DrawLine(*dc, left, top + 16, left + width, top + 16);
            DrawLine(*dc, left, top + 16, left, top + 10);
            DrawLine(*dc, left + width, top + 16, left + width, top + 10);
        }
    }
    return SkinPanel::OnPaint(ex, ey, data, code);
}

intptr_t SkinPictureSelector::PopupProc(HWindow popup, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    Platform& platform = ModulePlatform::Get();
    if (message == kMsgInitDialog) {
        openSelector = reinterpret_cast<SkinPictureSelector*>(lParam);
        pressedInPopup = false;
        movedSinceOpening = false;
    }
    SkinPictureSelector* selector = openSelector;
    SkinPopupList* list = selector != nullptr ? selector->popupList : nullptr;
    const auto clamped = [](int32_t value) { return value < 0 ? 0 : value; };
    switch (message) {
    case kMsgInitDialog: {
        platform.ReleaseCapture();
        platform.SetCapture(popup);
        if (list == nullptr)
            return 1;
        list->ownWindow = popup;
        platform.ClearStyle(popup);
        // Named by its line in the dialog, else as the dialog.
        platform.SetWindowText(popup, !selector->caption.empty() ? selector->caption.c_str()
                                                                 : platform.GetWindowText(selector->window).c_str());
        PixelRect r{};
        platform.GetWindowRect(popup, r);
        const int32_t buttonX = selector->choiceButton != nullptr ? selector->choiceButton->x : 0;
        const int32_t buttonY = selector->choiceButton != nullptr ? selector->choiceButton->y : 0;
        platform.MoveWindow(popup, selector->AbsoluteX() + buttonX + r.left + 5,
                            selector->AbsoluteY() + buttonY + r.top + 5, list->width, list->height, true);
        openedAtX = selector->pressX - buttonX - 5;
        openedAtY = selector->pressY - buttonY - 5;
        return 1;
    }
    case kMsgPaint: {
        PixelRect update{};
        if (!platform.GetUpdateRect(popup, update))
            return 1;
        SkinRect rect = MakeSkinRect(update.left, update.top, update.right, update.bottom);
        Dispatch(list, 0, 0, &rect, kSkinInvalidate);
        platform.BeginPaint(popup);
        Dispatch(list, 0, 0, popup, kSkinPaint);
        platform.EndPaint(popup);
        return 1;
    }
    case kMsgNextDialogControl: return 1;
    case kMsgKeyDown: {
        const auto key = static_cast<int8_t>(static_cast<uint8_t>(wParam & 0xFFu));
        uint32_t cell = platform.MapVirtualKeyToChar(static_cast<uint32_t>(static_cast<int32_t>(key)));
        if ((cell & 0xFFFFu) != 0)
            Dispatch(list, 0, 0, &cell, kSkinKey);
        return 1;
    }
    case kMsgCommand: {
        // Escape closes the popup and keeps the value, as a click outside does.
        if ((wParam & 0xFFFFu) == kIdCancel) {
            ClosePopup(popup, selector, -1, -1);
            return 1;
        }
        uint32_t cell = 13;
        Dispatch(list, 0, 0, &cell, kSkinKey);
        Dispatch(list, 0, 0, nullptr, kSkinNextFocus);
        return 1;
    }
    case kMsgMouseMove:
        if (AwayFromOpening(PointX(lParam), PointY(lParam)))
            movedSinceOpening = true;
        Dispatch(list, PointX(lParam), PointY(lParam), nullptr, kSkinMouseMove);
        return 1;
    case kMsgLeftButtonDown:
        pressedInPopup = true;
        platform.SetCapture(popup);
        Dispatch(list, clamped(PointX(lParam)), clamped(PointY(lParam)), nullptr, kSkinLeftDown);
        return 1;
    case kMsgLeftButtonUp: {
        // Unclamped: a release above or left of the popup is outside every
        // entry, not on the first one.
        const int32_t px = PointX(lParam);
        const int32_t py = PointY(lParam);
        // A click on the choice button opens the popup and leaves it open:
        // the release of that press ends it only when it chooses an entry,
        // the pointer having moved there.
        const bool moved = movedSinceOpening || AwayFromOpening(px, py);
        if (!pressedInPopup && (!moved || list == nullptr || list->ChildAt(px, py) == nullptr))
            return 1;
        ClosePopup(popup, selector, px, py);
        return 1;
    }
    case kMsgDestroy: openSelector = nullptr; return 0;
    default: return 0;
    }
}

}  // namespace singlefx
