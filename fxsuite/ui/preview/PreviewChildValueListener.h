#pragma once

#include <cstdint>
#include <vector>

#include "ui/preview/PreviewUpdateListener.h"

// Copies a named value change of one child to every other selected child
// of its lists. Registers with each list and leaves them when destroyed;
// the lists must outlive it.
class PreviewChildValueListener : public PreviewUpdateListener {
public:
    PreviewChildValueListener(PreviewChildObjectList** lists, int32_t count);
    ~PreviewChildValueListener() override;

    void OnPreviewUpdate(PreviewChildObjectList* list, PreviewChildEvent* event, PreviewChildObject* child,
                         const wxRect& rect) override;

private:
    std::vector<PreviewChildObjectList*> lists_;
};
