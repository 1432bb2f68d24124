/*
 * Runs the line editor model through its public calls with no window, comparing text, caret,
 * selection, scroll offset and the calls it makes on its owner with fixed numbers. The Editor
 * fixture joins a model to a measurer of equal-width characters, an in-memory clipboard and an
 * owner that records what it is asked to do. Keys go in as the key-down and character pairs a
 * toolkit sends, so a test sees both what was taken and what passed on. Because each character is
 * 10 pixels wide, the pixel positions expected below can be worked out by hand.
 */
#include "ui/controls/text/EditTextModel.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <string>
#include <vector>

namespace fxsuite {

namespace {

// Every character 10 pixels wide, 12 high with a descent of 3.
class FixedWidthMeasurer : public TextMeasurer {
public:
    // The height of 12 and the descent of 3 are kept apart so that a test can tell whether the
    // descent was added: 15 with it, 12 without.
    TextMetrics Measure(const wxString& text) const override { return {10 * static_cast<int>(text.length()), 12, 3}; }
};

// The holds flag is separate from content, so a clipboard without text differs from one that holds
// an empty string. A failed GetText leaves the caller's string untouched.
class FakeClipboard : public TextClipboard {
public:
    bool GetText(wxString& text) override
    {
        if (!holds)
            return false;
        text = content;
        return true;
    }
    void PutText(const wxString& text) override
    {
        content = text;
        holds = true;
    }
    wxString content;
    bool holds = false;
};

// Counts or stores each request instead of acting on it. A timerMs of 0 stands for a stopped
// timer, which lets the scroll tests loop until the model stops it. The owner starts without
// focus, and a press moves the caret only in that state.
class RecordingOwner : public EditTextOwner {
public:
    void TextUpdated() override { ++updates; }
    void Navigate(EditNavigation direction) override { navigations.push_back(direction); }
    void RepaintBox() override { ++repaints; }
    bool OwnerHasFocus() const override { return focused; }
    void CaptureOwnerMouse() override { captured = true; }
    void ReleaseOwnerMouse() override { captured = false; }
    void StartScrollTimer(int ms) override { timerMs = ms; }
    void StopScrollTimer() override { timerMs = 0; }
    bool ScrollTimerRunning() const override { return timerMs != 0; }

    int updates = 0;
    int repaints = 0;
    std::vector<EditNavigation> navigations;
    bool focused = false;
    bool captured = false;
    int timerMs = 0;
};

// A 100-pixel box at x 5 unless a test gives another.
struct Editor {
    // The model is activated without selecting, since an inactive one takes no keys and has an
    // empty caret rectangle. The caret starts at 0, not at the end of the text.
    explicit Editor(const wxString& text = "", int maxLength = 0, int flags = 0, int boxWidth = 100,
                    const wxString& prefix = "", const wxString& suffix = "")
        : model(owner, measurer, clipboard, text, maxLength, wxRect(5, 2, boxWidth, 16), flags, prefix, suffix)
    {
        model.Activate(false);
    }

    // Codes below WXK_START carry themselves as the Unicode character, while special keys such as
    // the arrows carry 0.
    bool Key(int code, int modifiers = wxMOD_NONE)
    {
        return model.HandleKey({false, code, code < WXK_START ? static_cast<wxChar>(code) : wxChar(0), modifiers});
    }
    bool Char(int code, wxChar unicode, int modifiers = wxMOD_NONE)
    {
        return model.HandleKey({true, code, unicode, modifiers});
    }
    // Each character as a key-down the editor passes on, then its character.
    void Type(const std::string& text)
    {
        for (char c : text) {
            // A key-down reports a letter by its upper-case code, and the character event that
            // follows carries the letter as typed. Sending both shows that the key-down alone
            // inserts nothing; otherwise each letter would appear twice.
            const int code = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
            Key(code);
            Char(c, static_cast<wxChar>(c));
        }
    }

    FixedWidthMeasurer measurer;
    FakeClipboard clipboard;
    RecordingOwner owner;
    // Declared last because members are built in order of declaration: the measurer, clipboard and
    // owner exist before the model's constructor receives references to them.
    EditTextModel model;
};

// With a maximum of 3, "-1234" keeps four characters: the sign is free and three digits count. In
// "12-3" the sign is not leading, so it takes the third place and the final 3 is cut.
TEST(EditTextModelTest, MaximumLengthLetsALeadingSignGoUncounted)
{
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"1234", "123"}, {"-1234", "-123"}, {"+9999", "+999"}, {"1-23", "1-2"},  // a sign inside counts
        {"12-3", "12-"},
    };
    for (const Case& c : cases) {
        Editor e("", 3);
        e.Type(c.typed);
        EXPECT_EQ(e.model.GetText(), c.kept) << c.typed;
        // One text event per typed character, also for those cut away.
        EXPECT_EQ(e.owner.updates, static_cast<int>(std::string(c.typed).size())) << c.typed;
        // Reaching the maximum moves the focus only under kAutoAdvance, which is not set here.
        EXPECT_TRUE(e.owner.navigations.empty()) << c.typed;
    }
}

