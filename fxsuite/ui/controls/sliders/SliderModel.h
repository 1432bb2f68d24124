// The slider's rules without any window: range and value, the mapping
// between value and thumb, the layout and best size of every look, the hit
// test, the mouse state machine, keys, the value box's text and the reset
// text. What the window must do (events, repaints, capture, the value box)
// comes through SliderOwner, so the whole model runs headless.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <utility>

namespace fxsuite {

enum SliderStyle : int {
    kSliderPlain = 0,
    kSliderCompact = 1,
    kSliderCheckbox = 2,
    kSliderSwatch = 3,
    kSliderBitmapLeft = 4,
    kSliderBitmapOnly = 5,
};

// Bits of the value event's extra long.
enum SliderEventBits : long {
    kSliderDragging = 1,     // the thumb is being dragged
    kSliderRightButton = 2,  // the right button made the change
};

// Parts the hit test answers.
enum SliderPart : int {
    kSliderPartNone = -1,
    kSliderPartEmpty = 0,
    kSliderPartShaft = 1,
    kSliderPartThumb = 2,
    kSliderPartValueBox = 3,
    kSliderPartCheckbox = 4,
    kSliderPartButton = 5,
    kSliderPartSwatch = 6,
};

constexpr int kSliderCheckboxSize = 10;
constexpr int kSliderCheckMarkSize = 9;

// What the layout needs measured by the window.
struct SliderExtents {
    wxSize client;
    wxSize label;         // the label text
    wxSize valueText;     // the formatted maximum followed by the unit, as the value box measures it
    wxSize bitmap;        // the label bitmap; 0 x 0 when there is none
    int shaftHeight = 2;  // and the minimum shaft width is 1
    wxSize maxDescription;
};

struct SliderLayout {
    wxRect shaft, thumb, label, valueBox, innerValueBox;
    wxRect bitmap;  // label bitmap, or the check box image in the checkbox look
    wxRect mark, click;
    wxRect button, swatch;
    wxPoint maxDescription;
};

// What the model asks of its window.
class SliderOwner {
public:
    virtual ~SliderOwner() = default;
    // The value event; ctrl tells whether Ctrl was down.
    virtual void SendValue(int value, long bits, bool ctrl) = 0;
    virtual void SendCheckbox(bool checked) = 0;
    virtual void SendButton(int which) = 0;
    virtual void SendNavigation(bool forward) = 0;
    virtual void SetBoxText(const wxString& text) = 0;
    // Turns the value box's editor on (all its text selected) or off.
    virtual void SetEditing(bool on) = 0;
    // An empty rectangle repaints everything.
    virtual void Repaint(const wxRect& area) = 0;
    virtual bool OwnerHasFocus() const = 0;
    virtual bool OwnerEnabled() const = 0;
    virtual void Capture() = 0;
    virtual void Release() = 0;
};

struct SliderMouse {
    enum Kind { kLeftDown, kRightDown, kLeftUp, kRightUp, kLeftDouble, kMotion, kLeave, kOther };
    Kind kind = kOther;
    wxPoint point;
    bool ctrl = false;
};

// Base-10 number parsing of the value box: the leading number of a text
// (an optional sign and digits, saturating); 0 when there is none.
int LeadingNumber(const wxString& text);
// True and the number when the whole text is one base-10 integer.
bool WholeNumber(const wxString& text, long long& out);

class SliderModel {
public:
    // The range is the smaller and the larger of a and b. A style that needs
    // a bitmap falls back to the plain look without one.
    SliderModel(SliderOwner& owner, int a, int value, int b, int style, bool bitmapValid, bool signedFlag,
                int thumbSize);

    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Value() const { return value_; }
    int ThumbSize() const { return s_; }
    int Style() const { return style_; }
    bool BitmapLeft() const { return bitmapLeft_; }
    bool BitmapOnly() const { return bitmapOnly_; }
    bool IsCheckbox() const { return style_ == kSliderCheckbox; }
    bool IsSwatch() const { return style_ == kSliderSwatch; }
    bool IsCompact() const { return style_ == kSliderCompact; }

    wxString Format(int value) const;
    wxString FormattedValue() const { return Format(value_); }

    // Clamps; the current value sends nothing.
    void SetValue(int value);
    bool SetValueText(const wxString& text);
    const wxString& ResetText() const { return resetText_; }
    void SetSigned(bool signedFlag);
    bool IsSigned() const { return signed_; }
    void SetProposedRange(bool show, int minimum, int maximum);
    bool ProposedShown() const { return proposedShown_; }
    int ProposedMinimum() const { return proposedMin_; }
    int ProposedMaximum() const { return proposedMax_; }
    void SetDescriptions(bool show, const wxString& minimumText, const wxString& maximumText);
    bool DescriptionsShown() const { return descriptions_; }
    const wxString& MinimumDescription() const { return minDescription_; }
    const wxString& MaximumDescription() const { return maxDescription_; }
    // No event; the checkbox look repaints its box.
    void SetChecked(bool checked);
    bool IsChecked() const { return checked_; }

    // Enabled, and checked in the checkbox look.
    bool Usable() const;

    void LayOut(const SliderExtents& extents);
    const SliderLayout& Layout() const { return layout_; }
    wxSize BestSize(const SliderExtents& extents) const;
    // Distances from the control's edges to the shaft's ends.
    void GetLabelWidths(int* lead, int* trail) const;

    // The thumb's x for a value, the value for a thumb x, and a thumb x the
    // mouse proposes kept on the shaft.
    int ThumbXForValue(int value) const;
    int ValueForThumbX(int thumbX) const;
    int ClampThumbX(int thumbX) const;
    void PlaceThumb() { layout_.thumb.x = ThumbXForValue(value_); }
    // The hatched band's columns relative to the shaft, cut to it; width 0
    // when none is shown.
    std::pair<int, int> BandColumns() const;

    int HitTest(const wxPoint& point) const;

    // True when the event was taken; otherwise it passes on.
    bool HandleMouse(const SliderMouse& mouse);
    // The capture went elsewhere: the press is forgotten, no event.
    void CaptureLost();
    bool HandleKey(int code, int modifiers);
    // The value box's text after an edit.
    void ValueTextChanged(const wxString& text);
    void FocusLost();
    void FocusFromKeyboard();

    int PressedPart() const { return part_; }
    bool ThumbClickArmed() const { return thumbClick_; }
    bool IsEditing() const { return editing_; }
    bool IsHovering() const { return hover_; }

private:
    // Value from thumb, thumb from value, repaint, event: one mouse step.
    void MoveThumbTo(int thumbX, long bits, bool ctrl);
    void SetHover(bool hover);
    void StopEditing();
    long ButtonBit() const { return leftButton_ ? 0L : static_cast<long>(kSliderRightButton); }

    SliderOwner& owner_;
    int minimum_, maximum_, value_;
    int style_;
    bool bitmapLeft_ = false, bitmapOnly_ = false;
    bool signed_;
    int s_;
    wxString resetText_;
    bool checked_ = false;
    bool proposedShown_ = false;
    int proposedMin_ = 0, proposedMax_ = 0;
    bool descriptions_ = false;
    wxString minDescription_, maxDescription_;
    SliderLayout layout_;
    wxSize client_;
    int shaftHeight_ = 2;
    bool hasLabel_ = false;

    int part_ = kSliderPartNone;
    int pressX_ = 0, pressY_ = 0, pressThumbX_ = 0;
    bool leftButton_ = true;
    bool pressOnThumb_ = false;
    bool thumbClick_ = false;
    bool editing_ = false;
    bool hover_ = false;
};

}  // namespace fxsuite
