// The rules of the drop-down lists that need no window: moving through the
// entries by key, the sizes of entries and controls, refilling the entries
// from one text, and stretching a skin picture to another height. Headless.
#pragma once

#include <string>
#include <vector>

namespace fxsuite {

// One entry as the key rules see it.
struct ComboEntryState {
    bool separator = false;  // empty text
    bool enabled = true;
    bool header = false;  // a group heading of the iconic list
};

struct ComboKeyResult {
    bool handled = false;
    int index = -1;          // the entry reached, in range
    bool highlight = false;  // the list highlights it (not a separator)
    bool report = false;     // and reports it (also enabled, not a heading)
};

// Key codes as the toolkit numbers them.
enum ComboKeyCode {
    kComboKeyLeft = 314,
    kComboKeyUp = 315,
    kComboKeyRight = 316,
    kComboKeyDown = 317,
    kComboKeyPageUp = 366,
    kComboKeyPageDown = 367,
};

// Moves from the highlighted entry; a cycling search stops at the committed
// entry. Saturate stops at the ends instead of wrapping.
ComboKeyResult ComboHandleKey(const std::vector<ComboEntryState>& entries, int highlighted, int committed, int keyCode,
                              bool saturate);

// Entry heights and widths of the plain list, and its control's best width.
int ComboItemHeight(int entry, int count, int charHeight);
int ComboItemWidth(int textWidth);
// The open list: as wide as the widest entry (at least minWidth) and as
// tall as all entries together.
int ComboPopupWidth(int minWidth, int widestEntryWidth);
int ComboPopupHeight(const std::vector<int>& entryHeights);

struct ComboBestWidthInput {
    bool showName = false;
    bool sizeToWidest = false;
    int nameWidth = 0;
    int widestWidth = 0;
    int selectedWidth = -1;  // -1: nothing selected
    int rightCapWidth = 0;
};
int ComboBestWidth(const ComboBestWidthInput& in);

// The iconic list's sizes.
struct IconicMeasureInput {
    int count = 0;
    int charHeight = 0;
    bool grouped = false;
    bool hasPictures = false;
    int pictureWidth = 0;
    int pictureHeight = 0;
    int widestPlainText = 0;  // widest text of an entry that is no heading
    int widestHeaderText = 0;
    int lightDotWidth = 5;
};
int IconicItemHeight(const IconicMeasureInput& in, int entry, bool isHeader);
int IconicItemWidth(const IconicMeasureInput& in, int textWidth);
// Width and height of the control with pictures.
int IconicBestWidth(const IconicMeasureInput& in, int rightCapWidth);
int IconicBestHeight(const IconicMeasureInput& in, int middleHeight);

// The pieces of a ";"-separated text; an empty piece ends the cutting and the
// rest, ";" included, is the last piece. No text gives no pieces.
std::vector<std::string> SplitComboValues(const std::string& text);
// The selection after a refill: kept only while below the new count.
int SelectionAfterRefill(int selected, int newCount);

// For each row of a picture stretched (or shrunk) to height H, the source
// row it copies: the rows above a quarter of H stay, the row at that
// quarter repeats, the rest follow shifted. A source shorter than a quarter
// of H reads its last row, never a row outside it.
std::vector<int> SkinRowMap(int sourceHeight, int height);

}  // namespace fxsuite
