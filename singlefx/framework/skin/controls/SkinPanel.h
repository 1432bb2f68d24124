// A control that holds others: routes pointer events to the child under
// the pointer (or the captured one), keys to the focused child, paints its
// dirty children and keeps the tab order. The front of the list wins hit
// tests and is painted last.
#pragma once

#include <vector>

#include "SkinControl.h"

namespace singlefx {

struct SkinChildNode {
    SkinControl* child;
    int32_t tabOrder;  // 0 for a child that is not focusable
};

class SkinPanel : public SkinControl {
public:
    explicit SkinPanel(const SkinPlace& place);
    ~SkinPanel() override;

    // Deletes the owned children, keeps the others, then the base reset.
    void Reset() override;
    int32_t OnPaint(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnKey(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnMouseMove(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonDown(int32_t ex, int32_t ey, void* data, int32_t code) override;
    // Broadcast of every code without a handler of its own.
    int32_t OnOther(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnInvalidate(int32_t ex, int32_t ey, void* data, int32_t code) override;

    virtual int32_t RouteMouse(int32_t ex, int32_t ey, void* data, int32_t code);
    virtual int32_t OnFocusLost(int32_t ex, int32_t ey, void* data, int32_t code);
    virtual int32_t OnFocusGained(int32_t ex, int32_t ey, void* data, int32_t code);
    virtual int32_t OnNextFocus(int32_t ex, int32_t ey, void* data, int32_t code);

    int32_t AddChild(SkinControl* child);
    // 1 when the child was in the list (an owned child is deleted), else 0.
    int32_t RemoveChild(SkinControl* child);
    SkinControl* ChildAt(int32_t px, int32_t py) const;
    // Moves a child with kSkinRaise to the front; null when nothing moved.
    SkinChildNode* RaiseChild(SkinControl* child);
    SkinControl* FirstChild() const;
    int32_t TabOrderOf(const SkinControl* child) const;
    int32_t MaxTabOrder() const;
    SkinControl* NextFocusable(int32_t& order) const;

    const std::vector<SkinChildNode>& Children() const { return children_; }

    SkinControl* captured = nullptr;
    SkinControl* focused = nullptr;

protected:
    // Dispatches to every child, last-added first, and ors the results.
    int32_t Broadcast(int32_t ex, int32_t ey, void* data, int32_t code);

private:
    void DeleteOwnedChildren();

    std::vector<SkinChildNode> children_;
};

}  // namespace singlefx