// The advance comes with the third character, not with a fourth one that no longer fits, and it is
// requested once.
TEST(EditTextModelTest, AutomaticAdvanceOnTheCharacterThatFillsTheText)
{
    Editor e("", 3, EditTextModel::kAutoAdvance);
    e.Type("12");
    EXPECT_TRUE(e.owner.navigations.empty());
    e.Type("3");
    EXPECT_EQ(e.owner.navigations, std::vector{EditNavigation::kForward});
    EXPECT_EQ(e.model.GetText(), "123");
}

// The overwrite cases show that the maximum applies to the resulting length: in a full "abc" an x
// typed at 1 replaces b and fits, while in insert mode it is refused and the caret stays. "-12"
// with a maximum of 2 is already full, as its sign is not counted.
TEST(EditTextModelTest, InsertAndOverwrite)
{
    struct Case {
        const char* text;
        int caret;
        bool overwrite;
        int maxLength;
        const char* typed;
        const char* result;
        int caretAfter;
    } cases[] = {
        {"abc", 0, false, 0, "x", "xabc", 1}, {"abc", 3, false, 0, "xy", "abcxy", 5},
        {"abc", 1, true, 0, "xy", "axy", 3},  // each character replaces one
        {"abc", 3, true, 0, "x", "abcx", 4},  // at the end it inserts
        {"abc", 1, true, 3, "x", "axc", 2},   // full, yet overwriting fits
        {"abc", 1, false, 3, "x", "abc", 1},  // full: nothing goes in
        {"-12", 3, false, 2, "3", "-12", 3},
    };
    for (const Case& c : cases) {
        Editor e(c.text, c.maxLength);
        e.model.SetCaret(c.caret);
        // The model starts in insert mode, so one press of Insert switches it to overwriting.
        if (c.overwrite)
            e.Key(WXK_INSERT);
        e.Type(c.typed);
        EXPECT_EQ(e.model.GetText(), c.result) << c.text << " + " << c.typed;
        EXPECT_EQ(e.model.Caret(), c.caretAfter) << c.text << " + " << c.typed;
    }
}

// The selection is removed before the room is worked out. Dropping "234" leaves two characters of
// five, so three of the six offered go in, the call returns 3 and the caret lands at 1 + 3 = 4.
TEST(EditTextModelTest, InsertOverASelectionReplacesItWithinTheAllowance)
{
    Editor e("12345", 5);
    e.model.Select(1, 4);
    EXPECT_EQ(e.model.InsertText("abcdef"), 3);
    EXPECT_EQ(e.model.GetText(), "1abc5");
    EXPECT_EQ(e.model.Caret(), 4);
    EXPECT_FALSE(e.model.HasSelection());
}

// The tab and the newline vanish while the letters around them stay, and the whole paste sends one
// update. An insert that strips down to nothing returns 0 but still counts as an update, so an
// update does not prove that the text changed.
TEST(EditTextModelTest, ControlCharactersAreStrippedAndAnEmptyInsertStillReports)
{
    Editor e;
    e.clipboard.PutText("a\tb\n");
    EXPECT_TRUE(e.Key('V', wxMOD_CONTROL));
    EXPECT_EQ(e.model.GetText(), "ab");
    EXPECT_EQ(e.owner.updates, 1);
    EXPECT_EQ(e.model.InsertText("\t"), 0);
    EXPECT_EQ(e.owner.updates, 2);
}

