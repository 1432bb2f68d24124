/*
 * Exercises the panel through Dispatch and its public methods, mostly with probe controls that
 * record the events they receive. The groups cover ownership and tab order, pointer routing with
 * capture, focus changes, and painting on a headless canvas. Most children live on the stack
 * without kSkinOwned, so the panel must leave them alone; those made with new carry the flag and
 * are deleted by the panel.
 */
#include "SkinPanel.h"

#include <gtest/gtest.h>

#include "HeadlessDialogFixture.h"
#include "SkinBitmap.h"

namespace singlefx {
namespace {

// Tells the test when it is deleted.
class Tracked : public ProbeControl {
public:
    Tracked(int32_t x, int32_t y, uint32_t flags, SkinControl* parent, int* deaths)
        : ProbeControl(x, y, 10, 10, flags, parent), deaths_(deaths)
    {
    }
    // Counts every deletion, whether it came from RemoveChild, from Reset or from the end of a
    // scope.
    ~Tracked() override { ++*deaths_; }

private:
    int* deaths_;
};

TEST(SkinPanelChildren, OwnedChildrenDieWithThePanelOthersSurvive)
{
    // Declared before kept, whose destructor still adds to it when the test ends.
    int deaths = 0;
    Tracked kept(0, 0, kSkinActive, nullptr, &deaths);
    {
        SkinPanel panel({.width = 100, .height = 100, .flags = kSkinActive});
        panel.AddChild(new Tracked(0, 0, kSkinActive | kSkinOwned, &panel, &deaths));
        panel.AddChild(&kept);
        auto* removed = new Tracked(0, 0, kSkinActive | kSkinOwned, &panel, &deaths);
        panel.AddChild(removed);
        EXPECT_EQ(panel.RemoveChild(removed), 1);
        EXPECT_EQ(deaths, 1);
        // The child is already deleted here. The call is still valid because RemoveChild only
        // compares the pointer until it finds a match.
        EXPECT_EQ(panel.RemoveChild(removed), 0);
        panel.Reset();
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(panel.Children().size(), 1u);  // the unowned child stays listed
    }
    // The panel's destructor has run by now, and the count is unchanged because only the unowned
    // child was left in the list.
    EXPECT_EQ(deaths, 2);
}

TEST(SkinPanelChildren, TabOrdersAndNextFocusable)
{
    ProbeControl plain(0, 0, 5, 5, kSkinActive, nullptr);
    ProbeControl a(0, 0, 5, 5, kSkinActive | kSkinFocusable, nullptr);
    ProbeControl b(0, 0, 5, 5, kSkinActive | kSkinFocusable, nullptr);
    ProbeControl c(0, 0, 5, 5, kSkinActive | kSkinFocusable, nullptr);
    SkinPanel panel({.width = 100, .height = 100, .flags = kSkinActive});
    // Starts at 5 to show that an empty panel sets the order back to 0.
    int32_t order = 5;
    EXPECT_EQ(panel.NextFocusable(order), nullptr);
    EXPECT_EQ(order, 0);
    EXPECT_EQ(panel.MaxTabOrder(), 0);
    // plain goes in between a and b to show that an unfocusable child uses up no tab order.
    for (SkinControl* child : {static_cast<SkinControl*>(&a), static_cast<SkinControl*>(&plain),
                               static_cast<SkinControl*>(&b), static_cast<SkinControl*>(&c)})
        panel.AddChild(child);
    EXPECT_EQ(panel.TabOrderOf(&a), 1);
    EXPECT_EQ(panel.TabOrderOf(&plain), 0);
    EXPECT_EQ(panel.TabOrderOf(&b), 2);
    EXPECT_EQ(panel.TabOrderOf(&c), 3);
    EXPECT_EQ(panel.MaxTabOrder(), 3);
    struct Case {
        int32_t from;
        SkinControl* next;
        int32_t order;
    };
    // From 3 there is nothing further, so the search wraps to the smallest order of all. That is
    // plain with 0, although it cannot take the focus.
    const Case cases[] = {{0, &a, 1}, {1, &b, 2}, {2, &c, 3}, {3, &plain, 0}};
    for (const Case& k : cases) {
        order = k.from;
        EXPECT_EQ(panel.NextFocusable(order), k.next) << k.from;
        EXPECT_EQ(order, k.order);
    }
}

TEST(SkinPanelRouting, FrontChildWinsAndRaisedChildComesFirst)
{
    ProbeControl first(0, 0, 50, 50, kSkinActive, nullptr);
    ProbeControl raised(20, 20, 50, 50, kSkinActive | kSkinRaise, nullptr);
    ProbeControl hidden(0, 0, 100, 100, 0, nullptr);
    SkinPanel panel({.x = 10, .y = 10, .width = 100, .height = 100, .flags = kSkinActive});
    panel.AddChild(&hidden);
    panel.AddChild(&first);
    panel.AddChild(&raised);
    // In the parent's frame: the panel's own position is taken off.
    EXPECT_EQ(panel.ChildAt(40, 40), &first);
    // (65, 65) inside the panel is beyond first, which ends at 50, but within raised, which spans
    // 20 to 70.
    EXPECT_EQ(panel.ChildAt(75, 75), &raised);
    EXPECT_EQ(panel.ChildAt(12, 12), &first);  // an inactive child is out of reach
    // first has no kSkinRaise, so the list stays as it is.
    EXPECT_EQ(panel.RaiseChild(&first), nullptr);
    Dispatch(&panel, 75, 75, nullptr, kSkinMouseMove);
    EXPECT_EQ(panel.FirstChild(), &raised);
    // The same point as before now finds raised, because the mouse move brought it to the front.
    EXPECT_EQ(panel.ChildAt(40, 40), &raised);
    ASSERT_EQ(raised.events.size(), 1u);
    EXPECT_EQ(raised.events[0].x, 65);  // translated into the panel's frame
    EXPECT_EQ(raised.events[0].y, 65);
}

TEST(SkinPanelRouting, CaptureHoldsFromPressToRelease)
{
    ProbeControl a(0, 0, 20, 20, kSkinActive, nullptr);
    ProbeControl b(50, 50, 20, 20, kSkinActive, nullptr);
    SkinPanel panel({.width = 100, .height = 100, .flags = kSkinActive});
    panel.AddChild(&a);
    panel.AddChild(&b);
    Dispatch(&panel, 5, 5, nullptr, kSkinLeftDown);
    EXPECT_EQ(panel.captured, &a);
    // (60, 60) lies over b, yet the move and the release must both reach a, where the press began.
    Dispatch(&panel, 60, 60, nullptr, kSkinMouseMove);
    Dispatch(&panel, 60, 60, nullptr, kSkinLeftUp);
    EXPECT_EQ(panel.captured, nullptr);
    EXPECT_EQ(a.Count(kSkinMouseMove), 1);
    EXPECT_EQ(a.Count(kSkinLeftUp), 1);
    EXPECT_TRUE(b.events.empty());
    // A release without capture is not routed by position.
    EXPECT_EQ(Dispatch(&panel, 60, 60, nullptr, kSkinLeftUp), 0);
    EXPECT_TRUE(b.events.empty());
    // The right button captures too.
    Dispatch(&panel, 55, 55, nullptr, kSkinRightDown);
    EXPECT_EQ(panel.captured, &b);
}

TEST(SkinPanelRouting, RemovingTheCapturedOrFocusedChildForgetsIt)
{
    SkinPanel panel({.width = 100, .height = 100, .flags = kSkinActive});
    auto* child = new ProbeControl(0, 0, 20, 20, kSkinActive | kSkinOwned | kSkinFocusable, &panel);
    panel.AddChild(child);
    Dispatch(&panel, 5, 5, nullptr, kSkinLeftDown);
    EXPECT_EQ(panel.captured, child);
    EXPECT_EQ(panel.focused, child);
    panel.RemoveChild(child);
    EXPECT_EQ(panel.captured, nullptr);
    EXPECT_EQ(panel.focused, nullptr);
    // The list is empty and nothing is captured, so the move must end without touching the deleted
    // child.
    EXPECT_EQ(Dispatch(&panel, 5, 5, nullptr, kSkinMouseMove), 0);
}

TEST(SkinPanelFocus, PressMovesTheFocusAndOthersOnlyUnfocus)
{
    ProbeControl a(0, 0, 20, 20, kSkinActive | kSkinFocusable, nullptr);
    ProbeControl b(30, 0, 20, 20, kSkinActive | kSkinFocusable, nullptr);
    ProbeControl plain(60, 0, 20, 20, kSkinActive, nullptr);
    SkinPanel panel({.width = 100, .height = 100, .flags = kSkinActive});
    panel.AddChild(&a);
    panel.AddChild(&b);
    panel.AddChild(&plain);
    Dispatch(&panel, 5, 5, nullptr, kSkinLeftDown);
    EXPECT_EQ(panel.focused, &a);
    Dispatch(&panel, 35, 5, nullptr, kSkinLeftDown);
    EXPECT_EQ(panel.focused, &b);
    // The press on b first sends the loss to a, and exactly once.
    EXPECT_EQ(a.Count(kSkinFocusLost), 1);
    Dispatch(&panel, 65, 5, nullptr, kSkinLeftDown);
    // plain cannot take the focus, so the press takes it from b and gives it to nobody.
    EXPECT_EQ(panel.focused, nullptr);
    EXPECT_EQ(b.Count(kSkinFocusLost), 1);
    // Keys go to the focused child only.
    uint32_t cell = '1';
    // Returns 0 because the press on plain left no child focused.
    EXPECT_EQ(Dispatch(&panel, 0, 0, &cell, kSkinKey), 0);
    Dispatch(&panel, 5, 5, nullptr, kSkinLeftDown);
    Dispatch(&panel, 0, 0, &cell, kSkinKey);
    EXPECT_EQ(a.Count(kSkinKey), 1);
    // The child's own answer, 1, is combined with the flag that tells the caller the panel let go
    // of the focus.
    EXPECT_EQ(Dispatch(&panel, 0, 0, nullptr, kSkinFocusLost), 1 | kSkinFocusReleased);
}

TEST(SkinPanelFocus, NextFocusWithoutFocusableChildrenFocusesNothing)
{
    ProbeControl plain(0, 0, 20, 20, kSkinActive, nullptr);
    SkinPanel panel({.width = 100, .height = 100, .flags = kSkinActive});
    panel.AddChild(&plain);
    // The search wraps round to plain, and the check of kSkinFocusable then turns it down. The
    // next line takes the same path through OnFocusGained.
    EXPECT_EQ(Dispatch(&panel, 0, 0, nullptr, kSkinNextFocus), 0);
    EXPECT_EQ(Dispatch(&panel, 0, 0, nullptr, kSkinFocusGained), 0);
    EXPECT_EQ(panel.focused, nullptr);
    EXPECT_TRUE(plain.events.empty());
}

class SkinPanelPaint : public HeadlessDialogFixture {};

TEST_F(SkinPanelPaint, FrontChildIsPaintedLastAndOnlyDirtyChildrenPaint)
{
    platform.DefineTemplate("CANVAS", 100, 100);
    platform.AddBitmap("RED", RasterImage(40, 40, Rgb(255, 0, 0)));
    platform.AddBitmap("BLUE", RasterImage(40, 40, Rgb(0, 0, 255)));
    const HWindow target = platform.CreateDialogParam(
        "CANVAS", nullptr, [](HWindow, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; }, nullptr);
    const HBitmap red = platform.LoadBitmap("RED");
    const HBitmap blue = platform.LoadBitmap("BLUE");
    SkinBitmap first({.width = 40, .height = 40, .flags = kSkinActive}, red, nullptr);
    SkinBitmap second({.x = 20, .y = 20, .width = 40, .height = 40, .flags = kSkinActive}, blue, nullptr);
    SkinPanel panel({.width = 100, .height = 100, .flags = kSkinActive});
    panel.AddChild(&first);
    panel.AddChild(&second);
    // Covers the whole panel, so both bitmaps become dirty and the first paint draws them both.
    SkinRect all = MakeSkinRect(0, 0, 100, 100);
    Dispatch(&panel, 0, 0, &all, kSkinInvalidate);
    Dispatch(&panel, 0, 0, target, kSkinPaint);
    RasterImage& image = platform.CanvasOf(target)->Image();
    // The bitmaps overlap from 20 to 40. red belongs to the first child, which is at the front and
    // so is painted last.
    EXPECT_EQ(image.Pixel(30, 30), Rgb(255, 0, 0));  // first added is on top
    EXPECT_EQ(image.Pixel(50, 50), Rgb(0, 0, 255));
    EXPECT_EQ(first.dirty, 0);
    EXPECT_EQ(second.dirty, 0);
    // Drops the blits of the first paint, so that the count below covers only the second one.
    platform.CanvasOf(target)->ClearLog();
    // Lies within the second bitmap, which spans 20 to 60, and outside the first, which ends at
    // 40.
    SkinRect inside = MakeSkinRect(45, 45, 50, 50);
    EXPECT_EQ(Dispatch(&panel, 0, 0, &inside, kSkinInvalidate), kSkinRectInside);
    // The panel stays clean because a child already reported the rectangle as inside it.
    EXPECT_EQ(panel.dirty, 0);
    Dispatch(&panel, 0, 0, target, kSkinPaint);
    ASSERT_EQ(platform.CanvasOf(target)->Blits().size(), 1u);
    EXPECT_EQ(platform.CanvasOf(target)->Blits()[0].bitmap, blue);
    platform.DeleteBitmap(red);
    platform.DeleteBitmap(blue);
}

}  // namespace
}  // namespace singlefx
