// The rules of the quick-save row list, free of windows: its size, what a
// point hits, the row states, the name check and the shortening of names
// that do not fit, and the store button's picture from its pieces.
#pragma once

#include "imaging/pixels/BitmapImage.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <vector>

namespace fxsuite {

class QuickSaveSlotModel {
public:
    static constexpr int kRowHeight = 15;
    static constexpr int kWidth = 200;
    // Room kept right of the button, and left of it for the name.
    static constexpr int kButtonRightGap = 12;
    static constexpr int kNameGap = 26;
    static constexpr int kNameX = 23;

    enum Hit { kNothing = 0, kDefaultRow = 1, kSlotRow = 2, kStoreButton = 3 };
    struct HitResult {
        int code = kNothing;
        int slot = -1;
        bool operator==(const HitResult&) const = default;
    };

    QuickSaveSlotModel(int slotCount, bool hasDefaultRow, const wxString& defaultLabel, const wxString& emptyLabel);

    int GetSlotCount() const { return int(names_.size()); }
    void SetSlotCount(int count);
    // Slots count from 1; false when the name was already so or the slot
    // does not exist.
    bool SetSlotName(int slot, const wxString& name);
    wxString GetSlotName(int slot) const;
    bool HasDefaultRow() const { return hasDefaultRow_; }
    // What a row shows before shortening: slot 0 is the default row; an
    // empty slot shows the empty-slot label.
    wxString RowText(int slot) const;
    bool IsEmptySlot(int slot) const { return slot > 0 && GetSlotName(slot).empty(); }

    wxSize BestSize() const;
    // In client coordinates of a list of that width, with a store button
    // of that size on each slot row.
    HitResult HitTest(const wxPoint& point, int width, const wxSize& button) const;
    // Whether a slot may take the name: not either label, and not the name
    // of another slot (exact comparison).
    bool IsNameAvailable(const wxString& name, int slot) const;
    // The other slot (1..n) that has this name, or 0.
    int SlotNamed(const wxString& name, int slot) const;

    // 0 normal, 1 hovered, 2 the button held, 3 hovered with it held.
    static int RowState(bool hovered, bool leftDown) { return (hovered ? 1 : 0) + (leftDown ? 2 : 0); }
    static int StoreButtonWidth(int labelWidth);
    // The left edge of a row's store button.
    static int ButtonX(int width, int buttonWidth) { return width - buttonWidth - kButtonRightGap; }
    // Drops last characters until the text and "..." fit, keeping at least
    // one character; a text that fits, or of one character, stays whole.
    static wxString Shorten(const wxString& text, int available, const std::function<int(const wxString&)>& measure);
    static const char* Command(int hitCode);

private:
    bool hasDefaultRow_;
    wxString defaultLabel_, emptyLabel_;
    std::vector<wxString> names_;
};

// The store button of that width: the left cap at 0, the right cap flush
// right, the middle's first column between. A piece with alpha keeps it; in
// a piece without, magenta is transparent. Straight (not premultiplied) RGBA.
BitmapImage ComposeStoreButton(int width, const BitmapImage& left, const BitmapImage& middle, const BitmapImage& right);

}  // namespace fxsuite