TEST(EditTextModelTest, SpecialKeysAreNeverInsertedAsText)
{
    Editor e("ab");
    e.model.SetCaret(2);
    // The toolkit gives no Unicode character for these.
    for (int code : {int(WXK_F1), int(WXK_WINDOWS_LEFT), int(WXK_BROWSER_BACK), int(WXK_LAUNCH_APP1), int(WXK_SHIFT)})
        EXPECT_FALSE(e.Char(code, 0)) << code;
    // A control code is refused even though it arrives with a nonzero Unicode value.
    EXPECT_FALSE(e.Char(1, 1, wxMOD_CONTROL));  // Ctrl+A arrives as code 1
    // Keypad digits are the exception among keys without a Unicode character: the digit is derived
    // from the key code.
    EXPECT_TRUE(e.Char(WXK_NUMPAD7, 0));
    EXPECT_TRUE(e.Char(0xE9, 0xE9));
    EXPECT_EQ(e.model.GetText(), wxString::FromUTF8("ab7\xC3\xA9"));
}

// A key that has nothing to delete returns false and sends no update. Of the five presses three
// change the text, which gives the final count of 3.
TEST(EditTextModelTest, BackspaceAndDelete)
{
    Editor e("abcd");
    EXPECT_FALSE(e.Key(WXK_BACK));  // at position 0: passes on
    EXPECT_EQ(e.owner.updates, 0);
    EXPECT_TRUE(e.Key(WXK_DELETE));
    EXPECT_EQ(e.model.GetText(), "bcd");
    e.model.SetCaret(3);
    EXPECT_FALSE(e.Key(WXK_DELETE));  // at the end: passes on
    EXPECT_TRUE(e.Key(WXK_BACK));
    EXPECT_EQ(e.model.GetText(), "bc");
    // With a selection Delete removes just the selected b, not the character after the caret as
    // well, and the caret drops from 1 to 0.
    e.model.Select(0, 1);
    EXPECT_TRUE(e.Key(WXK_DELETE));
    EXPECT_EQ(e.model.GetText(), "c");
    EXPECT_EQ(e.model.Caret(), 0);
    EXPECT_EQ(e.owner.updates, 3);
}

// Each row starts from "ab cd", which is 5 long. A plain arrow on a selection jumps to the edge on
// its side instead of moving by one: Left with 1..4 selected goes to 1, not to 3. A key that
// cannot move the caret is not taken, even with Shift held.
TEST(EditTextModelTest, CaretMovesAndSelections)
{
    struct Case {
        const char* name;
        int caret;
        int anchor;  // -1: no selection
        int code;
        int modifiers;
        bool taken;
        int caretAfter;
        int selStart, selEnd;  // -1: none afterwards
    } cases[] = {
        {"shift+home", 3, -1, WXK_HOME, wxMOD_SHIFT, true, 0, 0, 3},
        {"shift+end", 1, -1, WXK_END, wxMOD_SHIFT, true, 5, 1, 5},
        {"shift+end keeps anchor", 3, 1, WXK_END, wxMOD_SHIFT, true, 5, 1, 5},
        {"home drops selection", 3, 1, WXK_HOME, wxMOD_NONE, true, 0, -1, -1},
        {"home at 0 passes on", 0, -1, WXK_HOME, wxMOD_NONE, false, 0, -1, -1},
        {"end at end passes on", 5, -1, WXK_END, wxMOD_SHIFT, false, 5, -1, -1},
        {"left", 3, -1, WXK_LEFT, wxMOD_NONE, true, 2, -1, -1},
        {"left at 0 passes on", 0, -1, WXK_LEFT, wxMOD_NONE, false, 0, -1, -1},
        {"left to selection start", 4, 1, WXK_LEFT, wxMOD_NONE, true, 1, -1, -1},
        {"right to selection end", 1, 4, WXK_RIGHT, wxMOD_NONE, true, 4, -1, -1},
        {"shift+left extends", 3, -1, WXK_LEFT, wxMOD_SHIFT, true, 2, 2, 3},
        {"shift+right extends", 3, 1, WXK_RIGHT, wxMOD_SHIFT, true, 4, 1, 4},
        {"right at end passes on", 5, -1, WXK_RIGHT, wxMOD_NONE, false, 5, -1, -1},
        // Exact modifier sets: Ctrl with Alt is no word skip.
        {"ctrl+alt+left is a plain left", 5, -1, WXK_LEFT, wxMOD_CONTROL | wxMOD_ALT, true, 4, -1, -1},
    };
    for (const Case& c : cases) {
        Editor e("ab cd");
        // Select puts the caret at its second argument, so an anchor greater than the caret makes
        // a selection drawn from right to left.
        if (c.anchor >= 0)
            e.model.Select(c.anchor, c.caret);
        else
            e.model.SetCaret(c.caret);
        EXPECT_EQ(e.Key(c.code, c.modifiers), c.taken) << c.name;
        EXPECT_EQ(e.model.Caret(), c.caretAfter) << c.name;
        EXPECT_EQ(e.model.HasSelection(), c.selStart >= 0) << c.name;
        if (c.selStart >= 0) {
            EXPECT_EQ(e.model.SelectionStart(), c.selStart) << c.name;
            EXPECT_EQ(e.model.SelectionEnd(), c.selEnd) << c.name;
        }
        EXPECT_EQ(e.owner.updates, 0) << c.name;  // caret moves send nothing
    }
}

