/*
 * Holds a list of child controls and passes events on to them. A button press goes through
 * RouteMouse, which finds the child under the pointer, captures it and moves the focus; later
 * moves and the release then go to the captured child until OnButtonUp lets it go. Keys go to the
 * focused child, and the focus handlers walk the children by tab order. One vector serves hit
 * testing from the front and painting from the back, so its order decides both. captured and
 * focused are plain pointers to children and must be cleared before a child is deleted.
 */
#include "SkinPanel.h"

#include <algorithm>

namespace singlefx {
namespace {

// The cast is unchecked. It holds because the handlers using it are installed only by the
// SkinPanel constructor.
SkinPanel* AsPanel(SkinControl* control) { return static_cast<SkinPanel*>(control); }

// This and the two functions below fit virtual methods to the handler table's signature, so an
// override in a derived panel is still reached.
int32_t NextFocusHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code)
{
    return AsPanel(c)->OnNextFocus(x, y, d, code);
}
int32_t PanelFocusGainedHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code)
{
    return AsPanel(c)->OnFocusGained(x, y, d, code);
}
int32_t PanelFocusLostHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code)
{
    return AsPanel(c)->OnFocusLost(x, y, d, code);
}

}  // namespace

SkinPanel::SkinPanel(const SkinPlace& place) : SkinControl(place)
{
    handlers[kSkinFocusLost] = PanelFocusLostHandler;
    handlers[kSkinFocusGained] = PanelFocusGainedHandler;
    handlers[kSkinNextFocus] = NextFocusHandler;
}

SkinPanel::~SkinPanel() { DeleteOwnedChildren(); }

void SkinPanel::DeleteOwnedChildren()
{
    std::vector<SkinChildNode> kept;
    std::vector<SkinChildNode> nodes;
    // The list is emptied before any child is deleted, so a destructor that calls RemoveChild
    // finds nothing and cannot disturb the loop below.
    nodes.swap(children_);
    // Cleared even when the child is unowned and stays listed: after a reset nothing is captured
    // or focused.
    captured = nullptr;
    focused = nullptr;
    for (const SkinChildNode& node : nodes) {
        if ((node.child->flags & kSkinOwned) != 0)
            delete node.child;
        else
            kept.push_back(node);
    }
    // A child's destructor may have added to the list meanwhile; keep that.
    kept.insert(kept.end(), children_.begin(), children_.end());
    children_.swap(kept);
}

void SkinPanel::Reset()
{
    DeleteOwnedChildren();
    SkinControl::Reset();
}

int32_t SkinPanel::Broadcast(int32_t ex, int32_t ey, void* data, int32_t code)
{
    int32_t result = 0;
    // Counts an index down instead of holding iterators, which a handler that adds or removes
    // children would invalidate.
    for (size_t i = children_.size(); i > 0; --i) {
        if (i > children_.size())
            continue;  // a handler shrank the list
        result |= Dispatch(children_[i - 1].child, ex, ey, data, code);
    }
    return result;
}

int32_t SkinPanel::OnPaint(int32_t ex, int32_t ey, void* data, int32_t code)
{
    int32_t result = 0;
    const int32_t originX = WrapAdd(ex, x);
    const int32_t originY = WrapAdd(ey, y);
    // From back to front, so the front child ends up on top where children overlap.
    for (size_t i = children_.size(); i > 0; --i) {
        if (i > children_.size())
            continue;
        SkinControl* child = children_[i - 1].child;
        if ((child->flags & kSkinActive) != 0 && child->dirty != 0)
            result |= child->OnPaint(originX, originY, data, code);
    }
    // Clears the mark on inactive children too, although the loop above did not paint them.
    for (const SkinChildNode& node : children_)
        node.child->dirty = 0;
    dirty = 0;
    return result;
}

int32_t SkinPanel::OnInvalidate(int32_t ex, int32_t ey, void* data, int32_t code)
{
    int32_t result = Broadcast(ex, ey, data, code);
    // When a child reports that the rectangle lies inside it, the panel does not mark itself and
    // only that child needs painting.
    if ((result & kSkinRectInside) == 0)
        result |= SkinControl::OnInvalidate(ex, ey, data, code);
    return result;
}

