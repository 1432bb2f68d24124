/*
 * Shows numbered bitmaps in one modeless window and turns mouse input into page changes, dragging
 * or closing. Show creates the window, Build fills the block with pages and a control tree, and
 * WindowProc then paints the current page and passes mouse events to the tree through
 * DispatchToRoot. The hot-spot callbacks change only the block or destroy the window. WindowProc
 * gets no block of its own, so it finds it through helpBlock, which the init message sets. Cleanup
 * runs from the destroy message, and a tree that is still handling an event is deleted only after
 * that event returns.
 */
#include "HelpWindow.h"

#include <string>

#include "ModulePlatform.h"
#include "ParameterBlock.h"
#include "SkinDragArea.h"
#include "SkinHotSpot.h"
#include "SkinWindow.h"

namespace singlefx {
namespace {

// One help window per module, like the dialog it belongs to.
ParameterBlock* helpBlock = nullptr;
// A tree whose window closed while one of its controls was still handling
// the event (the close mark); it is deleted once that event is done.
SkinWindow* retiredRoot = nullptr;
// Depth of Dispatch calls now running; above zero, controls of the tree may still be on the call
// stack.
int32_t dispatching = 0;

std::string PageName(int32_t page) { return "FILTER_HELP_BITMAP" + std::to_string(page); }

int32_t HelpClamped(int32_t value) { return value < 0 ? 0 : value; }

// Returns 0 when no tree exists. The close mark shows why the count is needed: Dispatch calls
// CloseHelp, the window is destroyed and ForgetWindow runs, all before Dispatch returns into the
// same tree.
int32_t DispatchToRoot(int32_t x, int32_t y, int32_t code)
{
    if (helpBlock == nullptr || helpBlock->helpRoot == nullptr)
        return 0;
    ++dispatching;
    const int32_t result = Dispatch(helpBlock->helpRoot, x, y, nullptr, code);
    --dispatching;
    // Only the outermost call may delete, because a nested one would return into a control of the
    // retired tree.
    if (dispatching == 0 && retiredRoot != nullptr) {
        delete retiredRoot;
        retiredRoot = nullptr;
    }
    return result;
}

// Clears each slot after deleting its bitmap, so Build and ForgetWindow can both call it, in any
// order, without a double delete.
void FreePages(ParameterBlock& block)
{
    for (PlatformBitmap*& page : block.helpPages) {
        if (page != nullptr)
            ModulePlatform::Get().DeleteBitmap(page);
        page = nullptr;
    }
}

// The window is gone: its pages and its control tree go with it.
void ForgetWindow(ParameterBlock& block)
{
    block.helpWindow = nullptr;
    FreePages(block);
    // The tree is detached from the block before its fate is decided, so later mouse and paint
    // messages find no root and do nothing.
    SkinWindow* root = block.helpRoot;
    block.helpRoot = nullptr;
    if (dispatching > 0) {
        delete retiredRoot;
        retiredRoot = root;
    } else {
        delete root;
    }
}

}  // namespace

// Call it only while block.helpWindow is null, since the new handle overwrites it.
void HelpWindow::Show(ParameterBlock& block)
{
    Platform& platform = ModulePlatform::Get();
    if (!platform.HasBitmap(PageName(1).c_str()))
        return;
    // The block travels as the creation parameter and reaches WindowProc as lParam of the init
    // message.
    const HWindow window = platform.CreateDialogParam("HELPDIALOG", block.dialogWindow, WindowProc, &block);
    if (window == nullptr)
        return;
    // Build moves this window and hands it to the controls, so the handle must be stored first.
    block.helpWindow = window;
    platform.SetWindowText(window, (platform.GetWindowText(block.dialogWindow) + " Help").c_str());
    Build(block);
    platform.ShowWindow(window);
    platform.InvalidateRect(window, nullptr, false);
}

void HelpWindow::Build(ParameterBlock& block)
{
    Platform& platform = ModulePlatform::Get();
    const PixelSize screen = platform.ScreenSize();
    block.helpPage = 1;
    FreePages(block);
    if (platform.HasBitmap(PageName(1).c_str())) {
        // Loading stops at the first missing number, so pages must be numbered without gaps: with
        // 1, 2 and 4 present, only 1 and 2 load. Slots are used from index 1, so the array needs
        // kMaxPages + 1 entries.
        for (int32_t page = 1; page <= kMaxPages && platform.HasBitmap(PageName(page).c_str()); ++page)
            block.helpPages[page] = platform.LoadBitmap(PageName(page).c_str());
    }
    // Page 1 alone sets the window size; later pages are drawn into that same area.
    const PixelSize size = block.helpPages[1] != nullptr ? platform.BitmapSize(block.helpPages[1]) : PixelSize{0, 0};
    const int32_t w = size.width;
    const int32_t h = size.height;
    // Centred, then shifted 80 right and 80 up. A 460 by 350 page on a 1280 by 1024 screen gives
    // left 640 - 230 + 80 = 490 and top 512 - 175 - 80 = 257.
    const int32_t left = screen.width / 2 - w / 2 + 80;
    const int32_t top = screen.height / 2 - h / 2 - 80;
    platform.MoveWindow(block.helpWindow, left, top, w, h, true);

    // A tree left from an earlier window would only leak.
    delete block.helpRoot;
    // The root gets no bitmap, because the paint message draws the page itself.
    auto* root =
        new SkinWindow({.width = w, .height = h, .flags = kSkinActive | kSkinOwned}, block.helpWindow, nullptr);
    block.helpRoot = root;
    constexpr uint32_t kFlags = kSkinActive | kSkinOwned;
    // The positions are fixed pixels in the page picture and don't scale with w and h, so art with
    // its marks elsewhere needs other numbers.
    root->AddChild(new SkinHotSpot({.x = 384, .y = 323, .width = 20, .height = 20, .flags = kFlags, .parent = root},
                                   PreviousPage, nullptr, &block));
    root->AddChild(new SkinHotSpot({.x = 412, .y = 323, .width = 15, .height = 20, .flags = kFlags, .parent = root},
                                   CloseHelp, nullptr, &block));
    root->AddChild(new SkinHotSpot({.x = 427, .y = 323, .width = 20, .height = 20, .flags = kFlags, .parent = root},
                                   NextPage, nullptr, &block));
    // Covers the whole page, hot spots included. Its window position must match the one given to
    // MoveWindow above.
    root->AddChild(
        new SkinDragArea({.place = {.x = 0, .y = 0, .width = w, .height = h, .flags = kFlags, .parent = root},
                          .windowX = left,
                          .windowY = top,
                          .windowWidth = w,
                          .windowHeight = h,
                          .window = block.helpWindow}));
}

// Normally DestroyWindow sends the destroy message, whose handler clears block.helpWindow, and the
// second test then finds nothing left to do.
void HelpWindow::Close(ParameterBlock& block)
{
    if (block.helpWindow == nullptr)
        return;
    ModulePlatform::Get().DestroyWindow(block.helpWindow);
    // A window the platform no longer knew sent no destroy message.
    if (block.helpWindow != nullptr)
        ForgetWindow(block);
    if (helpBlock == &block)
        helpBlock = nullptr;
}

// Changes only the number; the new page appears because WindowProc invalidates the window after a
// button release. On page 1 it does nothing.
int32_t HelpWindow::PreviousPage(void*, int32_t, int32_t, void*, int32_t, void* user2)
{
    auto* block = static_cast<ParameterBlock*>(user2);
    if (block != nullptr && block->helpPage > 1)
        --block->helpPage;
    return 1;
}

int32_t HelpWindow::NextPage(void*, int32_t, int32_t, void*, int32_t, void* user2)
{
    auto* block = static_cast<ParameterBlock*>(user2);
    // The limit is tested first so that the index never passes kMaxPages; a null slot marks the
    // end of the loaded pages.
    if (block != nullptr && block->helpPage < kMaxPages && block->helpPages[block->helpPage + 1] != nullptr)
        ++block->helpPage;
    return 1;
}

// Runs inside Dispatch, so the tree it returns into is kept alive by the retiring in ForgetWindow.
int32_t HelpWindow::CloseHelp(void*, int32_t, int32_t, void*, int32_t, void* user2)
{
    auto* block = static_cast<ParameterBlock*>(user2);
    if (block != nullptr && block->helpWindow != nullptr)
        ModulePlatform::Get().DestroyWindow(block->helpWindow);
    return 1;
}

intptr_t HelpWindow::WindowProc(HWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    Platform& platform = ModulePlatform::Get();
    switch (message) {
    case kMsgInitDialog:
        helpBlock = reinterpret_cast<ParameterBlock*>(lParam);
        if (helpBlock != nullptr)
            helpBlock->helpPage = 1;
        return 1;
    case kMsgPaint: {
        Canvas* canvas = platform.BeginPaint(window);
        // Without a root there is nothing to draw, but EndPaint below still runs to match
        // BeginPaint.
        if (canvas != nullptr && helpBlock != nullptr && helpBlock->helpRoot != nullptr) {
            const uint8_t page = helpBlock->helpPage;
            if (page >= 1 && page <= kMaxPages && helpBlock->helpPages[page] != nullptr)
                canvas->DrawBitmap(0, 0, helpBlock->helpPages[page]);
        }
        platform.EndPaint(window);
        return 1;
    }
    case kMsgMouseMove: DispatchToRoot(PointX(lParam), PointY(lParam), kSkinMouseMove); return 1;
    case kMsgLeftButtonDown:
        // Capture keeps a drag going when the pointer leaves the window. Coordinates can then be
        // negative; button events clamp them to 0, while moves pass them unchanged.
        platform.SetCapture(window);
        DispatchToRoot(HelpClamped(PointX(lParam)), HelpClamped(PointY(lParam)), kSkinLeftDown);
        return 1;
    case kMsgLeftButtonUp:
        DispatchToRoot(HelpClamped(PointX(lParam)), HelpClamped(PointY(lParam)), kSkinLeftUp);
        platform.InvalidateRect(window, nullptr, false);
        platform.ReleaseCapture();
        return 1;
    case kMsgCommand:
        // Escape and the window manager's close come as the cancel command.
        if ((wParam & 0xFFFFu) != kIdCancel)
            return 0;
        platform.DestroyWindow(window);
        return 1;
    // The close mark, the cancel command and Close all lead here, so pages and tree are released
    // in one place.
    case kMsgDestroy:
        if (helpBlock != nullptr)
            ForgetWindow(*helpBlock);
        return 1;
    default: return 0;
    }
}

}  // namespace singlefx