// Going left, a single separator is crossed together with the word before it, so "12 34" goes from
// 3 to 0, but a run of two is a stop of its own, from 4 to 2 in "ab  cd". Going right, the caret
// stops at the end of a word, and a full stop ends a word just as a space does.
TEST(EditTextModelTest, ControlArrowsSkipWords)
{
    struct Case {
        const char* text;
        int caret;
        int code;
        int caretAfter;
    } cases[] = {
        {"12 34", 5, WXK_LEFT, 3},                               // stops before the last word
        {"12 34", 3, WXK_LEFT, 0},  {"ab  cd", 4, WXK_LEFT, 2},  // two separators before: skips them
        {"12 34", 0, WXK_RIGHT, 2}, {"ab  cd", 2, WXK_RIGHT, 4}, {"ab.cd", 1, WXK_RIGHT, 2},
    };
    for (const Case& c : cases) {
        Editor e(c.text);
        e.model.SetCaret(c.caret);
        EXPECT_TRUE(e.Key(c.code, wxMOD_CONTROL));
        EXPECT_EQ(e.model.Caret(), c.caretAfter) << c.text << " from " << c.caret;
    }
}

TEST(EditTextModelTest, NavigationByTabEnterAndTheEnds)
{
    Editor e("ab", 0, EditTextModel::kAutoAdvance);
    EXPECT_TRUE(e.Key(WXK_TAB));
    EXPECT_TRUE(e.Key(WXK_TAB, wxMOD_SHIFT));
    // Tab acts on the key-down but Enter on the character event. If Enter acted on both, one press
    // would navigate twice.
    EXPECT_FALSE(e.Key(WXK_RETURN));  // only the character event counts
    EXPECT_TRUE(e.Char(WXK_RETURN, WXK_RETURN));
    // Under kAutoAdvance an arrow pressed against either end of the text is taken and turned into
    // navigation. Without the flag the same key passes on.
    EXPECT_TRUE(e.Key(WXK_LEFT));  // caret at 0
    e.model.SetCaret(2);
    EXPECT_TRUE(e.Key(WXK_RIGHT));
    // The inner parentheses are needed: braces do not shield commas from the preprocessor, which
    // would split the list into extra macro arguments.
    EXPECT_EQ(e.owner.navigations,
              (std::vector{EditNavigation::kForward, EditNavigation::kBackward, EditNavigation::kEnter,
                           EditNavigation::kBackward, EditNavigation::kForward}));

    Editor passes("ab", 0, EditTextModel::kEnterPassesOn);
    EXPECT_FALSE(passes.Char(WXK_RETURN, WXK_RETURN));
    EXPECT_FALSE(passes.Char(WXK_NUMPAD_ENTER, 0));
    EXPECT_TRUE(passes.owner.navigations.empty());
}

TEST(EditTextModelTest, InactiveEditorTakesNoKey)
{
    Editor e("ab");
    // The fixture has already activated the model, so it must be switched off explicitly here.
    e.model.Deactivate();
    EXPECT_FALSE(e.Char('x', 'x'));
    EXPECT_FALSE(e.Key(WXK_BACK));
    EXPECT_EQ(e.model.GetText(), "ab");
}

TEST(EditTextModelTest, ClipboardCopyAndItsFlag)
{
    Editor e("hello");
    e.model.Select(1, 3);
    EXPECT_TRUE(e.Key('C', wxMOD_CONTROL));
    EXPECT_EQ(e.clipboard.content, "el");

    // The flag blocks both directions: copying leaves the clipboard without text, and pasting
    // ignores the text put there afterwards.
    Editor off("hello", 0, EditTextModel::kNoClipboard);
    off.model.Select(0, 5);
    off.Key('C', wxMOD_CONTROL);
    EXPECT_FALSE(off.clipboard.holds);
    off.clipboard.PutText("zz");
    off.Key('V', wxMOD_CONTROL);
    EXPECT_EQ(off.model.GetText(), "hello");
}

