// Listeners that tie several lists of preview children together: one
// selection over them all, and a value change copied to every selected child.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "PreviewUpdateListener.h"

namespace fxsuite {

// A listener over several child-object lists: it registers with each
// non-null list it is given and leaves them when destroyed, so the lists
// must outlive it.
class PreviewChildListWatcher : public PreviewUpdateListener {
public:
    PreviewChildListWatcher(PreviewChildObjectList** lists, int32_t count);
    ~PreviewChildListWatcher() override;

protected:
    // Every child of every watched list except `sender`, each list under its lock.
    void ForEachOtherChild(const PreviewChildObject* sender, const std::function<void(PreviewChildObject*)>& visit);

private:
    std::vector<PreviewChildObjectList*> lists_;
};

// Keeps one selection over its lists: a child selected with the mouse (a
// "selected" event with a non-empty rect) deselects every other child.
class PreviewChildSelectListener : public PreviewChildListWatcher {
public:
    using PreviewChildListWatcher::PreviewChildListWatcher;
    void OnPreviewUpdate(PreviewChildObjectList* list, PreviewChildEvent* event, PreviewChildObject* child,
                         const wxRect& rect) override;
};

// Copies a named value change of one child to every other selected child.
class PreviewChildValueListener : public PreviewChildListWatcher {
public:
    using PreviewChildListWatcher::PreviewChildListWatcher;
    void OnPreviewUpdate(PreviewChildObjectList* list, PreviewChildEvent* event, PreviewChildObject* child,
                         const wxRect& rect) override;
};

}  // namespace fxsuite
