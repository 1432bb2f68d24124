/*
 * Keeps one line of editable text with its caret, selection and scroll position, without a window
 * or any drawing. Key and mouse events change the text or the caret; Rebuild then joins prefix,
 * text and suffix into shown_, and UpdateScroll shifts offset_ to keep the caret in the box.
 * UpdateScroll measures shown_, so after an edit Rebuild must come first. Caret, anchor and
 * selection count characters of text_ without the prefix, while offset_ is in pixels of shown_.
 * Repaints, events, mouse capture and the scroll timer are asked of the owner.
 */
#include "EditTextModel.h"

#include <wx/defs.h>

#include <algorithm>

namespace fxsuite {

namespace {

// Only ASCII letters and digits make up words, so an underscore or an accented letter separates
// them.
bool IsSeparator(wxUniChar c)
{
    const wxUint32 v = c.GetValue();
    return !((v >= '0' && v <= '9') || (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z'));
}

// Line breaks and tabs vanish without a replacement: "a", tab, "b" becomes "ab".
wxString WithoutControlCharacters(const wxString& text)
{
    wxString out;
    for (wxUniChar c : text) {
        if (c.GetValue() >= 32)
            out += c;
    }
    return out;
}

}  // namespace

EditTextModel::EditTextModel(EditTextOwner& owner, const TextMeasurer& measurer, TextClipboard& clipboard,
                             const wxString& text, int maxLength, const wxRect& box, int flags, const wxString& prefix,
                             const wxString& suffix)
    : owner_(owner),
      measurer_(measurer),
      clipboard_(clipboard),
      text_(text),
      prefix_(prefix),
      suffix_(suffix),
      box_(box),
      maxLength_(maxLength),
      flags_(flags)
{
    if (flags_ & kRightAligned)
        offset_ = box_.width - 1;
    else if (flags_ & kCentred)
        offset_ = box_.width / 2 - 1;
    FontChanged();
    Rebuild();
}

void EditTextModel::FontChanged() { mWidth_ = Width("m"); }

void EditTextModel::Rebuild() { shown_ = prefix_ + text_ + suffix_; }

// Replaces the text without applying the maximum length, telling the owner or repainting.
void EditTextModel::SetText(const wxString& text)
{
    text_ = text;
    Rebuild();
    ClampToLength();
    UpdateScroll();
}

// Needed when the new text is shorter: with "abc" a caret at 8 moves to 3. An anchor of -1,
// meaning none, stays as it is.
void EditTextModel::ClampToLength()
{
    const int length = static_cast<int>(text_.length());
    caret_ = std::min(caret_, length);
    anchor_ = std::min(anchor_, length);
    selStart_ = std::min(selStart_, length);
    selEnd_ = std::min(selEnd_, length);
}

wxString EditTextModel::GetSelectedText() const
{
    return HasSelection() ? text_.Mid(selStart_, selEnd_ - selStart_) : wxString();
}

void EditTextModel::SetCaret(int caret)
{
    caret_ = std::clamp(caret, 0, static_cast<int>(text_.length()));
    UpdateScroll();
}

// The order of the arguments matters: Select(5, 2) selects characters 2 to 5 and leaves the caret
// at 2, with the anchor at 5.
void EditTextModel::Select(int from, int to)
{
    const int length = static_cast<int>(text_.length());
    anchor_ = std::clamp(from, 0, length);
    caret_ = std::clamp(to, 0, length);
    FollowSelection();
    UpdateScroll();
}

void EditTextModel::Activate(bool selectAll)
{
    active_ = true;
    if (selectAll && !text_.empty()) {
        anchor_ = 0;
        caret_ = static_cast<int>(text_.length());
        FollowSelection();
    } else {
        DropSelection();
    }
    owner_.RepaintBox();
}

void EditTextModel::Deactivate()
{
    active_ = false;
    DropSelection();
    owner_.RepaintBox();
}

void EditTextModel::SetRect(const wxRect& box)
{
    box_ = box;
    UpdateScroll();
}

// An empty argument measures what is shown now; other text is measured with the prefix and suffix
// around it.
wxSize EditTextModel::GetTextExtent(const wxString& text) const
{
    const int width = Width(text.empty() ? shown_ : prefix_ + text + suffix_);
    if (flags_ & kDigitMeasuring)
        return wxSize(width, measurer_.Measure("0123456789").height);
    const TextMetrics m = measurer_.Measure("Xgf");
    return wxSize(width, m.height + m.descent);
}

// Measures the whole run from the start of the prefix instead of adding up characters, so kerning
// is counted. WidthTo(0) is the width of the prefix.
int EditTextModel::WidthTo(int k) const { return Width(shown_.Left(prefix_.length() + k)); }

// At the end of the text there is no character to cover, so the width of "m" is used.
int EditTextModel::CaretCharWidth() const
{
    if (caret_ >= static_cast<int>(text_.length()))
        return mWidth_;
    return Width(text_.Mid(caret_, 1));
}

// Negative when the text is narrower than the box.
int EditTextModel::ScrollRange() const { return Width(shown_) - box_.width; }

void EditTextModel::UpdateScroll()
{
    const int tw = Width(shown_), bw = box_.width;
    // Text that fits is placed by its alignment: 60 pixels right-aligned in a box of 100 give
    // offset -40, so it starts at 40. Otherwise tw - bw is at least 0, which keeps the bounds of
    // the clamp in order.
    if (tw < bw) {
        if (flags_ & kRightAligned)
            offset_ = tw - bw;
        else if (flags_ & kCentred)
            offset_ = (tw - bw) / 2;
        else
            offset_ = -1;
    } else {
        offset_ = std::clamp(offset_, -1, tw - bw);
    }
    const int cx = WidthTo(caret_);
    const int cw = insert_ ? 0 : CaretCharWidth();
    // Then the caret has the last word. In a box of 100 with offset 0, an insertion caret at 150
    // moves the offset to 50 and is drawn at 99, the last pixel. Back at 0 it sets the offset to
    // -1 and is drawn at 0.
    if (cx + cw - offset_ > bw)
        offset_ = cx + cw - bw;
    else if (cx - offset_ < 1)
        offset_ = cx - 1;
}

wxRect EditTextModel::CaretRect() const
{
    if (!active_)
        return wxRect();
    const int cx = WidthTo(caret_);
    // Inserting shows a one-pixel bar before the character; overtyping shows a block over the
    // character to be replaced.
    if (insert_)
        return wxRect(cx - offset_ - 1, 0, 1, box_.height);
    return wxRect(cx - offset_, 0, CaretCharWidth(), box_.height);
}

std::pair<int, int> EditTextModel::SelectionBand() const
{
    if (!HasSelection())
        return {0, 0};
    return {WidthTo(selStart_) - offset_, WidthTo(selEnd_) - offset_};
}

// Returns a caret position from 0 to the text length, or -1 for a point outside the box when
// insideOnly is set.
int EditTextModel::CharAtX(const wxPoint& point, bool insideOnly) const
{
    if (insideOnly && !box_.Contains(point))
        return -1;
    const int x = offset_ + point.x - box_.x;
    const int length = static_cast<int>(text_.length());
    // The last k whose width is at most x.
    int low = 0, high = length;
    // The search below needs a start that is not past x, so a point within the prefix is answered
    // here.
    if (WidthTo(0) > x)
        return 0;
    while (low < high) {
        // Rounded up, because with low and high next to each other a mid equal to low would loop
        // for ever.
        const int mid = (low + high + 1) / 2;
        if (WidthTo(mid) <= x)
            low = mid;
        else
            high = mid - 1;
    }
    if (low < length) {
        const int from = WidthTo(low);
        // The nearer side of the character wins: for one from 20 to 30, x = 24 puts the caret
        // before it and x = 25 after it.
        if (x >= from + (WidthTo(low + 1) - from) / 2)
            ++low;
    }
    return low;
}

void EditTextModel::FollowSelection()
{
    selStart_ = std::min(caret_, anchor_);
    selEnd_ = std::max(caret_, anchor_);
}

// The first extension fixes the anchor at the old caret, so this must happen before the caret
// moves. From 4, extending to 6 selects 4 to 6, and then to 2 selects 2 to 4.
void EditTextModel::ExtendTo(int caret)
{
    if (anchor_ < 0)
        anchor_ = caret_;
    caret_ = caret;
    FollowSelection();
}

// Puts the text over the selection, at the caret or, when overtyping, over one character. Returns
// how many characters were put in; the owner gets one event per call, even for a count of 0.
int EditTextModel::InsertText(const wxString& given)
{
    wxString put = WithoutControlCharacters(given);
    const int n = static_cast<int>(put.length());
    const int length = static_cast<int>(text_.length());
    const bool overSelection = HasSelection();
    const bool atCaret = insert_ || caret_ == length;

    auto placed = [&](const wxString& piece) {
        if (overSelection)
            return text_.Left(selStart_) + piece + text_.Mid(selEnd_);
        if (atCaret)
            return text_.Left(caret_) + piece + text_.Mid(caret_);
        return text_.Left(caret_) + piece + text_.Mid(caret_ + 1);
    };

    int count = n;
    // Below 1 there is no limit. A leading sign is not counted: with a limit of 5, "-12345" still
    // fits.
    if (maxLength_ >= 1) {
        const wxString trial = placed(put);
        int allowance = maxLength_;
        if (trial.StartsWith("+") || trial.StartsWith("-"))
            ++allowance;
        // What gets replaced makes room. With a limit of 5 and "abcd", one character fits at the
        // caret, and three fit over a selection of two.
        if (overSelection)
            allowance += selEnd_ - selStart_ - length;
        else if (atCaret)
            allowance -= length;
        else
            allowance += 1 - length;
        count = std::max(0, std::min(allowance, n));
    }
    if (count > 0) {
        put.Truncate(count);
        // The start and the new text both depend on the selection, so they are worked out before
        // it is dropped.
        const int start = overSelection ? selStart_ : caret_;
        text_ = placed(put);
        if (overSelection)
            DropSelection();
        caret_ = start + count;
    }
    Rebuild();
    UpdateScroll();
    // A box filled to its limit with the caret at the end passes the focus on, before the owner
    // hears of the new text.
    if ((flags_ & kAutoAdvance) && caret_ == static_cast<int>(text_.length()) &&
        static_cast<int>(text_.length()) == maxLength_)
        owner_.Navigate(EditNavigation::kForward);
    owner_.TextUpdated();
    return count;
}

// Scrolling and repainting are left to HandleKey, after Backspace or Delete returns.
void EditTextModel::DeleteRange(int from, int to)
{
    text_.erase(from, to - from);
    caret_ = from;
    DropSelection();
    Rebuild();
    owner_.TextUpdated();
}

// Returns false with nothing to delete, so that the key is passed on; Delete does the same at the
// other end.
bool EditTextModel::Backspace()
{
    if (HasSelection())
        DeleteRange(selStart_, selEnd_);
    else if (caret_ > 0)
        DeleteRange(caret_ - 1, caret_);
    else
        return false;
    return true;
}

bool EditTextModel::Delete()
{
    if (HasSelection())
        DeleteRange(selStart_, selEnd_);
    else if (caret_ < static_cast<int>(text_.length()))
        DeleteRange(caret_, caret_ + 1);
    else
        return false;
    return true;
}

// Shift alone extends the selection; with other modifiers the caret just moves.
bool EditTextModel::MoveToEnd(int target, int modifiers)
{
    if (caret_ == target)
        return false;
    if (modifiers == wxMOD_SHIFT) {
        ExtendTo(target);
    } else {
        caret_ = target;
        DropSelection();
    }
    return true;
}

bool EditTextModel::MoveLeft(int modifiers)
{
    const bool shift = modifiers == wxMOD_SHIFT;
    // Without Shift, a selection collapses to its left end instead of the caret taking a step.
    if (!shift && HasSelection()) {
        caret_ = selStart_;
        DropSelection();
        return true;
    }
    if (caret_ == 0) {
        if (!(flags_ & kAutoAdvance))
            return false;
        owner_.Navigate(EditNavigation::kBackward);
        return true;
    }
    const int old = caret_;
    int caret = old - 1;
    if (modifiers == wxMOD_CONTROL) {
        // Two separators before the caret make the jump cross separators, otherwise it crosses a
        // word. In "ab cd" from 3, the single space goes with the word and the caret lands at 0;
        // in "ab, cd" from 4 it stops at 2.
        const bool separators = old >= 2 && IsSeparator(text_[old - 1]) && IsSeparator(text_[old - 2]);
        while (caret > 0 && IsSeparator(text_[caret - 1]) == separators)
            --caret;
    }
    if (shift)
        ExtendTo(caret);
    else
        caret_ = caret;
    return true;
}

bool EditTextModel::MoveRight(int modifiers)
{
    const bool shift = modifiers == wxMOD_SHIFT;
    const int length = static_cast<int>(text_.length());
    if (!shift && HasSelection()) {
        caret_ = selEnd_;
        DropSelection();
        return true;
    }
    if (caret_ == length) {
        if (!(flags_ & kAutoAdvance))
            return false;
        owner_.Navigate(EditNavigation::kForward);
        return true;
    }
    const int old = caret_;
    int caret = old + 1;
    if (modifiers == wxMOD_CONTROL) {
        // The mirror of MoveLeft: in "ab cd" the caret goes from 0 to 2, then over the space and
        // the word to 5.
        const bool separators = old + 1 < length && IsSeparator(text_[old]) && IsSeparator(text_[old + 1]);
        while (caret < length && IsSeparator(text_[caret]) == separators)
            ++caret;
    }
    if (shift)
        ExtendTo(caret);
    else
        caret_ = caret;
    return true;
}

void EditTextModel::Copy()
{
    if ((flags_ & kNoClipboard) || !HasSelection())
        return;
    const wxString selected = GetSelectedText();
    if (!selected.empty())
        clipboard_.PutText(selected);
}

// Goes through InsertText, so control characters are dropped and the length limit holds for pasted
// text too.
void EditTextModel::Paste()
{
    if (flags_ & kNoClipboard)
        return;
    wxString text;
    if (clipboard_.GetText(text))
        InsertText(text);
}

void EditTextModel::TakeKeyCharacter(const EditKey& key)
{
    if (key.code >= WXK_NUMPAD0 && key.code <= WXK_NUMPAD9)
        InsertText(wxString(wxUniChar('0' + key.code - WXK_NUMPAD0)));
    else
        InsertText(wxString(key.unicode));
    // Without a selection InsertText leaves an old anchor standing, and the next Shift move would
    // select from there.
    anchor_ = -1;
}

// Returns whether the key was used up. An inactive editor takes nothing.
bool EditTextModel::HandleKey(const EditKey& key)
{
    if (!active_)
        return false;
    const int mods = key.modifiers;
    bool taken = true;
    switch (key.code) {
    case WXK_TAB: owner_.Navigate(mods == wxMOD_SHIFT ? EditNavigation::kBackward : EditNavigation::kForward); break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Enter waits for its character event, so the key-down is passed on.
        if (!key.character)
            return false;
        if (flags_ & kEnterPassesOn)
            return false;
        owner_.Navigate(EditNavigation::kEnter);
        break;
    case WXK_BACK: taken = Backspace(); break;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: taken = Delete(); break;
    case WXK_HOME: taken = MoveToEnd(0, mods); break;
    case WXK_END: taken = MoveToEnd(static_cast<int>(text_.length()), mods); break;
    case WXK_LEFT: taken = MoveLeft(mods); break;
    case WXK_RIGHT: taken = MoveRight(mods); break;
    case WXK_INSERT: insert_ = !insert_; break;
    default:
        // Matched on key-down, by letter; as characters these come as control codes, which are
        // refused below. With the clipboard switched off the keys are still taken but do nothing.
        if (mods == wxMOD_CONTROL && (key.code == 'C' || key.code == 'c') && !key.character) {
            Copy();
        } else if (mods == wxMOD_CONTROL && (key.code == 'V' || key.code == 'v') && !key.character) {
            Paste();
        } else if (!key.character) {
            return false;
        } else {
            // The toolkit's Unicode character, never its special key codes.
            const bool keypadDigit = key.code >= WXK_NUMPAD0 && key.code <= WXK_NUMPAD9;
            if (!keypadDigit && key.unicode < 32)
                return false;
            TakeKeyCharacter(key);
        }
        break;
    }
    if (!taken)
        return false;
    // Needed for moves and for Insert as well, since the overtyping caret has the width of its
    // character.
    Rebuild();
    UpdateScroll();
    owner_.RepaintBox();
    return true;
}

bool EditTextModel::HandleMouse(EditMouse kind, const wxPoint& point)
{
    switch (kind) {
    case EditMouse::kLeftDown:
    case EditMouse::kLeftDouble:
        if (kind == EditMouse::kLeftDouble && active_ && box_.Contains(point) && !text_.empty()) {
            Select(0, static_cast<int>(text_.length()));
            owner_.RepaintBox();
            return true;
        }
        if (kind == EditMouse::kLeftDown && !owner_.OwnerHasFocus()) {
            const int at = CharAtX(point, true);
            if (at >= 0) {
                caret_ = at;
                DropSelection();
                owner_.RepaintBox();
                owner_.CaptureOwnerMouse();
                dragging_ = true;
            }
        }
        // Not taken even when a drag has begun, so the owner still sees the press.
        return false;
    case EditMouse::kMotion: {
        if (!dragging_ || !active_)
            return false;
        const int right = box_.x + box_.width - 1;
        if (point.x < box_.x) {
            if (offset_ >= 0) {
                // Pixels per tick, growing with the distance: 45 pixels outside give 45 / 20 + 1 =
                // 3, and 5 is the most. Negative scrolls towards the start.
                speed_ = -std::min((box_.x - point.x) / 20 + 1, 5);
                if (!owner_.ScrollTimerRunning())
                    owner_.StartScrollTimer(kScrollTimerMs);
            }
        } else if (point.x > right) {
            if (offset_ < ScrollRange()) {
                speed_ = std::min((point.x - right) / 20 + 1, 5);
                if (!owner_.ScrollTimerRunning())
                    owner_.StartScrollTimer(kScrollTimerMs);
            }
        } else {
            owner_.StopScrollTimer();
            const int at = CharAtX(point, false);
            if (at != caret_) {
                ExtendTo(at);
                owner_.RepaintBox();
            }
        }
        return true;
    }
    case EditMouse::kLeftUp: return EndDrag();
    case EditMouse::kOther: break;
    }
    return false;
}

bool EditTextModel::CaptureLost() { return EndDrag(); }

// Shared by the button's release and a lost capture; without a drag the event is passed on.
bool EditTextModel::EndDrag()
{
    if (!dragging_)
        return false;
    owner_.ReleaseOwnerMouse();
    owner_.StopScrollTimer();
    dragging_ = false;
    return true;
}

void EditTextModel::ScrollTick()
{
    if (!active_) {
        owner_.StopScrollTimer();
        return;
    }
    offset_ += speed_;
    const int range = ScrollRange();
    // Stops at either end: at offset 98 with speed 3 and a range of 100, the offset becomes 100
    // and the timer ends.
    if (offset_ < 0) {
        offset_ = -1;
        owner_.StopScrollTimer();
    } else if (offset_ >= range) {
        offset_ = range;
        owner_.StopScrollTimer();
    }
    // The pointer is outside the box, so the selection follows the character at the edge it was
    // dragged over.
    const int edge = speed_ < 1 ? box_.x : box_.x + box_.width - 1;
    const int at = CharAtX(wxPoint(edge, box_.y), false);
    if (at != caret_)
        ExtendTo(at);
    owner_.RepaintBox();
}

}  // namespace fxsuite