TEST(EditTextModelTest, ScrollOffsetAndCaretRectangle)
{
    // Box 100 wide; every character 10.
    Editor right("abc", 0, EditTextModel::kRightAligned);
    right.model.SetCaret(3);
    EXPECT_EQ(right.model.Offset(), 30 - 100);  // the text ends at the right edge
    // The text ends at 30 + 70 = 100, just past the last column, and the insert caret stands one
    // pixel before that boundary, at 99.
    EXPECT_EQ(right.model.CaretRect(), wxRect(99, 0, 1, 16));

    Editor centred("abc", 0, EditTextModel::kCentred);
    centred.model.SetText("abc");
    EXPECT_EQ(centred.model.Offset(), (30 - 100) / 2);

    Editor left("abc");
    // Left-aligned text rests at offset -1, not 0. That one-pixel margin leaves column 0 for a
    // caret in front of the first character.
    EXPECT_EQ(left.model.Offset(), -1);
    EXPECT_EQ(left.model.CaretRect(), wxRect(0, 0, 1, 16));

    // Longer than the box: the caret at the end stays visible.
    Editor longer("abcdefghijklmno");
    longer.model.SetCaret(15);
    // The text is 150 wide, so showing its end in 100 pixels takes an offset of 50.
    EXPECT_EQ(longer.model.Offset(), 50);
    longer.model.SetCaret(2);
    EXPECT_EQ(longer.model.Offset(), 19);  // the caret one pixel inside
    longer.Key(WXK_INSERT);
    longer.model.SetCaret(15);
    // Overwrite at the end: a block as wide as "m" must fit too.
    EXPECT_EQ(longer.model.Offset(), 60);
    // The block starts at the text's end, 150 - 60 = 90, and its 10 pixels reach exactly to the
    // right edge.
    EXPECT_EQ(longer.model.CaretRect(), wxRect(90, 0, 10, 16));

    longer.model.Deactivate();
    EXPECT_EQ(longer.model.CaretRect(), wxRect());
}

// An empty argument measures the shown text: "$12%" is 40 wide. Other text gets the prefix and
// suffix added, so "12345" gives 50 + 20 = 70. With kDigitMeasuring the height leaves out the
// descent, 12 instead of 15.
TEST(EditTextModelTest, TextExtentCountsPrefixSuffixAndTheMeasuringText)
{
    Editor plain("12", 0, 0, 100, "$", "%");
    EXPECT_EQ(plain.model.ShownText(), "$12%");
    EXPECT_EQ(plain.model.GetTextExtent(""), wxSize(40, 15));
    EXPECT_EQ(plain.model.GetTextExtent("12345"), wxSize(70, 15));
    Editor digits("12", 0, EditTextModel::kDigitMeasuring);
    EXPECT_EQ(digits.model.GetTextExtent(""), wxSize(20, 12));
}

