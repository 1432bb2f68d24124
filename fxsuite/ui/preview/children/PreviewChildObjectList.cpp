/*
 * Keeps the children of one preview and turns each change to them into an event for the listeners.
 * Adding and removing alter the list under the lock and send the event after releasing it. A
 * caller that holds Lock around a walk still holds it while events caused by that walk are sent,
 * which works on the same thread because the mutex is recursive.
 */
#include "PreviewChildObjectList.h"

#include <algorithm>

#include "PreviewChildEvent.h"
#include "PreviewChildObject.h"
#include "PreviewUpdateListener.h"

namespace fxsuite {

namespace {

// Goes with events that concern no particular area; select listeners read it as "not made with the
// mouse".
const wxRect kNoRect(0, 0, 0, 0);

}  // namespace

PreviewChildObjectList::PreviewChildObjectList(int32_t id, const wxString& name) : id_(id), name_(name) {}

PreviewChildObjectList::~PreviewChildObjectList()
{
    // Deleting a child that this list owns calls RemoveChild, which takes the mutex a second time
    // on this thread.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Each child is unlisted before it is deleted, so its destructor finds
    // nothing to remove and no listener hears of it.
    while (!children_.empty()) {
        PreviewChildObject* child = children_.front();
        children_.pop_front();
        delete child;
    }
}

void PreviewChildObjectList::AddChild(PreviewChildObject* child)
{
    if (!child)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        children_.push_back(child);
        // A child that already has an owner keeps it, and its notifications go on to that list
        // rather than this one.
        if (!child->GetOwnerList())
            child->SetOwnerList(this);
    }
    Send(std::make_unique<PreviewChildEvent>(PreviewChildEvent::kAdded, 0), child, kNoRect);
}

void PreviewChildObjectList::RemoveChild(PreviewChildObject* child)
{
    if (!child)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        const auto node = std::find(children_.begin(), children_.end(), child);
        // Also the path for a child deleted after it was taken out: its destructor calls here
        // again, and no second "removed" is sent.
        if (node == children_.end())
            return;
        children_.erase(node);
    }
    Send(std::make_unique<PreviewChildEvent>(PreviewChildEvent::kRemoved, 0), child, kNoRect);
}

void PreviewChildObjectList::NotifyChange(PreviewChildObject* child, const wxRect& rect, uint8_t flag, bool command,
                                          int32_t value)
{
    // "Change finished" has no room for `flag`, which is dropped in that case.
    if (command)
        Send(std::make_unique<PreviewChildEvent>(PreviewChildEvent::kChangeFinished, value), child, rect);
    else
        Send(std::make_unique<PreviewChildEventUpdate>(flag, value), child, rect);
}

void PreviewChildObjectList::NotifySelect(PreviewChildObject* child, const wxRect& rect, bool selected)
{
    // A state set before the child is attached is therefore stored without an event.
    if (!Contains(child))
        return;
    const int32_t type = selected ? PreviewChildEvent::kSelected : PreviewChildEvent::kDeselected;
    Send(std::make_unique<PreviewChildEvent>(type, 0), child, rect);
}

void PreviewChildObjectList::NotifyValue(PreviewChildObject* child, const wxString& name, double value, int32_t index)
{
    // `index` travels as the base event's value, so GetValue and GetIndex both answer it.
    Send(std::make_unique<PreviewChildEventUpdateVal>(name, value, index), child, kNoRect);
}

void PreviewChildObjectList::AddListener(PreviewUpdateListener* listener)
{
    if (listener)
        listeners_.push_back(listener);
}

void PreviewChildObjectList::RemoveListener(PreviewUpdateListener* listener)
{
    // Takes out one registration per call, the earliest; a listener added twice must be removed
    // twice.
    const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end())
        listeners_.erase(it);
}

void PreviewChildObjectList::SetAllFlag(bool shown)
{
    for (PreviewChildObject* child : children_)
        child->SetShown(shown);
}

bool PreviewChildObjectList::Lock()
{
    // Waits until the lock is free, so the answer is always true. Each Lock needs its own Unlock
    // on the same thread.
    mutex_.lock();
    return true;
}

void PreviewChildObjectList::Unlock() { mutex_.unlock(); }

bool PreviewChildObjectList::Contains(const PreviewChildObject* child)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Compares pointers only and never looks into `child`; null is answered with false.
    return child && std::find(children_.begin(), children_.end(), child) != children_.end();
}

// The size is read again on each round, so a listener added during the notification is at the end
// and hears this event too.
void PreviewChildObjectList::Send(std::unique_ptr<PreviewChildEvent> event, PreviewChildObject* child,
                                  const wxRect& rect)
{
    // By index: a listener may leave the list while it is being told.
    for (size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i]->OnPreviewUpdate(this, event.get(), child, rect);
}

}  // namespace fxsuite
