// Keeps the keys of a top-level window reaching it whatever its children do
// with the focus. The toolkit hands a key to the window that holds the
// focus; a focus left on a window that was hidden (or never shown, so never
// realized) swallows every key, with a toolkit warning each. Before the
// window's key goes anywhere, such a focus is moved by the owner's repair.
#pragma once

#include <functional>

class wxWindow;

namespace fxsuite {

class KeyFocusGuard {
public:
    // `window` is a top-level window that outlives the guard; `repair`
    // moves the focus to a window on show.
    KeyFocusGuard(wxWindow& window, std::function<void()> repair);
    ~KeyFocusGuard();
    KeyFocusGuard(const KeyFocusGuard&) = delete;
    KeyFocusGuard& operator=(const KeyFocusGuard&) = delete;

    // Whether a key pressed now would reach a window on show; true where
    // the platform gives no means to tell.
    bool FocusOnShow() const;
    // Repairs the focus when a key pressed now would be lost.
    void Check();
    // Check() when the key is on its way to this guard's window (the
    // toolkit's native window).
    void CheckFor(void* nativeWindow);

private:
    wxWindow& window_;
    std::function<void()> repair_;
    struct Hook {
        unsigned signal = 0;
        unsigned long id = 0;
    };
    Hook hooks_[2];
};

}  // namespace fxsuite