// A point's place in the text is x - 5 + offset, here x - 6. So x 20 gives 14, in the left half of
// "a", and x 21 gives 15, in its right half and therefore position 1. Points over the prefix count
// as position 0, and those beyond the text as its length.
TEST(EditTextModelTest, CharAtXRoundsToTheNearerBoundary)
{
    Editor e("abcd", 0, 0, 100, "$");  // offset -1, box at x 5; "a" spans 10..19
    struct Case {
        int x;
        int expected;
    } cases[] = {
        {5, 0}, {14, 0}, {20, 0}, {21, 1}, {30, 1}, {31, 2}, {59, 4}, {104, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(e.model.CharAtX(wxPoint(c.x, 5), false), c.expected) << c.x;
    // The box covers x 5 to 104, so 4 and 105 are the first points outside on either side.
    EXPECT_EQ(e.model.CharAtX(wxPoint(4, 5), true), -1);
    EXPECT_EQ(e.model.CharAtX(wxPoint(105, 5), true), -1);
    EXPECT_EQ(e.model.CharAtX(wxPoint(105, 5), false), 4);
}

TEST(EditTextModelTest, DragSelectionAndAutoScroll)
{
    Editor e("abcdefghijklmno");                                              // 150 wide in a 100-pixel box at x 5
    EXPECT_FALSE(e.model.HandleMouse(EditMouse::kLeftDown, wxPoint(41, 5)));  // passes on
    EXPECT_TRUE(e.owner.captured);
    // The press falls at 41 - 6 = 35 in the text, the middle of the fourth character, and rounds
    // up to 4. This becomes the anchor for the whole drag.
    EXPECT_EQ(e.model.Caret(), 4);
    EXPECT_TRUE(e.model.HandleMouse(EditMouse::kMotion, wxPoint(71, 5)));
    EXPECT_EQ(e.model.GetSelectedText(), "efg");

    // Right of the box: speed from the distance, timer at 60 ms.
    EXPECT_TRUE(e.model.HandleMouse(EditMouse::kMotion, wxPoint(104 + 45, 5)));
    EXPECT_EQ(e.model.ScrollSpeed(), 3);
    EXPECT_EQ(e.owner.timerMs, 60);
    e.model.ScrollTick();
    // A tick moves the offset by the speed, from -1 to 2. The right edge then lies at 99 + 2 = 101
    // in the text, which is position 10.
    EXPECT_EQ(e.model.Offset(), 2);
    EXPECT_EQ(e.model.Caret(), 10);  // the character at the right edge
    // Sixteen more steps of 3 lead from 2 to 50. The limit of 20 ends the loop even if the timer
    // were never stopped.
    for (int i = 0; i < 20 && e.owner.timerMs; ++i)
        e.model.ScrollTick();
    EXPECT_EQ(e.model.Offset(), 50);  // stopped at the end
    EXPECT_EQ(e.owner.timerMs, 0);

    // Far left: the speed is capped at 5.
    e.model.HandleMouse(EditMouse::kMotion, wxPoint(5 - 200, 5));
    EXPECT_EQ(e.model.ScrollSpeed(), -5);
    for (int i = 0; i < 20 && e.owner.timerMs; ++i)
        e.model.ScrollTick();
    // Steps of 5 down from 50 would overshoot, so the last one is cut to the resting offset of -1.
    EXPECT_EQ(e.model.Offset(), -1);
    EXPECT_EQ(e.model.Caret(), 0);
    EXPECT_EQ(e.model.SelectionEnd(), 4);  // the anchor stayed

    EXPECT_TRUE(e.model.HandleMouse(EditMouse::kLeftUp, wxPoint(5, 5)));
    EXPECT_FALSE(e.owner.captured);
    EXPECT_FALSE(e.model.Dragging());
    // The first release ended the drag, so a second one has nothing to finish and passes on.
    EXPECT_FALSE(e.model.HandleMouse(EditMouse::kLeftUp, wxPoint(5, 5)));
}

TEST(EditTextModelTest, PressesAndDoubleClicks)
{
    Editor e("abc");
    e.owner.focused = true;  // a press on a focused owner leaves the caret
    // On an unfocused owner this point would give position 2, since 30 - 6 = 24, so a caret still
    // at 0 proves that the press was ignored.
    e.model.HandleMouse(EditMouse::kLeftDown, wxPoint(30, 5));
    EXPECT_EQ(e.model.Caret(), 0);
    EXPECT_FALSE(e.owner.captured);

    e.owner.focused = false;
    e.model.HandleMouse(EditMouse::kLeftDown, wxPoint(200, 5));  // outside the box
    EXPECT_FALSE(e.owner.captured);

    // A double click selects the whole text, not a word, and leaves the caret at the end; outside
    // the box it is not taken.
    EXPECT_TRUE(e.model.HandleMouse(EditMouse::kLeftDouble, wxPoint(30, 5)));
    EXPECT_EQ(e.model.GetSelectedText(), "abc");
    EXPECT_EQ(e.model.Caret(), 3);
    EXPECT_FALSE(e.model.HandleMouse(EditMouse::kLeftDouble, wxPoint(200, 5)));

    EXPECT_FALSE(e.model.CaptureLost());  // no drag: passes on
}

// The new text has length 2, so the caret falls from 6 to 2 and nothing of the range 2..6 remains
// selected. Text set by the program sends no update, unlike typing or pasting.
TEST(EditTextModelTest, SetTextLowersCaretAndSelection)
{
    Editor e("abcdef");
    e.model.Select(2, 6);
    const int updates = e.owner.updates;
    e.model.SetText("ab");
    EXPECT_EQ(e.model.Caret(), 2);
    EXPECT_FALSE(e.model.HasSelection());
    EXPECT_EQ(e.owner.updates, updates);
}

TEST(EditTextModelTest, ActivateSelectsAllOnRequest)
{
    Editor e("abc");
    e.model.Deactivate();
    e.model.Activate(true);
    EXPECT_EQ(e.model.GetSelectedText(), "abc");
    EXPECT_EQ(e.model.Caret(), 3);
    // Activating again without the request clears the selection, even though the model is already
    // active.
    e.model.Activate(false);
    EXPECT_FALSE(e.model.HasSelection());
}

}  // namespace

}  // namespace fxsuite
