/*
 * Subscribes to several child lists and, when one of them reports a mouse selection, walks them
 * all to clear the other children.
 */
#include "PreviewChildSelectListener.h"

#include "ui/preview/PreviewChildEvent.h"
#include "ui/preview/PreviewChildObject.h"
#include "ui/preview/PreviewChildObjectList.h"

PreviewChildSelectListener::PreviewChildSelectListener(PreviewChildObjectList** lists, int32_t count)
{
    // A null array registers nothing and null entries are skipped, so the destructor can use
    // `lists_` unchecked.
    for (int32_t i = 0; lists && i < count; ++i)
        if (lists[i]) {
            lists_.push_back(lists[i]);
            lists[i]->AddListener(this);
        }
}

PreviewChildSelectListener::~PreviewChildSelectListener()
{
    for (PreviewChildObjectList* list : lists_)
        list->RemoveListener(this);
}

void PreviewChildSelectListener::OnPreviewUpdate(PreviewChildObjectList*, PreviewChildEvent* event,
                                                 PreviewChildObject* child, const wxRect& rect)
{
    // Only a selection made with the mouse carries a rect.
    if (event->GetType() != PreviewChildEvent::kSelected || rect == wxRect(0, 0, 0, 0))
        return;
    // The sender's own list is walked as well; the pointer comparison spares just the child that
    // was selected.
    for (PreviewChildObjectList* list : lists_) {
        list->Lock();
        for (auto it = list->Begin(); it != list->End(); ++it)
            if (*it != child)
                (*it)->ClearState();
        list->Unlock();
    }
}
