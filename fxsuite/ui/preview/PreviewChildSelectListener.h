#pragma once

#include <cstdint>
#include <vector>

#include "ui/preview/PreviewUpdateListener.h"

// Keeps one selection over several lists: a child selected with the mouse
// (a "selected" event with a non-empty rect) deselects every other child of
// every list. Registers with each list and leaves them when destroyed; the
// lists must outlive it.
class PreviewChildSelectListener : public PreviewUpdateListener {
public:
    PreviewChildSelectListener(PreviewChildObjectList** lists, int32_t count);
    ~PreviewChildSelectListener() override;

    void OnPreviewUpdate(PreviewChildObjectList* list, PreviewChildEvent* event, PreviewChildObject* child,
                         const wxRect& rect) override;

private:
    std::vector<PreviewChildObjectList*> lists_;
};
