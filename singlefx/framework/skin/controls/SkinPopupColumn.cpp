/*
 * Lays out one picture button per value in a column and turns pointer moves into a choice, as a
 * menu does. Moving onto an entry presses it and releases the one before; when the mouse button
 * comes up, the entry held last gets the release, and its callback writes its value into the slot.
 * Finishing then compares the slot with the value saved at the first hover and sets the changed
 * flag only if they differ. The buttons point into the column's own copy of the values, which must
 * stay in place while they exist.
 */
#include "SkinPopupColumn.h"

#include <algorithm>

#include "DeviceContext.h"

namespace singlefx {

// Null values or a count of 0 or less give an empty copy and no entries. Otherwise normals needs
// one bitmap per value, while presseds may be null.
SkinPopupColumn::SkinPopupColumn(const SkinPopupColumnSetup& setup)
    : SkinPanel({.x = setup.x, .y = setup.y, .flags = setup.flags, .parent = setup.parent}),
      values(setup.values != nullptr && setup.count > 0 ? setup.values : nullptr,
             setup.values != nullptr && setup.count > 0 ? setup.values + setup.count : nullptr),
      savedValue(setup.slot != nullptr ? *setup.slot : 0),
      slot(setup.slot),
      changed(setup.changedFlag),
      entryCount(static_cast<int32_t>(values.size()))
{
    const int32_t spacing = setup.spacing;
    std::vector<PixelSize> sizes;
    int32_t widest = 0;
    int32_t total = 0;
    for (int32_t i = 0; i < entryCount; ++i) {
        PixelSize size{0, 0};
        GetBitmapSize(&size.width, &size.height, setup.normals[i]);
        sizes.push_back(size);
        widest = std::max(widest, size.width);
        total += size.height + spacing;
    }
    width = widest + 2 * setup.margin;
    // The total holds one spacing per entry. A positive one is the gap above each entry and fits
    // as it is; a negative one is an overlap that the last entry lacks, so it is taken back: 3 *
    // (15 - 1) + 1 = 43.
    height = spacing < 0 ? total - spacing : total;
    int32_t top = std::max(0, spacing);
    for (int32_t i = 0; i < entryCount; ++i) {
        // The address of the value is both the callback's argument and the mark FindByValue looks
        // for, so values must not grow or be reordered from here on.
        AddChild(new SkinImageButton({.place = {.x = (width - sizes[i].width) / 2,
                                                .y = top,
                                                .width = sizes[i].width,
                                                .height = sizes[i].height,
                                                .flags = kSkinActive | kSkinOwned | kSkinRaise,
                                                .parent = this},
                                      .normalBitmap = setup.normals[i],
                                      .pressedBitmap = setup.presseds != nullptr ? setup.presseds[i] : nullptr,
                                      .callback = EntryChosen,
                                      .user1 = this,
                                      .user2 = &values[static_cast<size_t>(i)]}));
        top += sizes[i].height + spacing;
    }
}

void SkinPopupColumn::Reset()
{
    SkinPanel::Reset();  // the entries point into the values
    values.clear();
    entryCount = 0;
}

int32_t SkinPopupColumn::OnMouseMove(int32_t ex, int32_t ey, void* data, int32_t code)
{
    return RouteMouse(ex, ey, data, code);
}

int32_t SkinPopupColumn::OnButtonDown(int32_t ex, int32_t ey, void* data, int32_t code)
{
    return RouteMouse(ex, ey, data, code);
}

int32_t SkinPopupColumn::RouteMouse(int32_t ex, int32_t ey, void* data, int32_t code)
{
    // Entries are pressed by moving onto them, so any other code, such as that of a press, is
    // ignored.
    if (code != kSkinMouseMove)
        return 0;
    SkinControl* hovered = ChildAt(ex, ey);
    // Off the entries the last one stays captured, and a release there still goes to it.
    if (hovered == nullptr || hovered == captured)
        return 0;
    // On a row two entries share, the raised one is found first, so the pointer stays with it
    // until it leaves its picture.
    RaiseChild(hovered);
    const int32_t localX = WrapSub(ex, x);
    const int32_t localY = WrapSub(ey, y);
    int32_t result = 0;
    if (captured != nullptr) {
        SkinControl* previous = captured;
        result |= Dispatch(previous, localX, localY, data, kSkinLeftUp);
        // Painted here so that the entry left shows its released picture at once.
        result |= Dispatch(previous, AbsoluteX(), AbsoluteY(), GetWindow(), kSkinPaint);
    } else if (slot != nullptr) {
        // First hover of a choice: the slot may have changed since construction, and OnFinish must
        // compare with its present value.
        savedValue = *slot;
    }
    result |= Dispatch(hovered, localX, localY, data, kSkinLeftDown);
    captured = hovered;
    return result;
}

int32_t SkinPopupColumn::OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code)
{
    int32_t result = 0;
    if (captured != nullptr) {
        SkinControl* entry = captured;
        // Cleared before the dispatch, so the next hover counts as a first one and saves the slot
        // anew.
        captured = nullptr;
        result |= Dispatch(entry, WrapSub(ex, x), WrapSub(ey, y), data, code);
    }
    // Must follow the dispatch, which may write the slot that OnFinish compares.
    return result | OnFinish(ex, ey, data, code);
}

int32_t SkinPopupColumn::OnFinish(int32_t, int32_t, void*, int32_t)
{
    if (slot != nullptr && *slot != savedValue && changed != nullptr)
        *changed = 1;
    if ((flags & kSkinActive) != 0)
        flags &= ~kSkinActive;  // hidden again
    return 0;
}

int32_t SkinPopupColumn::ChooseEntry(const int32_t* value)
{
    if (slot != nullptr && value != nullptr)
        *slot = *value;
    return 1;
}

SkinImageButton* SkinPopupColumn::FindByValue(int32_t value) const
{
    // Searches from the back, so of equal values the last wins: 5 in {5, 7, 5} gives the third
    // entry.
    const auto last = std::find(values.rbegin(), values.rend(), value);
    if (last == values.rend())
        return nullptr;
    const int32_t* wanted = &*last;
    for (const SkinChildNode& node : Children()) {
        auto* entry = static_cast<SkinImageButton*>(node.child);
        // Compares addresses, not values, as an earlier entry may hold an equal value.
        if (entry->user2 == wanted)
            return entry;
    }
    return nullptr;
}

int32_t SkinPopupColumn::EntryChosen(void* user1, int32_t, int32_t, void*, int32_t, void* user2)
{
    return static_cast<SkinPopupColumn*>(user1)->ChooseEntry(static_cast<const int32_t*>(user2));
}

}  // namespace singlefx