int32_t SkinPanel::OnKey(int32_t ex, int32_t ey, void* data, int32_t code)
{
    if (code != kSkinKeyChar && code != kSkinKey)
        return 0;
    return focused != nullptr ? Dispatch(focused, ex, ey, data, code) : 0;
}

int32_t SkinPanel::OnOther(int32_t ex, int32_t ey, void* data, int32_t code) { return Broadcast(ex, ey, data, code); }

int32_t SkinPanel::RouteMouse(int32_t ex, int32_t ey, void* data, int32_t code)
{
    SkinControl* hit = ChildAt(ex, ey);
    if (hit == nullptr)
        return 0;
    RaiseChild(hit);
    int32_t result = 0;
    if (code == kSkinLeftDown) {
        captured = hit;
        if (focused != nullptr && focused != hit) {
            SkinControl* previous = focused;
            // Cleared before the dispatch, so a handler looking at the panel finds no focused
            // child. After a press on an unfocusable child it stays null.
            focused = nullptr;
            result |= Dispatch(previous, 0, 0, nullptr, kSkinFocusLost);
        }
        if ((hit->flags & kSkinFocusable) != 0 && hit != focused) {
            focused = hit;
            result |= Dispatch(hit, 0, 0, nullptr, kSkinFocusGained);
        }
    } else if (code == kSkinRightDown) {
        captured = hit;
    } else if (code == kSkinLeftUp || code == kSkinRightUp) {
        captured = nullptr;
    }
    // The focus handlers above may have taken the child away.
    if (std::none_of(children_.begin(), children_.end(),
                     [hit](const SkinChildNode& node) { return node.child == hit; }))
        return result;
    // ChildAt already required this flag, but a focus handler may have switched the child off
    // since.
    if ((hit->flags & kSkinActive) != 0)
        result |= Dispatch(hit, WrapSub(ex, x), WrapSub(ey, y), data, code);
    return result;
}

int32_t SkinPanel::OnMouseMove(int32_t ex, int32_t ey, void* data, int32_t code)
{
    if (captured != nullptr)
        return Dispatch(captured, WrapSub(ex, x), WrapSub(ey, y), data, code);
    return RouteMouse(ex, ey, data, code);
}

int32_t SkinPanel::OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code)
{
    if (captured == nullptr)
        return 0;
    const int32_t result = Dispatch(captured, WrapSub(ex, x), WrapSub(ey, y), data, code);
    // Cleared after the dispatch: the handler still sees the capture, and one that it sets itself
    // does not outlive this release.
    captured = nullptr;
    return result;
}

int32_t SkinPanel::OnButtonDown(int32_t ex, int32_t ey, void* data, int32_t code)
{
    return RouteMouse(ex, ey, data, code);
}

int32_t SkinPanel::AddChild(SkinControl* child)
{
    if (child == nullptr)
        return 0;
    // Orders are given out when a child is added: a focusable, a plain and another focusable child
    // get 1, 0 and 2. The flag must be set by then, since NextFocusable does not advance to a
    // child whose order is 0.
    const int32_t order = (child->flags & kSkinFocusable) != 0 ? MaxTabOrder() + 1 : 0;
    children_.push_back({child, order});
    return 1;
}

int32_t SkinPanel::RemoveChild(SkinControl* child)
{
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [child](const SkinChildNode& node) { return node.child == child; });
    if (it == children_.end())
        return 0;
    // Taken off the list and out of captured and focused before the delete, so the child's
    // destructor runs with no trace of it left in the panel.
    children_.erase(it);
    // Never keep a capture or focus on a child that left the panel.
    if (captured == child)
        captured = nullptr;
    if (focused == child)
        focused = nullptr;
    if ((child->flags & kSkinOwned) != 0)
        delete child;
    return 1;
}

SkinControl* SkinPanel::ChildAt(int32_t px, int32_t py) const
{
    // px and py are in the parent's frame, while the children's positions are relative to the
    // panel.
    const int32_t localX = WrapSub(px, x);
    const int32_t localY = WrapSub(py, y);
    for (const SkinChildNode& node : children_)
        if ((node.child->flags & kSkinActive) != 0 && HitTest(node.child, localX, localY))
            return node.child;
    return nullptr;
}

