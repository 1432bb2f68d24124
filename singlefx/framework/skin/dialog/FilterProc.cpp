/*
 * Runs the effect dialog from its window messages. The init message records the binding and has
 * the control tree built; after that, paint, key, command and mouse messages become event codes
 * dispatched to the root control. Input handling then looks at the changed flag, so that a changed
 * parameter leads to a refresh. The binding and globals are module-wide state, set by the init
 * message and cleared by the destroy message.
 */
#include "FilterProc.h"

#include "ModulePlatform.h"
#include "ParameterBlock.h"
#include "SkinWindow.h"

namespace singlefx {
namespace {

DialogBinding* currentBinding = nullptr;
void* currentGlobals = nullptr;

SkinWindow* Root()
{
    return currentBinding != nullptr && currentBinding->root != nullptr ? *currentBinding->root : nullptr;
}

// The flag is cleared after the dispatch, so a control that sets it again during the refresh does
// not cause another one.
void RefreshCheck()
{
    if (currentBinding == nullptr || currentBinding->changed == nullptr)
        return;
    if (*currentBinding->changed == 0)
        return;
    Dispatch(Root(), 0, 0, nullptr, kSkinRefresh);
    *currentBinding->changed = 0;
}

int32_t DispatchKey(uint32_t character)
{
    // The controls get the address of this local, so it is valid only while the dispatch runs.
    uint32_t cell = character;
    return Dispatch(Root(), 0, 0, &cell, kSkinKey);
}

// Button positions never go left of or above the window.
int32_t Clamped(int32_t value) { return value < 0 ? 0 : value; }

}  // namespace

DialogBinding* FilterProcBinding() { return currentBinding; }
void* FilterProcGlobals() { return currentGlobals; }

intptr_t FilterProc(HWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    Platform& platform = ModulePlatform::Get();
    switch (message) {
    case kMsgInitDialog: {
        // The order matters from here on: the binding is recorded before buildDialog, which may
        // ask for it, and the window handle before controls are made with it. The init event needs
        // the finished tree.
        currentBinding = reinterpret_cast<DialogBinding*>(lParam);
        currentGlobals = currentBinding != nullptr ? currentBinding->globals : nullptr;
        platform.ClearStyle(window);
        if (currentBinding == nullptr)
            return 1;
        if (currentBinding->window != nullptr)
            *currentBinding->window = window;
        if (currentBinding->title != nullptr)
            platform.SetWindowText(window, currentBinding->title);
        if (currentBinding->buildDialog != nullptr)
            currentBinding->buildDialog(*currentBinding);
        Dispatch(Root(), 0, 0, nullptr, kSkinInit);
        return 1;
    }
    case kMsgPaint: {
        PixelRect update{};
        if (!platform.GetUpdateRect(window, update))
            return 1;
        // The update rectangle is taken before BeginPaint, which in Win32 clears the update
        // region. The invalidate pass marks the controls it touches, and the paint pass then draws
        // them.
        SkinRect rect = MakeSkinRect(update.left, update.top, update.right, update.bottom);
        Dispatch(Root(), 0, 0, &rect, kSkinInvalidate);
        platform.BeginPaint(window);
        Dispatch(Root(), 0, 0, window, kSkinPaint);
        platform.EndPaint(window);
        return 1;
    }
    case kMsgNextDialogControl: return 1;
    case kMsgKeyDown: {
        uint32_t key = static_cast<uint32_t>(wParam);
        // Moves the pad's keys onto the digit row: 0x69 - 0x30 = 0x39, the key of 9.
        if (key >= 0x60 && key <= 0x69)
            key -= 0x30;  // numeric pad digits
        uint32_t character = platform.MapVirtualKeyToChar(key);
        if (character == 0)
            return 1;
        if (character == ',')
            character = '.';
        DispatchKey(character);
        RefreshCheck();
        return 1;
    }
    case kMsgCommand:
        if (wParam == kIdOk) {
            // Sent before the focus moves, so the control being edited gets the key while it still
            // has the focus.
            DispatchKey(13);
            const int32_t moved = Dispatch(Root(), 0, 0, nullptr, kSkinNextFocus);
            // Past the last focusable control the focus wraps to the first.
            if ((moved & kSkinFocusMoved) == 0)
                Dispatch(Root(), 0, 0, nullptr, kSkinNextFocus);
        } else if (wParam == kIdCancel) {
            DispatchKey(31);
            const int32_t released = Dispatch(Root(), 0, 0, nullptr, kSkinFocusLost);
            // Escape first ends an editing; only with nothing focused it cancels.
            if ((released & kSkinFocusReleased) == 0) {
                if (currentBinding != nullptr && currentBinding->outcome != nullptr)
                    *currentBinding->outcome = DialogOutcome::Cancelled;
                // Ends with 2, where the OK and Cancel buttons end with 1.
                platform.EndDialog(window, 2);
            }
        }
        RefreshCheck();
        return 1;
    case kMsgMouseMove:
        // Not clamped, unlike presses and releases: with the mouse captured, a drag may report
        // positions such as -20.
        Dispatch(Root(), PointX(lParam), PointY(lParam), nullptr, kSkinMouseMove);
        RefreshCheck();
        return 1;
    case kMsgLeftButtonDown:
        // Capture keeps moves and the release coming to this window when the pointer leaves it.
        platform.SetCapture(window);
        Dispatch(Root(), Clamped(PointX(lParam)), Clamped(PointY(lParam)), nullptr, kSkinLeftDown);
        RefreshCheck();
        return 1;
    case kMsgLeftButtonUp:
        platform.ReleaseCapture();
        Dispatch(Root(), Clamped(PointX(lParam)), Clamped(PointY(lParam)), nullptr, kSkinLeftUp);
        RefreshCheck();
        return 1;
    case kMsgRightButtonDown:
        // Tested before the capture, so an ignored press leaves the mouse free.
        if (currentBinding != nullptr && !currentBinding->rightButtons)
            return 0;
        platform.SetCapture(window);
        Dispatch(Root(), Clamped(PointX(lParam)), Clamped(PointY(lParam)), nullptr, kSkinRightDown);
        RefreshCheck();
        return 1;
    case kMsgRightButtonUp:
        if (currentBinding != nullptr && !currentBinding->rightButtons)
            return 0;
        platform.ReleaseCapture();
        Dispatch(Root(), Clamped(PointX(lParam)), Clamped(PointY(lParam)), nullptr, kSkinRightUp);
        RefreshCheck();
        return 1;
    case kMsgDestroy:
        // The tree and the block outlive the window; stop pointing at them.
        currentBinding = nullptr;
        currentGlobals = nullptr;
        return 0;
    default: return 0;
    }
}

}  // namespace singlefx
