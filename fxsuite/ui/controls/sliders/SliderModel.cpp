/*
 * Holds the value, range, layout and input rules of the slider and reaches the window only through
 * SliderOwner. LayOut turns measured sizes into rectangles, which HitTest, the thumb arithmetic
 * and the repaints then share, so it must run before mouse input means anything. A press records
 * the part hit in part_; motion and release act on that part until the release or CaptureLost
 * clears it. Changes of value update value_, box text and thumb before the owner is told, so a
 * handler that reads the slider back sees the new state.
 */
#include "SliderModel.h"

#include <wx/defs.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace fxsuite {

namespace {

// Far above the int range, yet small enough that ten times the cap plus a digit still fits in a
// long long.
constexpr long long kNumberCap = 1LL << 40;

// Reads an optional sign and digits from position i; false when no digit
// follows. The magnitude saturates far beyond the int range.
bool ReadNumber(const wxString& text, size_t& i, long long& out)
{
    bool negative = false;
    // The index moves past the sign even if no digit follows, so a caller must not use i after a
    // false return.
    if (i < text.length() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t first = i;
    long long magnitude = 0;
    while (i < text.length() && text[i] >= '0' && text[i] <= '9') {
        magnitude = std::min(kNumberCap, magnitude * 10 + (static_cast<int>(text[i].GetValue()) - '0'));
        ++i;
    }
    if (i == first)
        return false;
    out = negative ? -magnitude : magnitude;
    return true;
}

// Narrows by saturating, so a huge typed number becomes INT_MAX or INT_MIN and does not wrap
// around.
int ToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

}  // namespace

int LeadingNumber(const wxString& text)
{
    size_t i = 0;
    // Reads as far as it can and ignores the rest: " 12 dB" gives 12, while "", "-" and "abc" give
    // 0.
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    long long number = 0;
    return ReadNumber(text, i, number) ? ToInt(number) : 0;
}

bool WholeNumber(const wxString& text, long long& out)
{
    size_t i = 0;
    long long number = 0;
    // The digits must reach the end of the text, so "+5" is accepted but " 5", "5 " and the empty
    // text are not. out is left alone on failure.
    if (!ReadNumber(text, i, number) || i != text.length())
        return false;
    out = number;
    return true;
}

// The ends may come in either order: a = 10, value = 12, b = 0 gives the range 0 to 10 and the
// value 10. value_ is clamped with minimum_ and maximum_, so those two must stay declared before
// it. A thumb size below 1 becomes 1.
SliderModel::SliderModel(SliderOwner& owner, int a, int value, int b, int style, bool bitmapValid, bool signedFlag,
                         int thumbSize)
    : owner_(owner),
      minimum_(std::min(a, b)),
      maximum_(std::max(a, b)),
      value_(std::clamp(value, minimum_, maximum_)),
      style_(style),
      signed_(signedFlag),
      s_(std::max(1, thumbSize))
{
    bitmapLeft_ = style == kSliderBitmapLeft && bitmapValid;
    bitmapOnly_ = style == kSliderBitmapOnly && bitmapValid;
    // Without a usable bitmap there is nothing to lay out, so both bitmap styles fall back to the
    // plain look, as do style numbers outside the known range.
    if ((style == kSliderBitmapLeft || style == kSliderBitmapOnly) && !bitmapValid)
        style_ = kSliderPlain;
    if (style_ < kSliderPlain || style_ > kSliderBitmapOnly)
        style_ = kSliderPlain;
}

// With the signed flag 5 becomes "+5", while 0 stays "0" and -3 stays "-3".
wxString SliderModel::Format(int value) const { return wxString::Format(signed_ && value > 0 ? "+%d" : "%d", value); }

// An unchecked checkbox slider behaves like a disabled one, apart from its checkbox and label,
// which HitTest still reports.
bool SliderModel::Usable() const { return owner_.OwnerEnabled() && (!IsCheckbox() || checked_); }

void SliderModel::SetValue(int value)
{
    value = std::clamp(value, minimum_, maximum_);
    // Setting the value it already has sends no event, so a parent that sets the slider from its
    // own handler does not loop once the value has settled.
    if (value == value_)
        return;
    // A copy, because PlaceThumb moves layout_.thumb and the place it leaves must be repainted
    // too.
    const wxRect old = layout_.thumb;
    value_ = value;
    owner_.SetBoxText(Format(value_));
    PlaceThumb();
    owner_.Repaint(old);
    owner_.Repaint(layout_.thumb);
    owner_.Repaint(layout_.valueBox);
    owner_.SendValue(value_, 0, false);
}

bool SliderModel::SetValueText(const wxString& text)
{
    long long number = 0;
    if (!WholeNumber(text, number) || number < minimum_ || number > maximum_)
        return false;
    // This does not change the value; it stores the text that a double click on the thumb returns
    // to. Text that is no whole number or lies outside the range is refused and the earlier text
    // kept.
    resetText_ = text;
    return true;
}

void SliderModel::SetSigned(bool signedFlag)
{
    signed_ = signedFlag;
    // The value stays, its text changes: an untouched value shows the same
    // way as one just edited.
    owner_.SetBoxText(Format(value_));
    owner_.Repaint(layout_.valueBox);
}

void SliderModel::SetProposedRange(bool show, int minimum, int maximum)
{
    // The limits are stored as given, even outside the slider's range; BandColumns clips them.
    proposedShown_ = show;
    proposedMin_ = minimum;
    proposedMax_ = maximum;
}

void SliderModel::SetDescriptions(bool show, const wxString& minimumText, const wxString& maximumText)
{
    descriptions_ = show;
    minDescription_ = minimumText;
    maxDescription_ = maximumText;
}

void SliderModel::SetChecked(bool checked)
{
    // Unlike a click on the checkbox, this sends the parent no event.
    checked_ = checked;
    if (IsCheckbox())
        owner_.Repaint(layout_.click);
}

void SliderModel::LayOut(const SliderExtents& e)
{
    SliderLayout l;
    client_ = e.client;
    shaftHeight_ = e.shaftHeight;
    hasLabel_ = e.label.x > 0;
    const int wc = e.client.x, s = s_, shaftH = e.shaftHeight;
    const wxSize label = e.label, bitmap = e.bitmap;
    const wxSize box(e.valueText.x + 4, e.valueText.y + 1);
    l.valueBox = wxRect(wc - s - box.x + 3, 0, box.x, box.y);
    // The margin of s - 1 on both sides leaves room for half a thumb at either end. With s = 7 and
    // a client width of 200 the shaft covers 6 to 193, and the thumb's 13 pixels run from 0 to 12
    // at the minimum and from 187 to 199 at the maximum.
    const wxRect belowTopLine(s - 1, 0, wc - 2 * s + 2, shaftH);  // y is set per look
    int h = 0;
    if (bitmapOnly_) {
        l.bitmap = wxRect(wxPoint(4, 0), bitmap);
        l.shaft = wxRect(bitmap.x + s + 4, bitmap.y / 2, wc - 2 * (bitmap.x + s), shaftH);
        l.label = wxRect(wxPoint(s - 1, 1), wxSize(0, 0));
    } else if (bitmapLeft_) {
        h = std::max({label.y, box.y, bitmap.y + 1});
        l.bitmap = wxRect(wxPoint(s - 1, (h - bitmap.y - 1) / 2 + 1), bitmap);
        l.label = wxRect(wxPoint(l.bitmap.x + bitmap.x + 4, (h - label.y) / 2), label);
        l.shaft = belowTopLine;
        l.shaft.y = h + 1;
    } else if (IsCompact()) {
        h = std::max(label.y, box.y);
        l.label = wxRect(wxPoint(0, (h - label.y) / 2), label);
        // The shaft lies on one line between label and value box. Its ends are set so that the
        // thumb at the minimum starts where the label ends, and at the maximum stops one pixel
        // before the box.
        l.shaft = wxRect(label.x + s - 1, h / 2, wc - 2 * s - box.x - label.x + 2, shaftH);
        l.valueBox.x = wc - box.x;
    } else if (IsCheckbox()) {
        h = std::max({label.y, box.y, kSliderCheckboxSize + 1});
        l.bitmap = wxRect(s - 1, (h - kSliderCheckboxSize - 1) / 2 + 1, kSliderCheckboxSize, kSliderCheckboxSize);
        // The mark stands a pixel above and right of the box's top-right corner.
        l.mark = wxRect(l.bitmap.GetRight() - kSliderCheckMarkSize + 2, l.bitmap.y - 1, kSliderCheckMarkSize,
                        kSliderCheckMarkSize);
        // The click area covers box and mark together, and the label starts four pixels to its
        // right.
        l.click = wxRect(l.bitmap).Union(l.mark);
        l.label = wxRect(wxPoint(l.click.GetRight() + 1 + 4, (h - label.y) / 2), label);
        l.shaft = belowTopLine;
        l.shaft.y = h + 1;
    } else if (IsSwatch()) {
        h = std::max(std::max(label.y, box.y) + 1, 10);
        l.label = wxRect(wxPoint(42, (h - label.y) / 2), label);
        // The shaft starts at 42, clear of the button and swatch, and ends at wc - s, where the
        // thumb just touches the right edge.
        l.shaft = wxRect(42, h, wc - s - 41, shaftH);
        l.button = wxRect(0, 0, 18, h);
        l.swatch = wxRect(21, 0, 18, h);
    } else {
        h = std::max(label.y, box.y);
        l.label = wxRect(wxPoint(s - 1, 1), label);
        l.shaft = belowTopLine;
        l.shaft.y = h + 1;
    }
    // One pixel is left on each side for the frame around the value box.
    l.innerValueBox = wxRect(l.valueBox).Deflate(1);
    l.thumb = wxRect(l.shaft.x - s + 1, l.shaft.y + shaftH, 2 * s - 1, s);
    l.maxDescription = wxPoint(wc - (2 * s - 1) / 2 - e.maxDescription.x, l.label.y);
    // Stored before the thumb is placed, because ThumbXForValue reads the shaft from layout_.
    layout_ = l;
    PlaceThumb();
}

wxSize SliderModel::BestSize(const SliderExtents& e) const
{
    // Widths add up the value box, the label and some spare room, heights the text line, shaft and
    // thumb. In the plain look, a value text of 30 x 13, a label of 40 x 13, s = 7 and a shaft of
    // 2 give 34 + 40 + 15 + 12 = 101 by 15 + 7 + 2 + 4 = 28.
    const int s = s_, shaftH = e.shaftHeight;
    const int ew = e.valueText.x + 4, eh2 = e.valueText.y + 2;
    const wxSize label = e.label;
    if (IsCompact())
        return wxSize(1 + 2 * s + ew + label.x - 2, std::max(eh2, label.y) / 2 + s + shaftH + 3);
    if (IsSwatch())
        return wxSize(s + std::max(1, ew + label.x + 15) + 41,
                      s + std::max(std::max(eh2, label.y) + 1, 10) + shaftH + 3);
    if (IsCheckbox() || bitmapLeft_) {
        const wxSize image = IsCheckbox() ? wxSize(kSliderCheckboxSize, kSliderCheckboxSize) : e.bitmap;
        return wxSize(std::max(1, image.x + ew + label.x + 20) + 2 * s - 2,
                      std::max({image.y + 1, eh2, label.y}) + s + shaftH + 4);
    }
    return wxSize(std::max(1, ew + label.x + 15) + 2 * s - 2, std::max(eh2, label.y) + s + shaftH + 4);
}

void SliderModel::GetLabelWidths(int* lead, int* trail) const
{
    // Either pointer may be null when the caller wants just one of the widths.
    if (lead)
        *lead = IsSwatch() ? 0 : (IsCompact() && hasLabel_) ? 2 : s_ - 1;
    if (trail)
        *trail = IsCompact() ? 2 : s_ - 1;
}

int SliderModel::ThumbXForValue(int value) const
{
    const int x0 = layout_.shaft.x, w = layout_.shaft.width;
    int offset = 0;
    // An empty range or a one-pixel shaft keeps the apex at the shaft's start.
    if (maximum_ > minimum_ && w > 1) {
        // Worked in double, since the distance between two ints can exceed the int range. For 0 to
        // 100 on a shaft 101 wide starting at 6, with s = 7, the value 25 gives offset 25 and
        // thumb x 25, which puts the apex at 31.
        const double fraction = (static_cast<double>(value) - minimum_) / (static_cast<double>(maximum_) - minimum_);
        offset = static_cast<int>(fraction * (w - 1));
    }
    return x0 + offset - s_ + 1;
}

int SliderModel::ValueForThumbX(int thumbX) const
{
    const int x0 = layout_.shaft.x, w = layout_.shaft.width;
    if (maximum_ <= minimum_ || w <= 1)
        return minimum_;
    // Turns the thumb's left edge back into the apex's distance along the shaft. The added 0.5
    // rounds to the nearest value: for 0 to 10 on a shaft 101 wide, distance 44 gives 4.9, hence
    // 4, and 46 gives 5.1, hence 5.
    const double pos = static_cast<double>(thumbX) - x0 + s_ - 1;
    const double steps = pos / (w - 1) * (static_cast<double>(maximum_) - minimum_) + 0.5;
    return ToInt(std::clamp(static_cast<long long>(minimum_) + static_cast<long long>(steps),
                            static_cast<long long>(minimum_), static_cast<long long>(maximum_)));
}

int SliderModel::ClampThumbX(int thumbX) const
{
    const int x0 = layout_.shaft.x, w = layout_.shaft.width;
    // Keeps the apex, s - 1 pixels right of the thumb's edge, between the first and last column of
    // the shaft.
    if (thumbX + s_ - 1 < x0)
        return x0 - s_ + 1;
    if (x0 + w < thumbX + s_)
        return x0 + w - s_;
    return thumbX;
}

std::pair<int, int> SliderModel::BandColumns() const
{
    if (!proposedShown_ || maximum_ <= minimum_)
        return {0, 0};
    const long long w = layout_.shaft.width, range = static_cast<long long>(maximum_) - minimum_;
    // Scaled in 64 bits to avoid overflow. For the range 0 to 100 on 200 columns, a band of -10 to
    // 50 gives offset -20 and width 120, which is clipped to columns 0 to 99. Reversed limits come
    // out empty.
    const long long offset = w * (static_cast<long long>(proposedMin_) - minimum_) / range;
    const long long width = (static_cast<long long>(proposedMax_) - proposedMin_) * w / range;
    const long long from = std::max(0LL, offset), to = std::min(w, offset + width);
    if (to <= from)
        return {0, 0};
    return {static_cast<int>(from), static_cast<int>(to - from)};
}

int SliderModel::HitTest(const wxPoint& point) const
{
    const bool usable = Usable();
    // The thumb can be grabbed up to three pixels outside its shape. That area overlaps the shaft,
    // so the thumb must be tested first or a press on it would count as a jump.
    const wxRect grown = wxRect(layout_.thumb).Inflate(3).Intersect(wxRect(client_));
    if (usable && grown.Contains(point))
        return kSliderPartThumb;
    if (usable && layout_.shaft.Contains(point))
        return kSliderPartShaft;
    if (usable && layout_.valueBox.Contains(point))
        return kSliderPartValueBox;
    if (IsCheckbox() && (layout_.click.Contains(point) || layout_.label.Contains(point)))
        return kSliderPartCheckbox;
    if (IsSwatch() && layout_.button.Contains(point))
        return kSliderPartButton;
    if (IsSwatch() && layout_.swatch.Contains(point))
        return kSliderPartSwatch;
    // Free space from row 7 down acts like the shaft; above that, a press outside the parts does
    // nothing.
    if (usable && point.y >= 7)
        return kSliderPartEmpty;
    return kSliderPartNone;
}

void SliderModel::MoveThumbTo(int thumbX, long bits, bool ctrl)
{
    // The thumb is placed from the rounded value, not from thumbX, so it snaps to the values.
    // Unlike SetValue, this sends an event even when the value has not changed.
    const wxRect old = layout_.thumb;
    value_ = ValueForThumbX(thumbX);
    owner_.SetBoxText(Format(value_));
    PlaceThumb();
    owner_.Repaint(old);
    owner_.Repaint(layout_.thumb);
    owner_.Repaint(layout_.valueBox);
    owner_.SendValue(value_, bits, ctrl);
}

void SliderModel::SetHover(bool hover)
{
    if (hover == hover_)
        return;
    hover_ = hover;
    owner_.Repaint(layout_.valueBox);
}

void SliderModel::StopEditing()
{
    editing_ = false;
    owner_.SetEditing(false);
    // The box gets the text of the real value again, which replaces anything typed that was
    // partial or out of range.
    owner_.SetBoxText(Format(value_));
    owner_.Repaint(layout_.valueBox);
}

bool SliderModel::HandleMouse(const SliderMouse& mouse)
{
    const wxPoint& p = mouse.point;
    switch (mouse.kind) {
    case SliderMouse::kLeftDown:
    case SliderMouse::kRightDown: {
        // While one button holds a part, a press of the other is refused and the first goes on
        // undisturbed.
        if (part_ != kSliderPartNone)
            return false;
        leftButton_ = mouse.kind == SliderMouse::kLeftDown;
        const int part = HitTest(p);
        // A press anywhere else breaks the pair of clicks on the thumb that a reset needs.
        if (part != kSliderPartThumb)
            thumbClick_ = false;
        if (part == kSliderPartNone)
            return false;
        // With the focus already here, the press belongs to the text editor: no part is held and
        // the mouse is not captured. Without it the press goes on below, ends in the default case
        // and returns false, so the toolkit still sees the click.
        if (part == kSliderPartValueBox && owner_.OwnerHasFocus()) {
            if (!editing_) {
                editing_ = true;
                owner_.SetEditing(true);
            }
            owner_.Repaint(layout_.valueBox);
            return true;
        }
        StopEditing();
        owner_.Capture();
        part_ = part;
        pressX_ = p.x;
        pressY_ = p.y;
        pressOnThumb_ = false;
        switch (part) {
        case kSliderPartEmpty:
        case kSliderPartShaft: {
            // A jump: the apex goes under the pointer and the drag goes on
            // from there as if the thumb had been grabbed.
            const int thumbX = ClampThumbX(p.x - s_ + 1);
            // The thumb's x is s - 1 less than its apex: with s = 7 a press at 50 gives 44.
            // pressOnThumb_ stays false, which keeps this press from arming the double click.
            part_ = kSliderPartThumb;
            pressThumbX_ = thumbX;
            MoveThumbTo(thumbX, ButtonBit(), mouse.ctrl);
            return true;
        }
        case kSliderPartThumb:
            pressThumbX_ = layout_.thumb.x;
            pressOnThumb_ = true;
            return true;
        case kSliderPartCheckbox:
            checked_ = !checked_;
            if (!checked_)
                StopEditing();
            // The whole slider is repainted, as shaft, thumb and texts change colour with the
            // check state.
            owner_.Repaint(wxRect());
            owner_.SendCheckbox(checked_);
            return true;
        case kSliderPartButton:
        case kSliderPartSwatch: owner_.SendButton(part == kSliderPartButton ? 0 : 1); return true;
        default: return false;
        }
    }
    case SliderMouse::kMotion:
        if (part_ == kSliderPartThumb) {
            // Measured from the press, not from the last motion, so the pointer keeps its place on
            // the thumb even after running past an end. Grabbed at 52 with the thumb at 44, a move
            // to 60 puts it at 52.
            MoveThumbTo(ClampThumbX(pressThumbX_ + p.x - pressX_), kSliderDragging | ButtonBit(), mouse.ctrl);
            return true;
        }
        if (part_ == kSliderPartNone)
            SetHover(layout_.valueBox.Contains(p));
        return false;
    case SliderMouse::kLeftUp:
    case SliderMouse::kRightUp: {
        // Only the button that began the press can end it.
        if (part_ == kSliderPartNone || (mouse.kind == SliderMouse::kLeftUp) != leftButton_)
            return false;
        owner_.Release();
        const bool dragged = part_ == kSliderPartThumb;
        // Cleared before the closing event goes out, so a handler finds no press in progress.
        part_ = kSliderPartNone;
        // Armed only by a whole left click on the thumb, so that a double
        // click after a jump that brought the thumb under the pointer does
        // not count.
        thumbClick_ = leftButton_ && pressOnThumb_ && HitTest(p) == kSliderPartThumb;
        pressOnThumb_ = false;
        // The same value again without kSliderDragging tells the parent that the drag is over.
        if (dragged)
            owner_.SendValue(value_, ButtonBit(), mouse.ctrl);
        return true;
    }
    case SliderMouse::kLeftDouble: {
        if (!thumbClick_ || HitTest(p) != kSliderPartThumb)
            return false;
        // Toolkits that deliver the second press before the double click
        // leave it held; it ends here without an event of its own.
        if (part_ != kSliderPartNone) {
            owner_.Release();
            part_ = kSliderPartNone;
            pressOnThumb_ = false;
        }
        long long number = 0;
        // With no reset text stored the double click is still taken, but nothing changes.
        if (!resetText_.empty() && WholeNumber(resetText_, number))
            SetValue(ToInt(number));
        return true;
    }
    case SliderMouse::kLeave: SetHover(false); return false;
    case SliderMouse::kOther: break;
    }
    return false;
}

void SliderModel::CaptureLost()
{
    // The capture is already gone, so there is nothing to release. The value reached so far stays
    // and no closing event is sent.
    part_ = kSliderPartNone;
    pressOnThumb_ = false;
}

bool SliderModel::HandleKey(int code, int modifiers)
{
    // Handled before the Usable test, so that Tab can leave a slider whose checkbox is unchecked.
    if (code == WXK_TAB) {
        owner_.SendNavigation((modifiers & wxMOD_SHIFT) == 0);
        return true;
    }
    if (!Usable())
        return false;
    const long long step = (modifiers & wxMOD_SHIFT) ? 10 : 1;
    // A tenth of the range, rounded down: 25 for 0 to 255. For a range shorter than 10 it is 0,
    // and the page keys are taken without effect.
    const long long page = (static_cast<long long>(maximum_) - minimum_) / 10;
    long long target = value_;
    switch (code) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: target -= step; break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
    case WXK_UP:
    case WXK_NUMPAD_UP: target += step; break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: target = minimum_; break;
    case WXK_END:
    case WXK_NUMPAD_END: target = maximum_; break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: target += page; break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: target -= page; break;
    default: return false;
    }
    // The target is 64 bits wide, so a step past INT_MAX does not wrap; SetValue then clamps it to
    // the range.
    SetValue(ToInt(target));
    return true;
}

void SliderModel::ValueTextChanged(const wxString& text)
{
    const wxRect old = layout_.thumb;
    // The box is not rewritten, as that would disturb the typing. In a range of 0 to 100 a typed
    // 250 sets the value 100 while the box still reads 250, until StopEditing puts "100" there.
    // Empty text counts as 0, clamped into the range.
    value_ = std::clamp(LeadingNumber(text), minimum_, maximum_);
    PlaceThumb();
    owner_.Repaint(old);
    owner_.Repaint(layout_.thumb);
    owner_.SendValue(value_, 0, false);
}

void SliderModel::FocusLost() { StopEditing(); }

void SliderModel::FocusFromKeyboard()
{
    // Keyboard focus opens the value box for typing at once, but not on a slider that takes no
    // input.
    if (!Usable())
        return;
    editing_ = true;
    owner_.SetEditing(true);
    owner_.Repaint(layout_.valueBox);
}

}  // namespace fxsuite
