/*
 * Subscribes to several child lists and passes a named value set on one child on to the other
 * selected children, walking each list under its lock.
 */
#include "PreviewChildValueListener.h"

#include "ui/preview/PreviewChildEvent.h"
#include "ui/preview/PreviewChildObject.h"
#include "ui/preview/PreviewChildObjectList.h"

PreviewChildValueListener::PreviewChildValueListener(PreviewChildObjectList** lists, int32_t count)
{
    for (int32_t i = 0; lists && i < count; ++i)
        if (lists[i]) {
            lists_.push_back(lists[i]);
            lists[i]->AddListener(this);
        }
}

PreviewChildValueListener::~PreviewChildValueListener()
{
    for (PreviewChildObjectList* list : lists_)
        list->RemoveListener(this);
}

void PreviewChildValueListener::OnPreviewUpdate(PreviewChildObjectList*, PreviewChildEvent* event,
                                                PreviewChildObject* child, const wxRect&)
{
    // The cast gives null for other kinds of event, which have no name or number to copy.
    const auto* change = dynamic_cast<PreviewChildEventUpdateVal*>(event);
    if (!change || event->GetType() != PreviewChildEvent::kNamedValue)
        return;
    // SetValue sends nothing, so the copy does not spread further.
    for (PreviewChildObjectList* list : lists_) {
        list->Lock();
        // State 0 means not selected: such a child keeps its own value. The sender is left out
        // because the change came from it.
        for (auto it = list->Begin(); it != list->End(); ++it)
            if (*it != child && (*it)->GetState() != 0)
                (*it)->SetValue(change->GetName(), change->GetNamedValue());
        list->Unlock();
    }
}
