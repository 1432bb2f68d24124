/*
 * Turns thumb drags, track clicks and typed numbers into one integer position, and keeps the
 * thumb, the value display and an optional external slot in step with it. The input handlers
 * convert pixels or shown values to a position and pass it to SetPosition, which clamps it, moves
 * the thumb, writes the slot and may call the change callback. RaiseChanged is left to the
 * handlers, most of which call it depending on SetPosition's result. Axis and thumb are drawn
 * straight into the window in window coordinates. Step() is used as a divisor throughout, so it
 * must not return 0.
 */
#include "SkinSlider.h"

#include <cmath>
#include <limits>

#include "DeviceContext.h"

namespace singlefx {
namespace {

// Plain function for the handler table. The cast is unchecked and holds because the slider
// constructor installs it on its own table only.
int32_t SliderInitHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code)
{
    return static_cast<SkinSlider*>(c)->OnInit(x, y, d, code);
}

// Saturates instead of wrapping, so sums and products worked out in 64 bits stay at the nearest
// end of the 32-bit range.
int32_t ClampToInt32(int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

SkinSlider::SkinSlider(const SkinSliderSetup& setup)
    : SkinRangedPanel(setup.place, setup.count, setup.step, setup.initial, setup.slot),
      window(setup.window),
      options(setup.options),
      windowX(setup.place.x),
      windowY(setup.place.y),
      thumbWidth(setup.thumbWidth),
      changed(setup.changedFlag),
      links(static_cast<size_t>(setup.linkCount > 0 ? setup.linkCount : 0) + 1, nullptr),
      changeCallback(setup.changeCallback),
      callbackUser(setup.callbackUser),
      offset(setup.offset)
{
    handlers[kSkinInit] = SliderInitHandler;
    // Entry 0 is the slider itself and the linked controls follow, so a linkCount of 2 gives valid
    // indexes 0 to 2. The change callback receives this array.
    links[0] = this;
    // Keeps the count as given, because the value range and the number of labels are worked out
    // without the extra end point added below.
    const uint32_t countArgument = setup.count;
    // A range of 50 or more includes its end point.
    if (count >= 50)
        count = count + 1;
    const auto thumbSize = static_cast<int32_t>(thumbWidth);
    const int32_t half = thumbSize / 2;
    // A single position (or none) sits at the left end.
    const double initialPixels = countArgument > 1 ? static_cast<double>(width - thumbSize) / (countArgument - 1) : 0.0;
    // A slot beyond the range starts the thumb where SetPosition would put it,
    // keeping the pixel inside 32 bits.
    int32_t thumbPosition = setup.initial < 0 ? 0 : setup.initial;
    if (count > 0 && static_cast<uint32_t>(thumbPosition) >= count)
        thumbPosition = Step() * static_cast<int32_t>((count - 1) / static_cast<uint32_t>(Step()));
    constexpr uint32_t kPart = kSkinActive | kSkinOwned;
    thumb = new SkinDragHandle({.x = static_cast<int32_t>(initialPixels * thumbPosition),
                                .width = thumbSize,
                                .height = height,
                                .flags = kPart,
                                .parent = this},
                               DragThumb, DragThumbLive, this);
    AddChild(thumb);
    track =
        new SkinHotSpot({.width = width, .height = height, .flags = kPart, .parent = this}, TrackClick, this, nullptr);
    if (slot != nullptr)
        *slot = setup.initial;
    caption = new SkinLabel({.place = {.x = half, .width = width / 2, .height = 12, .flags = kPart, .parent = this},
                             .face = setup.face,
                             .window = window});
    AddChild(caption);
    const int32_t stepNow = Step();
    // The field takes precedence when both display options are set. UpdateDisplay tests them in
    // the same order.
    if ((options & kValueField) != 0) {
        flags |= kSkinFocusable;
        // Two decimals win if both decimal options are set; 0 means neither is.
        const int32_t scale = (options & kTwoDecimals) != 0 ? 100 : ((options & kOneDecimal) != 0 ? 10 : 0);
        // The field works in whole steps, not positions: a count of 100, step 5 and offset -50
        // give a range of -10 to 10.
        field = new SkinValueField({.place = {.x = width - width / 2,
                                              .width = width / 2 - half - 1,
                                              .height = 12,
                                              .flags = kPart | kSkinFocusable,
                                              .parent = this},
                                    .value = setup.initial / stepNow,
                                    .minimum = offset / stepNow,
                                    .maximum = ClampToInt32((static_cast<int64_t>(countArgument) + offset) / stepNow),
                                    .callback = ValueTyped,
                                    .user = this,
                                    .face = setup.face.Captioned(nullptr),
                                    .unit = setup.unit,
                                    .scale = scale});
        AddChild(field);
    } else if ((options & kValueLabels) != 0) {
        valueLabel = new SkinLabel(
            {.place = {.x = width - width / 2, .width = width / 2, .height = 12, .flags = kPart, .parent = this},
             .face = setup.face.Captioned(""),
             .window = window,
             .xOffset = width - half - 1,
             .alignment = kAlignRight});
        AddChild(valueLabel);
        // One label per step: 10 positions with a step of 2 need 5 entries in the caller's array.
        // Null entries become empty texts so that the indexes stay aligned.
        const uint32_t copies = countArgument / static_cast<uint32_t>(stepNow);
        for (uint32_t i = 0; setup.valueLabels != nullptr && i < copies; ++i)
            valueLabels.emplace_back(setup.valueLabels[i] != nullptr ? setup.valueLabels[i] : "");
    }
    AddChild(track);
    // Brings in the offset, which the field's starting value leaves out: position 60, step 5 and
    // offset -50 show 2, not 12.
    UpdateDisplay();
}

// An index outside the array is ignored but still returned, so the result does not tell whether
// the control was stored.
int32_t SkinSlider::Link(int32_t index, SkinControl* control)
{
    if (index >= 0 && static_cast<size_t>(index) < links.size())
        links[static_cast<size_t>(index)] = control;
    return index;
}

void SkinSlider::SetMaximum(uint32_t newCount, int32_t newOffset)
{
    // Must be set before SetPosition, which refreshes the display using the offset.
    offset = newOffset;
    // Counted as the constructor counts: from 50 on, the count itself is
    // the last position.
    SetCount(newCount >= 50 ? newCount + 1 : newCount);
    // Passing 2 leaves bit 0 clear, so the callback stays silent while the thumb moves to its
    // place under the new spacing and the slot is rewritten.
    SetPosition(position, 2);
    UpdateDisplay();
    if ((options & kValueField) != 0 && field != nullptr && field->Numeric() != nullptr)
        field->Numeric()->SetRange(offset, ClampToInt32(static_cast<int64_t>(newCount)));
    RepaintNow();
}

// Drops the pointers to the child controls without deleting them here, then lets the base classes
// reset. With links emptied, Link stores nothing afterwards.
void SkinSlider::Reset()
{
    valueLabels.clear();
    links.clear();
    thumb = nullptr;
    track = nullptr;
    caption = nullptr;
    valueLabel = nullptr;
    field = nullptr;
    SkinRangedPanel::Reset();
}

// N positions have N - 1 gaps: width 210, thumb 10 and count 101 give 200 / 100 = 2.0 pixels. The
// thumb width is taken off because ThumbX() is its left edge.
double SkinSlider::PixelsPerPosition() const
{
    if (count <= 1)
        return 0.0;
    return static_cast<double>(width - static_cast<int32_t>(thumbWidth)) / (count - 1);
}

// Rounds to the nearest position, then down to a multiple of the step. With step 5, 17.6 becomes
// 18 and then 15, while 19.5 becomes 20.
int32_t SkinSlider::SnappedPosition(double exact) const
{
    if (!(exact > 0.0))
        return 0;  // also catches a division by a zero pixel spacing
    // Capped before the cast, since converting a double too large for the integer type is
    // undefined.
    if (exact > std::numeric_limits<int32_t>::max())
        exact = std::numeric_limits<int32_t>::max();
    auto p = static_cast<int64_t>(exact);
    if (exact - static_cast<double>(p) >= 0.5)
        ++p;
    p = p / Step() * Step();
    return ClampToInt32(p);
}

// Returns 1 if the thumb pixel or the value changed. Bit 0 of notify enables the callback.
// Positions inside the range are taken as given; snapping to the step is up to the caller.
int32_t SkinSlider::SetPosition(int32_t p, int32_t notify)
{
    const double pixels = PixelsPerPosition();
    const int32_t oldX = ThumbX();
    const int32_t oldPosition = position;
    // Remembered so that a slot altered from outside counts as a change even when the position
    // stays the same.
    const int32_t oldSlot = slot != nullptr ? *slot : position;
    // Testing for an empty range first keeps count - 1 from wrapping. Past the end, the last
    // multiple of the step is used: count 101 with step 7 gives 14 * 7 = 98.
    if (p < 0 || count == 0)
        position = 0;
    else if (static_cast<uint32_t>(p) >= count)
        position = Step() * static_cast<int32_t>((count - 1) / static_cast<uint32_t>(Step()));
    else
        position = p;
    const auto newX = static_cast<int32_t>(position * pixels);
    const bool moved = newX != oldX;
    if (moved) {
        // Erasing has to come before MoveBy, because DrawThumb takes its place from ThumbX().
        DrawThumb(kWhite);
        if (thumb != nullptr)
            MoveBy(thumb, newX - oldX, 0);
    }
    // The slot always follows the position, even when the thumb pixel stays.
    UpdateDisplay();
    if (slot != nullptr)
        *slot = position;
    // The slot is already written here, so a callback that reads it sees the new position.
    const bool changedValue = position != oldPosition || position != oldSlot;
    if (changedValue && (notify & 1) != 0 && changeCallback != nullptr)
        changeCallback(links.data(), callbackUser);
    if (moved)
        DrawThumb(kBlack);
    return moved || changedValue ? 1 : 0;
}

void SkinSlider::UpdateDisplay()
{
    const int32_t shown = (offset + position) / Step();
    if ((options & kValueField) != 0) {
        if (field != nullptr)
            field->SetValue(shown);
    } else if ((options & kValueLabels) != 0 && valueLabel != nullptr) {
        // An index without a label shows blank. With 100 labels and step 1, the added end position
        // 100 is such a case, and a negative position becomes a huge index that fails the same
        // test.
        const auto index = static_cast<size_t>(position / Step());
        valueLabel->SetText("%s", {index < valueLabels.size() ? valueLabels[index].c_str() : ""});
    }
}

int32_t SkinSlider::OnInit(int32_t, int32_t, void*, int32_t)
{
    // A loaded value the slider had to clamp must reach the preview too.
    if (SetPosition(slot != nullptr ? *slot : position, 1) != 0)
        RaiseChanged();
    UpdateDisplay();
    return 0;
}

int32_t SkinSlider::DragThumb(void* user, int32_t dx, int32_t, void*, int32_t)
{
    auto* slider = static_cast<SkinSlider*>(user);
    const double pixels = slider->PixelsPerPosition();
    // dx is relative to the current thumb: at pixel 40 with a spacing of 2.0, a dx of 7 gives
    // 23.5, which rounds to position 24.
    const double exact = pixels > 0.0 ? (slider->ThumbX() + static_cast<double>(dx)) / pixels : 0.0;
    return slider->SetPosition(slider->SnappedPosition(exact), 1);
}

// Same move as DragThumb, but also raises the change, and only when something did change.
int32_t SkinSlider::DragThumbLive(void* user, int32_t dx, int32_t dy, void* data, int32_t code)
{
    auto* slider = static_cast<SkinSlider*>(user);
    const int32_t result = DragThumb(user, dx, dy, data, code);
    if (result != 0)
        slider->RaiseChanged();
    return result;
}

int32_t SkinSlider::TrackClick(void* user1, int32_t x, int32_t, void*, int32_t, void*)
{
    auto* slider = static_cast<SkinSlider*>(user1);
    const double pixels = slider->PixelsPerPosition();
    const int32_t half = static_cast<int32_t>(slider->thumbWidth) / 2;
    // Half the thumb is taken off so that its centre lands under the click: thumb 10, spacing 2.0
    // and x 45 give position 20, with the left edge at 40.
    const double exact = pixels > 0.0 ? (static_cast<double>(x) - half) / pixels : 0.0;
    if (slider->SetPosition(slider->SnappedPosition(exact), 1) != 0)
        slider->RaiseChanged();
    return 1;
}

int32_t SkinSlider::ValueTyped(void* user, int32_t value)
{
    auto* slider = static_cast<SkinSlider*>(user);
    // Reverses the sum in UpdateDisplay: 2 typed with step 5 and offset -50 gives 10 + 50 = 60.
    // The 64-bit product cannot overflow before it is clamped.
    const int64_t p = static_cast<int64_t>(value) * slider->Step() - slider->offset;
    slider->SetPosition(ClampToInt32(p), 1);
    slider->RaiseChanged();
    return 0;
}

int32_t SkinSlider::OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code)
{
    const int32_t result = SkinPanel::OnButtonUp(ex, ey, data, code);
    RaiseChanged();
    return result;
}

void SkinSlider::DrawThumb(Colour brush)
{
    DeviceContext dc(window);
    if (!dc)
        return;
    const auto t = static_cast<int32_t>(thumbWidth);
    const int32_t tx = windowX + ThumbX();
    // The erasing triangle reaches one row higher, into the axis line. The black pass that follows
    // in SetPosition draws that line again.
    const int32_t apexY = brush == kWhite ? windowY + 16 : windowY + 17;
    dc->SetPen(kBlack);
    DrawLine(*dc, windowX + t / 2, windowY + 16, windowX + width - t / 2 - 1, windowY + 16);
    // The erasing triangle is outlined in white too, so nothing of it stays.
    dc->SetPen(brush);
    const PixelPoint triangle[] = {{tx, windowY + 17 + t / 2}, {tx + t / 2, apexY}, {tx + t, windowY + 17 + t / 2}};
    dc->Polygon(triangle, 3, brush);
    if (brush != kWhite) {
        dc->SetPen(kBlack);
        DrawLine(*dc, tx + t / 2, windowY + 17, tx + t / 2, windowY + 17 + t / 3);
        dc->SetPen(kLightPen);
        DrawLine(*dc, tx + t / 2, windowY + 19, tx + t / 2, windowY + 17 + t / 3);
    }
}

int32_t SkinSlider::OnPaint(int32_t ex, int32_t ey, void* data, int32_t code)
{
    {
        DeviceContext dc(window);
        if (dc) {
            const auto t = static_cast<int32_t>(thumbWidth);
            const int32_t left = windowX + t / 2;
            const int32_t right = windowX + width - t / 2 - 1;
            dc->SetPen(kBlack);
            DrawLine(*dc, left, windowY + 16, right, windowY + 16);
            DrawLine(*dc, left, windowY + 16, left, windowY + 12);
            DrawLine(*dc, right, windowY + 16, right, windowY + 12);
            const int32_t tx = windowX + ThumbX();
            const PixelPoint triangle[] = {
                {tx, windowY + 17 + t / 2}, {tx + t / 2, windowY + 17}, {tx + t, windowY + 17 + t / 2}};
            dc->Polygon(triangle, 3, kBlack);
            DrawLine(*dc, tx + t / 2, windowY + 17, tx + t / 2, windowY + 17 + t / 3);
            dc->SetPen(kLightPen);
            DrawLine(*dc, tx + t / 2, windowY + 19, tx + t / 2, windowY + 17 + t / 3);
            if ((options & kTickMarks) != 0) {
                dc->SetPen(kBlack);
                const float spacing = count > 1 ? static_cast<float>(width - t) / static_cast<float>(count - 1) : 0.0f;
                // A 64-bit counter, because adding the step near the top of a 32-bit count could
                // wrap and keep the loop running.
                for (uint64_t i = 0; i < count; i += static_cast<uint64_t>(Step())) {
                    // Shifted by half a thumb to line up with the triangle's tip. Spacing 2.0,
                    // step 25 and thumb 10 put the ticks 5, 55, 105 and so on from windowX.
                    const int32_t tickX = static_cast<int32_t>(static_cast<float>(i) * spacing) + t / 2 + windowX;
                    DrawLine(*dc, tickX, windowY + 15, tickX, windowY + 11);
                }
            }
        }
    }
    SkinPanel::OnPaint(ex, ey, data, code);
    return 1;
}

}  // namespace singlefx
