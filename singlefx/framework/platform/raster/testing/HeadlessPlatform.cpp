/*
 * Plays the window system in memory: windows are records, input comes from a queue of scripted
 * steps, and choosers take their answers from lists. A modal dialog runs its own loop, which
 * alternates due paints with the next step until the dialog ends; Pump does the same outside such
 * a loop. Both take from the one queue, so a step that opens a nested dialog hands the following
 * steps to it. A window's handle is the address of its record, and destroyed records stay listed,
 * so old handles can still be compared and inspected.
 */
#include "HeadlessPlatform.h"

#include <algorithm>

namespace singlefx {

// The update area is relative to the window's own corner, while rect holds its position as well.
// ended only asks the modal loop to stop; destroyed hides the record from Find.
struct HeadlessPlatform::Window {
    std::string templateName;
    HWindow owner = nullptr;
    DialogProc proc = nullptr;
    PixelRect rect{0, 0, 0, 0};
    bool modal = false;
    bool styleCleared = false;
    std::string title;
    bool visible = false;
    bool ended = false;
    bool destroyed = false;
    intptr_t result = 0;
    bool hasUpdate = false;
    PixelRect update{0, 0, 0, 0};
    int32_t paints = 0;
    RasterCanvas canvas{0, 0};
};

HeadlessPlatform::HeadlessPlatform() = default;
HeadlessPlatform::~HeadlessPlatform() = default;

void HeadlessPlatform::DefineTemplate(const std::string& name, int32_t width, int32_t height)
{
    templates_[name] = {width, height};
}

void HeadlessPlatform::AddBitmap(const std::string& name, RasterImage image) { bitmaps_[name] = std::move(image); }

// The empty call marks the step as a message. Without a target, the receiver is chosen on
// delivery, not here.
void HeadlessPlatform::Post(uint32_t message, uintptr_t wParam, intptr_t lParam, HWindow target)
{
    script_.push_back({message, wParam, lParam, target, nullptr});
}

void HeadlessPlatform::PostCall(std::function<void()> call) { script_.push_back({0, 0, 0, nullptr, std::move(call)}); }

// Compares addresses and does not dereference the handle, so null, unknown and stale handles
// simply give null. Destroyed windows are skipped, which makes operations on them do nothing.
HeadlessPlatform::Window* HeadlessPlatform::Find(HWindow window) const
{
    for (const auto& w : windows_)
        if (reinterpret_cast<HWindow>(w.get()) == window && !w->destroyed)
            return w.get();
    return nullptr;
}

std::vector<HWindow> HeadlessPlatform::Windows() const
{
    std::vector<HWindow> all;
    for (const auto& w : windows_)
        all.push_back(reinterpret_cast<HWindow>(w.get()));
    return all;
}

// Searches the records directly instead of through Find, so a test can look at the picture of a
// dialog that has already closed.
RasterCanvas* HeadlessPlatform::CanvasOf(HWindow window)
{
    for (auto& w : windows_)
        if (reinterpret_cast<HWindow>(w.get()) == window)
            return &w->canvas;
    return nullptr;
}

const std::string* HeadlessPlatform::TemplateOf(HWindow window) const
{
    for (const auto& w : windows_)
        if (reinterpret_cast<HWindow>(w.get()) == window)
            return &w->templateName;
    return nullptr;
}

bool HeadlessPlatform::IsStyleCleared(HWindow window) const
{
    const Window* w = Find(window);
    return w != nullptr && w->styleCleared;
}

bool HeadlessPlatform::IsVisible(HWindow window) const
{
    const Window* w = Find(window);
    return w != nullptr && w->visible;
}

// A handle that was never created counts as destroyed.
bool HeadlessPlatform::IsDestroyed(HWindow window) const
{
    for (const auto& w : windows_)
        if (reinterpret_cast<HWindow>(w.get()) == window)
            return w->destroyed;
    return true;
}

int32_t HeadlessPlatform::PaintCount(HWindow window) const
{
    for (const auto& w : windows_)
        if (reinterpret_cast<HWindow>(w.get()) == window)
            return w->paints;
    return 0;
}

// Gives an empty name for a bitmap that has been deleted or was never loaded.
std::string HeadlessPlatform::NameOf(HBitmap bitmap) const
{
    const auto it = liveBitmaps_.find(FromBitmapHandle(bitmap));
    return it == liveBitmaps_.end() ? std::string() : it->second.second;
}

// Builds the record without calling the procedure; the callers send the init message. A missing
// template or procedure gives null.
HWindow HeadlessPlatform::Create(const char* templateName, HWindow owner, DialogProc proc, bool modal)
{
    if (templateName == nullptr || proc == nullptr)
        return nullptr;
    const auto it = templates_.find(templateName);
    if (it == templates_.end())
        return nullptr;
    auto window = std::make_unique<Window>();
    window->templateName = templateName;
    window->owner = owner;
    window->proc = proc;
    window->modal = modal;
    // A modeless window stays hidden, and thus unpainted, until ShowWindow.
    window->visible = modal;
    // A dialog opens at its owner's top-left corner.
    PixelRect ownerRect{0, 0, 0, 0};
    if (const Window* ownerWindow = Find(owner))
        ownerRect = ownerWindow->rect;
    // With an owner at (100, 50) and a 200 by 80 template this gives {100, 50, 300, 130}. Without
    // a live owner the corner is (0, 0).
    window->rect = {ownerRect.left, ownerRect.top, ownerRect.left + it->second.width,
                    ownerRect.top + it->second.height};
    window->canvas.Resize(it->second.width, it->second.height);
    // A new window is due for painting as a whole, so its first paint needs no InvalidateRect.
    window->hasUpdate = true;
    window->update = {0, 0, it->second.width, it->second.height};
    windows_.push_back(std::move(window));
    // The list owns records through pointers, so the address stays valid as a handle when the
    // vector grows.
    return reinterpret_cast<HWindow>(windows_.back().get());
}

// Walks by index because a paint procedure may create windows and so reallocate the list, which
// would break iterators. The size is read again on each round, so a window created and shown
// meanwhile is reached in the same pass.
void HeadlessPlatform::PaintDue()
{
    for (size_t i = 0; i < windows_.size(); ++i) {
        Window* w = windows_[i].get();
        if (w->destroyed || !w->visible || !w->hasUpdate)
            continue;
        // An empty area, such as left 5 and right 5, is dropped without a paint message.
        if (w->update.left >= w->update.right || w->update.top >= w->update.bottom) {
            w->hasUpdate = false;
            continue;
        }
        w->proc(reinterpret_cast<HWindow>(w), kMsgPaint, 0, 0);
        // A procedure that does not paint must not keep the loop painting.
        windows_[i]->hasUpdate = false;
    }
}

void HeadlessPlatform::Deliver(Step& step)
{
    if (step.call) {
        step.call();
        return;
    }
    // Resolved only now, so an untargeted message reaches a dialog that an earlier step opened. If
    // the window is gone or no modal dialog runs, the step is used up without effect.
    HWindow target = step.target != nullptr ? step.target : TopModal();
    Window* w = Find(target);
    if (w == nullptr)
        return;
    w->proc(target, step.message, step.wParam, step.lParam);
}

void HeadlessPlatform::Pump()
{
    PaintDue();
    while (!script_.empty()) {
        // The step leaves the queue before it is delivered, because its delivery may open a modal
        // dialog that takes further steps from the same queue.
        Step step = std::move(script_.front());
        script_.pop_front();
        Deliver(step);
        PaintDue();
    }
}

// Returns only when the dialog has ended, been destroyed or run out of script. The procedure gets
// the init message first; if it ends the dialog there, the loop is not entered and nothing is
// painted.
intptr_t HeadlessPlatform::DialogBoxParam(const char* templateName, HWindow owner, DialogProc proc, void* param)
{
    const HWindow handle = Create(templateName, owner, proc, true);
    if (handle == nullptr)
        return 0;
    // Pushed before the init message, so the dialog is already the innermost one if its procedure
    // pumps messages or opens another.
    modal_.push_back(handle);
    proc(handle, kMsgInitDialog, 0, reinterpret_cast<intptr_t>(param));
    const auto running = [&] {
        const Window* w = Find(handle);
        return w != nullptr && !w->ended;
    };
    while (running()) {
        PaintDue();
        // A paint procedure may end the dialog; without this test the loop would take a step meant
        // for whoever runs next.
        if (!running())
            break;
        // With no steps left nothing more could end the dialog, so it is closed with kRanDryResult
        // instead of looping forever.
        if (script_.empty()) {
            ranDry_ = true;
            EndDialog(handle, kRanDryResult);
            break;
        }
        Step step = std::move(script_.front());
        script_.pop_front();
        Deliver(step);
    }
    modal_.pop_back();
    // Find would miss a dialog that was destroyed while running, so the record is looked up
    // directly.
    Window* w = nullptr;
    for (auto& candidate : windows_)
        if (reinterpret_cast<HWindow>(candidate.get()) == handle)
            w = candidate.get();
    // Read before the destroy message, so a late EndDialog cannot change the answer. A dialog
    // destroyed without EndDialog answers 0.
    const intptr_t result = w->result;
    // DestroyWindow has already sent the destroy message if the window is marked, and it must not
    // arrive twice.
    if (!w->destroyed) {
        w->proc(handle, kMsgDestroy, 0, 0);
        w->destroyed = true;
        w->visible = false;
    }
    if (capture_ == handle)
        capture_ = nullptr;
    return result;
}

// Returns right after the init message, with no loop of its own. Scripted messages for this window
// need an explicit target, since the default is the innermost modal dialog.
HWindow HeadlessPlatform::CreateDialogParam(const char* templateName, HWindow owner, DialogProc proc, void* param)
{
    const HWindow handle = Create(templateName, owner, proc, false);
    if (handle == nullptr)
        return nullptr;
    proc(handle, kMsgInitDialog, 0, reinterpret_cast<intptr_t>(param));
    return handle;
}

// Only marks the dialog; its loop stops once the current procedure has returned. A further call
// before that replaces the result. Modeless windows are refused.
bool HeadlessPlatform::EndDialog(HWindow window, intptr_t result)
{
    Window* w = Find(window);
    if (w == nullptr || !w->modal)
        return false;
    w->ended = true;
    w->result = result;
    return true;
}

bool HeadlessPlatform::DestroyWindow(HWindow window)
{
    Window* w = Find(window);
    if (w == nullptr)
        return false;
    // Sent while the window is still live, so the procedure can use its handle during clean-up.
    w->proc(window, kMsgDestroy, 0, 0);
    w = Find(window);
    if (w != nullptr) {
        w->destroyed = true;
        w->visible = false;
    }
    if (capture_ == window)
        capture_ = nullptr;
    return true;
}

void HeadlessPlatform::ShowWindow(HWindow window)
{
    if (Window* w = Find(window))
        w->visible = true;
}

bool HeadlessPlatform::MoveWindow(HWindow window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint)
{
    Window* w = Find(window);
    if (w == nullptr)
        return false;
    // Must be worked out before rect is overwritten. Moving {100, 50, 300, 130} to (120, 60) at
    // 200 by 80 is no resize, so the canvas is left alone.
    const bool resized = width != w->rect.right - w->rect.left || height != w->rect.bottom - w->rect.top;
    w->rect = {x, y, x + width, y + height};
    if (resized)
        w->canvas.Resize(width, height);
    // A new size forces a repaint even when the caller asked for none.
    if (repaint || resized)
        InvalidateRect(window, nullptr, true);
    return true;
}

bool HeadlessPlatform::GetWindowRect(HWindow window, PixelRect& rect)
{
    const Window* w = Find(window);
    if (w == nullptr)
        return false;
    rect = w->rect;
    return true;
}

void HeadlessPlatform::ClearStyle(HWindow window)
{
    if (Window* w = Find(window))
        w->styleCleared = true;
}

void HeadlessPlatform::SetWindowText(HWindow window, const char* text)
{
    if (Window* w = Find(window))
        w->title = text != nullptr ? text : "";
}

std::string HeadlessPlatform::GetWindowText(HWindow window)
{
    const Window* w = Find(window);
    return w != nullptr ? w->title : std::string();
}

void HeadlessPlatform::InvalidateRect(HWindow window, const PixelRect* rect, bool)
{
    Window* w = Find(window);
    if (w == nullptr)
        return;
    // In window coordinates: a window at {100, 50, 300, 130} gives {0, 0, 200, 80}.
    const PixelRect whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    AddToUpdate(w->update, w->hasUpdate, rect, whole);
}

bool HeadlessPlatform::GetUpdateRect(HWindow window, PixelRect& rect)
{
    const Window* w = Find(window);
    if (w == nullptr || !w->hasUpdate)
        return false;
    rect = w->update;
    return true;
}

Canvas* HeadlessPlatform::BeginPaint(HWindow window)
{
    Window* w = Find(window);
    if (w == nullptr)
        return nullptr;
    // The update is cleared here, so a procedure that wants the area must call GetUpdateRect
    // first.
    w->hasUpdate = false;
    ++w->paints;
    w->canvas.ResetState();
    return &w->canvas;
}

void HeadlessPlatform::EndPaint(HWindow) {}

// Hands out the same canvas as BeginPaint, but neither counts a paint nor clears the pending
// update.
Canvas* HeadlessPlatform::GetDC(HWindow window)
{
    Window* w = Find(window);
    if (w == nullptr)
        return nullptr;
    w->canvas.ResetState();
    return &w->canvas;
}

void HeadlessPlatform::ReleaseDC(HWindow, Canvas*) {}

HBitmap HeadlessPlatform::LoadBitmap(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const auto it = bitmaps_.find(name);
    if (it == bitmaps_.end())
        return nullptr;
    // Each load makes its own copy, so deleting one handle leaves the registry and other loads
    // intact, and LiveBitmapCount shows what was not deleted.
    auto copy = std::make_unique<RasterImage>(it->second);
    RasterImage* raw = copy.get();
    liveBitmaps_[raw] = {std::move(copy), name};
    return ToBitmapHandle(raw);
}

bool HeadlessPlatform::HasBitmap(const char* name) { return name != nullptr && bitmaps_.count(name) != 0; }

PixelSize HeadlessPlatform::BitmapSize(HBitmap bitmap)
{
    const auto it = liveBitmaps_.find(FromBitmapHandle(bitmap));
    if (it == liveBitmaps_.end())
        return {0, 0};
    return {it->first->Width(), it->first->Height()};
}

void HeadlessPlatform::DeleteBitmap(HBitmap bitmap) { liveBitmaps_.erase(FromBitmapHandle(bitmap)); }

int32_t HeadlessPlatform::MessageBox(HWindow owner, const char* text, const char* caption)
{
    // Logged before the answer is chosen. Answers are used up in order, and 1 is given once none
    // are left.
    messageBoxes_.push_back({owner, text != nullptr ? text : "", caption != nullptr ? caption : ""});
    if (messageBoxAnswers_.empty())
        return 1;
    const int32_t answer = messageBoxAnswers_.front();
    messageBoxAnswers_.erase(messageBoxAnswers_.begin());
    return answer;
}

bool HeadlessPlatform::ChooseFile(HWindow owner, FileDialogMode mode, const char* filter, std::string& path)
{
    // Stores the proposed path before an answer can overwrite it. An empty answer, or none left,
    // acts as a cancel and leaves path as it was.
    fileDialogs_.push_back({owner, mode, filter != nullptr ? filter : "", path});
    if (fileAnswers_.empty())
        return false;
    const std::optional<std::string> answer = fileAnswers_.front();
    fileAnswers_.erase(fileAnswers_.begin());
    if (!answer)
        return false;
    path = *answer;
    return true;
}

bool HeadlessPlatform::ChooseColour(HWindow, Colour& colour)
{
    if (colourAnswers_.empty())
        return false;
    const std::optional<Colour> answer = colourAnswers_.front();
    colourAnswers_.erase(colourAnswers_.begin());
    if (!answer)
        return false;
    colour = *answer;
    return true;
}

}  // namespace singlefx
