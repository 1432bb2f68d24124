/*
 * Turns keys, text widths and picture sizes into entry indexes, pixel sizes and row numbers by
 * plain arithmetic, keeping no state between calls. Key handling walks the entry states and then
 * judges the entry it landed on. The size functions add fixed margins to measured text, with extra
 * height at the ends of the list. The rest cuts a text into entries, checks an old selection
 * against a new count and maps the rows of a stretched picture.
 */
#include "ComboRules.h"

#include <algorithm>
#include <numeric>

namespace fxsuite {

namespace {

bool IsSeparator(const std::vector<ComboEntryState>& entries, int i) { return entries[i].separator; }

}  // namespace

ComboKeyResult ComboHandleKey(const std::vector<ComboEntryState>& entries, int highlighted, int committed, int keyCode,
                              bool saturate)
{
    ComboKeyResult result;
    const int count = static_cast<int>(entries.size());
    if (count == 0)
        return result;
    // -1 is accepted as nothing highlighted: Down goes to entry 0, while Up falls below zero and
    // then stops at 0 or wraps to the last entry.
    int value = highlighted;
    const int last = count - 1;
    // The walks are bounded by the count, so a list of separators only ends.
    switch (keyCode) {
    case kComboKeyLeft:
    case kComboKeyUp:
        for (int steps = 0; steps < count; ++steps) {
            --value;
            if (value < 0) {
                // Stopping at an end skips the separator test, so a separator there can be the
                // result; highlight is then false.
                if (saturate) {
                    value = 0;
                    break;
                }
                value = last;
            }
            if (!IsSeparator(entries, value) || value == committed)
                break;
        }
        break;
    case kComboKeyRight:
    case kComboKeyDown:
        for (int steps = 0; steps < count; ++steps) {
            ++value;
            if (value > last) {
                if (saturate) {
                    value = last;
                    break;
                }
                value = 0;
            }
            if (!IsSeparator(entries, value) || value == committed)
                break;
        }
        break;
    // Runs to the separator below the group, then past it: in A, B, separator, C, entry 0 goes to
    // 2 and then 3. In the last group it ends on the last entry.
    case kComboKeyPageDown:
        value = std::clamp(value, 0, last);
        while (value < last && !IsSeparator(entries, value))
            ++value;
        while (value < last && IsSeparator(entries, value))
            ++value;
        break;
    case kComboKeyPageUp:
        value = std::clamp(value, 0, last);
        // Stepping back first lets a group's first entry reach the group before: in A, B,
        // separator, C, entry 3 goes to 2, skips to 1 and runs back to 0.
        if (value > 0)
            --value;
        while (value > 0 && IsSeparator(entries, value))
            --value;
        while (value > 0 && !IsSeparator(entries, value))
            --value;
        if (IsSeparator(entries, value))
            while (value < last && IsSeparator(entries, value))
                ++value;
        break;
    default: return result;
    }
    result.handled = true;
    if (saturate)
        value = std::clamp(value, 0, last);
    else
        value = ((value % count) + count) % count;
    result.index = value;
    const ComboEntryState& entry = entries[value];
    result.highlight = !entry.separator;
    result.report = !entry.separator && entry.enabled && !entry.header;
    return result;
}

int ComboItemHeight(int entry, int count, int charHeight)
{
    int height = charHeight + 5;
    // Entry 0 is tested first, so a single entry gets the 10 extra pixels and not the 4.
    if (entry == 0)
        height += 10;
    else if (entry == count - 1)
        height += 4;
    return height;
}

int ComboItemWidth(int textWidth) { return textWidth + 26; }

int ComboPopupWidth(int minWidth, int widestEntryWidth) { return std::max(minWidth, widestEntryWidth) + 2; }

int ComboPopupHeight(const std::vector<int>& entryHeights)
{
    return std::accumulate(entryHeights.begin(), entryHeights.end(), 0);
}

int ComboBestWidth(const ComboBestWidthInput& in)
{
    int text = 0;
    if (in.showName)
        text = in.nameWidth;
    else if (in.sizeToWidest)
        text = in.widestWidth;
    else if (in.selectedWidth >= 0)
        text = in.selectedWidth;
    return text + 18 + in.rightCapWidth;
}

int IconicItemHeight(const IconicMeasureInput& in, int entry, bool isHeader)
{
    const bool last = entry == in.count - 1 && entry != 0;
    if (in.grouped && (entry == 0 || isHeader))
        return 10 + (last ? 4 : 0);
    int height = std::max(in.charHeight + 5, 18) + (entry == 0 ? 10 : 0) + (last ? 4 : 0);
    // With charHeight 13 and pictureHeight 14, entry 0 is max(28, 30) = 30 and the last of three
    // is max(22, 20) = 22.
    if (in.hasPictures)
        height = std::max(height, in.pictureHeight + 6 + (entry == 0 ? 10 : 0));
    return height;
}

int IconicItemWidth(const IconicMeasureInput& in, int textWidth)
{
    if (in.hasPictures)
        return ComboItemWidth(textWidth) + in.pictureWidth + in.widestPlainText + 12 + (in.grouped ? 5 : 12);
    if (in.grouped)
        return in.widestHeaderText + in.widestPlainText + 24 + in.lightDotWidth;
    return ComboItemWidth(textWidth);
}

int IconicBestWidth(const IconicMeasureInput& in, int rightCapWidth)
{
    return in.widestPlainText + rightCapWidth + in.pictureWidth + 26;
}

int IconicBestHeight(const IconicMeasureInput& in, int middleHeight)
{
    return std::max(middleHeight, in.pictureHeight + 6);
}

std::vector<std::string> SplitComboValues(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        const size_t cut = text.find(';', start);
        // In "a;;b" the second cut equals start, so ";b" is kept whole. After "a;" start equals
        // the size and the loop ends without an empty piece.
        if (cut == start || cut == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, cut - start));
        start = cut + 1;
    }
    return pieces;
}

int SelectionAfterRefill(int selected, int newCount) { return selected >= 0 && selected < newCount ? selected : -1; }

std::vector<int> SkinRowMap(int sourceHeight, int height)
{
    std::vector<int> rows(std::max(height, 0));
    // std::clamp needs an upper bound not below the lower one, so a source without rows returns
    // zeros before the loop.
    if (sourceHeight <= 0)
        return rows;
    // From 22 rows to 30, keep is 7 and extra 8: rows 7 to 15 read row 7, and row 16 reads row 8.
    // From 22 to 20, extra is -2, so the middle case never applies and row 5 reads row 7.
    const int keep = height / 4;
    const int extra = height - sourceHeight;
    for (int i = 0; i < height; ++i) {
        int source;
        if (i < keep)
            source = i;
        else if (i <= keep + extra)
            source = keep;
        else
            source = i - extra;
        rows[i] = std::clamp(source, 0, sourceHeight - 1);
    }
    return rows;
}

}  // namespace fxsuite
