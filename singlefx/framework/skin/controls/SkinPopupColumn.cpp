#include "SkinPopupColumn.h"

#include <algorithm>

#include "DeviceContext.h"

namespace singlefx {

SkinPopupColumn::SkinPopupColumn(int32_t x, int32_t y, int32_t margin, int32_t spacing, uint32_t flags,
                                 SkinControl* parent, const HBitmap* normals, const HBitmap* presseds, int32_t* slot,
                                 const int32_t* entries, int32_t* changedFlag, int32_t count)
    : SkinPanel(x, y, 0, 0, flags, parent),
      values(entries != nullptr && count > 0 ? entries : nullptr,
             entries != nullptr && count > 0 ? entries + count : nullptr),
      savedValue(slot != nullptr ? *slot : 0),
      slot(slot),
      changed(changedFlag),
      entryCount(static_cast<int32_t>(values.size()))
{
    std::vector<PixelSize> sizes;
    int32_t widest = 0;
    int32_t total = 0;
    for (int32_t i = 0; i < entryCount; ++i) {
        PixelSize size{0, 0};
        GetBitmapSize(&size.width, &size.height, normals[i]);
        sizes.push_back(size);
        widest = std::max(widest, size.width);
        total += size.height + spacing;
    }
    width = widest + 2 * margin;
    height = spacing < 0 ? total - spacing : total;
    int32_t top = std::max(0, spacing);
    for (int32_t i = 0; i < entryCount; ++i) {
        AddChild(new SkinImageButton((width - sizes[i].width) / 2, top, sizes[i].width, sizes[i].height,
                                     kSkinActive | kSkinOwned | kSkinRaise, this, normals[i],
                                     presseds != nullptr ? presseds[i] : nullptr, EntryChosen, this, 0,
                                     &values[static_cast<size_t>(i)]));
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
    if (code != kSkinMouseMove)
        return 0;
    SkinControl* hovered = ChildAt(ex, ey);
    if (hovered == nullptr || hovered == captured)
        return 0;
    RaiseChild(hovered);
    const int32_t localX = WrapSub(ex, x);
    const int32_t localY = WrapSub(ey, y);
    int32_t result = 0;
    if (captured != nullptr) {
        SkinControl* previous = captured;
        result |= Dispatch(previous, localX, localY, data, kSkinLeftUp);
        result |= Dispatch(previous, AbsoluteX(), AbsoluteY(), GetWindow(), kSkinPaint);
    } else if (slot != nullptr) {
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
        captured = nullptr;
        result |= Dispatch(entry, WrapSub(ex, x), WrapSub(ey, y), data, code);
    }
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
    const auto last = std::find(values.rbegin(), values.rend(), value);
    if (last == values.rend())
        return nullptr;
    const int32_t* wanted = &*last;
    for (const SkinChildNode& node : Children()) {
        auto* entry = static_cast<SkinImageButton*>(node.child);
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
