/*
 * Checks the slider's rules without a window: a recording owner stands where the window would be,
 * and the assertions read both what it recorded and the model's own state. Most tests go through a
 * fixture that builds the model, lays it out once and then feeds it mouse, key or text input.
 * Layout has to come first, because the hit test and the mapping between value and thumb work on
 * the shaft rectangle it sets. A press stays remembered until its release or a lost capture, so
 * the tests that click twice send the release in between. Expected pixels follow from the fixed
 * sizes in Extents and a thumb size of 7.
 */
#include "SliderModel.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <climits>
#include <vector>

namespace fxsuite {

namespace {

// One recorded value event. Tests compare whole lists of these, so order, bits and the Ctrl flag
// count as much as the value.
struct SentValue {
    int value;
    long bits;
    bool ctrl;
    bool operator==(const SentValue&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and prints readable events when
// a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const SentValue& v)
{
    return os << "{" << v.value << ", bits " << v.bits << (v.ctrl ? ", ctrl}" : "}");
}

// Events are appended to lists, so their number and order can be checked, while the box text,
// editor and capture keep just their last state. Nothing here calls back into the model:
// SetBoxText does not lead to ValueTextChanged, so a test that imitates typing has to call that
// itself.
class FakeSliderOwner : public SliderOwner {
public:
    void SendValue(int value, long bits, bool ctrl) override { values.push_back({value, bits, ctrl}); }
    void SendCheckbox(bool checked) override { checkboxes.push_back(checked); }
    void SendButton(int which) override { buttons.push_back(which); }
    void SendNavigation(bool forward) override { navigation.push_back(forward); }
    void SetBoxText(const wxString& text) override { boxText = text; }
    void SetEditing(bool on) override { editorActive = on; }
    void Repaint(const wxRect&) override { ++repaints; }
    // Focus and enabling are plain flags that a test flips. The model asks for them through these
    // calls, so a change after construction takes effect without telling the model.
    bool OwnerHasFocus() const override { return focus; }
    bool OwnerEnabled() const override { return enabled; }
    void Capture() override { captured = true; }
    void Release() override { captured = false; }

    std::vector<SentValue> values;
    std::vector<bool> checkboxes;
    std::vector<int> buttons;
    std::vector<bool> navigation;
    wxString boxText;
    bool editorActive = false;
    int repaints = 0;
    bool focus = false;
    bool enabled = true;
    bool captured = false;
};

// Label 40 x 12, value text 20 x 12, a 2-pixel shaft: the plain look on a
// 200-pixel client puts the shaft at x 6, y 14, 188 wide.
SliderExtents Extents(int clientWidth = 200, int style = kSliderPlain)
{
    SliderExtents e;
    e.client = wxSize(clientWidth, 40);
    e.label = wxSize(40, 12);
    e.valueText = wxSize(20, 12);
    e.shaftHeight = 2;
    // A size is given just for the two looks that draw a label bitmap; the others keep the default
    // 0 x 0, which means no bitmap.
    if (style == kSliderBitmapLeft || style == kSliderBitmapOnly)
        e.bitmap = wxSize(16, 20);
    return e;
}

// Owner and model as one unit. The model keeps a reference to the owner beside it, so a copied
// fixture would still report to the original's owner; pass fixtures by pointer or reference.
struct SliderFixture {
    explicit SliderFixture(int a = 0, int value = 50, int b = 100, int style = kSliderPlain, int clientWidth = 200,
                           bool bitmap = false)
        : model(owner, a, value, b, style, bitmap, false, 7)
    {
        // Without this the shaft and thumb rectangles would be empty and no pointer position would
        // mean anything. It also puts the thumb at the starting value.
        model.LayOut(Extents(clientWidth, style));
    }

    bool Mouse(SliderMouse::Kind kind, int x, int y, bool ctrl = false)
    {
        SliderMouse m;
        m.kind = kind;
        m.point = wxPoint(x, y);
        m.ctrl = ctrl;
        return model.HandleMouse(m);
    }
    // The thumb's apex, one pixel into the thumb.
    wxPoint Apex() const
    {
        // Read from the current layout, so the answer moves with the thumb; keep a copy when later
        // steps need the starting point. At value 50 the thumb's x is 93, and 93 + 7 - 1 gives
        // column 99, the middle of its 13 columns.
        const wxRect& t = model.Layout().thumb;
        return wxPoint(t.x + model.ThumbSize() - 1, t.y + 2);
    }

    // Members are built in declaration order, so the owner must stand before the model, whose
    // constructor receives a reference to it. It is also destroyed after the model.
    FakeSliderOwner owner;
    SliderModel model;
};

TEST(SliderModelTest, FormatsSignedValuesWithAPlusOnlyAbove0)
{
    FakeSliderOwner owner;
    SliderModel model(owner, -100, 0, 100, kSliderPlain, false, true, 7);
    EXPECT_EQ(model.Format(20), "+20");
    EXPECT_EQ(model.Format(0), "0");
    EXPECT_EQ(model.Format(-5), "-5");
    model.SetSigned(false);
    EXPECT_EQ(model.Format(20), "20");
    EXPECT_TRUE(owner.values.empty()) << "the value did not change";

    // A value shown before the slider turns signed is shown again with its sign.
    SliderModel later(owner, 0, 30, 100, kSliderPlain, false, false, 7);
    // Set by hand so that the next check can pass only if SetSigned itself writes the box again,
    // although the value stays 30.
    owner.boxText = "30";
    later.SetSigned(true);
    EXPECT_EQ(owner.boxText, "+30");
    later.SetValue(31);
    EXPECT_EQ(owner.boxText, "+31");
}

TEST(SliderModelTest, RangeIsOrderedAndTheValueClamped)
{
    FakeSliderOwner owner;
    // The bounds come in reverse and the value lies outside them. They are ordered to -20..100
    // first, and 500 is then cut to 100.
    SliderModel model(owner, 100, 500, -20, kSliderPlain, false, false, 7);
    EXPECT_EQ(model.Minimum(), -20);
    EXPECT_EQ(model.Maximum(), 100);
    EXPECT_EQ(model.Value(), 100);
}

TEST(SliderModelTest, ThumbAndValueMapWithTruncationAndRoundingHalvesUp)
{
    // Both directions scale by the shaft width minus 1, since the apex sits on a pixel: 188
    // columns give offsets 0 to 187. Truncating one way and rounding the other means a value need
    // not survive the round trip: -5 in -100..100 places the apex at 88, which reads back as -6. A
    // value should therefore not be recomputed from a thumb that was merely placed for it.
    struct Case {
        int clientWidth;  // shaft width = client - 12
        int minimum, maximum;
        int value;
        int apexOffset;  // truncated
        int pos;         // apex offset the mouse proposes
        int valueAtPos;  // rounded, halves up
    };
    const Case cases[] = {
        {200, 0, 100, 50, 93, 93, 50},  // 0.5 x 187 = 93.5 cut to 93; 93 / 187 x 100 = 49.7 -> 50
        {200, 0, 100, 100, 187, 187, 100},
        {200, 0, 100, 0, 0, 1, 1},         // 0.53 -> 1
        {17, 0, 2, 1, 2, 1, 1},            // W 5: 1 / 4 x 2 = 0.5 -> 1 (half up)
        {17, 0, 3, 1, 1, 2, 2},            // 1 / 3 x 4 = 1.33 -> 1; 2 / 4 x 3 = 1.5 -> 2
        {17, 0, 3, 2, 2, 3, 2},            // 2.67 -> 2; 3 / 4 x 3 = 2.25 -> 2
        {200, -100, 100, -5, 88, 88, -6},  // 95 / 200 x 187 = 88.8 -> 88; 88 / 187 x 200 - 100 = -5.88 -> -6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "W " << c.clientWidth - 12 << " range " << c.minimum << ".." << c.maximum);
        SliderFixture f(c.minimum, c.value, c.maximum, kSliderPlain, c.clientWidth);
        const int x0 = f.model.Layout().shaft.x, s = f.model.ThumbSize();
        // Turns an apex offset into the thumb's left edge, which lies s - 1 columns before the
        // apex: 6 + 93 - 7 + 1 = 93 for the first row.
        EXPECT_EQ(f.model.ThumbXForValue(c.value), x0 + c.apexOffset - s + 1);
        EXPECT_EQ(f.model.Layout().thumb.x, x0 + c.apexOffset - s + 1) << "the thumb is placed at creation";
        EXPECT_EQ(f.model.ValueForThumbX(x0 + c.pos - s + 1), c.valueAtPos);
    }
}

TEST(SliderModelTest, ThumbProposedByTheMouseStaysOnTheShaft)
{
    SliderFixture f;
    // The limits apply to the thumb's left edge, not to the apex. They are 6 - 7 + 1 = 0 and 6 +
    // 188 - 7 = 187, which keep the apex on columns 6 to 193. The calls below try the last allowed
    // position and its outer neighbour at both ends.
    const int x0 = 6, w = 188, s = 7;
    EXPECT_EQ(f.model.ClampThumbX(-50), x0 - s + 1);
    EXPECT_EQ(f.model.ClampThumbX(x0 - s), x0 - s + 1);
    EXPECT_EQ(f.model.ClampThumbX(x0 - s + 1), x0 - s + 1);
    EXPECT_EQ(f.model.ClampThumbX(x0 + w - s), x0 + w - s);
    EXPECT_EQ(f.model.ClampThumbX(x0 + w - s + 1), x0 + w - s);
    EXPECT_EQ(f.model.ClampThumbX(1000), x0 + w - s);
}

TEST(SliderModelTest, AnEmptyRangeOrAOnePixelShaftKeepsTheApexAtTheStartAndTheValueAtTheMinimum)
{
    // With minimum equal to maximum, the fraction that places the thumb would have a zero divisor,
    // so this case needs an answer of its own.
    SliderFixture empty(40, 40, 40);
    EXPECT_EQ(empty.model.Layout().thumb.x, 6 - 7 + 1);
    EXPECT_EQ(empty.model.ValueForThumbX(100), 40);
    empty.Mouse(SliderMouse::kLeftDown, 150, 20);
    empty.Mouse(SliderMouse::kMotion, 180, 20);
    // The press and the motion both send an event although the value cannot leave 40. The
    // assertion stops the test here on a wrong count, before the second element is read.
    ASSERT_EQ(empty.owner.values.size(), 2u);
    EXPECT_EQ(empty.owner.values[1].value, 40);
    EXPECT_EQ(empty.model.Layout().thumb.x, 0);
    EXPECT_EQ(empty.model.BandColumns(), std::make_pair(0, 0));

    // Client 13 with thumb size 7: a shaft one pixel wide.
    SliderFixture narrow(0, 30, 100, kSliderPlain, 13);
    // 13 - 2 x 6 = 1. The scale of width minus 1 is then 0, the other zero divisor: every value
    // maps to the same thumb x, and a thumb x maps back to the minimum.
    ASSERT_EQ(narrow.model.Layout().shaft.width, 1);
    EXPECT_EQ(narrow.model.ThumbXForValue(100), 6 - 7 + 1);
    EXPECT_EQ(narrow.model.ValueForThumbX(0), 0);
}

TEST(SliderModelTest, LayoutPlacesEveryLookFromTheMeasuredExtents)
{
    // Label 40 x 12, value box 24 x 13 (text + 4, + 1), bitmap 16 x 20,
    // client width 200, thumb size 7, shaft height 2.
    struct Case {
        int style;
        bool bitmap;
        wxRect shaft, label, valueBox, image;
    };
    const Case cases[] = {
        {kSliderPlain, false, {6, 14, 188, 2}, {6, 1, 40, 12}, {172, 0, 24, 13}, {}},
        {kSliderCompact, false, {46, 6, 124, 2}, {0, 0, 40, 12}, {176, 0, 24, 13}, {}},
        {kSliderCheckbox, false, {6, 14, 188, 2}, {21, 0, 40, 12}, {172, 0, 24, 13}, {6, 2, 10, 10}},
        {kSliderSwatch, false, {42, 14, 152, 2}, {42, 1, 40, 12}, {172, 0, 24, 13}, {}},
        {kSliderBitmapLeft, true, {6, 22, 188, 2}, {26, 4, 40, 12}, {172, 0, 24, 13}, {6, 1, 16, 20}},
        {kSliderBitmapOnly, true, {27, 10, 154, 2}, {6, 1, 0, 0}, {172, 0, 24, 13}, {4, 0, 16, 20}},
        {kSliderBitmapLeft, false, {6, 14, 188, 2}, {6, 1, 40, 12}, {172, 0, 24, 13}, {}},  // plain without bitmap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << (c.bitmap ? " with bitmap" : ""));
        FakeSliderOwner owner;
        SliderModel model(owner, 0, 0, 100, c.style, c.bitmap, false, 7);
        SliderExtents e = Extents(200, c.style);
        // The last row asks for a bitmap look without a bitmap. Extents chooses by style and would
        // still supply a size, so it is cleared here to agree with the flag given to the
        // constructor.
        if (!c.bitmap)
            e.bitmap = wxSize();
        model.LayOut(e);
        const SliderLayout& l = model.Layout();
        EXPECT_EQ(l.shaft, c.shaft);
        EXPECT_EQ(l.label, c.label);
        EXPECT_EQ(l.valueBox, c.valueBox);
        // This Deflate changes its rectangle in place and the row is const, so a copy is shrunk.
        // One pixel goes from each side: 24 x 13 at 172, 0 becomes 22 x 11 at 173, 1.
        EXPECT_EQ(l.innerValueBox, wxRect(c.valueBox).Deflate(1));
        EXPECT_EQ(l.bitmap, c.image);
        // The thumb hangs directly below the 2-pixel shaft. It is 2 x 7 - 1 = 13 wide, and
        // starting 6 columns before the shaft puts its apex on the shaft's first column.
        EXPECT_EQ(l.thumb, wxRect(c.shaft.x - 6, c.shaft.y + 2, 13, 7)) << "at the minimum";
    }
}

TEST(SliderModelTest, CheckboxAndSwatchLooksPlaceTheirExtras)
{
    SliderFixture box(0, 0, 100, kSliderCheckbox);
    EXPECT_EQ(box.model.Layout().mark, wxRect(8, 1, 9, 9)) << "a pixel above and right of the box's corner";
    // The click area encloses both the box and its mark: the box covers x 6..15, y 2..11 and the
    // mark x 8..16, y 1..9, together 11 x 11 from 6, 1.
    EXPECT_EQ(box.model.Layout().click, wxRect(6, 1, 11, 11));
    SliderFixture swatch(0, 0, 100, kSliderSwatch);
    EXPECT_EQ(swatch.model.Layout().button, wxRect(0, 0, 18, 14));
    // The swatch starts 3 pixels after the 18-wide button, and another 3 pixels after its own 18
    // comes the shaft at 42.
    EXPECT_EQ(swatch.model.Layout().swatch, wxRect(21, 0, 18, 14));
}

TEST(SliderModelTest, BestSizeOfEveryLook)
{
    // T = 20 x 12: Ew 24, Eh2 14; L = 40 x 12; s = 7; H = 2.
    struct Case {
        int style;
        bool bitmap;
        wxSize best;
    };
    // The sums are left unadded so that each part can be traced; the plain look comes to 91 x 27.
    // The bitmap-only look expects the same size, so its 16 x 20 bitmap adds nothing, while the
    // bitmap-left look widens by it and has 21 in place of 14 in its height.
    const Case cases[] = {
        {kSliderPlain, false, {24 + 40 + 15 + 12, 14 + 7 + 2 + 4}},
        {kSliderBitmapOnly, true, {24 + 40 + 15 + 12, 14 + 7 + 2 + 4}},
        {kSliderCheckbox, false, {10 + 24 + 40 + 20 + 12, 14 + 7 + 2 + 4}},
        {kSliderBitmapLeft, true, {16 + 24 + 40 + 20 + 12, 21 + 7 + 2 + 4}},
        {kSliderCompact, false, {1 + 14 + 24 + 40 - 2, 7 + 7 + 2 + 3}},
        {kSliderSwatch, false, {7 + 24 + 40 + 15 + 41, 7 + 15 + 2 + 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        FakeSliderOwner owner;
        SliderModel model(owner, 0, 0, 100, c.style, c.bitmap, false, 7);
        // No LayOut call comes before this: the best size depends on the extents passed in and not
        // on an earlier layout.
        EXPECT_EQ(model.BestSize(Extents(200, c.style)), c.best);
    }
}

TEST(SliderModelTest, LabelWidthsAlignAColumnOfSliders)
{
    struct Case {
        int style;
        bool hasLabel;
        int lead, trail;
    };
    // These distances are not simply the shaft's x: the swatch look answers 0 although its shaft
    // starts at 42. The compact look depends on whether the label has a size, so it appears twice.
    const Case cases[] = {
        {kSliderPlain, true, 6, 6},  {kSliderCompact, true, 2, 2},  {kSliderCompact, false, 6, 2},
        {kSliderSwatch, true, 0, 6}, {kSliderCheckbox, true, 6, 6},
    };
    for (const Case& c : cases) {
        FakeSliderOwner owner;
        SliderModel model(owner, 0, 0, 100, c.style, false, false, 7);
        SliderExtents e = Extents();
        if (!c.hasLabel)
            e.label = wxSize();
        model.LayOut(e);
        // No expected distance is negative, so a result that is never written shows up as -1.
        int lead = -1, trail = -1;
        model.GetLabelWidths(&lead, &trail);
        EXPECT_EQ(lead, c.lead) << "style " << c.style;
        EXPECT_EQ(trail, c.trail) << "style " << c.style;
        // Either pointer may be null when the caller does not want that distance.
        model.GetLabelWidths(nullptr, nullptr);
    }
}

TEST(SliderModelTest, HitTestFindsEveryPart)
{
    SliderFixture plain;  // thumb at value 50: x 93..105, y 16..22
    SliderFixture box(0, 50, 100, kSliderCheckbox);
    SliderFixture swatch(0, 50, 100, kSliderSwatch);
    struct Case {
        SliderFixture* f;
        wxPoint point;
        int part;
    };
    // The thumb is tested with a margin of 3, making it x 90..108, y 13..25, so 90, 13 is its
    // outermost corner and beats the shaft. Points below the shaft count as empty and still start
    // a jump when pressed, while 30, 3 lies on the label and is no part at all in the plain look.
    const Case cases[] = {
        {&plain, {99, 18}, kSliderPartThumb}, {&plain, {90, 13}, kSliderPartThumb},  // grown by 3
        {&plain, {30, 14}, kSliderPartShaft}, {&plain, {180, 5}, kSliderPartValueBox},
        {&plain, {30, 30}, kSliderPartEmpty}, {&plain, {30, 3}, kSliderPartNone},
        {&box, {10, 5}, kSliderPartCheckbox}, {&box, {40, 5}, kSliderPartCheckbox},  // box, label
        {&box, {30, 14}, kSliderPartNone},                                           // unchecked: nothing else counts
        {&swatch, {5, 5}, kSliderPartButton}, {&swatch, {25, 5}, kSliderPartSwatch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.f->model.HitTest(c.point), c.part) << c.point.x << "," << c.point.y;
    // Enabling is asked at each hit test, so the same model now answers none for points that were
    // the thumb and the empty area a moment ago.
    plain.owner.enabled = false;
    EXPECT_EQ(plain.model.HitTest({99, 18}), kSliderPartNone);
    EXPECT_EQ(plain.model.HitTest({30, 30}), kSliderPartNone);
}

TEST(SliderModelTest, APressLeftOfTheShaftJumpsToTheMinimumAndDragsOn)
{
    struct Case {
        SliderMouse::Kind down, up;
        long button;
    };
    for (const Case& c : {Case{SliderMouse::kLeftDown, SliderMouse::kLeftUp, 0},
                          Case{SliderMouse::kRightDown, SliderMouse::kRightUp, kSliderRightButton}}) {
        SCOPED_TRACE(c.button ? "right button" : "left button");
        SliderFixture f;
        EXPECT_TRUE(f.Mouse(c.down, 1, 20, true));
        EXPECT_TRUE(f.owner.captured);
        EXPECT_EQ(f.model.Value(), 0);
        // The drag adds the pointer's travel since the press to the thumb's place after the jump:
        // 0 + (50 - 1) = 49. Moving the apex to the pointer itself would give offset 44 and value
        // 24.
        f.Mouse(SliderMouse::kMotion, 50, 25, true);   // apex 49: 49 / 187 x 100 = 26.2
        f.Mouse(SliderMouse::kMotion, 50, 30, false);  // no change, still an event
        // The other button's release does not end the drag.
        f.Mouse(c.up == SliderMouse::kLeftUp ? SliderMouse::kRightUp : SliderMouse::kLeftUp, 50, 30);
        f.Mouse(c.up, 50, 30);
        EXPECT_FALSE(f.owner.captured);
        // Four events: the jump, two motions and the closing release. Only the motions carry the
        // dragging bit, so a listener can tell the final value from the ones on the way. The
        // right-button bit stays set throughout a right drag.
        const std::vector<SentValue> expected = {{0, c.button, true},
                                                 {26, kSliderDragging | c.button, true},
                                                 {26, kSliderDragging | c.button, false},
                                                 {26, c.button, false}};
        EXPECT_EQ(f.owner.values, expected);
        EXPECT_EQ(f.owner.boxText, "26");
        EXPECT_EQ(f.model.PressedPart(), kSliderPartNone);
    }
}

TEST(SliderModelTest, DraggingTheThumbMovesItByThePointersTravelAndSnapsIt)
{
    SliderFixture f;  // apex at 99
    const wxPoint apex = f.Apex();
    f.Mouse(SliderMouse::kLeftDown, apex.x + 2, apex.y);  // grabbed right of the apex
    EXPECT_TRUE(f.owner.values.empty()) << "a press on the thumb sends nothing";
    // The proposed thumb x of 93 + 500 = 593 is cut to 187, the last position, which reads as the
    // maximum.
    f.Mouse(SliderMouse::kMotion, apex.x + 2 + 500, apex.y);
    EXPECT_EQ(f.model.Value(), 100);
    EXPECT_EQ(f.model.Layout().thumb.x, 6 + 187 - 6);
    f.Mouse(SliderMouse::kMotion, apex.x + 2 - 1000, apex.y);
    EXPECT_EQ(f.model.Value(), 0);
    f.model.CaptureLost();
    EXPECT_EQ(f.model.PressedPart(), kSliderPartNone);
    // Counted once the press has been forgotten, so the late release below must add nothing.
    const size_t sent = f.owner.values.size();
    f.Mouse(SliderMouse::kLeftUp, 10, 20);
    EXPECT_EQ(f.owner.values.size(), sent) << "a lost capture ends the drag without an event";
}

TEST(SliderModelTest, SetValueClampsAndSendsOnlyChanges)
{
    SliderFixture f;
    f.model.SetValue(50);
    EXPECT_TRUE(f.owner.values.empty());
    f.model.SetValue(1000);
    EXPECT_EQ(f.model.Value(), 100);
    f.model.SetValue(-3);
    EXPECT_EQ(f.model.Value(), 0);
    // The events carry the clamped values, not the requested 1000 and -3. No mouse button or drag
    // is involved, so the bits are 0.
    const std::vector<SentValue> expected = {{100, 0, false}, {0, 0, false}};
    EXPECT_EQ(f.owner.values, expected);
    EXPECT_EQ(f.owner.boxText, "0");
}

TEST(SliderModelTest, DoubleClickOnTheThumbRestoresTheResetText)
{
    using K = SliderMouse::Kind;
    struct Case {
        const char* name;
        wxString reset;
        bool firstOnShaft;  // the first click jumps instead of landing on the thumb
        bool secondPress;   // the toolkit delivers the second press before the double click
        int value;          // after the double click
        size_t eventsFromDouble;
    };
    const Case cases[] = {
        {"reset text", "50", false, false, 50, 1},
        {"reset text, second press first", "50", false, true, 50, 1},
        {"no reset text", "", false, false, 0, 0},
        {"after a jump", "50", true, false, 0, 0},
        {"after a jump, second press first", "50", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shaft rows start at 80, with the thumb far to the right, so that the first click at
        // x 6 makes it jump to 0. The thumb then lies under the pointer, and a second press at the
        // same spot does hit it, yet that must not count as a double click on the thumb.
        SliderFixture f(0, c.firstOnShaft ? 80 : 0, 100);
        if (!c.reset.empty()) {
            // This stores the text without moving the slider, as the later check for value 0
            // shows.
            ASSERT_TRUE(f.model.SetValueText(c.reset));
        }
        // Both clicks where the apex lies at value 0.
        const wxPoint at(6, c.firstOnShaft ? 14 : 18);
        f.Mouse(K::kLeftDown, at.x, at.y);
        f.Mouse(K::kLeftUp, at.x, at.y);
        ASSERT_EQ(f.model.Value(), 0);
        // Arming depends on where the first click began. It has to survive a second press that
        // arrives before the double click, and such a press must not create it after a jump.
        EXPECT_EQ(f.model.ThumbClickArmed(), !c.firstOnShaft);
        if (c.secondPress)
            f.Mouse(K::kLeftDown, at.x, at.y);
        // Taken right before the double click, so events from the earlier clicks do not enter the
        // difference.
        const size_t before = f.owner.values.size();
        f.Mouse(K::kLeftDouble, at.x, at.y);
        EXPECT_EQ(f.owner.values.size() - before, c.eventsFromDouble);
        f.Mouse(K::kLeftUp, at.x, at.y);
        EXPECT_EQ(f.model.Value(), c.value);
        EXPECT_FALSE(f.owner.captured);
    }
}

TEST(SliderModelTest, ARightClickOnTheThumbDoesNotArmTheDoubleClick)
{
    SliderFixture f(0, 0, 100);
    // With a reset text present, the missing arming is all that can keep the double click from
    // restoring 50.
    ASSERT_TRUE(f.model.SetValueText("50"));
    f.Mouse(SliderMouse::kRightDown, 6, 18);
    f.Mouse(SliderMouse::kRightUp, 6, 18);
    EXPECT_FALSE(f.model.ThumbClickArmed());
    EXPECT_FALSE(f.Mouse(SliderMouse::kLeftDouble, 6, 18));
    EXPECT_EQ(f.model.Value(), 0);
}

TEST(SliderModelTest, KeysStepPageAndJump)
{
    struct Case {
        int minimum, maximum, start;
        int code, modifiers;
        int value;
    };
    // A page is a tenth of the range, truncated: 255 / 10 gives 25, so 100 goes to 125 or 75, and
    // -100..100 gives 20. Steps past an end stop there, as 250 + 25 does at 255 and 5 - 10 at 0.
    const Case cases[] = {
        {0, 255, 100, WXK_PAGEUP, 0, 125},
        {0, 255, 100, WXK_PAGEDOWN, 0, 75},
        {0, 255, 250, WXK_PAGEUP, 0, 255},
        {0, 100, 5, WXK_LEFT, wxMOD_SHIFT, 0},
        {0, 100, 50, WXK_LEFT, wxMOD_SHIFT, 40},
        {0, 100, 50, WXK_DOWN, 0, 49},
        {0, 100, 50, WXK_RIGHT, 0, 51},
        {0, 100, 50, WXK_UP, wxMOD_SHIFT, 60},
        {0, 100, 50, WXK_HOME, 0, 0},
        {0, 100, 50, WXK_END, 0, 100},
        {-100, 100, 0, WXK_PAGEUP, 0, 20},
    };
    for (const Case& c : cases) {
        SliderFixture f(c.minimum, c.start, c.maximum);
        EXPECT_TRUE(f.model.HandleKey(c.code, c.modifiers));
        EXPECT_EQ(f.model.Value(), c.value) << "key " << c.code << " from " << c.start;
        if (c.value != c.start) {
            ASSERT_EQ(f.owner.values.size(), 1u);
            EXPECT_EQ(f.owner.values[0], (SentValue{c.value, 0, false}));
        }
    }
    SliderFixture f;
    EXPECT_FALSE(f.model.HandleKey('a', 0)) << "other keys pass on";
}

TEST(SliderModelTest, TabNavigatesEvenWhenTheSliderCannotBeUsed)
{
    SliderFixture f;
    f.owner.enabled = false;
    // Tab is handled before the check for usability; otherwise keyboard users could not leave a
    // disabled slider. Shift reverses the direction.
    EXPECT_TRUE(f.model.HandleKey(WXK_TAB, 0));
    EXPECT_TRUE(f.model.HandleKey(WXK_TAB, wxMOD_SHIFT));
    EXPECT_EQ(f.owner.navigation, (std::vector<bool>{true, false}));
    EXPECT_FALSE(f.model.HandleKey(WXK_RIGHT, 0));
    EXPECT_EQ(f.model.Value(), 50);
}

TEST(SliderModelTest, TheValueBoxTextIsReadByItsLeadingNumberAndClamped)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {{"7", 7},     {"", 0},   {"abc", 0},  {"12ab", 12},
                          {"500", 100}, {"-5", 0}, {"+30", 30}, {"50", 50}};
    for (const Case& c : cases) {
        SliderFixture f;
        // Imitates what the user has typed. The model must not write it back, or typing would be
        // disturbed: after "500" the value is 100 but the box still reads "500".
        f.owner.boxText = c.text;
        f.model.ValueTextChanged(c.text);
        EXPECT_EQ(f.model.Value(), c.value) << c.text;
        ASSERT_EQ(f.owner.values.size(), 1u) << "an event even when the value stays";
        EXPECT_EQ(f.owner.values[0], (SentValue{c.value, 0, false}));
        EXPECT_EQ(f.owner.boxText, c.text) << "the typed text is left alone";
        EXPECT_EQ(f.model.Layout().thumb.x, f.model.ThumbXForValue(c.value));
    }
    // Too many digits stop at the limits of int instead of wrapping, so clamping to the range
    // afterwards still ends at the correct side.
    EXPECT_EQ(LeadingNumber("99999999999999"), INT_MAX);
    EXPECT_EQ(LeadingNumber("-99999999999999"), INT_MIN);
}

TEST(SliderModelTest, ResetTextMustBeAWholeNumberInRange)
{
    SliderFixture f(-10, 0, 10);
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {{"5", true},    {"-10", true}, {"10", true}, {"+3", true},  {"11", false},
                          {"-11", false}, {"5x", false}, {"", false},  {" 5", false}, {"-", false}};
    // The rows share one model and their order matters: a refused text must leave the last
    // accepted one, "+3" by the end, exactly as it was typed.
    wxString kept = "";
    for (const Case& c : cases) {
        EXPECT_EQ(f.model.SetValueText(c.text), c.accepted) << c.text;
        if (c.accepted)
            kept = c.text;
        EXPECT_EQ(f.model.ResetText(), kept);
    }
}

TEST(SliderModelTest, AnUncheckedCheckboxSliderIgnoresKeysAndPressesButToggles)
{
    SliderFixture f(0, 50, 100, kSliderCheckbox);
    EXPECT_FALSE(f.model.HandleKey(WXK_RIGHT, 0));
    EXPECT_FALSE(f.Mouse(SliderMouse::kLeftDown, 30, 14));  // shaft
    f.Mouse(SliderMouse::kLeftUp, 30, 14);
    EXPECT_FALSE(f.Mouse(SliderMouse::kLeftDown, f.Apex().x, f.Apex().y));
    f.Mouse(SliderMouse::kLeftUp, f.Apex().x, f.Apex().y);
    // With the focus, a press in the value box would start editing on a usable slider, so only the
    // unchecked state holds it back here.
    f.owner.focus = true;
    EXPECT_FALSE(f.Mouse(SliderMouse::kLeftDown, 180, 5));  // value box
    f.Mouse(SliderMouse::kLeftUp, 180, 5);
    f.model.FocusFromKeyboard();
    EXPECT_FALSE(f.model.IsEditing());
    EXPECT_TRUE(f.owner.values.empty());

    EXPECT_TRUE(f.Mouse(SliderMouse::kLeftDown, 10, 5));
    f.Mouse(SliderMouse::kLeftUp, 10, 5);
    EXPECT_TRUE(f.model.IsChecked());
    EXPECT_TRUE(f.model.HandleKey(WXK_RIGHT, 0));
    EXPECT_EQ(f.model.Value(), 51);
    f.Mouse(SliderMouse::kLeftDown, 40, 5);  // the label toggles too
    f.Mouse(SliderMouse::kLeftUp, 40, 5);
    // Clicks by the user are reported, including the one that unchecks the box; SetChecked sends
    // no such event.
    EXPECT_EQ(f.owner.checkboxes, (std::vector<bool>{true, false}));
}

TEST(SliderModelTest, SwatchLookSendsButtonAndSwatchClicks)
{
    SliderFixture f(0, 50, 100, kSliderSwatch);
    f.Mouse(SliderMouse::kLeftDown, 5, 5);
    f.Mouse(SliderMouse::kLeftUp, 5, 5);
    f.Mouse(SliderMouse::kLeftDown, 25, 5);
    f.Mouse(SliderMouse::kLeftUp, 25, 5);
    // The button reports 0 and the swatch 1. Neither press reaches the shaft, so no value event
    // follows.
    EXPECT_EQ(f.owner.buttons, (std::vector<int>{0, 1}));
    EXPECT_TRUE(f.owner.values.empty());
}

TEST(SliderModelTest, EditingFollowsFocusAndPresses)
{
    SliderFixture f;
    f.owner.focus = true;
    f.model.FocusFromKeyboard();
    EXPECT_TRUE(f.model.IsEditing());
    EXPECT_TRUE(f.owner.editorActive);
    // Changed behind the model's back, as ValueTextChanged is not called; the value is still 50 at
    // this point.
    f.owner.boxText = "7";
    f.Mouse(SliderMouse::kLeftDown, 30, 30);  // outside the box: editing ends, the text is rewritten
    f.Mouse(SliderMouse::kLeftUp, 30, 30);
    EXPECT_FALSE(f.model.IsEditing());
    EXPECT_FALSE(f.owner.editorActive);
    // The press below the shaft also moved the thumb and sent events, so the count starts after
    // it.
    const size_t sent = f.owner.values.size();
    EXPECT_TRUE(f.Mouse(SliderMouse::kLeftDown, 180, 5));  // the box, with the focus
    EXPECT_TRUE(f.model.IsEditing());
    EXPECT_FALSE(f.owner.captured) << "no drag begins";
    EXPECT_EQ(f.owner.values.size(), sent);
    f.model.FocusLost();
    EXPECT_FALSE(f.model.IsEditing());
    EXPECT_EQ(f.owner.boxText, f.model.FormattedValue());
}

TEST(SliderModelTest, HoverFollowsThePointerOverTheValueBox)
{
    SliderFixture f;
    f.Mouse(SliderMouse::kMotion, 180, 5);
    EXPECT_TRUE(f.model.IsHovering());
    f.Mouse(SliderMouse::kMotion, 30, 30);
    EXPECT_FALSE(f.model.IsHovering());
    f.Mouse(SliderMouse::kMotion, 180, 5);
    // The point is still inside the box, so it is the kind of event that ends the hover, not the
    // position.
    f.Mouse(SliderMouse::kLeave, 180, 5);
    EXPECT_FALSE(f.model.IsHovering());
}

TEST(SliderModelTest, TheBandCoversTheProposedColumnsCutToTheShaft)
{
    struct Case {
        int minimum, maximum, proposedMin, proposedMax;
        bool show;
        std::pair<int, int> columns;
    };
    // The band scales by the full width of 188, not by 187 as the thumb does, and is cut in pixels
    // after scaling. For 90..150 it starts at 169 and is cut to the 188 - 169 = 19 columns left;
    // cutting the values to 90..100 first would give 18. A reversed pair shows nothing, unlike the
    // slider's own range, which is put in order.
    const Case cases[] = {
        {0, 100, 25, 75, true, {47, 94}},  // 188 x 25 / 100, 50 x 188 / 100
        {0, 100, 25, 75, false, {0, 0}},    {0, 100, -50, 50, true, {0, 94}},
        {0, 100, 90, 150, true, {169, 19}}, {0, 100, 60, 40, true, {0, 0}},
    };
    for (const Case& c : cases) {
        SliderFixture f(c.minimum, 0, c.maximum);
        f.model.SetProposedRange(c.show, c.proposedMin, c.proposedMax);
        EXPECT_EQ(f.model.BandColumns(), c.columns) << c.proposedMin << ".." << c.proposedMax;
    }
}

}  // namespace

}  // namespace fxsuite
