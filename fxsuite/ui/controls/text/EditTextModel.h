// The line editor's behaviour without any window: text with prefix and
// suffix, caret, selection, insert and overwrite, the maximum length, the
// scroll offset and the caret rectangle, keys, mouse and the auto-scroll
// tick. Text widths, the clipboard and what the owner must do (events,
// repaints, capture, the timer) come through small interfaces, so the whole
// model runs headless with a fixed-width measurer.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

namespace fxsuite {

struct TextMetrics {
    int width = 0;
    int height = 0;
    int descent = 0;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual TextMetrics Measure(const wxString& text) const = 0;
};

class TextClipboard {
public:
    virtual ~TextClipboard() = default;
    // False when the clipboard cannot be opened or holds no text.
    virtual bool GetText(wxString& text) = 0;
    virtual void PutText(const wxString& text) = 0;
};

enum class EditNavigation {
    kForward,   // Tab, or the automatic advance past the end
    kBackward,  // Shift+Tab, or the automatic advance before the start
    kEnter,     // Enter: told apart from Tab by its receiver
};

// What the editor asks of the window it lives in.
class EditTextOwner {
public:
    virtual ~EditTextOwner() = default;
    virtual void TextUpdated() = 0;
    virtual void Navigate(EditNavigation direction) = 0;
    virtual void RepaintBox() = 0;
    virtual bool OwnerHasFocus() const = 0;
    virtual void CaptureOwnerMouse() = 0;
    virtual void ReleaseOwnerMouse() = 0;
    virtual void StartScrollTimer(int milliseconds) = 0;
    virtual void StopScrollTimer() = 0;
    virtual bool ScrollTimerRunning() const = 0;
};

// A key as the editor sees it: the key code, the Unicode character the
// toolkit made of it (0 when none) and the exact modifier set.
struct EditKey {
    bool character = false;  // a character event rather than a key-down
    int code = 0;
    wxChar unicode = 0;
    int modifiers = 0;  // wxMOD_* bits
};

enum class EditMouse { kLeftDown, kLeftUp, kLeftDouble, kMotion, kOther };

class EditTextModel {
public:
    enum Flags {
        kNoClipboard = 1,
        kRightAligned = 2,
        kCentred = 4,
        kAutoAdvance = 8,
        kDigitMeasuring = 16,
        kEnterPassesOn = 32,
    };
    static constexpr int kScrollTimerMs = 60;

    EditTextModel(EditTextOwner& owner, const TextMeasurer& measurer, TextClipboard& clipboard, const wxString& text,
                  int maxLength, const wxRect& box, int flags, const wxString& prefix = wxString(),
                  const wxString& suffix = wxString());

    void SetText(const wxString& text);
    const wxString& GetText() const { return text_; }
    wxString GetSelectedText() const;
    const wxString& ShownText() const { return shown_; }

    void Activate(bool selectAll);
    void Deactivate();
    bool IsActive() const { return active_; }

    void SetRect(const wxRect& box);
    const wxRect& GetRect() const { return box_; }
    // Measures "m" again; call after the measurer's font changed.
    void FontChanged();
    // Width of prefix + text + suffix (the shown text for an empty text),
    // and the height the box needs.
    wxSize GetTextExtent(const wxString& text) const;

    int InsertText(const wxString& text);

    // True when the key was taken; otherwise it passes on to the owner.
    bool HandleKey(const EditKey& key);
    bool HandleMouse(EditMouse kind, const wxPoint& point);
    // True when a drag was running (the capture is released).
    bool CaptureLost();
    void ScrollTick();

    // The character at a point: 0 to length, or -1 outside the box when
    // only inside points count.
    int CharAtX(const wxPoint& point, bool insideOnly) const;

    int Caret() const { return caret_; }
    void SetCaret(int caret);
    int Anchor() const { return anchor_; }
    int SelectionStart() const { return selStart_; }
    int SelectionEnd() const { return selEnd_; }
    bool HasSelection() const { return anchor_ >= 0 && selStart_ < selEnd_; }
    // Selects from..to with the caret at to.
    void Select(int from, int to);
    bool InsertMode() const { return insert_; }
    int Offset() const { return offset_; }
    int ScrollSpeed() const { return speed_; }
    bool Dragging() const { return dragging_; }
    int Flags() const { return flags_; }
    // Box-relative; empty while inactive.
    wxRect CaretRect() const;
    // Box-relative x range of the selection band (both 0 without one).
    std::pair<int, int> SelectionBand() const;

private:
    int Width(const wxString& text) const { return measurer_.Measure(text).width; }
    // Width of the shown text up to prefix + k.
    int WidthTo(int k) const;
    int CaretCharWidth() const;
    int ScrollRange() const;  // tw - bw
    void Rebuild();
    void UpdateScroll();
    void ClampToLength();
    void DropSelection() { anchor_ = selStart_ = selEnd_ = -1; }
    // Moves the caret, extending the selection from the old caret.
    void ExtendTo(int caret);
    void FollowSelection();
    void DeleteRange(int from, int to);
    bool MoveLeft(int modifiers);
    bool MoveRight(int modifiers);
    bool MoveToEnd(int target, int modifiers);
    bool Backspace();
    bool Delete();
    void Copy();
    void Paste();
    void TakeKeyCharacter(const EditKey& key);
    // Releases the capture and stops the timer; false when no drag ran.
    bool EndDrag();

    EditTextOwner& owner_;
    const TextMeasurer& measurer_;
    TextClipboard& clipboard_;
    wxString text_, prefix_, suffix_, shown_;
    int caret_ = 0;
    int offset_ = -1;
    int anchor_ = -1, selStart_ = -1, selEnd_ = -1;
    bool insert_ = true;
    wxRect box_;
    int mWidth_ = 0;
    int maxLength_;
    int speed_ = 0;
    bool dragging_ = false;
    int flags_;
    bool active_ = false;
};

}  // namespace fxsuite