SkinChildNode* SkinPanel::RaiseChild(SkinControl* child)
{
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [child](const SkinChildNode& node) { return node.child == child; });
    if (it == children_.end() || (child->flags & kSkinRaise) == 0)
        return nullptr;
    // Brings the child to the front and keeps the others in sequence: A B C with C raised becomes
    // C A B. The returned pointer is valid only until the list changes again.
    std::rotate(children_.begin(), it, it + 1);
    return &children_.front();
}

SkinControl* SkinPanel::FirstChild() const { return children_.empty() ? nullptr : children_.front().child; }

// Gives 0 for a child that is not listed as well as for one added without kSkinFocusable.
int32_t SkinPanel::TabOrderOf(const SkinControl* child) const
{
    for (const SkinChildNode& node : children_)
        if (node.child == child)
            return node.tabOrder;
    return 0;
}

int32_t SkinPanel::MaxTabOrder() const
{
    int32_t largest = 0;
    for (const SkinChildNode& node : children_)
        largest = std::max(largest, node.tabOrder);
    return largest;
}

// order goes in as the place to search from and comes out as the order found. The first pass takes
// the smallest order above it among focusable children.
SkinControl* SkinPanel::NextFocusable(int32_t& order) const
{
    const SkinChildNode* best = nullptr;
    for (const SkinChildNode& node : children_)
        if ((node.child->flags & kSkinFocusable) != 0 && node.tabOrder > order &&
            (best == nullptr || node.tabOrder < best->tabOrder))
            best = &node;
    // The wrap does not test kSkinFocusable, so it can return a plain child with order 0. Callers
    // must check the flag, or that the order has grown.
    if (best == nullptr) {
        // Nothing further: the smallest order of all, the front winning ties.
        for (const SkinChildNode& node : children_)
            if (best == nullptr || node.tabOrder < best->tabOrder)
                best = &node;
    }
    order = best != nullptr ? best->tabOrder : 0;
    return best != nullptr ? best->child : nullptr;
}

int32_t SkinPanel::OnFocusGained(int32_t, int32_t, void*, int32_t)
{
    int32_t order = 0;
    SkinControl* next = NextFocusable(order);
    // Focus goes only to a control that takes it.
    if (next == nullptr || (next->flags & kSkinFocusable) == 0)
        return 0;
    focused = next;
    return Dispatch(next, 0, 0, nullptr, kSkinFocusGained);
}

int32_t SkinPanel::OnFocusLost(int32_t, int32_t, void*, int32_t)
{
    if (focused == nullptr)
        return 0;
    SkinControl* leaving = focused;
    // Unlike in RouteMouse, focused is cleared only after the child has handled the loss.
    const int32_t result = Dispatch(leaving, 0, 0, nullptr, kSkinFocusLost);
    focused = nullptr;
    return result | kSkinFocusReleased;
}

int32_t SkinPanel::OnNextFocus(int32_t, int32_t, void*, int32_t)
{
    if (focused != nullptr) {
        SkinControl* current = focused;
        int32_t result = Dispatch(current, 0, 0, nullptr, kSkinNextFocus);
        // The focused child may be a panel itself. If it moved the focus among its own children,
        // this level has nothing to change.
        if ((result & kSkinFocusMoved) != 0)
            return result;
        result |= Dispatch(current, 0, 0, nullptr, kSkinFocusLost);
        const int32_t left = TabOrderOf(current);
        int32_t order = left;
        SkinControl* next = NextFocusable(order);
        // An order that did not grow means the search wrapped: leaving 3 of 1, 2, 3 comes back
        // with 1. The panel then gives up the focus and answers without kSkinFocusMoved, so a
        // panel around it moves on to its own next child.
        if (order <= left || next == nullptr) {
            focused = nullptr;
            return result & ~kSkinFocusMoved;
        }
        focused = next;
        result |= Dispatch(next, 0, 0, nullptr, kSkinFocusGained);
        return result | kSkinFocusMoved;
    }
    int32_t order = 0;
    SkinControl* next = NextFocusable(order);
    if (next == nullptr || (next->flags & kSkinFocusable) == 0)
        return 0;
    focused = next;
    return Dispatch(next, 0, 0, nullptr, kSkinFocusGained) | kSkinFocusMoved;
}

}  // namespace singlefx
