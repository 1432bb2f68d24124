/*
 * Ties several child lists together through a shared base that subscribes to them and can visit
 * every child but the sender. The two listeners each filter the incoming event and then hand that
 * walk a small action. The actions run inside the notification, while the event is still alive.
 */
#include "PreviewChildListeners.h"

#include "PreviewChildEvent.h"
#include "PreviewChildObject.h"
#include "PreviewChildObjectList.h"

namespace fxsuite {

PreviewChildListWatcher::PreviewChildListWatcher(PreviewChildObjectList** lists, int32_t count)
{
    // A list given twice is registered twice and so reports each event twice; the destructor then
    // leaves it twice.
    for (int32_t i = 0; lists && i < count; ++i)
        if (lists[i]) {
            lists_.push_back(lists[i]);
            lists[i]->AddListener(this);
        }
}

PreviewChildListWatcher::~PreviewChildListWatcher()
{
    for (PreviewChildObjectList* list : lists_)
        list->RemoveListener(this);
}

void PreviewChildListWatcher::ForEachOtherChild(const PreviewChildObject* sender,
                                                const std::function<void(PreviewChildObject*)>& visit)
{
    for (PreviewChildObjectList* list : lists_) {
        list->Lock();
        // `visit` must not remove the child it is given: the lock is re-entrant and would not stop
        // it, and `it` would be left invalid.
        for (auto it = list->Begin(); it != list->End(); ++it)
            if (*it != sender)
                visit(*it);
        list->Unlock();
    }
}

void PreviewChildSelectListener::OnPreviewUpdate(PreviewChildObjectList*, PreviewChildEvent* event,
                                                 PreviewChildObject* child, const wxRect& rect)
{
    // Only a selection made with the mouse carries a rect.
    if (event->GetType() != PreviewChildEvent::kSelected || rect == wxRect(0, 0, 0, 0))
        return;
    // Each ClearState makes the child's list send "deselected", which comes back to this listener
    // and is dropped by the type test above, so the clearing does not recurse.
    ForEachOtherChild(child, [](PreviewChildObject* other) { other->ClearState(); });
}

void PreviewChildValueListener::OnPreviewUpdate(PreviewChildObjectList*, PreviewChildEvent* event,
                                                PreviewChildObject* child, const wxRect&)
{
    const auto* change = dynamic_cast<PreviewChildEventUpdateVal*>(event);
    if (!change || event->GetType() != PreviewChildEvent::kNamedValue)
        return;
    // SetValue sends nothing, so the copy does not spread further.
    ForEachOtherChild(child, [change](PreviewChildObject* other) {
        if (other->GetState() != 0)
            other->SetValue(change->GetName(), change->GetNamedValue());
    });
}

}  // namespace fxsuite
