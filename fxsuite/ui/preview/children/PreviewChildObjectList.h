// The children drawn over one preview, and the listeners told of each change
// to them.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

namespace fxsuite {

class PreviewChildEvent;
class PreviewChildObject;
class PreviewUpdateListener;

// Owns the children drawn over a preview and tells its listeners, in the
// order they were added, of every change: one event per notification, seen
// by every listener, sent with the list's lock released.
//
// The lock keeps children from being added or removed while a walk over
// them is in progress. It is re-entrant: a walk that holds it may change a
// child's state, and the listeners told of that may take it again.
class PreviewChildObjectList {
public:
    using Children = std::list<PreviewChildObject*>;

    PreviewChildObjectList(int32_t id, const wxString& name);
    // Deletes the children (none of them sends "removed"), not the listeners.
    ~PreviewChildObjectList();
    PreviewChildObjectList(const PreviewChildObjectList&) = delete;
    PreviewChildObjectList& operator=(const PreviewChildObjectList&) = delete;

    // Appends; a child without owner list gets this one. Sends "added".
    void AddChild(PreviewChildObject* child);
    // Takes the child out without deleting it (it keeps its owner). Sends
    // "removed"; nothing for a child that is not here.
    void RemoveChild(PreviewChildObject* child);
    // "change finished" with `value` when `command`, else "update" with flag and value.
    void NotifyChange(PreviewChildObject* child, const wxRect& rect, uint8_t flag, bool command, int32_t value);
    // "selected" or "deselected"; nothing for a child that is not here.
    void NotifySelect(PreviewChildObject* child, const wxRect& rect, bool selected);
    void NotifyValue(PreviewChildObject* child, const wxString& name, double value, int32_t index);

    void AddListener(PreviewUpdateListener* listener);
    void RemoveListener(PreviewUpdateListener* listener);

    // The shown flag of every child; no event.
    void SetAllFlag(bool shown);
    void ClearAllFlag() { SetAllFlag(false); }

    // Around a walk over the children.
    bool Lock();
    void Unlock();
    Children::iterator Begin() { return children_.begin(); }
    Children::iterator End() { return children_.end(); }
    bool Contains(const PreviewChildObject* child);
    size_t GetCount() const { return children_.size(); }

    int32_t GetId() const { return id_; }
    const wxString& GetName() const { return name_; }

private:
    // Hands one event to every listener, then deletes it.
    void Send(std::unique_ptr<PreviewChildEvent> event, PreviewChildObject* child, const wxRect& rect);

    Children children_;
    std::vector<PreviewUpdateListener*> listeners_;
    std::recursive_mutex mutex_;
    int32_t id_;
    wxString name_;
};

}  // namespace fxsuite
